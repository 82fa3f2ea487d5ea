// Comma-separated text read for an import: fields quoted with '"' may hold commas, doubled quotes and
// line breaks; lines end in CR LF or LF. The text is UTF-8 (with or without a byte-order mark, as the
// program's own export writes it) or else GB18030, the encoding of Chinese desktops (GBK, GB2312).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace office {

// The file's bytes as text: UTF-8 when they have its byte-order mark or are valid UTF-8, else GB18030.
QString DecodeImportText(const QByteArray& bytes);

// The lines of the text as fields; empty lines are left out. False, with *error set, past the limits
// of Workbook.h (columns, cells, lines times their widest).
bool ParseCsv(const QString& text, std::vector<QStringList>* lines, QString* error);

// The file read, decoded and parsed; false with *error set when it cannot be read or passes a limit.
bool ReadCsvFile(const QString& path, std::vector<QStringList>* lines, QString* error);

} // namespace office
