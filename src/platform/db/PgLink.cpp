#include "platform/db/PgLink.h"

#include <poll.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

#include "platform/db/DbConn.h"
#include "platform/db/PgLib.h"
#include "util/Err.h"

namespace {

std::mutex& pgNoticeLock() {
    static std::mutex m;
    return m;
}
std::function<void(const QString&)>& pgNoticeHandler() {
    static std::function<void(const QString&)> h;
    return h;
}
std::atomic<int>& pgQuietDepth() {
    static std::atomic<int> depth{0};
    return depth;
}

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

QString pgCauseText(PgCause cause, const QString& dbName) {
    switch (cause) {
    case PgCause::Auth: return QStringLiteral("PostgreSQL数据库服务器拒绝登录：用户名或密码不正确！");
    case PgCause::NoDatabase:
        return QStringLiteral("PostgreSQL数据库服务器上没有数据库【") + dbName + QStringLiteral("】！");
    case PgCause::Idle:
        return QStringLiteral("连接长时间没有操作，已被PostgreSQL数据库服务器断开了，本次操作没有完成，未保存的修改已撤销。"
                              "再次操作即可自动重新连接。");
    case PgCause::Unreachable: break;
    }
    return QStringLiteral("无法连接PostgreSQL数据库服务器，请确定服务器已经开启、服务器地址和端口正确、网络连接正常！");
}

// Reads what the server sent while the program stood idle: a server that went down has closed the link,
// and libpq marks it bad once it reads the end.
void pgDrain(DbConn& c) {
    const int fd = Pq().PQsocket(c.pg);
    for (int i = 0; fd >= 0 && i < 4; ++i) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return;
        if (!Pq().PQconsumeInput(c.pg)) return;
    }
}

void pgLinkLost(DbConn& c, const char* proc, const QString& driverText, const QString& text, QString* err) {
    c.lost = true;
    pgLogDriver(proc, c.where, driverText);
    *err = text;
    pgTellUser(text);
}

} // namespace

QString ServerLostText() {
    return QStringLiteral("与PostgreSQL数据库服务器的连接中断了，本次操作没有完成，未保存的修改已撤销。"
                          "请确定服务器已经开启、网络连接正常，服务器恢复后再次操作即可自动重新连接。");
}

void SetConnectionNotice(std::function<void(const QString&)> notice) {
    std::lock_guard<std::mutex> lock(pgNoticeLock());
    pgNoticeHandler() = std::move(notice);
}

QuietConnectionNotices::QuietConnectionNotices() { ++pgQuietDepth(); }
QuietConnectionNotices::~QuietConnectionNotices() { --pgQuietDepth(); }

PgCause PgCauseOf(const QString& driverText) {
    const QString t = driverText.toLower();
    if (t.contains(QLatin1String("password authentication failed")) || t.contains(QLatin1String("authentication failed")) ||
        t.contains(QLatin1String("no pg_hba.conf entry")) || t.contains(QLatin1String("no password supplied")) ||
        (t.contains(QLatin1String("role \"")) && t.contains(QLatin1String("does not exist"))))
        return PgCause::Auth;
    if (t.contains(QLatin1String("database \"")) && t.contains(QLatin1String("does not exist"))) return PgCause::NoDatabase;
    if (t.contains(QLatin1String("idle-session timeout")) || t.contains(QLatin1String("idle-in-transaction timeout")) ||
        t.contains(QLatin1String("idle_session_timeout")) || t.contains(QLatin1String("idle_in_transaction")))
        return PgCause::Idle;
    return PgCause::Unreachable;
}

QString PgConnectFailure(const QString& driverText, const QString& server, const QString& dbName) {
    pgLogDriver("OpenDB", server + u'/' + dbName, driverText);
    return pgCauseText(PgCauseOf(driverText), dbName);
}

bool PgLinkReady(DbConn& c, QString* err) {
    if (!c.pg) return true;
    if (c.lost && c.txDepth > 0) {
        *err = ServerLostText();
        return false;
    }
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
        *err = ServerLostText();
        return false;
    }
    Pq().PQreset(c.pg);
    const qint64 took = nowMs() - started;
    c.retryAfterMs = took > 1000 ? started + took + 5000 : 0;
    if (Pq().PQstatus(c.pg) == CONNECTION_OK) {
        c.lost = false;
        QString ignored;
        if (!c.sessionSetup.isEmpty()) DbExec(c, c.sessionSetup, {}, &ignored);
        return true;
    }
    const QString driver = QString::fromUtf8(Pq().PQerrorMessage(c.pg)).trimmed();
    const PgCause cause = PgCauseOf(driver);
    // A login the server refuses now is told as such; anything else is the server out of reach.
    const QString text = cause == PgCause::Auth || cause == PgCause::NoDatabase
                             ? pgCauseText(cause, c.where.section(u'/', -1))
                             : ServerLostText();
    pgLinkLost(c, "Reconnect", driver, text, err);
    return false;
}

void PgStatementFailed(DbConn& c, QString* err) {
    if (!c.pg || Pq().PQstatus(c.pg) != CONNECTION_BAD) return;
    const PgCause cause = PgCauseOf(*err);
    pgLinkLost(c, "Execute", *err, cause == PgCause::Idle ? pgCauseText(cause, QString()) : ServerLostText(), err);
}
