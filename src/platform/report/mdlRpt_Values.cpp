/*
 * Runs through the report's cells by 1-based row and column and replaces user text that names
 * dictionary keys with the values as text.
 */
#include "platform/report/mdlRpt_Values.h"

#include "platform/report/ReportControl.h"
#include "util/Err.h"
#include "util/vb.h"

void CalcRptUserValue(ReportControl& ExcelRpt, const QVariantMap& dicParms) {
    TrapVoid(QStringLiteral("ReportControl."), "CalcRptUserValue", [&] {
        for (int r = 1; r <= ExcelRpt.GetRows(); ++r)
            for (int c = 1; c <= ExcelRpt.GetCols(); ++c) {
                // Only the cell's side is lower-cased, so the dictionary's keys must be lower case
                // to match.
                const QString t = ExcelRpt.GetCellUserText(r, c).toLower().trimmed();
                if (t.isEmpty()) continue;
                if (!t.contains(u'|')) {
                    if (dicParms.contains(t)) ExcelRpt.SetCellText(r, c, CStr(dicParms.value(t)));
                    continue;
                }
                QString joined;
                // Values join without a separator: with a = 1 and b = 2, "a|x|b" gives "12".
                for (const QString& piece : t.split(u'|'))
                    if (dicParms.contains(piece)) joined += CStr(dicParms.value(piece));
                ExcelRpt.SetCellText(r, c, joined);
            }
    });
}
