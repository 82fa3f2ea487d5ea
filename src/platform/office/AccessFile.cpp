/*
 * Reads tables out of Access database files and out of SQLite files, telling the two apart by
 * their first bytes. Open lists the readable tables; ReadTable, EachRow and MinOf then work on a
 * name from that list. An SQLite file is read in this process through one connection held in
 * sqlite_ for the object's life. For an Access file sqlite_ stays null and every list or table
 * read runs libmdb in a child process, which opens the file afresh and sends back a flat stream of
 * integers and texts. Reader and writer of that stream must agree item by item.
 */
#include "platform/office/AccessFile.h"

#include "platform/office/ChildRead.h"
#include "platform/office/Workbook.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstring>

#include "platform/office/OfficeEntries.h"

namespace office {

namespace {

const QString kAccessNotDb = QStringLiteral("不是可识别的Access数据库文件");
// Also the answer when sqliteDeadline interrupts a table read and when the child's stream ends too
// early, so it does not always mean bad bytes on disk.
const QString kAccessDamaged = QStringLiteral("数据库文件已损坏");

enum class AccessKind { None, Jet, Sqlite };

// Goes by content, so the file's extension plays no part. The SQLite signature is compared with
// its closing zero byte, 16 bytes in all; the Access ones are 15 characters starting at offset 4.
// A file too short to hold a signature matches none and gives None, as does one that cannot be
// opened.
AccessKind accessKindOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return AccessKind::None;
    const QByteArray head = f.read(32);
    if (head.startsWith(QByteArray("SQLite format 3\0", 16))) return AccessKind::Sqlite;
    if (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB") return AccessKind::Jet;
    return AccessKind::None;
}

// ---- Access files through libmdb, in a child process ----

// Kinds of the values the child sends.
enum : qint64 { MdbNull = 0, MdbText, MdbNumber, MdbBool, MdbDate };

bool mdbOrdinary(MdbCatalogEntry* e) {
    // Attributes 0: neither a system, a hidden nor a linked table (linked ones are of another type).
    return e && e->object_type == MDB_TABLE && e->flags == 0 && !mdb_is_system_table(e);
}

// The caller owns the handle and closes it with mdb_close; when the catalog cannot be read it is
// closed here and null returned. The two formats set here are what mdbValue parses on the other
// side: dates as "2024-05-01 13:30:00", booleans as digits. Changing one without the other turns
// dates into plain texts.
MdbHandle* mdbOpen(const QByteArray& file) {
    MdbHandle* mdb = mdb_open(file.constData(), MDB_NOFLAGS);
    if (!mdb) return nullptr;
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_boolean_fmt_numbers(mdb);
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        mdb_close(mdb);
        return nullptr;
    }
    return mdb;
}

// Sends 1 and the names of the ordinary tables, each after a 1, ended by 0; or 0 alone.
bool mdbListChild(ChildIn& args, ChildOut& o) {
    MdbHandle* mdb = mdbOpen(args.Bytes());
    if (!mdb) {
        o.Int(0);
        return true;
    }
    o.Int(1);
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (!mdbOrdinary(e)) continue;
        o.Int(1);
        // The name sits in a fixed array, so strnlen bounds the length by the array's size even if
        // no terminating zero is found.
        o.Text(e->object_name, qint64(strnlen(e->object_name, sizeof e->object_name)));
    }
    o.Int(0);
    mdb_close(mdb);
    return true;
}

// Sends 1, the field count and names, then per row a 1 and per field its kind and text; ended by 0.
bool mdbTableChild(ChildIn& args, ChildOut& o) {
    const QByteArray file = args.Bytes();
    const QByteArray table = args.Bytes();
    const qint64 maxRows = args.Int();
    MdbHandle* mdb = mdbOpen(file);
    MdbCatalogEntry* entry = nullptr;
    for (unsigned int i = 0; mdb && i < mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (mdbOrdinary(e) && table == QByteArray(e->object_name, int(strnlen(e->object_name, sizeof e->object_name))))
            entry = e;
    }
    MdbTableDef* t = entry ? mdb_read_table(entry) : nullptr;
    if (!t || !mdb_read_columns(t)) {
        o.Int(0);
        return true;
    }
    mdb_rewind_table(t);
    const unsigned int n = t->num_cols;
    // libmdb writes each bound field of the fetched row into its own buffer here and its length
    // into lens. Both vectors are sized once and must not be resized after binding, since the
    // library keeps the raw pointers.
    std::vector<std::vector<char>> bufs(n, std::vector<char>(MDB_BIND_SIZE + 1));
    std::vector<int> lens(n, 0);
    std::vector<int> types(n, 0);
    o.Int(1);
    o.Int(n);
    for (unsigned int i = 0; i < n; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
        o.Text(col->name, qint64(strnlen(col->name, sizeof col->name)));
        types[i] = col->col_type;
        // Long binary values (pictures, attachments) are not read.
        if (col->col_type != MDB_OLE) mdb_bind_column(t, int(i + 1), bufs[i].data(), &lens[i]);
    }
    qint64 rows = 0, cells = 0;
    // The row cap is tested before a fetch, so maxRows 2 sends two rows, 0 sends the field names
    // alone and a negative value means no cap. The cell test lets the row that passes kMaxCells go
    // out before the loop stops; ReadTable then counts over the limit as well and refuses the
    // table, instead of taking a cut one for complete.
    while ((maxRows < 0 || rows < maxRows) && cells <= kMaxCells) {
        // Cleared before every fetch, so that a field the fetch leaves untouched reads as empty
        // and not as the value of the row before.
        for (unsigned int i = 0; i < n; ++i) {
            lens[i] = 0;
            bufs[i][0] = 0;
        }
        if (!mdb_fetch_row(t)) break;
        ++rows;
        o.Int(1);
        for (unsigned int i = 0; i < n; ++i, ++cells) {
            // The length comes from the library's reading of the file; clamping it keeps the send
            // inside the buffer, so at most MDB_BIND_SIZE bytes of a field go out.
            const int len = std::clamp(lens[i], 0, int(MDB_BIND_SIZE));
            qint64 kind = MdbText;
            switch (types[i]) {
            case MDB_OLE:
                kind = MdbNull;
                break;
            case MDB_BOOL:
                kind = MdbBool;
                break;
            case MDB_BYTE:
            case MDB_INT:
            case MDB_LONGINT:
            case MDB_MONEY:
            case MDB_FLOAT:
            case MDB_DOUBLE:
            case MDB_NUMERIC:
                // A number or date of length 0 is a null. Texts keep their kind at length 0 and
                // arrive as empty texts, since the default branch makes no such test.
                kind = len ? MdbNumber : MdbNull;
                break;
            case MDB_DATETIME:
                kind = len ? MdbDate : MdbNull;
                break;
            default:
                break;
            }
            o.Int(kind);
            o.Text(bufs[i].data(), kind == MdbNull ? 0 : len);
        }
    }
    o.Int(0);
    mdb_free_tabledef(t);
    mdb_close(mdb);
    return true;
}

// Turns a kind and text sent by mdbTableChild into a value. A number or date that does not parse
// is kept as its text, so nothing is lost. A date at midnight becomes a plain date: "2024-05-01
// 00:00:00" gives 2024-05-01, while "2024-05-01 13:30:00" keeps its time.
QVariant mdbValue(qint64 kind, const QString& text) {
    switch (kind) {
    case MdbNull:
        return {};
    case MdbNumber: {
        bool ok = false;
        const double d = text.toDouble(&ok);
        return ok ? QVariant(d) : QVariant(text);
    }
    case MdbBool:
        return text.trimmed() != QLatin1String("0") && !text.trimmed().isEmpty();
    case MdbDate: {
        const QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid()) return text;
        return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
    }
    default:
        return text;
    }
}

// ---- the program's own export files: SQLite, read-only and defensive ----

int sqliteDeadline(void* p) { return static_cast<QElapsedTimer*>(p)->hasExpired(10000) ? 1 : 0; }

// A name as an SQL identifier, inner quotes doubled: a"b becomes "a""b". Table names come from the
// file itself and may hold any character.
QString sqliteQuoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The field names of a statement, and which of them are dates.
QList<bool> sqliteHead(sqlite3_stmt* st, QStringList* fields) {
    QList<bool> dateCol;
    for (int i = 0, n = sqlite3_column_count(st); i < n; ++i) {
        *fields << QString::fromUtf8(sqlite3_column_name(st, i));
        // The declared type is the one written in CREATE TABLE, so "DATETIME" and "timestamp" both
        // count as dates. An expression has no declared type; its null pointer becomes an empty
        // text and the column counts as no date.
        const QString decl = QString::fromUtf8(sqlite3_column_decltype(st, i)).toLower();
        dateCol << (decl.contains(QLatin1String("date")) || decl.contains(QLatin1String("time")));
    }
    return dateCol;
}

// The kind is taken from each stored value and not from the column, because SQLite lets one column
// hold numbers in some rows and texts in others. Dates stay texts here, unlike those of an Access
// file: in a date column "2024-05-01 00:00:00" is cut to "2024-05-01".
QList<QVariant> sqliteRow(sqlite3_stmt* st, const QList<bool>& dateCol) {
    const int n = int(dateCol.size());
    QList<QVariant> row;
    row.reserve(n);
    for (int i = 0; i < n; ++i) {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
            row << QVariant(qlonglong(sqlite3_column_int64(st, i)));
            break;
        case SQLITE_FLOAT:
            row << QVariant(sqlite3_column_double(st, i));
            break;
        case SQLITE_TEXT: {
            QString t = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                          sqlite3_column_bytes(st, i));
            // The program writes dates with their time; a date alone reads without it.
            if (dateCol[i] && t.size() == 19 && t.endsWith(QLatin1String(" 00:00:00"))) t.chop(9);
            row << QVariant(t);
            break;
        }
        default: // null, and long binary values, which are not read
            row << QVariant();
            break;
        }
    }
    return row;
}

} // namespace

AccessFile::~AccessFile() {
    if (sqlite_) sqlite3_close_v2(sqlite_);
}

std::unique_ptr<AccessFile> AccessFile::Open(const QString& path, QString* error) {
    auto fail = [&](const QString& e) {
        if (error) *error = e;
        return nullptr;
    };
    if (!QFileInfo(path).isFile()) return fail(QStringLiteral("文件不存在或不能打开：") + path);
    std::unique_ptr<AccessFile> f(new AccessFile);
    f->path_ = path;
    const AccessKind kind = accessKindOf(path);
    if (kind == AccessKind::Sqlite) {
        const QByteArray name = QFile::encodeName(path);
        // SQLite can hand back a connection even when opening fails; it is already stored in f, so
        // the destructor closes it on this return too.
        if (sqlite3_open_v2(name.constData(), &f->sqlite_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return fail(kAccessDamaged);
        sqlite3* db = f->sqlite_;
        // The file is data only: nothing in it runs, and damage is reported, not trusted.
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        // A value or row above this length makes the read fail instead of being allocated. With
        // the attach limit at 0, no second database can be joined to the connection.
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, int(kMaxEntryBytes));
        sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_exec(db, "PRAGMA query_only=1; PRAGMA cell_size_check=ON; PRAGMA mmap_size=0", nullptr, nullptr,
                     nullptr);
        sqlite3_stmt* st = nullptr;
        // The escaped underscore is literal, so "sqlite_sequence" is left out but a table named
        // "sqlitedata" is kept. Virtual tables are left out because reading one would run its
        // module.
        if (sqlite3_prepare_v2(db,
                               "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' "
                               "ESCAPE '\\' AND coalesce(sql,'') NOT LIKE 'CREATE VIRTUAL%' ORDER BY rowid",
                               -1, &st, nullptr) != SQLITE_OK)
            return fail(kAccessDamaged);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW && f->tables_.size() < kMaxZipEntries)
            f->tables_ << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        // SQLITE_ROW is accepted here because it is what remains when the list stops at
        // kMaxZipEntries with more names to come.
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) return fail(kAccessDamaged);
        return f;
    }
    if (kind != AccessKind::Jet) return fail(kAccessNotDb);
    const QByteArray file = QFile::encodeName(path);
    ChildOut args;
    args.Text(file.constData(), file.size());
    QByteArray data;
    QString childErr;
    if (!OfficeLibLoaded(OfficeLib::Mdb, &childErr)) return fail(childErr);
    if (!RunInChild(mdbListChild, args.Data(), &data, &childErr)) return fail(childErr);
    ChildIn in(data);
    if (in.Int() != 1) return fail(kAccessNotDb);
    // A 1 announces another name and a 0 ends the list. Failed is asked again after the loop,
    // since a stream that breaks off also ends it and must not pass for a shorter list.
    while (in.Int() == 1 && !in.Failed()) {
        f->tables_ << in.Text();
        if (f->tables_.size() > kMaxZipEntries) return fail(kAccessDamaged);
    }
    if (in.Failed()) return fail(kAccessDamaged);
    return f;
}

// Fills out with the field names and up to maxRows rows, all of them when it is negative. Every
// failure empties out again, so a caller never sees part of a table. The name must match one that
// Open listed, which also holds for the Access branch.
bool AccessFile::ReadTable(const QString& name, DbTable* out, QString* error, qint64 maxRows) const {
    *out = DbTable{};
    auto fail = [&](const QString& e) {
        *out = DbTable{};
        if (error) *error = e;
        return false;
    };
    if (!tables_.contains(name)) return fail(QStringLiteral("找不到表：") + name);
    const QString tooWide = LimitError(QStringLiteral("表[%1]超过 %2 列").arg(name).arg(kMaxReadCols));
    const QString tooMany = LimitError(QStringLiteral("单元格超过 %1 个").arg(kMaxCells));
    qint64 cells = 0;
    if (sqlite_) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = (QStringLiteral("SELECT * FROM ") + sqliteQuoted(name)).toUtf8();
        if (sqlite3_prepare_v2(sqlite_, sql.constData(), -1, &st, nullptr) != SQLITE_OK) return fail(kAccessDamaged);
        const int n = sqlite3_column_count(st);
        if (n > kMaxReadCols) {
            sqlite3_finalize(st);
            return fail(tooWide);
        }
        const QList<bool> dateCol = sqliteHead(st, &out->fields);
        QElapsedTimer clock;
        clock.start();
        sqlite3_progress_handler(sqlite_, 1000, sqliteDeadline, &clock);
        // Starts as done, so that maxRows 0, where no step is made, counts as success with the
        // fields alone. Stopping at the cap leaves SQLITE_ROW, which is no failure either.
        int rc = SQLITE_DONE;
        while (maxRows < 0 || qint64(out->rows.size()) < maxRows) {
            rc = sqlite3_step(st);
            if (rc != SQLITE_ROW) break;
            if ((cells += n) > kMaxCells) {
                sqlite3_finalize(st);
                sqlite3_progress_handler(sqlite_, 0, nullptr, nullptr);
                return fail(tooMany);
            }
            out->rows.push_back(sqliteRow(st, dateCol));
        }
        const bool broken = rc != SQLITE_DONE && rc != SQLITE_ROW;
        sqlite3_finalize(st);
        sqlite3_progress_handler(sqlite_, 0, nullptr, nullptr);
        if (broken) return fail(kAccessDamaged);
        return true;
    }
    const QByteArray file = QFile::encodeName(path_);
    ChildOut args;
    args.Text(file.constData(), file.size());
    args.Text(name);
    args.Int(maxRows);
    QByteArray data;
    QString childErr;
    if (!OfficeLibLoaded(OfficeLib::Mdb, &childErr)) return fail(childErr);
    if (!RunInChild(mdbTableChild, args.Data(), &data, &childErr)) return fail(childErr);
    ChildIn in(data);
    if (in.Int() != 1) return fail(kAccessDamaged);
    const qint64 n = in.Int();
    if (n < 0 || n > kMaxReadCols) return fail(in.Failed() ? kAccessDamaged : tooWide);
    for (qint64 i = 0; i < n; ++i)
        out->fields << in.Text();
    while (in.Int() == 1 && !in.Failed()) {
        if ((cells += n) > kMaxCells) return fail(tooMany);
        QList<QVariant> row;
        row.reserve(n);
        for (qint64 i = 0; i < n; ++i) {
            // The kind is read in a statement of its own because C++ does not fix the order in
            // which arguments are evaluated; both reads inside one call could take the text before
            // the kind.
            const qint64 kind = in.Int();
            row << mdbValue(kind, in.Text());
        }
        out->rows.push_back(std::move(row));
    }
    if (in.Failed()) return fail(kAccessDamaged);
    // Counts a table without columns as one cell per row; such rows add nothing to cells above and
    // would otherwise pass with no limit.
    if (qint64(out->rows.size()) * std::max<qint64>(n, 1) > kMaxTotalCells)
        return fail(LimitError(QStringLiteral("行数乘列数超过 %1").arg(kMaxTotalCells)));
    return true;
}


// Calls head once, before any row and also for an empty table, then row for each row until it
// returns false, which still counts as success. An SQLite table is streamed without the cell limit
// of ReadTable, so a failure may come after rows were handed over and the caller must be ready to
// drop them. An Access table is read whole first, so its failures come before any call.
bool AccessFile::EachRow(const QString& name, const std::function<void(const QStringList& fields)>& head,
                         const std::function<bool(const QList<QVariant>& row)>& row, QString* error) const {
    if (!sqlite_) {
        DbTable t;
        if (!ReadTable(name, &t, error)) return false;
        head(t.fields);
        for (const QList<QVariant>& r : t.rows)
            if (!row(r)) break;
        return true;
    }
    auto fail = [&](const QString& e) {
        if (error) *error = e;
        return false;
    };
    if (!tables_.contains(name)) return fail(QStringLiteral("找不到表：") + name);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = (QStringLiteral("SELECT * FROM ") + sqliteQuoted(name)).toUtf8();
    if (sqlite3_prepare_v2(sqlite_, sql.constData(), -1, &st, nullptr) != SQLITE_OK) return fail(kAccessDamaged);
    if (sqlite3_column_count(st) > kMaxReadCols) {
        sqlite3_finalize(st);
        return fail(LimitError(QStringLiteral("表[%1]超过 %2 列").arg(name).arg(kMaxReadCols)));
    }
    QStringList fields;
    const QList<bool> dateCol = sqliteHead(st, &fields);
    head(fields);
    QElapsedTimer clock;
    clock.start();
    sqlite3_progress_handler(sqlite_, 1000, sqliteDeadline, &clock);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (!row(sqliteRow(st, dateCol))) break;
        // Restarted after the callback, so the 10 seconds apply to the fetching of one row and
        // neither a long table nor a slow callback uses them up.
        clock.restart();
    }
    const bool broken = rc != SQLITE_DONE && rc != SQLITE_ROW;
    sqlite3_finalize(st);
    sqlite3_progress_handler(sqlite_, 0, nullptr, nullptr);
    return broken ? fail(kAccessDamaged) : true;
}

// Gives the smallest value of a column, or a null value with a true result when there is none. In
// the Access branch nulls are skipped and values compared as numbers: 7, null, 3 gives first 7,
// then 3. A column missing there also gives null and true.
bool AccessFile::MinOf(const QString& name, const QString& column, QVariant* out, QString* error) const {
    *out = QVariant();
    if (!sqlite_) {
        DbTable t;
        if (!ReadTable(name, &t, error)) return false;
        const qsizetype c = t.fields.indexOf(column);
        if (c < 0) return true;
        for (const QList<QVariant>& r : t.rows)
            if (!r[c].isNull() && (out->isNull() || r[c].toDouble() < out->toDouble())) *out = r[c];
        return true;
    }
    if (!tables_.contains(name)) {
        if (error) *error = QStringLiteral("找不到表：") + name;
        return false;
    }
    sqlite3_stmt* st = nullptr;
    const QByteArray sql =
        (QStringLiteral("SELECT min(") + sqliteQuoted(column) + QStringLiteral(") FROM ") + sqliteQuoted(name)).toUtf8();
    if (sqlite3_prepare_v2(sqlite_, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        if (error) *error = QString::fromUtf8(sqlite3_errmsg(sqlite_));
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    sqlite3_progress_handler(sqlite_, 1000, sqliteDeadline, &clock);
    const int rc = sqlite3_step(st);
    // An aggregate without GROUP BY gives one row even for an empty table, its value then null.
    // The column is passed as no date, so a text ending in " 00:00:00" is returned uncut, unlike
    // in ReadTable.
    if (rc == SQLITE_ROW) *out = sqliteRow(st, {false}).value(0);
    sqlite3_finalize(st);
    sqlite3_progress_handler(sqlite_, 0, nullptr, nullptr);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        if (error) *error = kAccessDamaged;
        return false;
    }
    return true;
}

} // namespace office
