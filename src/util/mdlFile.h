#pragma once
// Error log, path helpers and text files.
#include <QString>

#include "util/Err.h"

// Appends one line to Log/ErrorOper.log in the program folder; never fails, never throws.
void WriteErrLog(const QString& who, const QString& proc, const QString& extra, const QString& message);
// The path of the error log.
QString ErrLogPath();
