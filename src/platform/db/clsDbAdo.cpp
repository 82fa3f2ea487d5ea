/*
 * Gives the program one set of calls over a database that is either an SQLite file or, when DBType
 * is 1, a PostgreSQL server. Callers write Access or SQL Server text; it is translated, run
 * through DbQuery or DbExec on the shared DbConn, and the last error is left in Impl for ErrText.
 * OpenDB makes that link, and CloseDB swaps in an unopened one. Transactions are a depth counter
 * on the connection, so nested begins share one real transaction, and its serial number decides
 * how long cached column facts stay valid. The insert helpers number rows by highest ID plus one
 * and use ON CONFLICT DO NOTHING to notice an ID that somebody else took first.
 */
#include "platform/db/clsDbAdo.h"
#include "platform/db/MaxID.h"

#include <algorithm>

#include <QFile>
#include <QHash>
#include <QSet>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/db/DbConn.h"
#include "platform/db/PgLib.h"
#include "platform/db/PgLink.h"
#include "platform/db/LiteWait.h"
#include "platform/db/OpenAhead.h"
#include "platform/db/ServerLink.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqlFunctions.h"
#include "platform/db/SqliteDates.h"
#include "util/Err.h"

namespace {

// Databases are created through statements that write [Name] as "name": they are reached in lower case.
QString MaintenanceName(const QString& name) {
    // An empty name and master in any letter case both become postgres, so a login that names no
    // database still has one to connect to. Sales becomes sales.
    return name.isEmpty() || name.compare(QLatin1String("master"), Qt::CaseInsensitive) == 0 ? QStringLiteral("postgres")
                                                                                             : name.toLower();
}

// Builds the two parallel, null-terminated arrays that PQconnectdbParams takes. On success the
// caller owns the handle and must finish it; on failure the result is null and err holds the text.
PGconn* PgConnect(const QString& source, const QString& dbName, const QString& user, const QString& pwd,
                  QString* err) {
    if (!PgLibLoaded(err)) return nullptr;
    QString host, port;
    SplitServerAddress(source, &host, &port);
    // vals stores bare pointers into these byte arrays, so they have to stay alive and unchanged
    // until the connect call returns.
    const QByteArray h = host.toUtf8(), p = port.toUtf8(), d = dbName.toUtf8(), u = user.toUtf8(), w = pwd.toUtf8();
    std::vector<const char*> keys, vals;
    // An empty value is left out altogether, which lets libpq use its own default for that
    // keyword, such as port 5432.
    auto add = [&](const char* k, const QByteArray& v) {
        if (v.isEmpty()) return;
        keys.push_back(k);
        vals.push_back(v.constData());
    };
    add("host", h);
    add("port", p);
    add("dbname", d);
    add("user", u);
    keys.push_back("password"); // an empty password is passed as it is
    vals.push_back(w.constData());
    // A lock another user holds is waited for as long as a file's would be, then the statement fails.
    const QByteArray timeout("10"), enc("UTF8"), app("lanxu"),
        opts("-c DateStyle=ISO,YMD -c client_min_messages=warning -c lock_timeout=" + QByteArray::number(std::max(1, BusyTimeout())));
    // PostgreSQL reads a lock_timeout of 0 as waiting without end, which is why the option built
    // above never goes below 1 ms.
    add("connect_timeout", timeout);
    add("client_encoding", enc);
    add("application_name", app);
    add("options", opts);
    keys.push_back(nullptr);
    vals.push_back(nullptr);
    // The final 0 turns off dbname expansion: a database name that contains an equals sign stays a
    // name and is not read as a connection string.
    PGconn* pg = Pq().PQconnectdbParams(keys.data(), vals.data(), 0);
    if (Pq().PQstatus(pg) != CONNECTION_OK) {
        *err = PgConnectFailure(QString::fromUtf8(Pq().PQerrorMessage(pg)).trimmed(), source, dbName);
        // A failed attempt still leaves a handle to free, and the error text belongs to it, so the
        // text is copied out first.
        Pq().PQfinish(pg);
        return nullptr;
    }
    return pg;
}

// Gives 0 when this database has no citext type or the question fails. The number differs between
// databases, so it is asked again for each new link. The shared_ptr here only points at c without
// owning it, which lets DbQuery work on a connection that belongs to someone else.
unsigned CitextOid(DbConn& c) {
    QString err;
    auto r = DbQuery(std::shared_ptr<DbConn>(std::shared_ptr<DbConn>(), &c),
                     QStringLiteral("SELECT oid FROM pg_type WHERE typname = 'citext'"), {}, &err);
    return r && r->rows > 0 ? unsigned(r->Value(0, 0).toLongLong()) : 0;
}

// The program's SQL functions and citext are made when a database of ours lacks them.
void PreparePgDatabase(DbConn& c) {
    // Errors stay in this local text: a user without the right to create extensions or functions
    // can still open the database.
    QString err;
    if (!c.citextOid) {
        DbExec(c, QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"), {}, &err);
        c.citextOid = CitextOid(c);
    }
    const QStringList statements = PgFunctionStatements();
    if (statements.isEmpty()) return;
    // Captures the bare function name, past an optional schema and opening quote: CREATE OR
    // REPLACE FUNCTION dbo."GetDay" gives GetDay, which is then kept as getday.
    static const QRegularExpression fn(QStringLiteral("CREATE\\s+(?:OR\\s+REPLACE\\s+)?FUNCTION\\s+(?:\\w+\\.)?\"?(\\w+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    // Overloads share one name and must be listed once, because the query below counts distinct
    // names; a list with repeats could never be reached by that count.
    QStringList names;
    for (const QString& s : statements) {
        const auto m = fn.match(s);
        if (m.hasMatch() && !names.contains(m.captured(1).toLower())) names << m.captured(1).toLower();
    }
    auto r = DbQuery(std::shared_ptr<DbConn>(std::shared_ptr<DbConn>(), &c),
                     QStringLiteral("SELECT count(DISTINCT proname) FROM pg_proc WHERE proname = ANY(?::text[])"),
                     {u'{' + names.join(u',') + u'}'}, &err);
    // With three names wanted and two found, all the statements run again, not just the one that
    // is absent. A failed count also leads on to creating them.
    if (r && r->rows > 0 && r->Value(0, 0).toLongLong() >= names.size()) return;
    // PostgreSQL can roll back CREATE FUNCTION, so one transaction leaves either the whole set or
    // none of it.
    if (!DbExec(c, QStringLiteral("BEGIN"), {}, &err)) return;
    for (const QString& s : statements)
        if (!DbExec(c, s, {}, &err)) {
            DbExec(c, QStringLiteral("ROLLBACK"), {}, &err);
            return;
        }
    DbExec(c, QStringLiteral("COMMIT"), {}, &err);
}

// Encoding the separators lets ApplyConnectString split the text again: the value a;b=c is written
// as a%3Bb%3Dc.
QString EncodePart(const QString& v) {
    return QString::fromLatin1(QUrl::toPercentEncoding(v, QByteArray(), ";=%"));
}

} // namespace

namespace {
// The environment is read once, on the first call; an unset, unreadable or negative value gives
// 5000 ms. The result is a reference so that SetBusyTimeout can overwrite the same number.
int& busyTimeoutMs() {
    static int ms = [] {
        bool ok = false;
        const int env = qEnvironmentVariableIntValue("LANXU_BUSY_TIMEOUT", &ok);
        return ok && env >= 0 ? env : 5000;
    }();
    return ms;
}

// count is how often this wait for one lock has been called before: 0 starts the clock.
int liteWaitOnce(void* timeoutMs, int count) {
    // Connections on different threads may be waiting at the same moment, so each thread keeps its
    // own start time.
    thread_local std::chrono::steady_clock::time_point since;
    const auto now = std::chrono::steady_clock::now();
    if (count == 0) since = now;
    // The timeout travels as the pointer's own value and is never dereferenced. Returning 0 tells
    // SQLite to stop trying and report the lock; with a timeout of 0 that happens on the first
    // call.
    if (now - since >= std::chrono::milliseconds(reinterpret_cast<std::intptr_t>(timeoutMs))) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}
} // namespace

int BusyTimeout() { return busyTimeoutMs(); }
// A negative wait counts as no wait. Links that are already open keep the figure they were given,
// in the busy handler's argument for a file and in the connect options for a server.
void SetBusyTimeout(int ms) { busyTimeoutMs() = ms < 0 ? 0 : ms; }

void WaitOnLocks(sqlite3* db) {
    sqlite3_busy_handler(db, &liteWaitOnce, reinterpret_cast<void*>(std::intptr_t(BusyTimeout())));
}

// Works from the message text of both engines: the first three phrases are SQLite's and the last
// two PostgreSQL's. A deadlock counts as busy because the same work can succeed when it is tried
// again.
bool IsBusyError(const QString& err) {
    return err.contains(QLatin1String("database is locked"), Qt::CaseInsensitive) ||
           err.contains(QLatin1String("database table is locked"), Qt::CaseInsensitive) ||
           err.contains(QLatin1String("database schema is locked"), Qt::CaseInsensitive) ||
           err.contains(QLatin1String("deadlock detected"), Qt::CaseInsensitive) ||
           err.contains(QLatin1String("lock timeout"), Qt::CaseInsensitive);
}

QString TextTooLongText(const QString& field, int limit) {
    return QStringLiteral("内容太长：[%1]最多%2个字符，没有保存。").arg(field).arg(limit);
}

QString DbFailureForUser(const QString& err) {
    // A text of our own already says it in the user's words. A server's message may quote Chinese (the row it
    // refused, a database's name), but it carries its severity word.
    static const QRegularExpression server(QStringLiteral("\\b(ERROR|FATAL|PANIC):\\s"));
    // The CJK blocks begin at U+2E80, so one such character marks a text as ours unless a severity
    // word such as ERROR: stands in it too.
    if (std::any_of(err.begin(), err.end(), [](QChar c) { return c.unicode() >= 0x2E80; }) && !server.match(err).hasMatch())
        return err;
    // Takes the name out of a message such as database "sales" does not exist. For other errors
    // the capture is empty, and DbCauseText is given an empty name.
    static const QRegularExpression missing(QStringLiteral("database \"([^\"]*)\" does not exist"),
                                            QRegularExpression::CaseInsensitiveOption);
    return DbCauseText(DbCauseOf(err), missing.match(err).captured(1));
}

// Splits off a port only when the text clearly has one. db1:5433 gives db1 and 5433, [::1]:5433
// gives ::1 and 5433, while ::1 and db1:abc stay whole as the host with an empty port.
void SplitServerAddress(const QString& address, QString* host, QString* port) {
    const QString t = address.trimmed();
    const auto isPort = [](const QString& p) {
        bool ok = false;
        const int n = p.toInt(&ok);
        // Comparing with the number written back refuses forms that toInt accepts, such as 05432
        // or +5432.
        return ok && n >= 1 && n <= 65535 && p == QString::number(n);
    };
    *host = t;
    // The whole text as host and no port is the starting answer; each branch below changes it only
    // after all its checks have passed.
    port->clear();
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        const QString rest = close > 0 ? t.mid(close + 1) : QString();
        // close > 1 asks for at least one character between the brackets, and what follows them
        // must be nothing or a colon with a valid port.
        if (close > 1 && (rest.isEmpty() || (rest.startsWith(u':') && isPort(rest.mid(1))))) {
            *host = t.mid(1, close - 1);
            *port = rest.mid(1);
        }
        // A bracketed text that fails the check is not tried as host:port, so it stays whole in
        // the host.
        return;
    }
    // More than one colon without brackets is an IPv6 address alone.
    const qsizetype colon = t.indexOf(u':');
    if (colon > 0 && colon == t.lastIndexOf(u':') && isPort(t.mid(colon + 1))) {
        *host = t.left(colon);
        *port = t.mid(colon + 1);
    }
}

// The reverse of SplitServerAddress. ::1 with 5433 becomes [::1]:5433; without the brackets the
// port would read as one more group of the IPv6 address.
QString JoinServerAddress(const QString& host, const QString& port) {
    const QString h = host.trimmed(), p = port.trimmed();
    if (p.isEmpty()) return h;
    return (h.contains(u':') ? u'[' + h + u']' : h) + u':' + p;
}

// Table and field names cannot be bound as parameters, so the helpers below put them into the SQL
// unquoted and check them here first. Letters of any script pass, Chinese field names included;
// spaces, quotes, dots, a leading digit and names over 128 characters do not.
bool IsPlainIdent(const QString& name) {
    if (name.isEmpty() || name.size() > 128) return false;
    for (QChar ch : name)
        if (!ch.isLetterOrNumber() && ch != u'_') return false;
    return !name[0].isDigit();
}

clsDbAdo::clsDbAdo() : d_(std::make_unique<Impl>()) {}
// Closes the link itself instead of just dropping the pointer, since a recordset may still share
// the connection and would keep the file or server session open.
clsDbAdo::~clsDbAdo() { CloseDB(); }

QString clsDbAdo::ErrText() const { return d_->err; }
long clsDbAdo::StatementCount() const { return d_->statements; }
bool clsDbAdo::IsOpen() const { return d_->conn && d_->conn->IsOpen(); }

// Writes the form that ApplyConnectString reads back. The database name goes in as it will be
// reached, in lower case or as postgres, so the text always names a definite database.
QString clsDbAdo::ConnectString() const {
    QString s = QStringLiteral("DBType=%1;DBSource=%2").arg(DBType).arg(EncodePart(DBSource));
    if (DBType == 1) {
        s += QStringLiteral(";DBName=") + EncodePart(MaintenanceName(DBName)) + QStringLiteral(";DBUser=") +
             EncodePart(DBUser) + QStringLiteral(";DBPwd=") + EncodePart(DBPwd);
    }
    return s;
}

// Accepts two forms: the DBType= text written by ConnectString, or any connection string libpq can
// parse. When the library is absent or the parse fails, it returns false and db keeps its old
// settings.
bool ApplyConnectString(clsDbAdo& db, const QString& text) {
    if (text.trimmed().startsWith(QLatin1String("DBType="), Qt::CaseInsensitive)) {
        QHash<QString, QString> kv;
        for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
            const qsizetype eq = part.indexOf(u'=');
            // The first equals sign divides key from value, and a part without a key is skipped.
            if (eq > 0)
                kv.insert(part.left(eq).trimmed().toLower(),
                          QUrl::fromPercentEncoding(part.mid(eq + 1).toUtf8()));
        }
        // A type that is not a number becomes 0, which means a file, and a key that was not given
        // leaves its field empty.
        db.DBType = kv.value(QStringLiteral("dbtype")).toLong();
        db.DBSource = kv.value(QStringLiteral("dbsource"));
        db.DBName = kv.value(QStringLiteral("dbname"));
        db.DBUser = kv.value(QStringLiteral("dbuser"));
        db.DBPwd = kv.value(QStringLiteral("dbpwd"));
        return true;
    }
    if (!PgLibLoaded()) return false;
    char* errmsg = nullptr;
    // Both the option array and the error text are allocated by libpq and have to be released by
    // its own functions.
    PQconninfoOption* opts = Pq().PQconninfoParse(text.toUtf8().constData(), &errmsg);
    if (!opts) {
        if (errmsg) Pq().PQfreemem(errmsg);
        return false;
    }
    QString host, port;
    db.DBType = 1;
    db.DBName.clear();
    db.DBUser.clear();
    db.DBPwd.clear();
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        // The array lists every keyword libpq knows; a null value means that the text did not
        // mention it.
        if (!o->val) continue;
        const QByteArray k(o->keyword);
        const QString v = QString::fromUtf8(o->val);
        // host and hostaddr share one target, so if both are given the one later in the array
        // wins.
        if (k == "host" || k == "hostaddr") host = v;
        else if (k == "port") port = v;
        else if (k == "dbname") db.DBName = v;
        else if (k == "user") db.DBUser = v;
        else if (k == "password") db.DBPwd = v;
    }
    Pq().PQconninfoFree(opts);
    db.DBSource = JoinServerAddress(host, port);
    return true;
}

// Returns a ready connection, or null with err filled. The file must exist already, as this path
// never creates one.
std::shared_ptr<DbConn> OpenLiteFile(const QString& file, QString* err, bool waitOnLocks) {
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        *err = QStringLiteral("database file not found: ") + file;
        return nullptr;
    }
    sqlite3* db = nullptr;
    // A connection serves one thread at a time (the one opened ahead is handed over once its thread has
    // ended), so it goes without the serialized mode's lock: taken by every call, per column of every row, it
    // was a third of reading a wide result.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        *err = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite usually hands back a handle even when opening fails, and it must still be closed.
        // Its message is copied before that, and closing a null handle does nothing.
        sqlite3_close_v2(db);
        return nullptr;
    }
    auto conn = std::make_shared<DbConn>();
    conn->type = 0;
    conn->lite = db;
    // Without the handler a locked file is reported at once instead of being waited for. It is set
    // before the first query because even reading the schema can meet a lock.
    if (waitOnLocks) WaitOnLocks(db);
    // Opening is lazy: read the schema now so that a damaged or foreign file fails here.
    if (!DbExec(*conn, QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, err)) return nullptr;
    RegisterSqliteFunctions(db);
    // The date trigger work is only marked as pending here. OpenRsReadOnly and IsoDatesSkipped
    // call IsoDatesDue before they go on.
    conn->isoPending = true;
    // A date trigger of ours that an earlier build left in the file goes at once.
    QString ignored;
    // The prefix is compared through substr over its 10 characters because LIKE would treat the
    // underscores as wildcards.
    const auto left = DbQuery(conn, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND "
                                                   "substr(name, 1, 10) = 'lanxu_iso_' LIMIT 1"), {}, &ignored);
    if (left && left->rows > 0) IsoDatesDue(*conn);
    return conn;
}

// When opening fails, d_->conn remains the unopened connection that CloseDB put there; the new one
// is stored only after everything has succeeded.
bool clsDbAdo::OpenDB() {
    CloseDB();
    d_->err.clear();
    auto conn = std::make_shared<DbConn>();
    conn->type = DBType;
    if (DBType == 1) {
        const QString name = MaintenanceName(DBName);
        conn->pg = PgConnect(DBSource, name, DBUser, DBPwd, &d_->err);
        if (!conn->pg) return false;
        conn->where = DBSource + u'/' + name;
        // Must be known before PreparePgDatabase, which creates the extension only while this is
        // 0.
        conn->citextOid = CitextOid(*conn);
        // The server's own postgres database is used for logins and for creating others, so no
        // functions are put into it.
        if (name != QLatin1String("postgres")) PreparePgDatabase(*conn);
        // The server's getdate() follows LANXU_NOW as Now() does here, also on a link made anew.
        conn->sessionSetup = PgClockStatement();
        if (!conn->sessionSetup.isEmpty()) {
            QString ignored;
            DbExec(*conn, conn->sessionSetup, {}, &ignored);
        }
    } else {
        // A connection opened earlier for the same file is used if one is ready; otherwise the
        // file is opened now.
        conn = TakeOpenedAhead(DBSource);
        if (!conn) conn = OpenLiteFile(DBSource, &d_->err);
        if (!conn) return false;
        // Any DBType other than 1 means a file, and the connection takes over the caller's number
        // instead of the 0 that OpenLiteFile sets.
        conn->type = DBType;
    }
    d_->conn = conn;
    return true;
}

// Moves an open server link to another login without replacing the DbConn that recordsets hold.
// For a file, or with no server link open, only the settings change, and they take effect at the
// next OpenDB.
bool UseLogin(clsDbAdo& db, const QString& source, const QString& user, const QString& pwd) {
    clsDbAdo::Impl& d = *db.impl();
    d.err.clear();
    DbConn& c = *d.conn;
    if (db.DBType == 1 && c.pg) {
        // A transaction lives in its server session and would be lost with the old handle, so the
        // switch is refused while one is open.
        if (c.txDepth > 0) {
            d.err = QStringLiteral("a transaction is open");
            return false;
        }
        const QString name = MaintenanceName(db.DBName);
        // The new session is made before the old one is given up, so a wrong password leaves the
        // working link as it was.
        PGconn* fresh = PgConnect(source, name, user, pwd, &d.err);
        if (!fresh) return false;
        // The handle is swapped under the connection: recordsets read from it keep writing back through it.
        Pq().PQfinish(c.pg);
        c.pg = fresh;
        // The fresh link is good, so the marks of an earlier loss and the delay before another try
        // are cleared.
        c.lost = false;
        c.retryAfterMs = 0;
        c.where = source + u'/' + name;
        // source may name another server, where citext has a different number.
        c.citextOid = CitextOid(c);
        if (!c.sessionSetup.isEmpty()) {
            QString ignored;
            DbExec(c, c.sessionSetup, {}, &ignored);
        }
    }
    db.DBSource = source;
    db.DBUser = user;
    db.DBPwd = pwd;
    return true;
}

// Creates the database and then opens it through OpenDB, so that a new one gets the same
// preparation as an old one. A database or file that exists already is refused.
bool clsDbAdo::CreateDB() {
    d_->err.clear();
    if (DBType == 1) {
        const QString name = MaintenanceName(DBName);
        if (IsExistDB(name)) {
            d_->err = QStringLiteral("database %1 exists already").arg(name);
            return false;
        }
        QString err;
        // A database cannot be created from inside itself, so the statement goes over a
        // short-lived link to postgres.
        PGconn* admin = PgConnect(DBSource, QStringLiteral("postgres"), DBUser, DBPwd, &err);
        if (!admin) {
            d_->err = err;
            return false;
        }
        DbConn c;
        c.type = 1;
        c.pg = admin;
        // CREATE DATABASE takes no parameters, so the name is quoted into the text. It is already
        // in lower case, the form in which OpenDB will look for it.
        const bool made = DbExec(c, QStringLiteral("CREATE DATABASE ") + QuoteIdent(name), {}, &err);
        c.Close();
        if (!made) {
            d_->err = err;
            return false;
        }
        return OpenDB();
    }
    // An empty source is refused as well, because SQLite would take it as a request for a
    // temporary database.
    if (DBSource.isEmpty() || QFileInfo::exists(DBSource)) {
        d_->err = QStringLiteral("file exists already: ") + DBSource;
        return false;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(DBSource).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) d_->err = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
    // This handle only brings the file into being. OpenDB opens it again, and by then
    // OpenLiteFile's check for an existing file passes.
    sqlite3_close_v2(db);
    return rc == SQLITE_OK && OpenDB();
}

namespace {
QString Translate(long type, const QString& sql) {
    return type == 1 ? TranslateSqlServerToPg(sql) : TranslateAccessToSqlite(sql);
}
} // namespace

// Keeps translations by their source text. When 256 are held or the database type changes, the
// whole table is emptied, so the returned reference is good only until the next call.
const QString& clsDbAdo::Impl::Native(long type, const QString& sql) {
    // Texts with their values bound in are not kept; a few hundred kept texts stay a small table.
    constexpr qsizetype kKept = 256;
    if (cachedType != type || translated.size() >= kKept) {
        translated.clear();
        cachedType = type;
    }
    auto it = translated.constFind(sql);
    if (it == translated.constEnd()) it = translated.insert(sql, Translate(type, sql));
    return *it;
}

// The four numbers are accepted and have no effect.
RecordsetPtr clsDbAdo::OpenRs(const QString& sql, int, int, int, int) { return OpenRsParams(sql, {}); }

// Returns null on failure, with the reason in ErrText. Only a text with parameters uses the kept
// translations, since it stays the same from call to call while its values change.
RecordsetPtr clsDbAdo::OpenRsParams(const QString& sql, const QVariantList& params) {
    d_->err.clear();
    ++d_->statements;
    auto data = DbQuery(d_->conn, params.isEmpty() ? Translate(DBType, sql) : d_->Native(DBType, sql), params, &d_->err);
    if (!data) {
        // Keeps the caller's own text and not the translation, which is what FailedStatement gives
        // back.
        d_->failedSql = sql;
        return nullptr;
    }
    return std::make_shared<Recordset>(std::move(data));
}

RecordsetPtr clsDbAdo::OpenRsReadOnly(const QString& sql) {
    d_->err.clear();
    DbConn& c = *d_->conn;
    if (!c.IsOpen()) {
        d_->err = QStringLiteral("the connection is not open");
        return nullptr;
    }
    // A transaction already open may have written: the engine could not be told to refuse writes now.
    if (c.txDepth > 0) {
        d_->err = QStringLiteral("a read-only query cannot run inside a transaction");
        return nullptr;
    }
    QString ignored;
    if (c.lite) {
        IsoDatesDue(c); // the program's own triggers, made before the file refuses writes
        if (!DbExec(c, QStringLiteral("PRAGMA query_only=1"), {}, &d_->err)) return nullptr;
        RecordsetPtr rs = OpenRs(sql);
        // Runs whether or not the query worked, or the connection would go on refusing writes. Its
        // own error goes to ignored so that the query's error survives.
        DbExec(c, QStringLiteral("PRAGMA query_only=0"), {}, &ignored);
        return rs;
    }
    if (!DbExec(c, QStringLiteral("BEGIN READ ONLY"), {}, &d_->err)) return nullptr;
    // Counted as a transaction, so that a dropped link is not made anew under the query, outside it.
    ++c.txDepth;
    ++c.txSerial;
    RecordsetPtr rs = OpenRs(sql);
    // RollbackTrans clears the error text, so the query's message is saved across it.
    const QString err = d_->err;
    RollbackTrans();
    d_->err = err;
    return rs;
}

bool clsDbAdo::ExecSQL(const QString& sql, int) { return ExecSQLParams(sql, {}); }

// Returns the column facts cached for the current transaction, or null outside one, where callers
// then ask the database each time. A different serial means the entries come from an earlier
// transaction, since when the tables may have changed, so they are emptied.
clsDbAdo::Impl::TxShapes* clsDbAdo::Impl::Shapes() {
    if (!conn || conn->txDepth == 0) return nullptr;
    if (shapes.serial != conn->txSerial) {
        shapes.limits.clear();
        shapes.sequences.clear();
        shapes.types.clear();
        shapes.serial = conn->txSerial;
    }
    return &shapes;
}

bool clsDbAdo::ExecSQLParams(const QString& sql, const QVariantList& params) {
    d_->err.clear();
    ++d_->statements;
    // A statement such as ALTER TABLE can change a cached length or type. Resetting the serial
    // makes Shapes empty its tables at the next use, even within the same transaction.
    if (IsoMayChangeSchema(sql)) d_->shapes.serial = 0;
    const bool ok = params.isEmpty() ? DbExec(*d_->conn, Translate(DBType, sql), params, &d_->err)
                                     : DbExec(*d_->conn, d_->Native(DBType, sql), params, &d_->err);
    if (!ok) d_->failedSql = sql;
    return ok;
}

QString FailedStatement(const clsDbAdo& db) { return db.impl()->failedSql; }

bool clsDbAdo::ExecSQLIsoDates(const QString& sql, const QString& table) {
    // Has to be a named local: its destructor puts the triggers back after the statement has run,
    // also when the statement fails.
    const IsoDatesSkipped skip(*this, {table});
    return ExecSQL(sql);
}

// Suspends the date triggers of the given tables for the lifetime of this object. On a server
// there is no file handle and nothing happens.
IsoDatesSkipped::IsoDatesSkipped(clsDbAdo& db, const QStringList& tables) : db_(db) {
    sqlite3* lite = db.impl()->conn ? db.impl()->conn->lite : nullptr;
    if (!lite) return;
    IsoDatesDue(*db.impl()->conn);
    // Only tables whose triggers were really suspended are noted, so the destructor leaves the
    // others alone.
    for (const QString& t : tables)
        if (SuspendIsoDateTriggers(lite, t)) skipped_ << t;
}

IsoDatesSkipped::~IsoDatesSkipped() {
    // The handle is looked up again because db may have been closed or reopened during the
    // object's life.
    sqlite3* lite = db_.impl()->conn ? db_.impl()->conn->lite : nullptr;
    if (lite && !skipped_.isEmpty()) EnsureIsoDateTriggers(lite, skipped_);
}

// Deletes every row but keeps the table. Nothing is returned, so a failure shows only in ErrText.
void clsDbAdo::ClearTable(const QString& table, int) {
    d_->err.clear();
    ++d_->statements;
    DbExec(*d_->conn, QStringLiteral("DELETE FROM ") + table, {}, &d_->err);
}

namespace {
// False means either that nothing was found or that the query failed; the error text tells the two
// apart.
bool Exists(clsDbAdo::Impl& d, const QString& sql, const QString& name) {
    d.err.clear();
    auto r = DbQuery(d.conn, sql, {name}, &d.err);
    return r && r->rows > 0;
}
const char* kLiteRel = "SELECT 1 FROM sqlite_master WHERE type IN (%1) AND name = ? COLLATE NOCASE";
// The false leaves out the schemas PostgreSQL adds to the search path by itself, so a system table
// is not taken for one of the program's. Kinds r and p are plain and partitioned tables, v and m
// plain and materialized views.
const char* kPgRel = "SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                     "WHERE n.nspname = ANY(current_schemas(false)) AND lower(c.relname) = lower(?) AND c.relkind IN (%1)";
QString RelSql(long type, const char* liteKinds, const char* pgKinds) {
    return type == 1 ? QString::fromLatin1(kPgRel).arg(QLatin1String(pgKinds))
                     : QString::fromLatin1(kLiteRel).arg(QLatin1String(liteKinds));
}
} // namespace

// Counts views as well as tables, unlike IsExistTable below.
bool clsDbAdo::IsHasTable(const QString& name) {
    return Exists(*d_, RelSql(DBType, "'table','view'", "'r','p','v','m'"), name);
}
bool clsDbAdo::IsExistTable(const QString& name) { return Exists(*d_, RelSql(DBType, "'table'", "'r','p'"), name); }
bool clsDbAdo::IsExistView(const QString& name) { return Exists(*d_, RelSql(DBType, "'view'", "'v','m'"), name); }

// For a file, name is a path. For a server the open link is asked if there is one; otherwise a
// link to postgres is made for this one question, so the call also works before OpenDB has
// succeeded.
bool clsDbAdo::IsExistDB(const QString& name) {
    d_->err.clear();
    if (DBType != 1) return QFileInfo(name).isFile();
    const QString sql = QStringLiteral("SELECT 1 FROM pg_database WHERE lower(datname) = lower(?)");
    if (d_->conn->pg) return Exists(*d_, sql, MaintenanceName(name));
    QString err;
    PGconn* admin = PgConnect(DBSource, QStringLiteral("postgres"), DBUser, DBPwd, &err);
    if (!admin) {
        d_->err = err;
        return false;
    }
    auto c = std::make_shared<DbConn>();
    c->type = 1;
    c->pg = admin;
    auto r = DbQuery(c, sql, {MaintenanceName(name)}, &d_->err);
    return r && r->rows > 0;
}

// Returns the tables that the database lacks. If the connection or any query fails, the full list
// comes back with err filled, so err must be read before the list is believed.
QStringList MissingServerTables(const clsDbAdo& login, const QString& database, const QStringList& tables, QString* err) {
    err->clear();
    // A plain link: opening the database as the program does would give it the program's functions.
    PGconn* pg = PgConnect(login.DBSource, MaintenanceName(database), login.DBUser, login.DBPwd, err);
    if (!pg) return tables;
    auto c = std::make_shared<DbConn>();
    c->type = 1;
    c->pg = pg;
    QStringList missing;
    for (const QString& t : tables) {
        auto r = DbQuery(c, RelSql(1, "", "'r','p'"), {t}, err);
        if (!r) return tables;
        if (r->rows == 0) missing << t;
    }
    return missing;
}

void clsDbAdo::CloseDB() {
    // The connection is closed and then replaced, never left null, because most methods use
    // d_->conn without testing it.
    if (d_->conn) d_->conn->Close();
    // Recordsets made before keep the old handle and see it closed.
    d_->conn = std::make_shared<DbConn>();
}

bool clsDbAdo::BeginTrans() {
    d_->err.clear();
    DbConn& c = *d_->conn;
    // A file's write lock is taken at the start (waiting for another writer as long as the busy timeout
    // allows): taken at the first write after a read, the engine would fail at once rather than wait.
    const QString begin = c.lite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    // Only the outermost begin clears the leftovers of the previous transaction, so a statement
    // that failed earlier in this one stays on record.
    if (c.txDepth == 0) {
        d_->failedSql.clear();
        c.txEndedBy.clear();
    }
    if (c.txDepth == 0 && !DbExec(c, begin, {}, &d_->err)) return false;
    // A new serial makes Shapes drop what it cached in the transaction before.
    if (c.txDepth == 0) ++c.txSerial;
    // Inner begins send nothing and are only counted: after two BeginTrans calls the first
    // CommitTrans just lowers the depth to 1, and the second one commits.
    ++c.txDepth;
    return true;
}

bool CanTakeWriteLock(clsDbAdo& db) {
    clsDbAdo::Impl& d = *db.impl();
    DbConn& c = *d.conn;
    if (!c.lite || c.txDepth > 0) {
        if (!db.BeginTrans()) return false;
        db.RollbackTrans();
        return true;
    }
    // Takes the write lock and gives it back through SQLite directly, so the transaction serial
    // and the recorded failed statement stay as they were.
    d.err.clear();
    if (sqlite3_exec(c.lite, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        d.err = QString::fromUtf8(sqlite3_errmsg(c.lite));
        return false;
    }
    sqlite3_exec(c.lite, "ROLLBACK", nullptr, nullptr, nullptr);
    return true;
}

bool clsDbAdo::CommitTrans() {
    d_->err.clear();
    DbConn& c = *d_->conn;
    // txEndedBy is set when an inner rollback met a lost link, so the outer caller learns the real
    // reason its transaction is gone.
    if (c.txDepth == 0) {
        d_->err = c.txEndedBy.isEmpty() ? QStringLiteral("no transaction is open") : c.txEndedBy;
        return false;
    }
    if (--c.txDepth > 0) return true;
    if (c.lost) {
        // The server rolled the transaction back when the link went down.
        d_->err = ServerLostText();
        return false;
    }
    if (DbExec(c, QStringLiteral("COMMIT"), {}, &d_->err)) return true;
    // SQLite keeps a transaction open when COMMIT fails, for example on a lock, while the depth is
    // already 0. Without this rollback the next BEGIN would fail. The error of the COMMIT is the
    // one kept.
    if (DbInTransaction(c)) {
        QString ignored;
        DbExec(c, QStringLiteral("ROLLBACK"), {}, &ignored);
    }
    return false;
}

// Ends the whole transaction from any depth, unlike CommitTrans, which steps out one level at a
// time.
bool clsDbAdo::RollbackTrans() {
    d_->err.clear();
    DbConn& c = *d_->conn;
    if (c.txDepth == 0) {
        if (!c.txEndedBy.isEmpty()) {
            d_->err = c.txEndedBy;
            return true;
        }
        d_->err = QStringLiteral("no transaction is open");
        return false;
    }
    // Read before the depth is cleared. If the link is lost at depth 2, the inner rollback leaves
    // the reason in txEndedBy, and the outer CommitTrans then fails with that text.
    const bool inner = c.txDepth > 1;
    c.txDepth = 0;
    if (c.lost) {
        if (inner) c.txEndedBy = ServerLostText();
        // Done by the server when the link went down; the reason stays readable for the caller's message.
        d_->err = ServerLostText();
        return true;
    }
    return DbExec(c, QStringLiteral("ROLLBACK"), {}, &d_->err);
}

// Doubles single quotes, so O'Neil becomes 'O''Neil'. Zero characters are removed because C
// interfaces would end the statement there.
QString SqlQuote(const QString& text) {
    QString q = text;
    q.remove(QChar(0));
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

// Makes the right side of a LIKE that finds text anywhere in a field: 50% becomes '%50\%%' ESCAPE
// '\'. The backslash is in the set too, since it is the escape character itself.
QString SqlQuoteLike(const QString& text) {
    // Both engines' wildcards (% _) and the file engine's (* ? # [) are escaped.
    QString p;
    for (const QChar c : text) {
        if (QStringLiteral("\\%_*?#[").contains(c)) p += u'\\';
        p += c;
    }
    return SqlQuote(u'%' + p + u'%') + QStringLiteral(" ESCAPE '\\'");
}

namespace {

// The text limit of each field, asked once in a transaction; false when the table cannot be read.
bool columnLimits(clsDbAdo& db, const QString& table, const QStringList& fields, std::vector<int>* limits) {
    clsDbAdo::Impl::TxShapes* shapes = db.impl()->Shapes();
    // The field list is part of the key because the limits are stored by position, in the order
    // the fields were asked for.
    const QString key = table + u'|' + fields.join(u',');
    if (shapes)
        if (const auto it = shapes->limits.constFind(key); it != shapes->limits.cend()) {
            *limits = *it;
            return true;
        }
    // A condition that is never true brings back no rows but still describes the columns.
    const RecordsetPtr shape = db.OpenRs(QStringLiteral("SELECT %1 FROM %2 WHERE 1=0").arg(fields.join(u','), table));
    limits->clear();
    for (int i = 0; shape && i < shape->FieldCount(); ++i) limits->push_back(shape->TextLength(i));
    // A failed read is not cached, so the next call asks again; meanwhile the empty list makes the
    // length check pass everything.
    if (shape && shapes) shapes->limits.insert(key, *limits);
    return bool(shape);
}

QString textOverLimits(const QStringList& fields, const QVariantList& values, const std::vector<int>& limits) {
    for (qsizetype i = 0; i < fields.size() && i < values.size() && i < qsizetype(limits.size()); ++i) {
        const int limit = limits[size_t(i)];
        // A limit of 0 or less means none, and only text values are measured. With a limit of 10,
        // a text of 11 characters is refused.
        if (limit > 0 && values[i].typeId() == QMetaType::QString && values[i].toString().size() > limit)
            return TextTooLongText(fields[i], limit);
    }
    return QString();
}

bool plainNames(const QString& table, const QStringList& fields) {
    if (fields.isEmpty() || !IsPlainIdent(table)) return false;
    for (const QString& f : fields)
        if (!IsPlainIdent(f)) return false;
    return true;
}

} // namespace

// An empty result means that no text is too long or that the check could not be made; in the
// second case the database decides when the statement runs.
QString TextOverColumn(clsDbAdo& db, const QString& table, const QStringList& fields, const QVariantList& values) {
    if (!plainNames(table, fields)) return QString();
    std::vector<int> limits;
    columnLimits(db, table, fields, &limits);
    return textOverLimits(fields, values, limits);
}

QString DbFailureLogged(const QString& who, const QString& proc, const QString& err) {
    return DbFailureLogged(who, proc, err, QString());
}

// The log gets the statement and the raw error, while the caller gets only the wording meant for
// users.
QString DbFailureLogged(const QString& who, const QString& proc, const QString& err, const QString& statement) {
    WriteErrLog(who, proc, statement, err);
    return DbFailureForUser(err);
}

// Builds the query for the highest ID in use. For the tables listed here it also looks at the
// ObjID of their dependent tables, so an ID still named there is not given to a new record: with
// MAX(ID) 40 in equipment and an ObjID of 45 in Equip_FY, it yields 45.
QString MaxIDQuery(clsDbAdo& db, const QString& table, const QString& idField) {
    const QString own = QStringLiteral("SELECT MAX(%1) FROM %2").arg(idField, table);
    if (idField.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0) return own;
    // Keys are in lower case because the lookup lowers the table name.
    static const QHash<QString, QStringList> kNaming{
        {QStringLiteral("equipment"),
         {"Equip_ZJDetail", "Equip_FY", "Equip_DBD", "Equip_IOD", "Equip_BFD", "Equip_JYJLD", "Equip_PDD", "Equip_SYD",
          "Equip_FS", "Equip_WX", "Equip_WXJH", "Equip_YX", "Equip_JYJH", "Equip_Days", "Equip_MXCK", "Equip_MXYK",
          "Equip_Pic"}},
        {QStringLiteral("htb"), {"HT_SFB", "HT_FKB", "HT_YJS", "HT_FPGL", "HT_COST", "HT_JDGL", "HT_SCS", "HT_ZLZW"}},
        {QStringLiteral("rs_employee"), {"RS_DDGL", "RS_KQB"}},
        // A partner's vouchers outlive it; their ObjID may name a customer, a vendor or a member alike.
        {QStringLiteral("pub_customer"), {"CRM_NOTE", "JXC_IOCK", "JXC_SFB", "JXC_Order"}},
        {QStringLiteral("pub_vender"), {"VEN_GRADE", "JXC_IOCK", "JXC_SFB", "JXC_Order"}},
        {QStringLiteral("member"), {"JXC_IOCK", "Mem_Pay"}}};
    const auto naming = kNaming.constFind(table.toLower());
    if (naming == kNaming.constEnd()) return own;
    QStringList parts{QStringLiteral("SELECT MAX(ID) AS v FROM ") + table};
    for (const QString& name : *naming)
        if (db.IsExistTable(name)) parts << QStringLiteral("SELECT MAX(ObjID) FROM ") + name;
    return QStringLiteral("SELECT MAX(v) FROM (") + parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") AS n");
}

namespace {

// The server's type of each field (without its length, which the column itself holds the value to), read
// once in a transaction; empty when the catalogue lacks one of them.
QStringList serverColumnTypes(clsDbAdo::Impl& d, const QString& table, const QStringList& fields) {
    clsDbAdo::Impl::TxShapes* shapes = d.Shapes();
    // Types are cached for the whole table and not for the fields asked, so a later call with
    // other fields is answered too.
    const QString key = table.toLower();
    QHash<QString, QString> types;
    if (shapes && shapes->types.contains(key)) {
        types = shapes->types.value(key);
    } else {
        QString err;
        const auto r = DbQuery(d.conn,
                               QStringLiteral("SELECT lower(attname), format_type(atttypid, NULL) FROM pg_attribute "
                                              "WHERE attrelid = to_regclass(?) AND attnum > 0 AND NOT attisdropped"),
                               {table}, &err);
        if (!r) return {};
        for (long i = 0; i < r->rows; ++i) types.insert(r->Text(i, 0), r->Text(i, 1));
        if (shapes) shapes->types.insert(key, types);
    }
    QStringList out;
    for (const QString& f : fields) {
        const QString t = types.value(f.toLower());
        // One unknown field empties the whole answer, since a list with a gap would no longer line
        // up with the values.
        if (t.isEmpty()) return {};
        out << t;
    }
    return out;
}

// A server table whose ID the database numbers too (COUNTER) would later hand out an ID given here again:
// its sequence moves to it. Whether the table has one is asked once in a transaction.
void followIdSequence(clsDbAdo::Impl& d, const QString& table, const QString& idField, long id) {
    clsDbAdo::Impl::TxShapes* shapes = d.Shapes();
    const QString key = table.toLower() + u'.' + idField.toLower();
    QString ignored;
    if (shapes && shapes->sequences.contains(key)) {
        const QString seq = shapes->sequences.value(key);
        // An empty cached name records that the column has no sequence, which saves asking again
        // for each row.
        if (!seq.isEmpty()) DbQuery(d.conn, QStringLiteral("SELECT setval(?::regclass, ?)"), {seq, QVariant(qlonglong(id))}, &ignored);
        return;
    }
    // Finds the sequence and moves it in one round trip; no row comes back when there is none. The
    // names are lowered because the column argument is compared as literal text.
    const auto r = DbQuery(d.conn,
                           QStringLiteral("SELECT s, setval(s::regclass, ?) FROM (SELECT pg_get_serial_sequence(?, ?) AS s) AS q "
                                          "WHERE s IS NOT NULL"),
                           {QVariant(qlonglong(id)), QVariant(table.toLower()), QVariant(idField.toLower())}, &ignored);
    if (r && shapes) shapes->sequences.insert(key, r->rows > 0 ? r->Text(0, 0) : QString());
}

} // namespace

// Stores one row under the next free ID and returns that ID, or 0 with the error text set. If two
// users both work out 41, the later insert changes no row, and the next attempt takes 42.
long InsertWithNewID(clsDbAdo& db, const QString& table, const QStringList& fields, const QVariantList& values,
                     const QString& idField) {
    clsDbAdo::Impl& d = *db.impl();
    d.err.clear();
    bool namesOk = IsPlainIdent(table) && IsPlainIdent(idField) && fields.size() == values.size();
    for (const QString& f : fields) namesOk = namesOk && IsPlainIdent(f);
    if (!namesOk) {
        d.err = QStringLiteral("InsertWithNewID: bad table or field names");
        return 0;
    }
    // A text longer than its column is refused here, whichever window or import wrote it.
    if (const QString tooLong = TextOverColumn(db, table, fields, values); !tooLong.isEmpty()) {
        d.err = tooLong;
        return 0;
    }
    // The length check may have left an error from its own query here.
    d.err.clear();
    QStringList marks{QStringLiteral("?")};
    for (qsizetype i = 0; i < fields.size(); ++i) marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, (QStringList{idField} + fields).join(u','), marks.join(u','));
    // An empty table has a null maximum, which COALESCE turns into 0, so the first ID is 1.
    const QString maxSql = QStringLiteral("SELECT COALESCE((%1), 0) + 1").arg(MaxIDQuery(db, table, idField));
    const bool server = d.conn->type == 1;
    // On a server each statement is a round trip: the ID is taken inside the insert, which says which it
    // stored, and whether the table has a sequence to move along is asked once in a transaction.
    const QString serverInsert = QStringLiteral("INSERT INTO %1 (%2) VALUES ((%3)%4)")
                                     .arg(table, (QStringList{idField} + fields).join(u','), maxSql,
                                          QString(QStringLiteral(", ?")).repeated(fields.size()));
    bool guarded = true;
    for (int attempt = 0; attempt < 50; ++attempt) {
        long id = 0;
        qint64 changes = 0;
        if (server) {
            // The conflict clause names only the ID, so a duplicate in another unique column is
            // still an error and not a reason to try again.
            const QString sql = serverInsert + (guarded ? QStringLiteral(" ON CONFLICT (%1) DO NOTHING").arg(idField) : QString()) +
                                QStringLiteral(" RETURNING ") + idField;
            const auto r = DbQuery(d.conn, sql, values, &d.err);
            if (r) {
                changes = r->rows;
                if (changes > 0) id = long(r->Value(0, 0).toLongLong());
            } else if (guarded && d.err.contains(QLatin1String("no unique or exclusion constraint"))) {
                // A table whose ID is no key cannot be guarded: insert it as it is.
                guarded = false;
                d.err.clear();
                // Dropping the guard is not a used attempt. It can happen just once, because
                // guarded stays false from then on.
                --attempt;
                continue;
            } else {
                return 0;
            }
        } else {
            auto r = DbQuery(d.conn, maxSql, {}, &d.err);
            if (!r || r->rows < 1) return 0;
            id = long(r->Value(0, 0).toLongLong());
            // On a file the ID is worked out by a separate query, so it is bound as the first
            // parameter, ahead of the field values.
            QVariantList params{QVariant(qlonglong(id))};
            params += values;
            const QString sql = guarded ? insert + QStringLiteral(" ON CONFLICT (%1) DO NOTHING").arg(idField) : insert;
            if (!DbExec(*d.conn, sql, params, &d.err, &changes)) {
                if (guarded && d.err.contains(QLatin1String("ON CONFLICT"), Qt::CaseInsensitive)) {
                    guarded = false;
                    d.err.clear();
                    --attempt;
                    continue;
                }
                return 0;
            }
        }
        // No changed row means that the ID was taken in between, and the loop works out a new one,
        // up to 50 times.
        if (changes > 0) {
            if (server) followIdSequence(d, table, idField, id);
            return id;
        }
    }
    d.err = QStringLiteral("no free ID found in ") + table;
    return 0;
}

// Returns the new IDs in the order of rows, or an empty list on failure; an empty rows list gives
// an empty result too. Batches stored before a failure are not undone here, so a caller who needs
// all or nothing must have a transaction open.
std::vector<long> InsertRowsWithNewIDs(clsDbAdo& db, const QString& table, const QStringList& fields,
                                       const std::vector<QVariantList>& rows, const QString& idField) {
    clsDbAdo::Impl& d = *db.impl();
    std::vector<long> ids;
    ids.reserve(rows.size());
    // Inserts row by row from the given index and appends to ids, so it can take over after
    // earlier batches. It serves files, and also bad names and uneven rows, for which
    // InsertWithNewID sets the error.
    auto alone = [&](size_t from) {
        for (size_t i = from; i < rows.size(); ++i) {
            const long id = InsertWithNewID(db, table, fields, rows[i], idField);
            if (id == 0) return false;
            ids.push_back(id);
        }
        return true;
    };
    bool namesOk = IsPlainIdent(table) && IsPlainIdent(idField);
    for (const QString& f : fields) namesOk = namesOk && IsPlainIdent(f);
    if (d.conn->type != 1 || !namesOk) return alone(0) ? ids : std::vector<long>{};
    for (const QVariantList& r : rows)
        if (r.size() != fields.size()) return alone(0) ? ids : std::vector<long>{};
    // The limits are asked once for all rows: a key built and looked up per row cost more than the insert.
    std::vector<int> limits;
    if (!fields.isEmpty()) columnLimits(db, table, fields, &limits);
    // Every row is measured before the first is stored, so a text that is too long stops the call
    // with nothing written.
    for (const QVariantList& r : rows)
        if (const QString tooLong = textOverLimits(fields, r, limits); !tooLong.isEmpty()) {
            d.err = tooLong;
            return {};
        }
    const QString maxSql = QStringLiteral("SELECT COALESCE((%1), 0) + 1").arg(MaxIDQuery(db, table, idField));
    const QString head = QStringLiteral("INSERT INTO %1 (%2) ").arg(table, (QStringList{idField} + fields).join(u','));
    // Both places of %1 receive the ID field. RETURNING lists only the rows really stored, which
    // is how skipped IDs are found below.
    const QString tail = QStringLiteral(" ON CONFLICT (%1) DO NOTHING RETURNING %1").arg(idField);
    // Each field's values go as one array: the server parses and plans one row of the statement, not one
    // per line. A statement of a hundred rows of values took the server longer to compile than to store.
    const QStringList types = serverColumnTypes(d, table, QStringList{idField} + fields);
    QString unnest;
    if (!types.isEmpty()) {
        QStringList marks;
        // Gives marks such as ?::integer[] and ?::text[]; the casts tell the server how to read
        // each array's text.
        for (const QString& t : types) marks << QStringLiteral("?::") + t + QStringLiteral("[]");
        unnest = QStringLiteral("SELECT * FROM unnest(") + marks.join(u',') + u')';
    }
    const QString one = QStringLiteral("(?") + QString(QStringLiteral(",?")).repeated(fields.size()) + u')';
    // At most a hundred rows and 30 000 values to a statement of values; a thousand rows of arrays.
    const size_t perValues = size_t(std::max<qsizetype>(1, std::min<qsizetype>(100, 30000 / (fields.size() + 1))));
    for (size_t from = 0; from < rows.size();) {
        d.err.clear();
        // The highest ID is asked again for each batch, as it has moved by the rows just stored.
        // The batch then claims the n numbers from first upward.
        const auto next = DbQuery(d.conn, maxSql, {}, &d.err);
        if (!next || next->rows < 1) return {};
        const long first = long(next->Value(0, 0).toLongLong());
        QString sql;
        QVariantList params;
        // 2500 rows go as batches of 1000, 1000 and 500.
        size_t n = std::min<size_t>(1000, rows.size() - from);
        if (!unnest.isEmpty()) {
            bool ok = true;
            QByteArray literal;
            // Index -1 stands for the ID column, which comes first in the statement and is counted
            // up from first instead of being read from a row.
            for (qsizetype f = -1; ok && f < fields.size(); ++f) {
                literal.resize(0);
                ok = PgArrayText(qsizetype(n), [&](qsizetype i) {
                    return f < 0 ? QVariant(qlonglong(first + long(i))) : rows[from + size_t(i)][f];
                }, &literal);
                params << QString::fromUtf8(literal);
            }
            if (ok) sql = head + unnest + tail;
        }
        if (sql.isEmpty()) {
            // Values the arrays cannot carry (bytes), or a table the catalogue did not describe.
            n = std::min(perValues, rows.size() - from);
            // Some arrays may have been added before one failed, so the list starts again from
            // nothing. n was lowered as well, and the step at the end of the loop must use that
            // smaller count.
            params.clear();
            sql = head + QStringLiteral("VALUES ");
            for (size_t i = 0; i < n; ++i) {
                if (i) sql += u',';
                sql += one;
                params << qlonglong(first + long(i));
                params += rows[from + i];
            }
            sql += tail;
        }
        const auto stored = DbQuery(d.conn, sql, params, &d.err);
        if (!stored) {
            // A table whose ID is no key: each row as InsertWithNewID inserts it.
            if (d.err.contains(QLatin1String("no unique or exclusion constraint"))) return alone(from) ? ids : std::vector<long>{};
            return {};
        }
        // Holds the IDs that this statement did store, which makes the search for skipped ones
        // below a quick lookup.
        QSet<long> taken;
        for (long r = 0; r < stored->rows; ++r) taken.insert(long(stored->Value(r, 0).toLongLong()));
        // One move to the last number of the block covers all of its rows.
        if (!taken.isEmpty()) followIdSequence(d, table, idField, first + long(n) - 1);
        for (size_t i = 0; i < n; ++i) {
            if (taken.contains(first + long(i))) {
                ids.push_back(first + long(i));
                continue;
            }
            // Another user took that ID meanwhile.
            const long id = InsertWithNewID(db, table, fields, rows[from + i], idField);
            if (id == 0) return {};
            ids.push_back(id);
        }
        from += n;
    }
    return ids;
}

// Returns false and leaves text untouched when a value cannot be written into an array.
bool ServerArrayText(const QVariantList& values, QString* text) {
    QByteArray literal;
    if (!PgArrayText(values.size(), [&](qsizetype i) { return values[i]; }, &literal)) return false;
    *text = QString::fromUtf8(literal);
    return true;
}

// Rebuilds the file with VACUUM over a connection of its own. An empty path means DBSource, and
// the second argument has no effect.
bool clsDbCompact::CompactFile(const QString& path, bool) {
    err_.clear();
    const QString file = path.isEmpty() ? DBSource : path;
    if (!QFileInfo(file).isFile()) {
        err_ = QStringLiteral("database file not found: ") + file;
        return false;
    }
    // SQLite takes an empty file for an empty database, and compacting it would make one of it.
    QFile head(file);
    // The header is 15 characters and a closing zero byte; the explicit length of 16 brings that
    // zero into the comparison.
    if (!head.open(QIODevice::ReadOnly) || head.read(16) != QByteArray("SQLite format 3", 16)) {
        err_ = QStringLiteral("file is not a database: ") + file;
        return false;
    }
    head.close();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // VACUUM needs the file to itself, so it waits for other users up to the busy timeout and then
    // fails with their lock as the error.
    if (rc == SQLITE_OK) WaitOnLocks(db);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) err_ = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close_v2(db);
    return rc == SQLITE_OK;
}
