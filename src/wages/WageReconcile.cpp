/*
 * Finds wage rows that point at a parent row which no longer exists, and changes nothing.
 * RowDependants names the tables and columns that refer to each parent, and one query per pair
 * appends a line for each orphan.
 */
#include "wages/WageReconcile.h"

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "services/RowDependants.h"

bool ReconcileWageSheets(QStringList& lines) {
    clsDbAdo* db = gDbData.get();
    if (!db) return false;
    bool ok = true;
    const struct {
        const char* parent;
        const char* why;
    } parents[] = {{"GZ_ZTB", "no wage account"}, {"GZ_GZZT", "no wage sheet"}};
    for (const auto& p : parents) {
        const QString parent = QString::fromLatin1(p.parent);
        if (!db->IsHasTable(parent)) continue;
        for (const DependantRows& d : RowDependants(*db, parent)) {
            // A link of 0 or NULL fails the >0 test and counts as no link, not as an orphan.
            const RecordsetPtr rs = db->OpenRs(QStringLiteral("Select T.ID From ") + d.table + QStringLiteral(" T Where T.") +
                                               d.column + QStringLiteral(">0 And Not Exists (Select 1 From ") + parent +
                                               QStringLiteral(" M Where M.ID=T.") + d.column + QStringLiteral(") Order By T.ID"));
            // A failed query spoils the result, but the remaining pairs are still checked.
            if (!rs) {
                ok = false;
                continue;
            }
            for (; !rs->Eof(); rs->MoveNext())
                lines << d.table + u'\t' + rs->FieldText(0) + u'\t' + QString::fromLatin1(p.why);
        }
    }
    return ok;
}
