#pragma once
// Error log, path helpers and text files.
//
// Paths: "/" is the separator written; a "\" in a path (texts stored by Windows-era data, paths composed
// the old way) is read as a separator too and written as "/". Nothing here consults the disk but
// CreateFolders, JoinPathCreate and WriteTextFile.
#include <QString>

#include "util/Err.h"

// Appends one line to Log/ErrorOper.log in the program folder (creating the folder when it is missing);
// clears the pending error; never fails, never throws.
void WriteErrLog(const QString& who, const QString& proc, const QString& extra, const QString& message);
// The path of the error log.
QString ErrLogPath();

// folder + "/" (unless it already ends with a separator) + name: JoinPath("/x", "a") = "/x/a",
// JoinPath("", "a") = "/a".
QString JoinPath(const QString& folder, const QString& name);
// JoinPath, then CreateFolders on the result; file-system errors raise.
QString JoinPathCreate(const QString& folder, const QString& name);
// Makes the folder and every missing folder above it; raises (VbError) when one cannot be made.
void CreateFolders(const QString& path);
// The folder that holds path, without a trailing separator; for an empty path, the folder that holds
// the program folder. A path of one component ("a", "/a") gives "".
QString GetParentFolder(const QString& path);
// Writes text and CR LF in UTF-8, appending (the file is made when missing) or replacing the file;
// false after any failure.
bool WriteTextFile(const QString& text, const QString& path, bool append);
