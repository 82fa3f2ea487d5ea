/*
 * Builds throwaway input files for the io tests: zip archives, minimal spreadsheet packages and a
 * small SQLite database. SheetParts only assembles parts in memory, and WriteZip turns such a list
 * into an archive on disk. MakeExportDb stands apart and writes its database directly. Both
 * writers delete an existing file at the path first and report failure by returning false.
 */
#include "io/ImpFiles.h"

#include <sqlite3.h>
#include <zip.h>

#include <QFile>

QString ImpSeed(const QString& name) { return QStringLiteral(LANXU_SOURCE_DIR "/tests/io/files/") + name; }

bool WriteZip(const QString& path, const ZipParts& parts, int level) {
    QFile::remove(path);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (const auto& [name, data] : parts) {
        // libzip reads the buffers when the archive is closed; they live in parts until then.
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t i = zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        if (i < 0) {
            // The archive takes ownership of the source only when the add succeeds, so here it
            // must be freed by hand.
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
        // Level 0 asks libzip for its default deflate level, so a negative level means default,
        // not uncompressed.
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, zip_uint32_t(level < 0 ? 0 : level));
    }
    return zip_close(z) == 0;
}

// sheetData is pasted in unescaped, so it must already be well-formed row XML; empty input gives a
// sheet with no rows. The names must agree: rId1 in the workbook leads through the rels entry to
// worksheets/sheet1.xml, relative to xl/.
ZipParts SheetParts(const QByteArray& sheetData) {
    return {
        {QStringLiteral("[Content_Types].xml"), QByteArray("<?xml version=\"1.0\"?><Types/>")},
        {QStringLiteral("xl/workbook.xml"),
         QByteArray("<workbook xmlns:r=\"r\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         QByteArray("<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>")},
        {QStringLiteral("xl/worksheets/sheet1.xml"), QByteArray("<worksheet><sheetData>") + sheetData +
                                                         QByteArray("</sheetData></worksheet>")},
    };
}

bool MakeExportDb(const QString& path) {
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) return false;
    const char* sql =
        "CREATE TABLE Equip (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, BuyDate DATETIME, Price REAL, Pic BLOB);"
        "INSERT INTO Equip VALUES (1, '电脑', '2024-01-05 00:00:00', 12.5, x'00ff');"
        "INSERT INTO Equip VALUES (2, ' 打印机 ', '2024-01-05 08:30:00', NULL, NULL);"
        "CREATE TABLE Other (Code TEXT);"
        "INSERT INTO Other VALUES ('A1');"
        "CREATE TABLE Log (n INTEGER);"
        "CREATE VIEW vEquip AS SELECT Name FROM Equip;"
        "CREATE TRIGGER tEquip AFTER INSERT ON Other BEGIN INSERT INTO Log VALUES (1); END;";
    // The trigger is created after 'A1' is inserted, so Log stays empty until another row enters
    // Other.
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}
