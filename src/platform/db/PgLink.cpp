/*
 * Keeps a PostgreSQL link usable from one statement to the next and turns driver errors into words
 * for the user. PgLinkReady goes before a statement: it reads what the server sent, checks the
 * status and resets a dead link unless a transaction is open. PgStatementFailed goes after a
 * failed one and decides whether the link went with it. Both report a loss through pgLinkLost,
 * which marks the connection, counts, logs and tells the user. The notice handler, the failure
 * count and the two nesting depths are shared by the whole process.
 */
#include "platform/db/PgLink.h"

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <mutex>

#include "platform/db/DbConn.h"
#include "platform/db/clsDbAdo.h"
#include "platform/db/PgLib.h"
#include "platform/db/ServerLink.h"
#include "util/Err.h"

namespace {

// Held inside a function, as are the objects below, so that it is built at first use and not in an
// unspecified order among the static objects of other sources.
std::mutex& pgNoticeLock() {
    static std::mutex m;
    return m;
}
std::function<void(const QString&)>& pgNoticeHandler() {
    static std::function<void(const QString&)> h;
    return h;
}
// A depth and not a flag: guards may nest, and notices come back when the outermost one ends.
std::atomic<int>& pgQuietDepth() {
    static std::atomic<int> depth{0};
    return depth;
}
std::atomic<int>& pgRefreshDepth() {
    static std::atomic<int> depth{0};
    return depth;
}

// The handler is copied under the lock and called after it is released: a handler that itself
// called SetConnectionNotice would otherwise lock the same mutex twice.
void pgTellUser(const QString& text) {
    if (pgQuietDepth() > 0) return;
    std::function<void(const QString&)> h;
    {
        std::lock_guard<std::mutex> lock(pgNoticeLock());
        h = pgNoticeHandler();
    }
    if (h) h(text);
}

// The error log keeps the driver's words; a pending error of the caller survives the line.
void pgLogDriver(const char* proc, const QString& where, const QString& driverText) {
    const long number = Err::Number();
    const QString description = Err::Description();
    WriteErrLog(QStringLiteral("clsDbAdo."), QString::fromLatin1(proc), where, driverText);
    if (number != 0 || !description.isEmpty()) Err::Set(number, description);
}

// A connection that failed for no cause of its own was a server out of reach.
DbCause pgConnectCause(const QString& driverText) {
    const DbCause cause = DbCauseOf(driverText);
    return cause == DbCause::Auth || cause == DbCause::NoDatabase || cause == DbCause::Idle ? cause : DbCause::Unreachable;
}

// Reads what the server sent while the program stood idle: a server that went down has closed the link,
// and libpq marks it bad once it reads the end.
void pgDrain(DbConn& c) {
    const int fd = Pq().PQsocket(c.pg);
    // At most four rounds, none of them waiting (time-out 0), so a server that keeps sending
    // cannot hold up the statement.
    for (int i = 0; fd >= 0 && i < 4; ++i) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return;
        if (!Pq().PQconsumeInput(c.pg)) return;
    }
}

// A read after a command stored what it stored (its commit done) loses nothing: only the refresh failed.
bool pgRefreshing(const DbConn& c, bool reading) { return reading && c.txDepth == 0 && pgRefreshDepth() > 0; }

std::atomic<long>& pgLinkFailures() {
    static std::atomic<long> n{0};
    return n;
}

void pgLinkLost(DbConn& c, const char* proc, const QString& driverText, const QString& text, QString* err) {
    c.lost = true;
    ++pgLinkFailures();
    // Logged before *err is overwritten: PgStatementFailed passes *err itself as driverText, so
    // the driver's words would be gone after the assignment.
    pgLogDriver(proc, c.where, driverText);
    *err = text;
    pgTellUser(text);
}

} // namespace

QString ServerLostHead() { return QStringLiteral("与PostgreSQL数据库服务器的连接中断了"); }

QString ServerLostText() {
    return ServerLostHead() + QStringLiteral("，本次操作没有完成，没有保存任何内容；窗口中输入的内容仍然保留。"
                                             "请确定服务器已经开启、网络连接正常，服务器恢复后再次操作即可自动重新连接。");
}

QString ServerLostReadText() {
    return ServerLostHead() + QStringLiteral("，没有能读取最新的数据，列表没有刷新。请确定服务器已经开启、网络连接正常，"
                                             "服务器恢复后再次操作即可自动重新连接。");
}

// Compares with the sentences the functions here build, so a reworded one is still recognised. The
// two lost-link texts share their head, and the refused login while working begins with the Auth
// text, so these are found as well.
bool TellsServerLink(const QString& text) {
    for (const QString& t : {ServerLostHead(), DbCauseText(DbCause::Unreachable, QString()),
                             DbCauseText(DbCause::Idle, QString()), DbCauseText(DbCause::Auth, QString())})
        if (text.contains(t)) return true;
    return false;
}

QString LoginRefusedWhileWorkingText() {
    return DbCauseText(DbCause::Auth, QString()) +
           QStringLiteral("服务器上的密码可能已经修改：请在【工具】→【系统选项】→【版本设置】中填写新的用户名和密码，"
                          "【测试连接】成功后按【确定】即可继续工作，不必重新启动程序。");
}

// The count only grows: a difference between two readings means that a statement met a lost link
// in between, on whichever connection.
long ServerLinkFailures() { return pgLinkFailures(); }

void SetConnectionNotice(std::function<void(const QString&)> notice) {
    std::lock_guard<std::mutex> lock(pgNoticeLock());
    pgNoticeHandler() = std::move(notice);
}

QuietConnectionNotices::QuietConnectionNotices() { ++pgQuietDepth(); }
QuietConnectionNotices::~QuietConnectionNotices() { --pgQuietDepth(); }
RefreshAfterStore::RefreshAfterStore() { ++pgRefreshDepth(); }
RefreshAfterStore::~RefreshAfterStore() { --pgRefreshDepth(); }

// The order of the tests decides when a text fits several. A refused login also says "connection
// to server ... failed", and an idle time-out also says "terminating connection", both of which
// are words of Unreachable; so that cause is tested last.
DbCause DbCauseOf(const QString& driverText) {
    const QString t = driverText.toLower();
    const auto any = [&](std::initializer_list<const char*> parts) {
        return std::any_of(parts.begin(), parts.end(), [&](const char* p) { return t.contains(QLatin1String(p)); });
    };
    if (any({"password authentication failed", "authentication failed", "no pg_hba.conf entry", "no password supplied"}) ||
        (t.contains(QLatin1String("role \"")) && t.contains(QLatin1String("does not exist"))))
        return DbCause::Auth;
    if (t.contains(QLatin1String("database \"")) && t.contains(QLatin1String("does not exist"))) return DbCause::NoDatabase;
    if (any({"idle-session timeout", "idle-in-transaction timeout", "idle_session_timeout", "idle_in_transaction"}))
        return DbCause::Idle;
    if (IsBusyError(driverText)) return DbCause::Busy;
    if (any({"readonly database", "read-only"})) return DbCause::ReadOnly;
    if (any({"not a database", "malformed", "input file does not appear to be a valid archive"})) return DbCause::Damaged;
    if (any({"could not connect", "connection to server", "server closed the connection", "no connection to the server",
             "connection refused", "could not translate host name", "timeout expired", "terminating connection",
             "connection is not open"}))
        return DbCause::Unreachable;
    return DbCause::Other;
}

QString DbCauseText(DbCause cause, const QString& dbName) {
    switch (cause) {
    case DbCause::Busy: return QStringLiteral("数据正在被其他用户或程序使用，等待超时，请稍后再试。");
    case DbCause::ReadOnly: return QStringLiteral("帐套文件是只读的，不能保存修改，请检查文件的权限。");
    case DbCause::Damaged: return QStringLiteral("文件不是有效的数据库文件或已经损坏。");
    case DbCause::Unreachable:
        return QStringLiteral("无法连接PostgreSQL数据库服务器，请确定服务器已经开启、服务器地址和端口正确、网络连接正常！");
    case DbCause::Auth: return QStringLiteral("PostgreSQL数据库服务器拒绝登录：用户名或密码不正确！");
    case DbCause::NoDatabase:
        return QStringLiteral("PostgreSQL数据库服务器上没有数据库【") + dbName + QStringLiteral("】！");
    case DbCause::Idle:
        return QStringLiteral("连接长时间没有操作，已被PostgreSQL数据库服务器断开了，本次操作没有完成，没有保存任何内容；"
                              "窗口中输入的内容仍然保留。再次操作即可自动重新连接。");
    case DbCause::Other: break;
    }
    return QStringLiteral("数据库操作失败，详细原因已写入错误日志。");
}

QString PgConnectFailure(const QString& driverText, const QString& server, const QString& dbName) {
    pgLogDriver("OpenDB", server + u'/' + dbName, driverText);
    return DbCauseText(pgConnectCause(driverText), dbName);
}

// A broken transaction cannot be mended, since a new session knows nothing of its earlier
// statements: the call refuses until txDepth is 0 again. Outside a transaction it tries to
// reconnect. A connection without a server link passes at once.
bool PgLinkReady(DbConn& c, QString* err, bool reading) {
    if (!c.pg) return true;
    const QString lost = pgRefreshing(c, reading) ? ServerLostReadText() : ServerLostText();
    // The user was told when the loss was found, so this refusal only sets err and counts.
    if (c.lost && c.txDepth > 0) {
        *err = ServerLostText();
        ++pgLinkFailures();
        return false;
    }
    // PQstatus tells only what libpq has noticed so far; without this read a link closed during
    // the pause would still look good.
    if (!c.lost) pgDrain(c);
    if (!c.lost && Pq().PQstatus(c.pg) != CONNECTION_BAD) return true;
    const QString before = QString::fromUtf8(Pq().PQerrorMessage(c.pg)).trimmed();
    if (c.txDepth > 0) {
        pgLinkLost(c, "Execute", before, ServerLostText(), err);
        return false;
    }
    // A server that does not answer at all costs the connect time-out: the statements of the same command
    // fail at once after it rather than wait again each.
    const auto nowMs = [] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
    const qint64 started = nowMs();
    if (c.lost && started < c.retryAfterMs) {
        *err = lost;
        ++pgLinkFailures();
        return false;
    }
    Pq().PQreset(c.pg);
    const qint64 took = nowMs() - started;
    // A reset begun at 100000 that took 3000 ms gives 108000, and statements before that moment
    // are refused without trying. One that took 200 ms gives 0, so the next statement tries again.
    c.retryAfterMs = took > 1000 ? started + took + 5000 : 0;
    if (Pq().PQstatus(c.pg) == CONNECTION_OK) {
        // The reset link is a new server session without the settings of the old one, so the
        // stored set-up statement is sent again before the caller's own.
        c.lost = false;
        QString ignored;
        if (!c.sessionSetup.isEmpty()) DbExec(c, c.sessionSetup, {}, &ignored);
        return true;
    }
    const QString driver = QString::fromUtf8(Pq().PQerrorMessage(c.pg)).trimmed();
    const DbCause cause = DbCauseOf(driver);
    // A login the server refuses now is told as such; anything else is the server out of reach.
    const QString text = cause == DbCause::Auth         ? LoginRefusedWhileWorkingText()
                         : cause == DbCause::NoDatabase ? DbCauseText(cause, c.where.section(u'/', -1))
                                                        : lost;
    pgLinkLost(c, "Reconnect", driver, text, err);
    return false;
}

// An ordinary failure, such as a broken constraint on a good link, leaves err with the driver's
// words.
void PgStatementFailed(DbConn& c, QString* err, bool reading) {
    if (!c.pg) return;
    const DbCause cause = DbCauseOf(*err);
    // A server ending the session answers the statement with that before the link reads as closed.
    if (Pq().PQstatus(c.pg) != CONNECTION_BAD && cause != DbCause::Unreachable) return;
    pgLinkLost(c, "Execute", *err,
               cause == DbCause::Idle              ? DbCauseText(cause, QString())
               : pgRefreshing(c, reading)  ? ServerLostReadText()
                                                   : ServerLostText(),
               err);
}
