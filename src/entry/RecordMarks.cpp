/*
 * Sets or withdraws one mark with a read and then an update of the same row. The kind of mark
 * picks the flag, date and user columns from fixed literals, so the checked table name is the one
 * outside text joined into the SQL.
 */
#include "entry/RecordMarks.h"

#include <QRegularExpression>

#include "platform/db/clsDbAdo.h"
#include "util/Clock.h"
#include "util/vb.h"

MarkOutcome SetRecordMark(clsDbAdo& db, RecordMark mark, const QString& table, long id, long value,
                          const QString& user) {
    // The table comes from the layout: only a plain name may reach the statement.
    static const QRegularExpression markTable(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!markTable.match(table).hasMatch()) return MarkOutcome::Unsupported;
    const bool audit = mark == RecordMark::Audit;
    const QString flag = audit ? QStringLiteral("CheckFlag") : QStringLiteral("FlagE");
    RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select ") + flag + QStringLiteral(" From ") + table +
                                          QStringLiteral(" Where ID=?"),
                                      {qlonglong(id)});
    if (!rs) return MarkOutcome::Unsupported;
    if (rs->Eof()) return MarkOutcome::NotSaved;
    // Only a value of 1 can end here; taking back goes on to the update even when the flag is
    // clear already.
    if (value == 1 && long(Val(rs->Fields(0))) == 1) return MarkOutcome::Already;
    const QString date = audit ? QStringLiteral("AuthDate") : QStringLiteral("FKDate");
    const QString man = audit ? QStringLiteral("AuthMan") : QStringLiteral("ExecMan");
    // Taking back writes flag 0, a null date and an empty user, so nothing of the earlier mark
    // stays in the three columns.
    const bool ok = db.ExecSQLParams(QStringLiteral("Update ") + table + QStringLiteral(" Set ") + flag + QStringLiteral("=?, ") +
                                         date + QStringLiteral("=?, ") + man + QStringLiteral("=? Where ID=?"),
                                     {qlonglong(value ? 1 : 0), value ? QVariant(Now()) : QVariant(),
                                      value ? user : QString(), qlonglong(id)});
    return ok ? MarkOutcome::Done : MarkOutcome::Failed;
}
