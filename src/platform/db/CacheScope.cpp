#include "platform/db/CacheScope.h"

#include "platform/db/clsDbAdo.h"

CacheScope::CacheScope(clsDbAdo& db, const QString& schema, int kib) : db_(db) {
    if (db.DBType == 1) return;
    const QString pragma = QStringLiteral("PRAGMA ") + schema + QStringLiteral(".cache_size");
    const RecordsetPtr c = db.OpenRs(pragma);
    const qlonglong was = c && !c->Eof() ? c->Fields(0).toLongLong() : -kib;
    // A positive size counts pages (of 4 KiB unless the file says otherwise), a negative one KiB.
    if ((was < 0 ? -was : was * 4) < kib && db.ExecSQL(pragma + QStringLiteral("=-%1").arg(kib)))
        restore_ = pragma + u'=' + QString::number(was);
}

CacheScope::~CacheScope() {
    if (!restore_.isEmpty()) db_.ExecSQL(restore_);
}
