/*
 * Reads single facts about ID columns and parent links straight from the database. The largest,
 * smallest and next values share one helper that runs a query and turns its first field into a
 * number, so they differ only in their SQL, the amount added and the result for no value. The
 * ancestor list is built by asking for one parent at a time, one query per level. Errors raised on
 * the way are cleared here and become a plain result, so callers must check the value.
 */
#include "services/mdlIndex_IDs.h"

#include <QSet>

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "platform/db/MaxID.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {
// One extreme of a column: the first value's leading number plus add; empty when there is no value.
long idsColumnValue(clsDbAdo* db, const QString& sql, long empty, long add) {
    try {
        if (!db) return empty;
        const RecordsetPtr rs = db->OpenRs(sql);
        if (!rs || rs->Eof() || rs->FieldCount() == 0) return empty;
        // A max over no rows still gives one row holding null, which reads as 0, so add makes it
        // 1, the same as empty in GetMaxID. A value too large for CLng goes to the catch and gives
        // 0 instead.
        return CLng(Val(CStr(rs->Fields(0))) + add);
    } catch (...) {
        Err::Clear();
        return 0;
    }
}

QString idsColumn(const QString& field) { return field.isEmpty() ? QStringLiteral("ID") : field; }
} // namespace

bool IsExistRsField(const Recordset* rs, const QString& name) { return rs && rs->FieldIndex(name) >= 0; }

QVariant GetParentIDAndName(clsDbAdo* db, long groupId, const QString& table, QString& name) {
    try {
        if (!db) return QVariant();
        const RecordsetPtr rs = db->OpenRs(QStringLiteral("Select ParentID,Name From ") + table +
                                           QStringLiteral(" Where ID=") + QString::number(groupId));
        if (!rs || rs->Eof()) return QVariant();
        name = CStr(rs->Fields(QStringLiteral("Name")));
        // A top group gives a valid 0, while a missing row gives an invalid value; GetParentIDList
        // tells the two apart.
        return QVariant(qlonglong(CLng(Val(CStr(rs->Fields(QStringLiteral("ParentID")))))));
    } catch (...) {
        Err::Clear();
        return QVariant();
    }
}

QString GetParentIDList(clsDbAdo* db, long groupId, const QString& table) {
    QStringList ids;
    // The starting group counts as met, so a loop back to it ends the walk. Parents 5, 3, 1, 0
    // give "3,1" for group 5; if 3 points back to 5 the result is "3".
    QSet<long> met{groupId};
    long current = groupId;
    for (;;) {
        QString name;
        const QVariant parent = GetParentIDAndName(db, current, table, name);
        if (!parent.isValid()) break;
        const long id = static_cast<long>(parent.toLongLong());
        if (id == 0 || met.contains(id)) break;
        met.insert(id);
        // The ID is listed before its own row is read, so a parent whose row is missing still
        // appears, as the last one.
        ids << QString::number(id);
        current = id;
    }
    return ids.join(QLatin1Char(','));
}

long GetMaxID(clsDbAdo* db, const QString& table, const QString& field) {
    // db is tested here as well because MaxIDQuery takes it by reference before the helper's own
    // null check runs.
    return idsColumnValue(db, db ? MaxIDQuery(*db, table, idsColumn(field)) : QString(), 1, 1);
}

long GetMaxValue(clsDbAdo* db, const QString& table, const QString& field) {
    return idsColumnValue(db, QStringLiteral("select max(") + idsColumn(field) + QStringLiteral(") from ") + table +
                                    QLatin1Char(' '),
                            0, 0);
}

long GetMinID(clsDbAdo* db, const QString& table, const QString& field) {
    return idsColumnValue(db, QStringLiteral("select Min(") + idsColumn(field) + QStringLiteral(") from ") + table +
                                    QLatin1Char(' '),
                            0, 0);
}

long GetMaxIDOfMonth(clsDbAdo* db, const QString& table, const QString& field) {
    // Nothing sets the accounting period yet: until something does, it is the current month.
    long year = CurYear, month = CurMonth;
    if (year == 0 && month == 0) {
        const QDate today = Now().date();
        year = today.year();
        month = today.month();
    }
    return idsColumnValue(db,
                            QStringLiteral("Select max(") + idsColumn(field) + QStringLiteral(") from ") + table +
                                QStringLiteral(" Where Year(BillDate)=") + QString::number(year) +
                                QStringLiteral(" And Month(BillDate)=") + QString::number(month),
                            1, 1);
}

