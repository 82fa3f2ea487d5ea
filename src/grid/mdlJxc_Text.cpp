/*
 * Turns the current record of a recordset into text, one line for each layout column that is
 * wanted and present, in the order of the layout.
 */
#include "grid/mdlJxc_Text.h"

#include "grid/clsGridDisp.h"
#include "grid/mdlGridEx.h"
#include "platform/db/Recordset.h"
#include "util/mdlFile.h"
#include "util/vb.h"

QVariant GetTextFromRs(long gridType, Recordset* rs, long includeHidden) {
    if (gridType == 0) return {};
    std::shared_ptr<clsGridDisp> disp = GetGridDisp(gridType);
    if (!disp) {
        WriteErrLog(QStringLiteral("mdlJXC"), QStringLiteral("GetTextFromRs"), QString::number(gridType), QStringLiteral("no layout"));
        return {};
    }
    // A layout that has no columns yet gets its page first, or the loop below would have nothing
    // to go through.
    if (disp->Count() == 0) disp->CreatePage(gridType);
    if (!rs || rs->RecordCount() < 1) return {};
    QString text;
    // Every column, the last one too: a detail text without it hid the layout's last field.
    for (const auto& col : *disp) {
        if (LCase(col->Key) == QLatin1String("groupname")) continue;
        if (col->Hidden && includeHidden != 1) continue;
        if (col->Key == QLatin1String("Age")) continue;
        // The layout may name columns that the query did not return; those are passed over.
        if (rs->FieldIndex(col->Key) < 0) continue;
        const QVariant value = rs->Fields(col->Key);
        // Type 7 is shown as a date without its time, such as 2024-03-05, and an empty value stays
        // empty.
        const QString shown = col->DataType == 7 ? (CStr(value).isEmpty() ? QString() : Format(value, QStringLiteral("yyyy-mm-dd")))
                                                 : CStr(value);
        text += col->Caption + QStringLiteral(": ") + shown + QStringLiteral("\r\n");
    }
    return text;
}
