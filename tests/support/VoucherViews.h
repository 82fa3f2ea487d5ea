#pragma once
// The server will not drop or alter a table under a view, and the account set has many views over the
// voucher tables; tests that replace such a table drop the views standing on it first (with what stands
// on them). A file database refuses to alter a table a view names, so there the views naming it go.
#include <QString>

#include "platform/db/Recordset.h"
#include "platform/db/clsDbAdo.h"
#include "util/vb.h"

inline bool DropViewsOver(clsDbAdo& db, const QString& table) {
    RecordsetPtr rs = db.DBType != 1
        ? db.OpenRsParams(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' AND sql LIKE ?"),
                          {QStringLiteral("%") + table + QStringLiteral("%")})
        : db.OpenRsParams(
              QStringLiteral("SELECT DISTINCT v.relname FROM pg_depend d JOIN pg_rewrite r ON r.oid = d.objid "
                       "JOIN pg_class v ON v.oid = r.ev_class "
                       "WHERE d.refobjid = (SELECT oid FROM pg_class WHERE relname = lower(?) AND relkind = 'r' LIMIT 1) "
                       "AND r.ev_class <> d.refobjid"),
        {table});
    if (!rs) return false;
    QStringList views;
    for (; !rs->Eof(); rs->MoveNext()) views << CStr(rs->Fields(0));
    for (const QString& v : views)
        if (!db.ExecSQL(QStringLiteral("DROP VIEW IF EXISTS ") + v + (db.DBType == 1 ? QStringLiteral(" CASCADE") : QString()))) return false;
    return true;
}
