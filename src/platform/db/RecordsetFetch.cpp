/*
 * Opens a query with only its first rows in memory, reads the rest on request, and reports how far
 * a long SQLite statement has got. The unread part stays in the data the Recordset shares, so
 * later reads need only the Recordset. Progress reporting is separate and hangs on the connection
 * for the object's lifetime.
 */
#include "platform/db/RecordsetFetch.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/db/DbConn.h"
#include "platform/db/SqlDialect.h"
#include "util/Err.h"

RecordsetPtr OpenRsFirst(clsDbAdo& db, const QString& sql, long rows) {
    clsDbAdo::Impl& d = *db.impl();
    d.err.clear();
    ++d.statements;
    const QString native = db.DBType == 1 ? TranslateSqlServerToPg(sql) : TranslateAccessToSqlite(sql);
    auto data = DbQueryFirst(d.conn, native, {}, &d.err, rows);
    if (!data) return nullptr;
    return std::make_shared<Recordset>(std::move(data));
}

bool RsFetching(const Recordset& rs) {
    const auto d = rs.SharedData();
    return d && d->pending;
}

long RsFetchMore(Recordset& rs, long rows) {
    const auto d = rs.SharedData();
    if (!d) return 0;
    QString err;
    const long read = DbFetchMore(*d, rows, &err);
    // The return value carries only the row count, so the log is where the reason goes.
    if (!err.isEmpty()) WriteErrLog(QStringLiteral("Recordset."), QStringLiteral("FetchMore"), QString(), err);
    return read;
}

StatementSteps::StatementSteps(clsDbAdo& db, std::function<void(qint64)> tick, int every)
    : db_(db), tick_(std::move(tick)), every_(std::max(1, every)) {
    sqlite3* lite = db_.impl()->conn ? db_.impl()->conn->lite : nullptr;
    if (!lite || !tick_) return;
    // An SQLite connection has one progress handler, so only one of these objects can be at work
    // on it at a time.
    sqlite3_progress_handler(lite, every_, &StatementSteps::onSteps, this);
    on_ = true;
}

StatementSteps::~StatementSteps() {
    sqlite3* lite = db_.impl()->conn ? db_.impl()->conn->lite : nullptr;
    if (on_ && lite) sqlite3_progress_handler(lite, 0, nullptr, nullptr);
}

int StatementSteps::onSteps(void* self) {
    auto* me = static_cast<StatementSteps*>(self);
    // With every_ at 100000, the third call passes 300000 to tick_.
    me->steps_ += me->every_;
    me->tick_(me->steps_);
    return 0; // never stops the statement
}
