#pragma once
// One connection to one database: DBType 0 is an SQLite file, 1 a PostgreSQL database. Statements are
// composed as Access text (DBType 0) or SQL Server text (DBType 1) and pass through the dialect
// translator. Nothing throws: failures give an empty or false result and set ErrText.
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

#include "platform/db/Recordset.h"

class clsDbAdo {
public:
    clsDbAdo();
    ~clsDbAdo();
    clsDbAdo(const clsDbAdo&) = delete;
    clsDbAdo& operator=(const clsDbAdo&) = delete;

    // Properties.
    long DBType = 0;  // 0 SQLite file (the original's Access file), 1 PostgreSQL (its SQL Server)
    QString DBSource; // SQLite: the file path; PostgreSQL: host[:port]
    QString DBName;   // PostgreSQL database; "master" means the maintenance database
    QString DBUser;
    QString DBPwd;
    QString ConnectString() const;
    QString ErrText() const;
    // How many statements OpenRs, ExecSQL and ClearTable have sent since the object was made.
    long StatementCount() const;

    bool OpenDB();
    RecordsetPtr OpenRs(const QString& sql, int cursorType = 2, int lockType = 3, int cursorLocation = 3,
                        int timeout = 300);
    bool ExecSQL(const QString& sql, int timeout = 600);
    // The same with bound parameters: each "?" of the text takes the next value, so that text from
    // outside never becomes SQL.
    RecordsetPtr OpenRsParams(const QString& sql, const QVariantList& params);
    // OpenRs for a statement from outside that may only read: the engine itself refuses any write it makes
    // (a read-only transaction on a server, query_only on a file), for that statement only. Not inside a
    // transaction of the caller's.
    RecordsetPtr OpenRsReadOnly(const QString& sql);
    bool ExecSQLParams(const QString& sql, const QVariantList& params);
    // ExecSQL for a bulk write into table whose dates are all the program's own "yyyy-MM-dd HH:mm:ss"
    // literals, never values from outside: on SQLite it skips the per-row date check of that table.
    bool ExecSQLIsoDates(const QString& sql, const QString& table);
    // Makes the database that the properties name and opens it: SQLite a new empty file at DBSource,
    // PostgreSQL the database DBName on the server DBSource (with citext and the SQL functions).
    // False with ErrText when it exists already or cannot be made.
    bool CreateDB();
    void ClearTable(const QString& table, int timeout = 600);
    bool IsHasTable(const QString& name);
    bool IsExistTable(const QString& name);
    bool IsExistView(const QString& name);
    bool IsExistDB(const QString& name);
    void CloseDB();
    bool IsOpen() const;

    // Statements that change several rows for one user action run inside one transaction.
    bool BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();

    struct Impl;
    Impl* impl() const { return d_.get(); }

private:
    std::unique_ptr<Impl> d_;
};

// How long a writer waits for another connection's lock before it gives up, in milliseconds (every
// connection to an SQLite file; a save's lock on a server table): several seconds, or what
// LANXU_BUSY_TIMEOUT says (whole-program tests shorten it).
int BusyTimeout();
void SetBusyTimeout(int ms);
// True when err is an engine's answer that another connection holds the lock that was waited for.
bool IsBusyError(const QString& err);
// What a user is told of an engine's failure text, in the user's words: a lock still held after the wait, a
// read-only file, a file that is no database; anything else as a failure of the database whose details are in
// the error log. The engine's own text belongs in the error log.
QString DbFailureForUser(const QString& err);
// DbFailureForUser of err, its engine text written to the error log under who and proc.
QString DbFailureLogged(const QString& who, const QString& proc, const QString& err);
// Why a text was not stored: longer than its column's limit.
QString TextTooLongText(const QString& field, int limit);
// The first of values (texts for fields of table, the program's own names) longer than its column holds, as
// TextTooLongText; empty when every one fits.
QString TextOverColumn(clsDbAdo& db, const QString& table, const QStringList& fields, const QVariantList& values);

// Server connections: a link the server dropped is made anew at the next statement outside a transaction.
// When a link goes down under the program, or cannot be made again, the statement fails with a Chinese
// text naming the cause (ErrText) and the notice set here gets that text, for the user; the driver's own
// text goes to the error log. A transaction the link broke fails to its end: its rollback succeeds, since
// the server rolled it back already.
void SetConnectionNotice(std::function<void(const QString& text)> notice);
// While one lives, the notice stays quiet (the statement still fails with its text): background checks.
class QuietConnectionNotices {
public:
    QuietConnectionNotices();
    ~QuietConnectionNotices();
    QuietConnectionNotices(const QuietConnectionNotices&) = delete;
    QuietConnectionNotices& operator=(const QuietConnectionNotices&) = delete;
};
// While one lives, writes to the named tables of an SQLite file skip the per-row date check, as
// ExecSQLIsoDates does for one statement: for bulk writes whose dates are the program's own literals or
// copies of date columns the check already keeps in the stored form. Made inside a transaction, the check
// comes back with its rollback too. Nothing on a server.
class IsoDatesSkipped {
public:
    IsoDatesSkipped(clsDbAdo& db, const QStringList& tables);
    ~IsoDatesSkipped();
    IsoDatesSkipped(const IsoDatesSkipped&) = delete;
    IsoDatesSkipped& operator=(const IsoDatesSkipped&) = delete;

private:
    clsDbAdo& db_;
    QStringList skipped_;
};
// The text of a server link lost while the program works.
QString ServerLostText();

// The one quoting helper: a text as an SQL literal, quotes doubled ("O'Brien" -> 'O''Brien').
QString SqlQuote(const QString& text);
// Its pattern form: a LIKE operand finding text anywhere, every character of text standing for itself on
// both engines ("50%" -> '%50\%%' ESCAPE '\').
QString SqlQuoteLike(const QString& text);

// True for a name that can stand in SQL as it is: letters, digits and "_", not starting with a digit.
bool IsPlainIdent(const QString& name);

// A server as the settings keep it: "host", "host:port", "[IPv6]:port", or an IPv6 address alone (a host
// without a port). Split gives the host without brackets and the port, empty when none is given (a text
// after the last colon that is no port leaves the whole text as the host); Join writes the same form back.
void SplitServerAddress(const QString& address, QString* host, QString* port);
QString JoinServerAddress(const QString& host, const QString& port);

// Sets DBType, DBSource, DBName, DBUser and DBPwd from a ConnectString text, or from a libpq
// connection text ("host=... port=... dbname=... user=... password=...") for a server. False when
// the text is neither.
bool ApplyConnectString(clsDbAdo& db, const QString& text);

// Inserts one row with a new ID: the largest ID of the table + 1. The insert is guarded by the table's
// key and retried with a fresh ID when another user took that ID first, so nobody's row is overwritten.
// Names are the program's own (checked as plain identifiers); values are bound; a text longer than its
// column is refused (TextTooLongText). Returns the ID used, or 0 with ErrText set on the connection.
long InsertWithNewID(clsDbAdo& db, const QString& table, const QStringList& fields, const QVariantList& values,
                     const QString& idField = QStringLiteral("ID"));
// InsertWithNewID for each of many rows of the same fields, in their order, giving the same IDs to a user
// alone. On a server the rows go up to a thousand to a statement (each field's values as one array), taking
// the IDs after the largest; a row
// whose ID another user took meanwhile is inserted alone with a fresh one. The IDs in the rows' order, or
// empty with ErrText set.
std::vector<long> InsertRowsWithNewIDs(clsDbAdo& db, const QString& table, const QStringList& fields,
                                       const std::vector<QVariantList>& rows, const QString& idField = QStringLiteral("ID"));
// The text of a server array parameter holding the values, for a statement that casts it to an array
// type ("?::_citext"); false when a value has no text form there (bytes).
bool ServerArrayText(const QVariantList& values, QString* text);

class clsDbCompact {
public:
    long DBType = 0;
    QString DBSource;
    QString DBPwd;
    // Compacts the SQLite file at path in place (its connection closed first); True on success.
    bool CompactFile(const QString& path, bool overwrite = true);
    QString ErrText() const { return err_; }

private:
    QString err_;
};
