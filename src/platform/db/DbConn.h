#pragma once
// Inside platform/db only: the live handle of one connection and the recordset's row store. A recordset
// keeps a weak reference to the handle, so it writes back while the connection is open and fails
// cleanly once it was closed.
#include <QHash>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <algorithm>
#include <vector>

#include "platform/db/Recordset.h"
#include "platform/db/clsDbAdo.h"

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;

struct DbConn {
    long type = 0;
    sqlite3* lite = nullptr;
    pg_conn* pg = nullptr;
    unsigned citextOid = 0; // citext has no fixed type OID
    int txDepth = 0;
    quint64 txSerial = 0; // counts the transactions begun, so that what one of them learnt is not kept into the next
    // Statements with parameters, which callers run over and over (a renumbering writes one per row),
    // keep their compiled form until the connection closes.
    QHash<QByteArray, sqlite3_stmt*> kept;
    // The ISO date triggers of a file are made before its first statement that writes or begins a
    // transaction (IsoDatesDue): start-up, which only reads the system database and the account set
    // up to the login, never makes them.
    bool isoPending = false;
    // A server link found dropped: statements of the transaction it broke fail until that is rolled back,
    // and the next statement outside a transaction connects anew (PgLink).
    bool lost = false;
    // Why the transaction ended before its outermost step ended it (an inner step rolled it back over a
    // dropped link): that step's commit or rollback reports it instead of a transaction that is not open.
    QString txEndedBy;
    QString sessionSetup; // run again on each new server link
    QString where;        // server and database, for the error log
    qint64 retryAfterMs = 0; // a server that let a new link time out is not tried again before then
    DbConn() = default;
    DbConn(const DbConn&) = delete;
    DbConn& operator=(const DbConn&) = delete;
    ~DbConn() { Close(); }
    void Close();
    bool IsOpen() const { return lite || pg; }
};

struct clsDbAdo::Impl {
    std::shared_ptr<DbConn> conn = std::make_shared<DbConn>();
    QString err;
    long statements = 0;
    // Parameterised statements and their translations: a run alternates a few such texts over every row
    // of a large table, so the last one alone would be translated again each time.
    long cachedType = -1;
    QHash<QString, QString> translated;
    const QString& Native(long type, const QString& sql);
    QString failedSql;
    // What a run of inserts in one transaction asks of each table again and again (the text limits of its
    // columns, the sequence that numbers its IDs on a server), read once in that transaction. Outside a
    // transaction, and after a statement that may change a table, it is read anew.
    struct TxShapes {
        quint64 serial = 0;
        QHash<QString, std::vector<int>> limits; // "table|fields" -> text limit per field
        QHash<QString, QString> sequences;       // folded table -> its ID sequence, empty for none
        QHash<QString, QHash<QString, QString>> types; // folded table -> folded column -> server type
    } shapes;
    TxShapes* Shapes();
};

// An SQLite file opened and its schema read, its SQL functions registered; null (err set) when it is no
// database file. Safe on any thread: the connection is used by one thread at a time.
// waitOnLocks false: a file another program holds locked fails at once instead of after the wait (the
// opening ahead on a second thread leaves such a file to the main thread's opening, which waits).
std::shared_ptr<DbConn> OpenLiteFile(const QString& file, QString* err, bool waitOnLocks = true);
// The connection StartOpenAhead made for file, when it is still that file; null otherwise.
std::shared_ptr<DbConn> TakeOpenedAhead(const QString& file);

// Appends the value as an element of a server array's text, for a parameter cast to an array of the
// column's type; false for a value that has no text form there (bytes).
bool PgArrayElement(const QVariant& v, QByteArray* out);
// Appends a server array's text of n elements, the i-th given by at(i); false as PgArrayElement.
bool PgArrayText(qsizetype n, const std::function<QVariant(qsizetype)>& at, QByteArray* out);
// Native statements: no dialect translation; "?" marks a bound parameter on both engines.
bool DbExec(DbConn& c, const QString& sql, const QVariantList& params, QString* err, qint64* changes = nullptr);
// Makes the ISO date triggers that the connection put off, when it has; before anything writes.
void IsoDatesDue(DbConn& c);
// True while the engine holds an open transaction on this connection.
bool DbInTransaction(const DbConn& c);
std::shared_ptr<Recordset::Data> DbQuery(const std::shared_ptr<DbConn>& c, const QString& sql,
                                         const QVariantList& params, QString* err);
// The same, reading only the first rows when rows >= 0; the rest wait in the result's pending statement.
std::shared_ptr<Recordset::Data> DbQueryFirst(const std::shared_ptr<DbConn>& c, const QString& sql,
                                              const QVariantList& params, QString* err, long rows);
// Reads up to rows more rows of a pending result (all when rows < 0); gives how many. A failure, or a
// connection closed meanwhile, ends the reading with the rows read so far and sets err.
long DbFetchMore(Recordset::Data& d, long rows, QString* err);
// ---- statements compiled once (RepeatedQuery) ----
// One native SQLite statement compiled; null (err set) when it does not compile or is more than one.
sqlite3_stmt* DbCompile(DbConn& c, const QString& sql, QString* err);
// Its rows for these values, read whole; the statement is reset for the next run.
std::shared_ptr<Recordset::Data> DbQueryCompiled(const std::shared_ptr<DbConn>& c, sqlite3_stmt* st,
                                                 const QVariantList& params, QString* err);
// The first field of its first row as text (empty for none or Null), without a result of rows.
bool DbScalarCompiled(DbConn& c, sqlite3_stmt* st, const QVariantList& params, QString* text, QString* err);
void DbFinalize(sqlite3_stmt* st);
// ---- end statements compiled once ----
// The value as the engine stores it: dates as ISO text, yes/no as 0 and 1.
QString IsoDateTime(const QDateTime& dt);
// "yyyy-MM-dd[ HH:mm:ss[.fff]]" (also with a T); an invalid QDateTime when the text is no such date.
QDateTime ParseIsoDateTime(const char* s, size_t n);
// An identifier quoted for the engine's native SQL.
QString QuoteIdent(const QString& name);

// One field value in the row store. Text and binary values stay as bytes in the arena until read.
struct Cell {
    enum Tag : uint8_t { Null, Int, Real, Text, Blob };
    uint8_t tag = Null;
    uint32_t len = 0;
    union {
        qint64 i;
        double d;
        quint64 off;
    };
    Cell() : i(0) {}
};

// A result's cells, row-major, in blocks of whole rows. One array for all grew by copying itself into one
// twice as large, and the heap kept the copies: a long list took twice its own memory, and the copying
// and the fresh pages were a third of its reading.
class CellStore {
public:
    // Adds rows of width cells, all Null; the width is the same at every call.
    void AddRows(size_t rows, int width) {
        if (rows == 0) return;
        if (perBlock_ == 0) {
            width_ = size_t(std::max(width, 1));
            while (shift_ < 20 && (size_t(2) << shift_) * width_ * sizeof(Cell) <= kBlockBytes) ++shift_;
            perBlock_ = (size_t(1) << shift_) * width_;
        }
        while (rows > 0) {
            if (blocks_.empty() || blocks_.back().size() == perBlock_) {
                blocks_.emplace_back();
                // Past the first block the result is large: each further one is taken whole at once, not
                // grown by copies of itself.
                if (blocks_.size() > 1) blocks_.back().reserve(perBlock_);
            }
            std::vector<Cell>& b = blocks_.back();
            const size_t take = std::min(rows, (perBlock_ - b.size()) / width_);
            b.resize(b.size() + take * width_);
            rows -= take;
        }
    }
    Cell& At(size_t row, int col) { return blocks_[row >> shift_][(row & ((size_t(1) << shift_) - 1)) * width_ + size_t(col)]; }
    const Cell& At(size_t row, int col) const {
        return blocks_[row >> shift_][(row & ((size_t(1) << shift_) - 1)) * width_ + size_t(col)];
    }
    // A row's cells lie side by side.
    Cell* Row(size_t row) { return &At(row, 0); }

private:
    static constexpr size_t kBlockBytes = 4u << 20;
    std::vector<std::vector<Cell>> blocks_;
    size_t width_ = 1, perBlock_ = 0;
    int shift_ = 0;
};

struct ColumnSource {
    QString table;  // native table name (quoted form on PostgreSQL), empty for an expression
    QString column; // native column name
    unsigned tableOid = 0;
    int tableCol = 0;
};

// The statement of an SQLite result still being read, and how its expression columns get their type.
struct LitePending {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    std::vector<bool> typeFromValue;
    LitePending() = default;
    LitePending(const LitePending&) = delete;
    LitePending& operator=(const LitePending&) = delete;
    ~LitePending();
};

struct Recordset::Data {
    int ncols = 0;
    std::vector<FieldInfo> fields;
    std::vector<ColumnSource> src;
    QHash<QString, int> index; // case-folded name -> first column of that name
    CellStore cells;
    std::string arena;
    std::vector<uint8_t> deleted; // empty until the first delete
    long rows = 0;
    long deletedCount = 0;
    quint64 generation = 0; // bumped when rows are added or deleted, so other cursors re-sync
    bool sourcesResolved = false;
    std::weak_ptr<DbConn> conn;
    long dbType = 0;
    std::unique_ptr<LitePending> pending; // rows not read yet

    void AddField(const QString& name, FieldType type, int size);
    bool IsDeleted(long row) const { return !deleted.empty() && deleted[size_t(row)]; }
    QVariant Value(long row, int col) const;
    // CStr(Value(row, col)), read straight from the cell.
    QString Text(long row, int col) const;
    Recordset::Number NumberAt(long row, int col) const;
    void SetValue(long row, int col, const QVariant& v);
    long AppendRow();
    void StoreText(Cell& c, const char* p, size_t n, uint8_t tag);
};

// Converts a value assigned to a field to the form stored for its type ("" in a number field is null,
// a date text becomes a date).
QVariant CoerceForField(FieldType type, const QVariant& v);
FieldType SqliteDeclType(const char* decl, int* size);
