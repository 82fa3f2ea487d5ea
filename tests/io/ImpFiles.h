#pragma once
// Import files for the io tests: the kept seeds (tests/io/files/, made by make.sh there) and files the
// tests make themselves (workbooks from parts, the program's own Access export files).
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

using ZipParts = QList<QPair<QString, QByteArray>>;

// A kept seed file.
QString ImpSeed(const QString& name);
// A zip archive of the parts; level 1 to 9 or -1 for the default compression.
bool WriteZip(const QString& path, const ZipParts& parts, int level = -1);
// The parts of a one-sheet workbook whose sheet part holds the given cells ("<row>…</row>…").
ZipParts SheetParts(const QByteArray& sheetData);
// The program's own Access export file: tables "Equip" (with a date column) and "Other", an automatic
// counter (an internal table), a view and a trigger.
bool MakeExportDb(const QString& path);
