/*
 * Copies a fee line to or from the current row of a recordset, matching columns by name. The loop
 * runs over the recordset's own columns, so one routine serves queries with differing column sets.
 * It neither moves the recordset nor updates it; both are left to the caller.
 */
#include "services/clsFee.h"

#include <QDateTime>

#include "platform/db/Recordset.h"
#include "util/Clock.h"
#include "util/vb.h"

namespace {

// A date text as the date columns take it; empty stays empty (no date).
QVariant dateValue(const QString& text) {
    // A null variant stands for no date, both for blank text and for text that does not read as a
    // date.
    if (text.trimmed().isEmpty() || !IsDate(text)) return QVariant();
    return CDate(text).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// Names are compared in lower case, so the spelling in the database does not matter. On loading, a
// field whose column is absent keeps its earlier value, which matters when an object is reused.
void clsFee::Serial(bool bLoad, Recordset* rs) {
    if (!rs) return;
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const QString name = rs->Field(i).Name.toLower();
        if (bLoad) {
            const QString text = CStr(rs->Fields(i));
            // Val takes the leading number and gives 0 for empty text, so a null column resets the
            // number instead of keeping the old one.
            if (name == QLatin1String("id")) ID = long(Round(Val(text)));
            else if (name == QLatin1String("billcode")) BillCode = text;
            else if (name == QLatin1String("relbillcode")) RelBillCode = text;
            else if (name == QLatin1String("relbilldate"))
                RelBillDate = IsDate(text) ? text : Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else if (name == QLatin1String("reltotalprice")) RelTotalPrice = Val(text);
            else if (name == QLatin1String("ysfmoney")) YSFMoney = Val(text);
            else if (name == QLatin1String("wsfmoney")) WSFMoney = Val(text);
            else if (name == QLatin1String("ytmoney")) YTMoney = Val(text);
            else if (name == QLatin1String("bcsfmoney")) BCSFMoney = Val(text);
            else if (name == QLatin1String("bcjhmoney")) BCJHMoney = Val(text);
            else if (name == QLatin1String("relordertype")) RelOrderType = long(Round(Val(text)));
            else if (name == QLatin1String("remark")) Remark = text;
            else if (name == QLatin1String("memos")) Memos = text;
            else if (name == QLatin1String("feetype")) FeeType = text;
            else if (name == QLatin1String("feename")) FeeName = text;
            // Loading ends here for this column; what follows builds the value to save.
            continue;
        }
        QVariant v;
        // The ID is written like the other fields, unlike in clsOrder, where it is only read. The
        // cast is needed because QVariant has no constructor for long.
        if (name == QLatin1String("id")) v = qlonglong(ID);
        else if (name == QLatin1String("relordertype")) v = qlonglong(RelOrderType);
        else if (name == QLatin1String("reltotalprice")) v = RelTotalPrice;
        else if (name == QLatin1String("ysfmoney")) v = YSFMoney;
        else if (name == QLatin1String("wsfmoney")) v = WSFMoney;
        else if (name == QLatin1String("ytmoney")) v = YTMoney;
        else if (name == QLatin1String("bcsfmoney")) v = BCSFMoney;
        else if (name == QLatin1String("bcjhmoney")) v = BCJHMoney;
        else if (name == QLatin1String("billcode")) v = BillCode;
        else if (name == QLatin1String("relbillcode")) v = RelBillCode;
        else if (name == QLatin1String("relbilldate")) {
            // Set directly so that a missing date reaches the column as null and not as an empty
            // text.
            rs->SetField(i, dateValue(RelBillDate));
            continue;
        } else if (name == QLatin1String("remark")) v = Remark;
        else if (name == QLatin1String("memos")) v = Memos;
        else if (name == QLatin1String("feetype")) v = FeeType;
        else if (name == QLatin1String("feename")) v = FeeName;
        else continue;
        // Reached only with a value in v: the last else above skips unknown columns, which keeps
        // them from being overwritten with null.
        rs->SetField(i, v);
    }
}
