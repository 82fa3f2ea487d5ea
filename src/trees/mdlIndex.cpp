#include "trees/mdlIndex.h"

#include "platform/db/clsDbAdo.h"
#include "util/Err.h"
#include "util/vb.h"

long GetMaxID(clsDbAdo* db, const QString& table, const QString& field) {
    if (!db) return 1;
    try {
        const QString column = field.isEmpty() ? QStringLiteral("ID") : field;
        const RecordsetPtr rs =
            db->OpenRs(QStringLiteral("select max(") + column + QStringLiteral(") from ") + table + QLatin1Char(' '));
        if (!rs || rs->Eof() || rs->FieldCount() == 0) return 1;
        const QVariant v = rs->Fields(0);
        if (IsNull(v)) return 1;
        return CLng(Val(v)) + 1;
    } catch (...) {
        Err::Clear();
        return 1;
    }
}
