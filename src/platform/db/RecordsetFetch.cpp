#include "platform/db/RecordsetFetch.h"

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
    if (!err.isEmpty()) WriteErrLog(QStringLiteral("Recordset."), QStringLiteral("FetchMore"), QString(), err);
    return read;
}
