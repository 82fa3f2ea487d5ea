// The voucher finder's list query.
#include "vouchers/FindOrderSql.h"

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "util/vb.h"

// The name is lowered before the lookup, so "SKType" and "sktype" both count as numbers; a new
// entry in the list has to be in lower case or it will not match.
bool IsFindNumberField(const QString& fieldName) {
    static const QStringList numbers{"fktype", "sktype", "tktype", "sfktimelimit", "agio",
                                     "cess",   "inouttype", "invoicetype", "zzcxtype"};
    return numbers.contains(fieldName.toLower());
}

namespace {

// A number as SQL text, or empty when the value is no number.
QString findNumberText(const QVariant& value) {
    const QString text = value.toString().trimmed();
    // Val alone would read "12abc" as 12; asking IsNumeric first makes such text add no condition.
    if (text.isEmpty() || !IsNumeric(text)) return QString();
    return CStr(QVariant(Val(text)));
}

// Gives one " And ..." piece, or an empty text that leaves the list unfiltered by this field.
// Number fields compare for equality, the others with like. " 0.50 " typed for Agio gives " And
// Agio= 0.5". Control types other than 0 and 1 add nothing.
QString findFieldPiece(const FindFilterField& f) {
    // The field name comes from the type's layout; one that is no plain name cannot stand in SQL.
    if (!IsPlainIdent(f.FieldName)) return QString();
    const bool number = IsFindNumberField(f.FieldName);
    if (f.ControlType == 0) {
        if (f.Text.isEmpty()) return QString();
        if (!number) return QStringLiteral(" And ") + f.FieldName + QStringLiteral(" like ") + SqlQuoteLike(f.Text);
        const QString n = findNumberText(f.Text);
        return n.isEmpty() ? QString() : QStringLiteral(" And ") + f.FieldName + QStringLiteral("= ") + n;
    }
    if (f.ControlType == 1) {
        if (f.Text.isEmpty()) return QString();
        if (!number) return QStringLiteral(" And ") + f.FieldName + QStringLiteral(" like ") + SqlQuoteLike(f.Text);
        // A number field behind a combo box compares the selected entry's ItemData, not the text
        // shown, so text typed without selecting an entry adds nothing.
        if (!f.HasSelection) return QString();
        const QString n = findNumberText(f.ItemData);
        return n.isEmpty() ? QString() : QStringLiteral(" And ") + f.FieldName + QStringLiteral("= ") + n;
    }
    return QString();
}

} // namespace

// The pieces can only follow an existing condition, since each starts with And; FindOrderListSql
// puts the type and date conditions before them. The voided piece is added in either state, so the
// result is never empty.
QString FindOrderSqlContent(const FindFixedFilter& fixed, const QString& table, bool showFilter,
                            const QList<FindFilterField>& fields) {
    QString s;
    // An index other than 1 and 2 leaves the audit state open.
    if (fixed.AuditIndex == 1) s += QStringLiteral(" And CheckFlag>0");
    else if (fixed.AuditIndex == 2) s += QStringLiteral(" And CheckFlag=0");
    if (!fixed.Maker.isEmpty() && fixed.Maker != QStringLiteral("所有"))
        s += QStringLiteral(" And BillMan=") + SqlQuote(fixed.Maker);
    const QString code = fixed.Code.trimmed();
    if (!code.isEmpty()) s += QStringLiteral(" And Code=") + SqlQuote(code);
    // The open amount as the settlement list counts it: advances are settled too.
    if (fixed.OpenOnly && table.toUpper() == QLatin1String("JXC_IOCK"))
        s += QStringLiteral(" And (TotalPrice-YSFMoney-YTMoney-YUSFK)>0");
    s += fixed.Voided ? QStringLiteral(" And FlagE=-1") : QStringLiteral(" And FlagE>-1");
    if (showFilter)
        for (const FindFilterField& f : fields) s += findFieldPiece(f);
    return s;
}

// Empty when no limit applies. UserCKList is placed inside In (...) as it stands, so it must
// already be a comma-separated list in SQL form.
QString FindOrderUserLimit(const QString& table, long msgId) {
    QString s;
    if (OnlySeeMe == 1 && IsOperDenied(msgId, 5)) s += QStringLiteral(" And BillMan=") + SqlQuote(UserName);
    // One listed store on either side is enough: with the list "3", a voucher from store 3 to
    // store 9 shows. The outer brackets keep the Or from cancelling the conditions joined before
    // it by And.
    if (!UserCKList.isEmpty() && table.toUpper() == QLatin1String("JXC_IOCK"))
        s += QStringLiteral(" And (InCK In (") + UserCKList + QStringLiteral(") Or OutCK In (") + UserCKList +
             QStringLiteral("))");
    return s;
}

QString FindStartBound(const QDateTime& start, bool hasTime) {
    return hasTime ? start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                   : start.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

// FindOrderListSql compares with <=, so the last second of the day keeps the whole end day in the
// range.
QString FindEndBound(const QDateTime& end, bool hasTime) {
    return hasTime ? end.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                   : end.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
}

// table, content and order are joined in unchanged: order has to bring its own leading blank, and
// start and end come without the # signs.
QString FindOrderListSql(const QString& table, long orderType, const QString& start, const QString& end,
                         const QString& content, const QString& order) {
    // The start day's 00:00:00 belongs to the range: vouchers dated by the day alone are stored at it.
    return QStringLiteral("Select * From ") + table + QStringLiteral(" Where OrderType=") + QString::number(orderType) +
           QStringLiteral(" And BillDate>=#") + start + QStringLiteral("# And BillDate<=#") + end + u'#' + content +
           order;
}

QString FindAuthListSql(const QString& table, const QString& start, const QString& end) {
    return QStringLiteral("Select * From ") + table + QStringLiteral(" Where BillDate>=#") + start +
           QStringLiteral("# And BillDate<=#") + end + QStringLiteral("# Order By BillDate Desc");
}
