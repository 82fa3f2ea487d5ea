// A database file read for an import: an Access file (through libmdb, in a child process, ordinary
// tables only) or one of the program's own Access export files (SQLite, opened read-only with SQLite's
// defensive settings: its tables, no internal ones, no views; no trigger, view or extension runs).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;

namespace office {

// Field names and rows of one table; a value is text, a number, a date, a boolean or null (invalid).
struct DbTable {
    QStringList fields;
    std::vector<QList<QVariant>> rows;
};

class AccessFile {
public:
    // Null, with *error set, when the file is missing, no database of either kind, or cannot be read.
    static std::unique_ptr<AccessFile> Open(const QString& path, QString* error = nullptr);
    ~AccessFile();
    AccessFile(const AccessFile&) = delete;
    AccessFile& operator=(const AccessFile&) = delete;

    // The ordinary tables in the file's order.
    const QStringList& TableNames() const { return tables_; }
    // At most maxRows rows (all when negative); false with *error set when the table cannot be read
    // or passes the limits of Workbook.h.
    bool ReadTable(const QString& name, DbTable* out, QString* error = nullptr, qint64 maxRows = -1) const;
    bool IsSqlite() const { return sqlite_ != nullptr; }
    // Every row of a table in turn, for a copy: head() gets the field names first, then row() each row
    // until it gives false. The program's own files stream (nothing held, no cell limit; the deadline
    // counts per row); an Access file is read whole under the limits. False with *error set when the
    // table cannot be read.
    bool EachRow(const QString& name, const std::function<void(const QStringList& fields)>& head,
                 const std::function<bool(const QList<QVariant>& row)>& row, QString* error = nullptr) const;
    // The smallest value of a column of a table (null for an empty table); false with *error set when
    // it cannot be read.
    bool MinOf(const QString& name, const QString& column, QVariant* out, QString* error = nullptr) const;

private:
    AccessFile() = default;
    QString path_;
    QStringList tables_;
    ::sqlite3* sqlite_ = nullptr;
};

} // namespace office
