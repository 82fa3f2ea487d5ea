/*
 * Runs SQL text with bound values on an SQLite handle or a PostgreSQL link and turns the rows into
 * Recordset::Data, a grid of tagged cells whose text lies in one arena. DbExec and DbQuery branch
 * on c.pg. On SQLite, prepareLite compiles, BindLite fills in the values and liteReadRows steps
 * the rows; LoadPg copies a finished server result. A partly read SQLite result keeps its
 * statement in d->pending, which DbFetchMore goes on stepping. Value(), Text() and NumberAt()
 * convert a cell by its field's type when it is read. Date triggers that are pending are made
 * before a writing statement is compiled.
 */
#include "platform/db/DbConn.h"

#include "platform/db/PgLib.h"

#include <QDateTime>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <malloc.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/db/PgLink.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteDates.h"
#include "util/vb.h"

// The flag drops before the triggers are made, so the work is done once for each time isoPending
// is set. A server connection has no SQLite handle and returns at once.
void IsoDatesDue(DbConn& c) {
    if (!c.isoPending || !c.lite) return;
    c.isoPending = false;
    EnsureIsoDateTriggers(c.lite);
}

namespace {

// PostgreSQL's fixed type OIDs.
enum : unsigned {
    // These numbers are the same in every database because the types are built in. citext comes
    // from an extension and gets its number when that is installed, so PgType takes it as an
    // argument.
    kBool = 16, kBytea = 17, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
    kFloat4 = 700, kFloat8 = 701, kMoney = 790, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTime = 1083,
    kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700,
};

// Compares the bytes as they are. SqliteDeclType turns the type name to upper case first, so a
// needle has to be written in upper case too.
bool ContainsCI(const QByteArray& hay, const char* needle) { return hay.contains(needle); }

// "?" placeholders become $1, $2 … outside quotes, in the statement's UTF-8 bytes (quotes and "?" are
// single bytes there). A statement of some thousand values is rewritten for every run.
QByteArray PgPlaceholders(const QString& sql) {
    // With "a=? AND b='?'" the first mark becomes $1 and the second, inside quotes, stays. A
    // doubled quote inside a literal closes it and opens it again at once, so the state is right
    // after it as well.
    const QByteArray in = sql.toUtf8();
    if (!in.contains('?')) return in;
    QByteArray out;
    // Room for the longer "$n" forms, so that a text with many placeholders seldom has to grow
    // while it is written.
    out.reserve(in.size() + in.size() / 2 + 8);
    int n = 0;
    char quote = 0;
    char digits[16];
    for (const char ch : in) {
        if (quote) {
            if (ch == quote) quote = 0;
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
        } else if (ch == '?') {
            out += '$';
            const auto r = std::to_chars(digits, digits + sizeof digits, ++n);
            out.append(digits, r.ptr - digits);
            continue;
        }
        out += ch;
    }
    return out;
}

// A number's text as printf's %.17g writes it: Qt's own formatting of 17 digits takes the slow exact path
// for most values, several microseconds each.
QByteArray PgNumberText(double v) {
    // 17 significant digits are enough for any double to be read back as the same value: 0.1 is
    // sent as 0.10000000000000001. The longest result, with sign, point and a three-digit
    // exponent, takes 24 characters.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17);
    return QByteArray(buf, r.ptr - buf);
}

// Gives one value in the form the server reads as a parameter and sets format to 0 for text or 1
// for raw bytes; a byte array is the one kind sent raw. Null values are handled by the callers
// before they come here, as an empty text would not mean NULL.
QByteArray PgParamText(const QVariant& v, int* format) {
    *format = 0;
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? "1" : "0";
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short: {
        // The longest 64-bit number, with its sign, takes 20 characters.
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v.toLongLong());
        return QByteArray(buf, r.ptr - buf);
    }
    case QMetaType::Double:
    case QMetaType::Float: return PgNumberText(v.toDouble());
    case QMetaType::QDateTime: return IsoDateTime(v.toDateTime()).toUtf8();
    // A date without a time is sent as midnight of that day, for example "2024-03-05 00:00:00",
    // the same form BindLite and SetValue store, so that texts compare alike.
    case QMetaType::QDate: return IsoDateTime(v.toDate().startOfDay()).toUtf8();
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss")).toUtf8();
    case QMetaType::QByteArray: *format = 1; return v.toByteArray();
    default: return v.toString().toUtf8();
    }
}

// hold, when given, keeps a text's bytes for the statement to read in place until its bindings are
// cleared; without it SQLite takes a copy.
void BindLite(sqlite3_stmt* st, int i, const QVariant& v, QByteArray* hold = nullptr) {
    // An invalid variant and a typed null both become SQL NULL, and hold is left untouched.
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: sqlite3_bind_int(st, i, v.toBool() ? 1 : 0); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar: sqlite3_bind_int64(st, i, v.toLongLong()); break;
    case QMetaType::Double:
    case QMetaType::Float: sqlite3_bind_double(st, i, v.toDouble()); break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // The byte array is local to this case, so SQLite has to take its own copy, even when the
        // caller gave a hold for texts.
        sqlite3_bind_blob64(st, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        QByteArray t;
        if (v.typeId() == QMetaType::QDateTime) t = IsoDateTime(v.toDateTime()).toUtf8();
        else if (v.typeId() == QMetaType::QDate) t = IsoDateTime(v.toDate().startOfDay()).toUtf8();
        else t = v.toString().toUtf8();
        if (hold) *hold = std::move(t);
        // After the move t no longer holds the text, so the pointer has to come from hold.
        // SQLITE_STATIC tells SQLite not to copy, which makes the caller answerable for keeping
        // those bytes unchanged.
        const QByteArray& bytes = hold ? *hold : t;
        sqlite3_bind_text64(st, i, bytes.constData(), sqlite3_uint64(bytes.size()), hold ? SQLITE_STATIC : SQLITE_TRANSIENT,
                            SQLITE_UTF8);
    }
    }
}

QString LiteErr(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

// Takes the result's own message and falls back to the connection's when there is no result or its
// message is empty. It has to be called before the result is cleared, since the message lives in
// it.
QString PgErr(PGconn* pg, PGresult* r) {
    QString e = QString::fromUtf8(r ? Pq().PQresultErrorMessage(r) : Pq().PQerrorMessage(pg)).trimmed();
    if (e.isEmpty()) e = QString::fromUtf8(Pq().PQerrorMessage(pg)).trimmed();
    return e;
}

PGresult* PgRun(DbConn& c, const QString& sql, const QVariantList& params) {
    // Without values the text goes out as it stands: a "?" in it is not rewritten, and it may hold
    // several statements. PQexecParams below accepts one statement.
    if (params.isEmpty()) return Pq().PQexec(c.pg, sql.toUtf8().constData());
    const QByteArray text = PgPlaceholders(sql);
    // vals owns the bytes that ptrs points to, so it has to live until the call below has
    // returned. The lists are sized up front and start at zero, which leaves length 0 and text
    // format for a null value.
    std::vector<QByteArray> vals(size_t(params.size()));
    std::vector<const char*> ptrs(size_t(params.size()));
    std::vector<int> lens(size_t(params.size())), formats(size_t(params.size()));
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        if (!v.isValid() || v.isNull()) {
            // A null pointer is how libpq is told of SQL NULL; an empty text has a valid pointer
            // and length 0.
            ptrs[size_t(i)] = nullptr;
            continue;
        }
        vals[size_t(i)] = PgParamText(v, &formats[size_t(i)]);
        ptrs[size_t(i)] = vals[size_t(i)].constData();
        lens[size_t(i)] = int(vals[size_t(i)].size());
    }
    // No parameter types are given, so the server infers them from the statement. The last 0 asks
    // for results as text, which is what LoadPg parses.
    return Pq().PQexecParams(c.pg, text.constData(), int(params.size()), nullptr, ptrs.data(), lens.data(),
                        formats.data(), 0);
}

int HexVal(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return 0;
}

// Maps a server column type to the field class and, for the two types with a declared length, its
// size. citext is the number looked up for this connection.
FieldType PgType(unsigned oid, int mod, unsigned citext, int* size) {
    *size = 0;
    switch (oid) {
    case kInt2: return FieldType::SmallInt;
    case kInt4:
    case kOid: return FieldType::Integer;
    case kInt8: return FieldType::BigInt;
    case kFloat4:
    case kFloat8: return FieldType::Double;
    case kNumeric:
    case kMoney: return FieldType::Currency;
    case kBool: return FieldType::Boolean;
    case kBytea: return FieldType::Binary;
    case kDate:
    case kTime:
    case kTimestamp:
    case kTimestampTz: return FieldType::Date;
    // The type modifier counts four bytes more than the declared length: varchar(20) arrives as 24
    // and gives 20. A column without a length arrives as -1 and gives 0.
    case kBpchar:
    case kVarchar:
        *size = mod > 4 ? mod - 4 : 0;
        return FieldType::VarChar;
    // A type not listed above is read as text.
    default: return oid == citext || oid == kText || oid == kName ? FieldType::VarChar : FieldType::VarChar;
    }
}

// Steps the pending statement for up to limit rows (all when limit < 0): SQLITE_ROW when it stopped at
// the limit, SQLITE_DONE at the end, else the error.
int liteReadRows(Recordset::Data* d, LitePending& p, long limit, long* read) {
    sqlite3_stmt* st = p.st;
    const int n = d->ncols;
    std::vector<bool>& typeFromValue = p.typeFromValue;
    int rc = SQLITE_ROW;
    *read = 0;
    // The end is noticed only by one more step. With 50 rows and a limit of 50 this returns
    // SQLITE_ROW, and the next fetch reads 0 rows and gets SQLITE_DONE. A limit of 0 returns
    // without stepping at all.
    while (limit < 0 || *read < limit) {
        if ((rc = sqlite3_step(st)) != SQLITE_ROW) return rc;
        d->cells.AddRows(1, n);
        // d->rows still counts the finished rows, so it is the index of the row just added; it
        // goes up after the cells are filled.
        Cell* row = d->cells.Row(size_t(d->rows));
        for (int i = 0; i < n; ++i) {
            Cell& cell = row[i];
            // One call a cell, not two: the value is read where the statement holds it.
            sqlite3_value* v = sqlite3_column_value(st, i);
            switch (sqlite3_value_type(v)) {
            case SQLITE_INTEGER:
                cell.tag = Cell::Int;
                cell.i = sqlite3_value_int64(v);
                break;
            case SQLITE_FLOAT:
                cell.tag = Cell::Real;
                cell.d = sqlite3_value_double(v);
                break;
            case SQLITE_TEXT: {
                // The text is asked for before its length, since asking for the text may convert
                // the value and so change the length. StoreText copies the bytes at once, because
                // the next step makes this pointer invalid.
                const char* s = reinterpret_cast<const char*>(sqlite3_value_text(v));
                d->StoreText(cell, s, size_t(sqlite3_value_bytes(v)), Cell::Text);
                break;
            }
            case SQLITE_BLOB: {
                const char* s = static_cast<const char*>(sqlite3_value_blob(v));
                d->StoreText(cell, s, size_t(sqlite3_value_bytes(v)), Cell::Blob);
                break;
            }
            // NULL writes nothing; the cell keeps the empty state it was added with, which the
            // test below relies on.
            default: break;
            }
            // NULLs are passed over, so the class comes from the first value that is not null, and
            // later rows do not change it. A column with nothing but NULLs, or a result with no
            // rows, stays VarChar as liteResultFor set it.
            if (typeFromValue[size_t(i)] && cell.tag != Cell::Null) {
                // An expression column takes the class of its first value.
                typeFromValue[size_t(i)] = false;
                d->fields[size_t(i)].Type = cell.tag == Cell::Int    ? FieldType::Integer
                                            : cell.tag == Cell::Real ? FieldType::Double
                                            : cell.tag == Cell::Blob ? FieldType::Binary
                                                                     : FieldType::VarChar;
                // For example 3000000000 is above 2147483647, so the field becomes BigInt. If the
                // large number comes only in a later row the field stays Integer, and Value()
                // still gives that cell as a long long.
                if (cell.tag == Cell::Int && (cell.i > INT32_MAX || cell.i < INT32_MIN))
                    d->fields[size_t(i)].Type = FieldType::BigInt;
            }
        }
        ++d->rows;
        ++*read;
    }
    return rc;
}

// Whether the triggers must be made before the statement runs: it writes, or it begins a transaction (the
// triggers made inside one would go with its rollback).
bool isoDueBefore(const DbConn& c, sqlite3_stmt* st) {
    if (!c.isoPending || !st) return false;
    // SQLite reports a plain BEGIN or SAVEPOINT as read-only, because neither changes the file by
    // itself. That is why the text is looked at below as well.
    if (!sqlite3_stmt_readonly(st)) return true;
    const char* sql = sqlite3_sql(st);
    while (sql && std::isspace(static_cast<unsigned char>(*sql))) ++sql;
    return sql && (qstrnicmp(sql, "BEGIN", 5) == 0 || qstrnicmp(sql, "SAVEPOINT", 9) == 0);
}

// Prepares the statement; when the date triggers are due before it, makes them and prepares it again,
// so that it is compiled with them.
int prepareLite(DbConn& c, const char* text, int size, sqlite3_stmt** st, const char** tail) {
    int rc = sqlite3_prepare_v2(c.lite, text, size, st, tail);
    // IsoDatesDue clears isoPending, so the second compile cannot lead to a third. The first
    // statement is finalized before the triggers change the schema.
    if (rc == SQLITE_OK && isoDueBefore(c, *st)) {
        sqlite3_finalize(*st);
        *st = nullptr;
        IsoDatesDue(c);
        rc = sqlite3_prepare_v2(c.lite, text, size, st, tail);
    }
    return rc;
}

// The result of a prepared statement: its fields, and the statement as the pending reader.
std::shared_ptr<Recordset::Data> liteResultFor(DbConn& c, sqlite3_stmt* st, std::unique_ptr<LitePending>& p) {
    auto d = std::make_shared<Recordset::Data>();
    d->dbType = 0;
    // From here the LitePending owns the statement and finalizes it when it goes, so the callers'
    // early returns need no clean-up of their own. DbQueryCompiled takes the statement back out.
    p = std::make_unique<LitePending>();
    p->db = c.lite;
    p->st = st;
    const int n = sqlite3_column_count(st);
    p->typeFromValue.assign(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        int size = 0;
        // SQLite gives a declared type only for a column that comes straight from a table. For
        // count(*) or a+b there is none, so the class is left to the first value read.
        const char* decl = sqlite3_column_decltype(st, i);
        FieldType t = decl ? SqliteDeclType(decl, &size) : FieldType::VarChar;
        p->typeFromValue[size_t(i)] = !decl;
        d->AddField(QString::fromUtf8(sqlite3_column_name(st, i)), t, size);
        ColumnSource& s = d->src.back();
        // Both names are null for an expression, and the column's source then stays empty.
        if (const char* tn = sqlite3_column_table_name(st, i)) s.table = QString::fromUtf8(tn);
        if (const char* cn = sqlite3_column_origin_name(st, i)) s.column = QString::fromUtf8(cn);
    }
    d->sourcesResolved = true;
    return d;
}

// The first statement of text compiled, tail at what follows it; null with err set when it does not compile.
sqlite3_stmt* compileLite(DbConn& c, const QByteArray& text, const char** tail, QString* err) {
    sqlite3_stmt* st = nullptr;
    // A text of blanks or comments compiles without error but gives no statement. That case is
    // told as "empty statement", since SQLite has no message for it.
    if (prepareLite(c, text.constData(), int(text.size()), &st, tail) != SQLITE_OK || !st) {
        *err = st ? LiteErr(c.lite) : (sqlite3_errcode(c.lite) != SQLITE_OK ? LiteErr(c.lite)
                                                                           : QStringLiteral("empty statement"));
        // Finalizing a null statement does nothing, so this fits both ways of failing.
        sqlite3_finalize(st);
        return nullptr;
    }
    return st;
}

std::shared_ptr<Recordset::Data> LoadLite(DbConn& c, const QString& sql, const QVariantList& params,
                                          QString* err, long firstRows) {
    // tail points into these bytes, so they have to live until the rest of the text has been
    // copied out.
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    sqlite3_stmt* st = compileLite(c, text, &tail, err);
    if (!st) return nullptr;
    // No hold is given: the statement may be stepped again by DbFetchMore long after this call, so
    // SQLite keeps its own copies of the values.
    for (qsizetype i = 0; i < params.size(); ++i) BindLite(st, int(i + 1), params[i]);
    std::unique_ptr<LitePending> p;
    auto d = liteResultFor(c, st, p);
    QString rest = tail && *tail ? QString::fromUtf8(tail).trimmed() : QString();
    // SQLite's tail begins after the first semicolon, so a lone ";" is left only by a text ending
    // in two. It is no second statement and must not force the whole result to be read.
    if (rest == QLatin1String(";")) rest.clear();
    // A text with a second statement is read whole, so that the second one runs now.
    long read = 0;
    const int rc = liteReadRows(d.get(), *p, rest.isEmpty() ? firstRows : -1, &read);
    // Stopped at the limit: the statement moves into the result, which steps it further on demand.
    // On the other paths p finalizes it.
    if (rc == SQLITE_ROW) {
        d->pending = std::move(p);
        return d;
    }
    if (rc != SQLITE_DONE) {
        *err = LiteErr(c.lite);
        return nullptr;
    }
    // The first statement is closed before the next one runs. The values belonged to the first, so
    // the rest runs without any.
    p.reset();
    // Anything after the first statement (a second statement of the text) runs too.
    if (!rest.isEmpty() && !DbExec(c, rest, {}, err)) return nullptr;
    return d;
}

// A server's plain decimal text ("-1234.5", at most 15 digits and 22 places) as a double: the digits are
// a whole number a double holds exactly, and so is the power of ten, so their quotient is the nearest
// double to the decimal, as strtod gives it. Anything else is left to the general readers.
bool PlainDecimal(const char* v, size_t len, double* out) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = v;
    const char* const end = v + len;
    // "-1234.5" gives whole 12345 and places 1; 12345 / 10 is 1234.5, and the sign is put on last.
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    quint64 whole = 0;
    int digits = 0, places = 0;
    bool point = false;
    for (; p < end; ++p) {
        if (*p >= '0' && *p <= '9') {
            // Leading zeros count as digits too. Fifteen digits stay below 2^53, the limit up to
            // which a double holds every whole number exactly.
            if (++digits > 15) return false;
            whole = whole * 10 + quint64(*p - '0');
            if (point) ++places;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            // An exponent, "NaN", "Infinity" or a second point ends up here and goes to the
            // general readers.
            return false;
        }
    }
    // Refuses an empty text, a lone "-" and a lone ".".
    if (digits == 0 || places > 22) return false;
    const double d = double(whole) / kPow10[places];
    *out = negative ? -d : d;
    return true;
}

std::shared_ptr<Recordset::Data> LoadPg(DbConn& c, const QString& sql, const QVariantList& params, QString* err) {
    if (!PgLinkReady(c, err, true)) return nullptr;
    PGresult* r = PgRun(c, sql, params);
    // libpq gives no result at all when it could not make one, for example for lack of memory;
    // that counts as a fatal error.
    const ExecStatusType s = r ? Pq().PQresultStatus(r) : PGRES_FATAL_ERROR;
    // A command without rows is accepted too and gives a result with no fields and no rows.
    if (s != PGRES_TUPLES_OK && s != PGRES_COMMAND_OK) {
        *err = PgErr(c.pg, r);
        // The message was copied by PgErr above, as clearing the result frees it.
        Pq().PQclear(r);
        PgStatementFailed(c, err, true);
        return nullptr;
    }
    auto d = std::make_shared<Recordset::Data>();
    d->dbType = 1;
    const int n = Pq().PQnfields(r);
    const int rows = Pq().PQntuples(r);
    std::vector<unsigned> oids(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        int size = 0;
        oids[size_t(i)] = Pq().PQftype(r, i);
        d->AddField(QString::fromUtf8(Pq().PQfname(r, i)), PgType(oids[size_t(i)], Pq().PQfmod(r, i), c.citextOid, &size),
                    size);
        // The server tells a column's source by number, with 0 for an expression. Only the numbers
        // are kept here, and sourcesResolved is not set as it is for an SQLite result.
        d->src.back().tableOid = Pq().PQftable(r, i);
        d->src.back().tableCol = Pq().PQftablecol(r, i);
    }
    // The number of rows is known beforehand, so the whole grid is made at once.
    d->cells.AddRows(size_t(rows), n);
    // Per cell of a large result: the library's table looked up once, numbers read without strtod (the same
    // nearest double in a fraction of its time; strtod still reads what the others leave).
    const PgApi& pq = Pq();
    for (int row = 0; row < rows; ++row) {
        Cell* cells = d->cells.Row(size_t(row));
        for (int i = 0; i < n; ++i) {
            // A NULL arrives as an empty text, so it has to be asked for separately; the cell is
            // left as it was added.
            if (pq.PQgetisnull(r, row, i)) continue;
            Cell& cell = cells[i];
            const char* v = pq.PQgetvalue(r, row, i);
            const size_t len = size_t(pq.PQgetlength(r, row, i));
            switch (oids[size_t(i)]) {
            case kInt2:
            case kInt4:
            case kInt8:
            case kOid: {
                cell.tag = Cell::Int;
                const auto [end, ec] = std::from_chars(v, v + len, cell.i);
                // strtoll needs a closing zero byte, which libpq puts after every value.
                if (ec != std::errc() || end != v + len) cell.i = std::strtoll(v, nullptr, 10);
                break;
            }
            case kFloat4:
            case kFloat8:
            // A numeric is kept as a double, so digits beyond a double's precision are rounded.
            case kNumeric: {
                cell.tag = Cell::Real;
                if (PlainDecimal(v, len, &cell.d)) break;
                const auto [end, ec] = std::from_chars(v, v + len, cell.d);
                if (ec != std::errc() || end != v + len) cell.d = std::strtod(v, nullptr);
                break;
            }
            case kBool:
                cell.tag = Cell::Int;
                cell.i = v[0] == 't' ? 1 : 0;
                break;
            case kBytea: {
                std::string bytes;
                // The server writes bytes as "\x" and two hex digits each: "\x4142" has length 6
                // and gives the two bytes 0x41 and 0x42. A value without that prefix is kept byte
                // for byte.
                if (len >= 2 && v[0] == '\\' && v[1] == 'x') {
                    bytes.reserve((len - 2) / 2);
                    for (size_t k = 2; k + 1 < len; k += 2) bytes.push_back(char(HexVal(v[k]) * 16 + HexVal(v[k + 1])));
                } else {
                    bytes.assign(v, len);
                }
                d->StoreText(cell, bytes.data(), bytes.size(), Cell::Blob);
                break;
            }
            // Dates stay text here and are parsed by Value() or Text() when a cell is read, so a
            // date column that nobody reads costs nothing more.
            default: d->StoreText(cell, v, len, Cell::Text);
            }
        }
    }
    d->rows = rows;
    // The values read above point into the result, so it may go only now that they are all copied.
    Pq().PQclear(r);
    return d;
}

} // namespace

// Appends one element of a server array in its text form. It returns false for a byte array, which
// PgParamText gives as raw bytes that cannot stand inside a text.
bool PgArrayElement(const QVariant& v, QByteArray* out) {
    if (!v.isValid() || v.isNull()) {
        // Without quotes this is the null element; a text that happens to read NULL is quoted
        // further down and stays a text.
        out->append("NULL", 4);
        return true;
    }
    int format = 0;
    const QByteArray text = PgParamText(v, &format);
    if (format != 0) return false;
    // Numbers go in without quotes, as their texts hold no separator, brace or quote.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float: out->append(text); return true;
    default: break;
    }
    // Quoted, so that no text reads as NULL, a separator or a nested array.
    out->append('"');
    const char* p = text.constData();
    const char* const end = p + text.size();
    // Copies runs up to the next quote or backslash and puts a backslash before that character:
    // a"b becomes "a\"b" with its outer quotes.
    while (p < end) {
        const char* stop = p;
        while (stop < end && *stop != '"' && *stop != '\\') ++stop;
        out->append(p, stop - p);
        if (stop == end) break;
        out->append('\\');
        out->append(*stop);
        p = stop + 1;
    }
    out->append('"');
    return true;
}

// Appends to out, giving for example {1,"a",NULL}, or {} for no elements. When an element is
// refused, out keeps the part written so far, so the caller has to drop it.
bool PgArrayText(qsizetype n, const std::function<QVariant(qsizetype)>& at, QByteArray* out) {
    out->append('{');
    for (qsizetype i = 0; i < n; ++i) {
        if (i) out->append(',');
        if (!PgArrayElement(at(i), out)) return false;
    }
    out->append('}');
    return true;
}

LitePending::~LitePending() {
    // A null st means the statement belongs to someone else, as after DbQueryCompiled.
    if (st) sqlite3_finalize(st);
}

void DbConn::Close() {
    // The kept statements belong to this handle and cannot be used with another, so they go first.
    for (sqlite3_stmt* st : std::as_const(kept)) sqlite3_finalize(st);
    kept.clear();
    // The v2 close puts off the real closing until the last statement is finalized. A recordset
    // may still hold a pending one, and its destructor can then finalize it after this call.
    if (lite) sqlite3_close_v2(lite);
    if (pg) Pq().PQfinish(pg);
    // The cleared handle is also how DbFetchMore notices that a pending statement belongs to a
    // connection that is gone.
    lite = nullptr;
    pg = nullptr;
    txDepth = 0;
    lost = false;
}

FieldType SqliteDeclType(const char* decl, int* size) {
    // SQLite keeps any declared type name: the class follows the name, as SQLite's own affinity does.
    QByteArray t = QByteArray(decl).toUpper();
    *size = 0;
    // "DECIMAL(18,4)" gives size 18 and the name DECIMAL; "VARCHAR(50)" gives 50 and VARCHAR. If
    // the closing bracket is missing, the rest of the text is taken.
    const int paren = t.indexOf('(');
    if (paren >= 0) {
        const int close = t.indexOf(')', paren);
        *size = t.mid(paren + 1, close < 0 ? -1 : close - paren - 1).split(',').value(0).trimmed().toInt();
        t = t.left(paren).trimmed();
    }
    // The order matters from here on: exact names such as BIGINT and SMALLINT come before the test
    // for "INT", which they contain as well and which would make them Integer.
    if (t == "BIGINT" || t == "INT8") return FieldType::BigInt;
    if (t == "SMALLINT" || t == "TINYINT" || t == "INT2" || t == "BYTE") return FieldType::SmallInt;
    if (t == "BOOLEAN" || t == "BOOL" || t == "YESNO" || t == "BIT") return FieldType::Boolean;
    if (ContainsCI(t, "INT") || t == "LONG" || t == "COUNTER") return FieldType::Integer;
    if (ContainsCI(t, "DATE") || ContainsCI(t, "TIME")) return FieldType::Date;
    if (t == "TEXT" || t == "MEMO" || t == "CLOB" || t == "LONGTEXT" || t == "NTEXT") {
        // "TEXT(20)" is a short text with a size, plain "TEXT" a long one.
        return *size > 0 ? FieldType::VarChar : FieldType::LongText;
    }
    if (ContainsCI(t, "CHAR") || ContainsCI(t, "TEXT") || ContainsCI(t, "CLOB")) return FieldType::VarChar;
    if (ContainsCI(t, "BLOB") || t == "BINARY" || t == "VARBINARY" || t == "IMAGE" || t == "BYTEA")
        return FieldType::Binary;
    if (ContainsCI(t, "REAL") || ContainsCI(t, "FLOA") || ContainsCI(t, "DOUB") || t == "SINGLE")
        return FieldType::Double;
    if (t == "NUMERIC" || t == "DECIMAL" || t == "CURRENCY" || t == "MONEY") return FieldType::Currency;
    // An unknown name reads as text, and so does a column declared without a type.
    return FieldType::VarChar;
}

namespace {
// The compiled form of a single parameterised statement, made once per connection; null for texts of
// several statements or that do not compile (the general path reports those).
// Kept only for statements that cannot make or change a table, so that a kept one runs without the
// date triggers' look before and after it.
sqlite3_stmt* keptLiteStatement(DbConn& c, const QByteArray& text, const QString& sql) {
    // The key is the exact UTF-8 text, so the same statement with different spacing is compiled
    // and kept again.
    if (sqlite3_stmt* st = c.kept.value(text)) return st;
    // Nothing is dropped to make room: once 64 texts are kept, further ones take the general path
    // and are compiled on each run.
    if (c.kept.size() >= 64 || IsoMayChangeSchema(sql)) return nullptr;
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (prepareLite(c, text.constData(), int(text.size()), &st, &tail) != SQLITE_OK || !st) {
        if (st) sqlite3_finalize(st);
        return nullptr;
    }
    // Only blanks and semicolons may follow. Running a kept statement ignores its tail, so a
    // second statement would otherwise be left out silently.
    for (; tail && *tail; ++tail)
        if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';') {
            sqlite3_finalize(st);
            return nullptr;
        }
    c.kept.insert(text, st);
    return st;
}
} // namespace

bool DbInTransaction(const DbConn& c) {
    // Anything but idle counts, so a transaction that a failed statement aborted counts until it
    // is rolled back.
    if (c.pg) return Pq().PQtransactionStatus(c.pg) != PQTRANS_IDLE;
    // SQLite turns autocommit off at BEGIN and on again when the transaction ends.
    return c.lite && sqlite3_get_autocommit(c.lite) == 0;
}

bool DbExec(DbConn& c, const QString& sql, const QVariantList& params, QString* err, qint64* changes) {
    if (!c.IsOpen()) {
        *err = QStringLiteral("the connection is not open");
        return false;
    }
    if (c.pg) {
        if (!PgLinkReady(c, err)) return false;
        PGresult* r = PgRun(c, sql, params);
        const ExecStatusType s = r ? Pq().PQresultStatus(r) : PGRES_FATAL_ERROR;
        // A text with nothing to run counts as success.
        bool ok = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY;
        // The server answers COMMIT of a transaction that a failed statement aborted with a
        // rollback, not an error; the caller must not take it for stored.
        if (ok && qstrcmp(Pq().PQcmdStatus(r), "ROLLBACK") == 0 &&
            sql.trimmed().compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0) {
            ok = false;
            *err = QStringLiteral("the transaction was rolled back: a statement in it failed");
        } else if (!ok) {
            *err = PgErr(c.pg, r);
        } else if (changes) {
            *changes = QByteArray(Pq().PQcmdTuples(r)).toLongLong();
        }
        Pq().PQclear(r);
        // Comes after the message was taken from the result and the result was cleared.
        if (!ok) PgStatementFailed(c, err);
        return ok;
    }
    const QByteArray text = sql.toUtf8();
    const auto runKept = [&](sqlite3_stmt* st) {
        // The texts stay here until the bindings are cleared: SQLite reads them without a copy.
        QVarLengthArray<QByteArray, 64> texts(params.size());
        for (qsizetype i = 0; i < params.size(); ++i) BindLite(st, int(i + 1), params[i], &texts[i]);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) *err = LiteErr(c.lite);
        // The reset ends the run and has to come before the bindings are cleared. Both are done
        // after a failure too, so that the kept statement is ready for its next values and points
        // to no text that is about to go.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_DONE) return false;
        if (changes) *changes = sqlite3_changes64(c.lite);
        return true;
    };
    // The quick path: a kept statement cannot change the schema, so the looks before and after it
    // are skipped.
    if (!params.isEmpty())
        if (sqlite3_stmt* st = c.kept.value(text)) return runKept(st);
    IsoDatesBeforeStatement(c.lite, sql);
    // Set when this returns: the date triggers follow whatever the statement did to the schema.
    struct After {
        sqlite3* db;
        const QString& sql;
        // As a destructor this runs on each return below, including those after an error, when
        // earlier statements of the text may already have changed the schema.
        ~After() { IsoDatesAfterStatement(db, sql); }
    } after{c.lite, sql};
    if (!params.isEmpty())
        if (sqlite3_stmt* st = keptLiteStatement(c, text, sql)) return runKept(st);
    const char* p = text.constData();
    const char* end = p + text.size();
    qint64 total = 0;
    bool bound = false;
    // Each statement is compiled only after the one before it has run, so a text may create a
    // table and then fill it. When one fails, the ones before it are not undone here.
    while (p < end) {
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        if (prepareLite(c, p, int(end - p), &st, &tail) != SQLITE_OK) {
            *err = LiteErr(c.lite);
            return false;
        }
        if (!st) break; // only blanks or comments left
        // The values go to the first statement; later ones of the same text run with none.
        if (!bound) {
            for (qsizetype i = 0; i < params.size(); ++i) BindLite(st, int(i + 1), params[i]);
            bound = true;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            *err = LiteErr(c.lite);
            return false;
        }
        total += sqlite3_changes64(c.lite);
        p = tail;
    }
    if (changes) *changes = total;
    return true;
}

std::shared_ptr<Recordset::Data> DbQuery(const std::shared_ptr<DbConn>& c, const QString& sql,
                                         const QVariantList& params, QString* err) {
    // A large result's row store would otherwise come fresh from the kernel on every query and be given
    // back when freed; touching those new pages cost several times the reading itself. Kept in the heap,
    // the memory of one result is reused by the next.
    static const bool heapTuned = [] {
        // These settings hold for the whole process. They are made by the first query, and the
        // initialiser of a static runs once even when several threads arrive together.
        mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
        mallopt(M_TOP_PAD, 64 * 1024 * 1024);
        return true;
    }();
    (void)heapTuned;
    if (!c || !c->IsOpen()) {
        *err = QStringLiteral("the connection is not open");
        return nullptr;
    }
    // The -1 reads an SQLite result to its end, so nothing stays pending here; DbQueryFirst is the
    // way to stop early.
    auto d = c->pg ? LoadPg(*c, sql, params, err) : LoadLite(*c, sql, params, err, -1);
    if (d) d->conn = c;
    return d;
}

// ---- statements compiled once (RepeatedQuery) ----
sqlite3_stmt* DbCompile(DbConn& c, const QString& sql, QString* err) {
    // Only SQLite statements are compiled for repeated use; a server connection is refused here.
    if (!c.lite) {
        *err = QStringLiteral("the connection is not open");
        return nullptr;
    }
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    sqlite3_stmt* st = compileLite(c, text, &tail, err);
    if (!st) return nullptr;
    // Refuses a second statement, because stepping the compiled one would leave it out. The
    // statement returned belongs to the caller, who ends it with DbFinalize.
    for (; tail && *tail; ++tail)
        if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';') {
            sqlite3_finalize(st);
            *err = QStringLiteral("one statement only");
            return nullptr;
        }
    return st;
}

std::shared_ptr<Recordset::Data> DbQueryCompiled(const std::shared_ptr<DbConn>& c, sqlite3_stmt* st,
                                                 const QVariantList& params, QString* err) {
    if (!c || !c->lite || !st) {
        *err = QStringLiteral("the connection is not open");
        return nullptr;
    }
    for (qsizetype i = 0; i < params.size(); ++i) BindLite(st, int(i + 1), params[i]);
    std::unique_ptr<LitePending> p;
    auto d = liteResultFor(*c, st, p);
    long read = 0;
    // Reads everything at once: the statement is needed again for the next values, so it cannot
    // stay behind as a pending reader.
    const int rc = liteReadRows(d.get(), *p, -1, &read);
    if (rc != SQLITE_DONE) *err = LiteErr(c->lite);
    // The statement stays compiled for the next values.
    p->st = nullptr;
    // p has let go of the statement just above; otherwise its destructor would finalize one the
    // caller still owns.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) return nullptr;
    d->conn = c;
    return d;
}

bool DbScalarCompiled(DbConn& c, sqlite3_stmt* st, const QVariantList& params, QString* text, QString* err) {
    text->clear();
    if (!c.lite || !st) {
        *err = QStringLiteral("the connection is not open");
        return false;
    }
    for (qsizetype i = 0; i < params.size(); ++i) BindLite(st, int(i + 1), params[i]);
    // A single step is enough, as only the first column of the first row is wanted. No row and a
    // NULL both give an empty text and success, so the caller cannot tell them apart.
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW && sqlite3_column_count(st) > 0 && sqlite3_column_type(st, 0) != SQLITE_NULL) {
        // A number reads as the recordset's text of it would (CStr), other values as their text.
        if (sqlite3_column_type(st, 0) == SQLITE_INTEGER) *text = QString::number(sqlite3_column_int64(st, 0));
        else if (sqlite3_column_type(st, 0) == SQLITE_FLOAT) *text = CStr(QVariant(sqlite3_column_double(st, 0)));
        else *text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
    }
    const bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    if (!ok) *err = LiteErr(c.lite);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return ok;
}

void DbFinalize(sqlite3_stmt* st) { sqlite3_finalize(st); }
// ---- end statements compiled once ----

std::shared_ptr<Recordset::Data> DbQueryFirst(const std::shared_ptr<DbConn>& c, const QString& sql,
                                              const QVariantList& params, QString* err, long rows) {
    // A server result is fetched whole in any case, and a negative count means all rows, so both
    // go the ordinary way.
    if (!c || !c->IsOpen() || c->pg || rows < 0) return DbQuery(c, sql, params, err);
    // Rows beyond the count stay with the statement in d->pending until DbFetchMore asks for them.
    auto d = LoadLite(*c, sql, params, err, rows);
    if (d) d->conn = c;
    return d;
}

// Returns how many rows were added. 0 with err untouched means there were no more; on a failure
// err is set, and rows read before it stay in the result and are counted.
long DbFetchMore(Recordset::Data& d, long rows, QString* err) {
    if (!d.pending) return 0;
    // The result holds its connection weakly, so it may be gone by now. A connection opened anew
    // has another handle, which the comparison below notices.
    const std::shared_ptr<DbConn> c = d.conn.lock();
    if (!c || c->lite != d.pending->db) {
        d.pending.reset();
        *err = QStringLiteral("the connection was closed before the rest of the rows were read");
        return 0;
    }
    long read = 0;
    const int rc = liteReadRows(&d, *d.pending, rows, &read);
    // Goes up only when rows came in, as AppendRow does for its row.
    if (read > 0) ++d.generation;
    if (rc == SQLITE_ROW) return read;
    if (rc != SQLITE_DONE) *err = LiteErr(c->lite);
    // At the end or after an error the statement is finalized, and later calls return 0 at once.
    d.pending.reset();
    return read;
}

QString IsoDateTime(const QDateTime& dt) {
    const QDate d = dt.date();
    // Written for every date bound or stored: the locale's formatter costs more than the insert.
    if (!d.isValid() || d.year() < 1 || d.year() > 9999) return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QTime t = dt.time();
    char buf[19];
    // Fills a field from its right end, so short numbers get leading zeros: put(5, 3, 2) writes
    // '3' at 6 and then '0' at 5. Milliseconds are not written.
    const auto put = [&buf](int at, int value, int digits) {
        for (int i = at + digits - 1; i >= at; --i, value /= 10) buf[i] = char('0' + value % 10);
    };
    put(0, d.year(), 4);
    put(5, d.month(), 2);
    put(8, d.day(), 2);
    put(11, t.hour(), 2);
    put(14, t.minute(), 2);
    put(17, t.second(), 2);
    buf[4] = buf[7] = '-';
    buf[10] = ' ';
    buf[13] = buf[16] = ':';
    return QString::fromLatin1(buf, 19);
}

namespace {

struct IsoParts {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
};

// Accepts "2024-03-05", optionally followed by a blank or T and "14:30", then ":15", then a
// fraction. What follows the seconds or the fraction is ignored, such as a server's "+02". On
// failure out may be partly filled.
bool parseIsoParts(const char* s, size_t n, IsoParts* out) {
    auto num = [&](size_t at, size_t len, int* out) {
        if (at + len > n) return false;
        int v = 0;
        for (size_t k = at; k < at + len; ++k) {
            if (s[k] < '0' || s[k] > '9') return false;
            v = v * 10 + (s[k] - '0');
        }
        *out = v;
        return true;
    };
    IsoParts& p = *out;
    // The length is tested first, so that the characters at 4 and 7 are there to be read.
    if (n < 10 || !num(0, 4, &p.y) || s[4] != '-' || !num(5, 2, &p.mo) || s[7] != '-' || !num(8, 2, &p.d))
        return false;
    if (n > 10) {
        // num checks its own range, but s[13] is read directly, hence the test for 16 characters
        // before it.
        if ((s[10] != ' ' && s[10] != 'T') || !num(11, 2, &p.h) || n < 16 || s[13] != ':' || !num(14, 2, &p.mi))
            return false;
        if (n > 16 && (s[16] != ':' || !num(17, 2, &p.sec))) return false;
        if (n > 19 && s[19] == '.') {
            // ".25" gives 2 * 100 + 5 * 10 = 250 ms; digits after the third are ignored.
            int scale = 100;
            for (size_t k = 20; k < n && k < 23 && s[k] >= '0' && s[k] <= '9'; ++k, scale /= 10) p.ms += (s[k] - '0') * scale;
        }
    }
    // Digits in the right places are not enough: 2023-02-30 or an hour of 25 is refused here.
    return QDate(p.y, p.mo, p.d).isValid() && QTime(p.h, p.mi, p.sec, p.ms).isValid();
}

// CStr's text of a stored date without making a QDateTime (a local-time QDateTime costs microseconds):
// the time alone on the zero date, the date alone at midnight, else both.
bool isoDateText(const char* s, size_t n, QString* out) {
    IsoParts p;
    if (!parseIsoParts(s, n, &p)) return false;
    char buf[20];
    auto put = [&](int at, int v, int width) {
        for (int k = width - 1; k >= 0; --k, v /= 10) buf[at + k] = char('0' + v % 10);
    };
    put(0, p.y, 4);
    buf[4] = '-';
    put(5, p.mo, 2);
    buf[7] = '-';
    put(8, p.d, 2);
    buf[10] = ' ';
    put(11, p.h, 2);
    buf[13] = ':';
    put(14, p.mi, 2);
    buf[16] = ':';
    put(17, p.sec, 2);
    // "1899-12-30 08:15:00" gives "08:15:00" and "2024-03-05 00:00:00" gives "2024-03-05".
    // Milliseconds count for the midnight test though they are not shown.
    if (p.y == 1899 && p.mo == 12 && p.d == 30) *out = QString::fromLatin1(buf + 11, 8);
    else if (p.h == 0 && p.mi == 0 && p.sec == 0 && p.ms == 0) *out = QString::fromLatin1(buf, 10);
    else *out = QString::fromLatin1(buf, 19);
    return true;
}

} // namespace

QDateTime ParseIsoDateTime(const char* s, size_t n) {
    IsoParts p;
    // An invalid QDateTime tells the caller that the text is not in this form.
    if (!parseIsoParts(s, n, &p)) return QDateTime();
    return QDateTime(QDate(p.y, p.mo, p.d), QTime(p.h, p.mi, p.sec, p.ms));
}

QString QuoteIdent(const QString& name) {
    // A name that begins with a quote is taken as quoted already and returned as it is. Otherwise
    // a"b becomes "a""b".
    if (name.startsWith(u'"')) return name;
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Keeps fields, src and ncols in step, so that a column number fits all of them.
void Recordset::Data::AddField(const QString& name, FieldType type, int size) {
    FieldInfo f;
    f.Name = name;
    f.Type = type;
    f.DefinedSize = size;
    fields.push_back(f);
    src.emplace_back();
    const QString key = name.toCaseFolded();
    // With two columns of the same name, as in a join, the name finds the first one; the second
    // can be reached by its number only.
    if (!index.contains(key)) index.insert(key, ncols);
    ++ncols;
}

void Recordset::Data::StoreText(Cell& c, const char* p, size_t n, uint8_t tag) {
    c.tag = tag;
    c.len = uint32_t(n);
    // An offset and not a pointer is kept, because the arena may move when it grows. Replacing a
    // cell's text adds new bytes at the end and leaves the old ones where they are.
    c.off = arena.size();
    arena.append(p, n);
}

long Recordset::Data::AppendRow() {
    cells.AddRows(1, ncols);
    // When deletion marks exist, the new row gets one too, so that the list stays as long as the
    // rows.
    if (!deleted.empty()) deleted.push_back(0);
    ++generation;
    // Returns the index of the new row, which is the count before it goes up.
    return rows++;
}

QVariant Recordset::Data::Value(long row, int col) const {
    const Cell& c = cells.At(size_t(row), col);
    const FieldType t = fields[size_t(col)].Type;
    switch (c.tag) {
    case Cell::Null: return QVariant();
    case Cell::Int:
        // The field's class decides the form: a stored 1 reads as true in a Boolean column, 1.0 in
        // a Currency one and "1" in a text one.
        switch (t) {
        case FieldType::Boolean: return QVariant(c.i != 0);
        case FieldType::Double:
        case FieldType::Currency: return QVariant(double(c.i));
        case FieldType::VarChar:
        case FieldType::LongText: return QVariant(QString::number(c.i));
        default:
            // A small number comes out as int, as callers expect of an Integer column, and a
            // larger one as long long whatever the column's class.
            if (t != FieldType::BigInt && c.i >= INT32_MIN && c.i <= INT32_MAX) return QVariant(int(c.i));
            return QVariant(qlonglong(c.i));
        }
    case Cell::Real:
        // 15 digits hide the rounding noise of a double: 0.30000000000000004 reads as 0.3.
        if (t == FieldType::VarChar || t == FieldType::LongText) return QVariant(QString::number(c.d, 'g', 15));
        if (t == FieldType::Boolean) return QVariant(c.d != 0);
        return QVariant(c.d);
    case Cell::Text: {
        const char* p = arena.data() + c.off;
        if (t == FieldType::Date) {
            const QDateTime dt = ParseIsoDateTime(p, c.len);
            if (dt.isValid()) return QVariant(dt);
            // A time alone, "08:15:00", is put on 1899-12-30, the zero date that isoDateText shows
            // without its day. Other text that is no date is returned as text below.
            if (c.len == 8 && p[2] == ':') return QVariant(QDateTime(QDate(1899, 12, 30), QTime::fromString(QString::fromLatin1(p, 8))));
        } else if (t == FieldType::Binary) {
            return QVariant(QByteArray(p, qsizetype(c.len)));
        }
        return QVariant(QString::fromUtf8(p, qsizetype(c.len)));
    }
    case Cell::Blob:
        if (t == FieldType::VarChar || t == FieldType::LongText)
            return QVariant(QString::fromUtf8(arena.data() + c.off, qsizetype(c.len)));
        return QVariant(QByteArray(arena.data() + c.off, qsizetype(c.len)));
    }
    return QVariant();
}

// A shorter way to the text CStr(Value()) gives, without building the variant. The cases that
// break go that long way at the end, so a change in Value() has to be matched here.
QString Recordset::Data::Text(long row, int col) const {
    const Cell& c = cells.At(size_t(row), col);
    const FieldType t = fields[size_t(col)].Type;
    switch (c.tag) {
    case Cell::Null: return QString();
    case Cell::Text: {
        const char* p = arena.data() + c.off;
        if (t == FieldType::Date) {
            // A text not in ISO form goes to Value(), which also knows a time alone.
            if (QString text; isoDateText(p, c.len, &text)) return text;
            break;
        }
        if (t == FieldType::Binary) break;
        return QString::fromUtf8(p, qsizetype(c.len));
    }
    case Cell::Int:
        if (t == FieldType::Boolean || t == FieldType::Date) break;
        if (t == FieldType::Double || t == FieldType::Currency) return CStr(QVariant(double(c.i)));
        return QString::number(c.i);
    case Cell::Real:
        if (t == FieldType::Boolean || t == FieldType::Date) break;
        if (t == FieldType::VarChar || t == FieldType::LongText) return QString::number(c.d, 'g', 15);
        return CStr(QVariant(c.d));
    case Cell::Blob: break;
    }
    return CStr(Value(row, col));
}

// The cases where Value() gives an int, a long long or a double.
Recordset::Number Recordset::Data::NumberAt(long row, int col) const {
    const Cell& c = cells.At(size_t(row), col);
    const FieldType t = fields[size_t(col)].Type;
    Recordset::Number n;
    // For these classes Value() gives no number, so the result keeps its initial kind. The same
    // goes for a numeric column whose cell holds text or is null.
    if (t == FieldType::Boolean || t == FieldType::Date || t == FieldType::VarChar || t == FieldType::LongText)
        return n;
    if (c.tag == Cell::Int) {
        if (t == FieldType::Double || t == FieldType::Currency) {
            n.kind = Recordset::Number::Real;
            n.real = double(c.i);
        } else {
            n.kind = Recordset::Number::Whole;
            n.whole = c.i;
        }
    } else if (c.tag == Cell::Real) {
        n.kind = Recordset::Number::Real;
        n.real = c.d;
    }
    return n;
}

void Recordset::Data::SetValue(long row, int col, const QVariant& v) {
    Cell& c = cells.At(size_t(row), col);
    // Cleared first, so a null value simply leaves the cell empty and no offset or length of the
    // old value remains.
    c = Cell();
    if (!v.isValid() || v.isNull()) return;
    switch (v.typeId()) {
    // The tag follows the value's own type and not the field's; CoerceForField is what fits a
    // value to its field.
    case QMetaType::Bool: c.tag = Cell::Int; c.i = v.toBool() ? 1 : 0; return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: c.tag = Cell::Int; c.i = v.toLongLong(); return;
    case QMetaType::Double:
    case QMetaType::Float: c.tag = Cell::Real; c.d = v.toDouble(); return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        StoreText(c, b.constData(), size_t(b.size()), Cell::Blob);
        return;
    }
    case QMetaType::QDateTime: {
        // Dates are stored as ISO text, the form Value() and Text() parse, so a value set here
        // reads like one loaded from the database.
        const QByteArray b = IsoDateTime(v.toDateTime()).toUtf8();
        StoreText(c, b.constData(), size_t(b.size()), Cell::Text);
        return;
    }
    case QMetaType::QDate: {
        const QByteArray b = IsoDateTime(v.toDate().startOfDay()).toUtf8();
        StoreText(c, b.constData(), size_t(b.size()), Cell::Text);
        return;
    }
    default: {
        const QByteArray b = v.toString().toUtf8();
        StoreText(c, b.constData(), size_t(b.size()), Cell::Text);
    }
    }
}

// Turns a value, often typed text, into the type its field holds. What cannot be converted comes
// back unchanged, so the caller still sees it.
QVariant CoerceForField(FieldType type, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QVariant();
    const bool isText = v.typeId() == QMetaType::QString;
    if (type == FieldType::Date && isText) {
        const QString s = v.toString().trimmed();
        // An emptied date field means no date, so blank text becomes null; the same holds for
        // numbers below.
        if (s.isEmpty()) return QVariant();
        const QByteArray b = s.toUtf8();
        QDateTime dt = ParseIsoDateTime(b.constData(), size_t(b.size()));
        if (!dt.isValid()) dt = ParseSqlDate(s); // the forms the date triggers take too
        return dt.isValid() ? QVariant(dt) : v;
    }
    if (type == FieldType::Date && v.typeId() == QMetaType::QDate) return QVariant(v.toDate().startOfDay());
    if (IsNumericType(type) || type == FieldType::Boolean) {
        if (isText) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant();
            bool ok = false;
            // Whole numbers are tried first, so "12" stays exact as a long long, while "1.5" fails
            // here and becomes a double. For a Boolean field "0" gives false and any other whole
            // number true.
            const qlonglong n = s.toLongLong(&ok);
            if (ok) return type == FieldType::Boolean ? QVariant(n != 0) : QVariant(n);
            const double dv = s.toDouble(&ok);
            if (ok) return QVariant(dv);
            if (type == FieldType::Boolean) {
                if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return QVariant(true);
                if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return QVariant(false);
            }
        } else if (v.typeId() == QMetaType::Bool && type != FieldType::Boolean) {
            // True goes into a numeric field as 1, the same value that binding and SetValue use.
            return QVariant(v.toBool() ? 1 : 0);
        }
    }
    return v;
}
