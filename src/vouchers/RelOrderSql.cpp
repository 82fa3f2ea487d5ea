// The related-voucher picker's statements.
#include "vouchers/RelOrderSql.h"

#include "platform/db/clsDbAdo.h"
#include "util/vb.h"

namespace {

QString typeIs(long n) { return QStringLiteral("(OrderType = ") + QString::number(n) + u')'; }
// The brackets hold the Or together once other conditions are joined with And; without them the
// partner condition would bind to the first type alone.
QString typeIs(long n, long m) {
    return QStringLiteral("(OrderType = ") + QString::number(n) + QStringLiteral(" Or OrderType = ") + QString::number(m) +
           u')';
}
// Ends in "And ", so another condition must follow it; the callers below put typeIs behind it.
QString partner(const char* field, const QString& name) {
    return QString::fromLatin1(field) + QStringLiteral(" =") + SqlQuote(name) + QStringLiteral("    And ");
}

RelOrderSource make(const char* source, const QString& cond, long after) {
    RelOrderSource s;
    s.known = true;
    s.source = QString::fromLatin1(source);
    s.condition = cond;
    s.relTypeAfter = after;
    return s;
}

} // namespace

// Differs from OrderHasRelOrders in two entries: table mode -1 is here and 9 is not. A new case in
// RelOrderListSource needs its number in this list too.
bool IsRelOrderListType(long orderType) {
    switch (orderType) {
    case -1: case 1: case 2: case 48: case 4: case 7: case 5: case 31: case 33: case 41: case 42: case 45:
    case 51: case 71: case 81: case 101: case 4702: case 4703: case 4704:
        return true;
    default:
        return false;
    }
}

bool OrderHasRelOrders(long orderType) {
    switch (orderType) {
    case 1: case 2: case 4: case 5: case 7: case 9: case 31: case 33: case 41: case 42: case 45: case 48: case 51:
    case 71: case 81: case 101: case 4702: case 4703: case 4704:
        return true;
    default:
        return false;
    }
}

// Picks table, condition and referenced type from the voucher type, with relType choosing between
// sources where a type has several. For example, type 1 with relType 2 lists type 2 vouchers of
// any partner, while with relType 0 it lists the type 5 vouchers of the given Vender.
RelOrderSource RelOrderListSource(long orderType, long relType, const QString& vender, const QString& customer,
                                  const QString& table) {
    const QString ven = partner("Vender", vender), cus = partner("Customer", customer);
    switch (orderType) {
    case -1: {
        RelOrderSource s;
        // The caller's table stands in the statement as a name: anything else is no table.
        s.known = IsPlainIdent(table);
        s.callerTable = true;
        s.source = table;
        s.relTypeAfter = relType;
        return s;
    }
    case 1:
        if (relType == 2 || relType == 4) return make("JXC_Order", typeIs(relType), relType);
        if (relType == 9)
            return make("JXC_Order", QStringLiteral("AuthStatus =") + SqlQuote(QStringLiteral("办理审结")) +
                                          QStringLiteral(" And ") + typeIs(9),
                        9);
        return make("JXC_Order", ven + typeIs(5), 5);
    case 2:
    case 48: return make("JXC_Order", cus + typeIs(3), 3);
    case 4:
    case 7: return make("JXC_Order", typeIs(7), 7);
    case 5: return relType != 0 ? make("JXC_Order", typeIs(4), 4) : make("JXC_Order", typeIs(7), 7);
    case 31: return relType == 4 ? make("JXC_Order", typeIs(4), 1) : make("JXC_Order", ven + typeIs(1), 1);
    case 33: return make("JXC_IOCK", ven + typeIs(31, 36), 31);
    case 41: return make("JXC_Order", cus + typeIs(2), 2);
    case 42: return make("JXC_IOCK", cus + typeIs(41, 44), 41);
    case 45: return make("JXC_IOCK", cus + typeIs(43), 43);
    case 51:
        if (relType == 6 || relType == 11) return make("JXC_Order", typeIs(relType), relType);
        return make("JXC_Order", typeIs(7), 7);
    case 71: return relType == 101 ? make("JXC_SQD", typeIs(101), 101) : make("JXC_IOCK", ven + typeIs(31), 31);
    case 81: return make("JXC_IOCK", cus + typeIs(41, 45), 41);
    case 101: return make("JXC_IOCK", typeIs(31), 31);
    // The condition stays empty for these two sources because RelOrderListSql writes their whole
    // Where clause itself and does not append src.condition.
    case 4702: return relType == 4701 ? make("SC_JHD", QString(), relType) : make("JXC_OrderCJB", QString(), relType);
    case 4703:
        // The customer argument is compared with the SCCJ column here and in the next case, not
        // with a Customer column.
        return make("SC_YSD", QStringLiteral("SCCJ =") + SqlQuote(customer) + QStringLiteral(" "), relType);
    case 4704:
        return make("SC_JGD", QStringLiteral("SCCJ =") + SqlQuote(customer) + QStringLiteral(" "), relType);
    default: return RelOrderSource{};
    }
}

// A caller's table gets no alias even when it bears one of the joined names, since table mode
// reads it with a plain Select that defines none.
QString RelOrderHeadAlias(const RelOrderSource& src) {
    if (src.callerTable) return QString();
    if (src.source == QLatin1String("JXC_OrderCJB")) return QStringLiteral("M.");
    if (src.source == QLatin1String("SC_YSD")) return QStringLiteral("C.");
    return QString();
}

// Each branch writes a statement that already has a Where clause, so whatever is added afterwards
// can simply begin with " And ", and the sort order comes last. src.known is not looked at here:
// ask for the statement only for a known source, or it would name no table.
QString RelOrderListSql(const RelOrderSource& src, long orderType, const RelOrderListOptions& o) {
    const QString& c = src.condition;
    QString s;
    // The sales-order lines join their orders.
    const bool orderLines = !src.callerTable && src.source == QLatin1String("JXC_OrderCJB");
    const bool acceptance = !src.callerTable && src.source == QLatin1String("SC_YSD");
    if (src.callerTable) {
        s = QStringLiteral("Select *  From ") + src.source + QStringLiteral(" Where 1=1");
    } else if (src.source == QLatin1String("JXC_Order")) {
        // The condition follows a bare "And ", so it must not be empty; RelOrderListSource gives
        // each JXC_Order source at least a type condition.
        s = QStringLiteral("Select *  From JXC_Order Where FlagF=0 And ") + c;
    } else if (src.source == QLatin1String("JXC_IOCK")) {
        // Types 33 and 42 leave YUSFK out of the open amount and list settled vouchers as well;
        // the others need an open amount above zero. With TotalPrice 100, YSFMoney 60, YTMoney 10
        // and YUSFK 30, type 33 shows the row with 30, while for type 45 the amount is 0 and the
        // row is left out.
        if (orderType == 33 || orderType == 42)
            s = QStringLiteral("Select * , (TotalPrice-YSFMoney-YTMoney) As  WSFMoney  From JXC_IOCK Where  FlagF=0 And ") + c;
        else
            s = QStringLiteral("Select * , (TotalPrice-YSFMoney-YTMoney-YUSFK) As  WSFMoney  From JXC_IOCK Where "
                               "(TotalPrice-YSFMoney-YTMoney-YUSFK)>0 And FlagF=0 And ") +
                c;
    } else if (src.source == QLatin1String("SC_JHD")) {
        // Lines already used up drop out: JHAmount 10 with YXDAmount 4 shows a BCAmount of 6, and
        // 10 with 10 is not listed.
        s = QStringLiteral("Select * ,(JHAmount-YXDAmount) As BCAmount From SC_JHD Where (JHAmount-YXDAmount)>0 And FlagE=0");
    } else if (acceptance) {
        s = QStringLiteral("Select C.*, D.* From SC_YSD As C Inner Join SC_YSDetail As D On C.Code=D.BillCode Where "
                           "C.FlagF=0 And ") +
            c;
    } else if (src.source == QLatin1String("SC_JGD")) {
        s = QStringLiteral("Select *  From SC_JGD Where FlagF=0 And ") + c;
    } else if (orderLines) {
        // A name the result holds twice reads as its first column: the order's come before the line's.
        s = QStringLiteral("Select  M.OrderType,M.Code,M.OrderCaption,M.BillDate,M.Customer,M.CustomerCode, C.*, "
                           "C.Amount-C.YXDAmount As BCAmount From JXC_OrderCJB As C Inner Join JXC_Order  AS M On "
                           "C.BillCode=M.Code Where  M.OrderType = 2 And  (C.Amount-C.YXDAmount)>0");
    } else if (src.source == QLatin1String("JXC_SQD")) {
        s = QStringLiteral("Select *  From JXC_SQD Where FlagF=0 And ") + c;
    } else {
        s = QStringLiteral("Select *  From ") + src.source + QStringLiteral(" Where 1=1");
    }
    const QString m = RelOrderHeadAlias(src);
    // extra has to be a bare condition without a leading And, which is the form RelOrderFindSql
    // returns.
    if (!o.extra.isEmpty()) s += QStringLiteral(" And ") + o.extra;
    if (o.auditedOnly) s += QStringLiteral(" And ") + m + QStringLiteral("CheckFlag>0 ");
    // The test is on the name alone, so a caller's table beginning with JXC takes these conditions
    // too and needs the FlagE and BillMan columns; the SC_ sources are passed over.
    if (src.source.startsWith(QLatin1String("JXC"), Qt::CaseInsensitive)) {
        if (o.dbVer > 10) s += QStringLiteral(" And ") + m + QStringLiteral("FlagE>-1 ");
        if (!o.maker.isEmpty()) s += QStringLiteral(" And ") + m + QStringLiteral("BillMan=") + SqlQuote(o.maker);
    }
    // The joined sources sort by the head's ID, named through its alias, because a bare ID would
    // be ambiguous if both tables hold one.
    if (orderLines) s += QStringLiteral(" Order By M.ID");
    else if (acceptance) s += QStringLiteral(" Order By C.ID");
    else s += QStringLiteral(" Order By ID");
    return s;
}

void RelOrderLineTable(const RelOrderSource& src, QString& lineTable, long& lineGridType) {
    // Table mode is treated as a source without lines, even if the caller's table is called
    // JXC_Order.
    const QString source = src.callerTable ? QString() : src.source;
    if (source == QLatin1String("JXC_Order")) {
        lineTable = QStringLiteral("JXC_OrderCJB");
        lineGridType = 120;
    } else if (source == QLatin1String("JXC_IOCK")) {
        lineTable = QStringLiteral("JXC_IOCKCJB");
        lineGridType = 120;
    } else if (source == QLatin1String("JXC_SQD")) {
        lineTable = QStringLiteral("v_JXC_SQDetail");
        lineGridType = 37;
    } else {
        lineTable.clear();
        lineGridType = 0;
    }
}

// The layout of type 37 is read as it stands; the others also get the quantity still open, so
// Amount 10 with AmountExec 4 gives UnAmountExec 6. The code is left as a parameter for the caller
// to bind.
QString RelOrderPropSql(const QString& lineTable, long lineGridType) {
    if (lineGridType == 37) return QStringLiteral("Select *   From ") + lineTable + QStringLiteral(" Where BillCode=?");
    return QStringLiteral("Select * ,Amount-AmountExec As UnAmountExec From ") + lineTable +
           QStringLiteral(" Where BillCode=? Order By ID");
}

// Goes through the fields once and appends a piece for each that filters. The tests run from
// special to general, and a field handled by one of them does not reach the later ones, so a new
// special column belongs above the semicolon test.
QString RelOrderSqlContent(const QList<RelQueryField>& fields, const RelQueryUser& user, bool like, bool* deptRefused) {
    if (deptRefused) *deptRefused = false;
    QString r;
    for (const RelQueryField& f : fields) {
        const QString& t = f.text;
        const QString& k = f.key;
        // "所有" is the entry for no restriction, so it is skipped like an empty text.
        if (f.hidden || t.isEmpty() || t == QStringLiteral("所有")) continue;
        // The key comes from the layout; one that is no plain name cannot stand in SQL.
        if (!f.inList || !IsPlainIdent(k)) continue;
        if (f.dataType == 11) continue;
        const QString lower = k.toLower();
        if (f.dataType == 3 || f.dataType == 5 || lower == QLatin1String("groupid")) {
            // A text that is none of the entries has no number to compare with: it filters nothing.
            const QString n = f.itemData.toString().trimmed();
            // The number is rebuilt from Val and does not come from the typed text, so what enters
            // the SQL unquoted is a number: item data "3" gives "=3".
            if (f.itemData.isValid() && !n.isEmpty() && IsNumeric(n))
                r += QStringLiteral(" And ") + k + u'=' + CStr(QVariant(Val(n))) + QStringLiteral("  ");
            continue;
        }
        if (user.barCodeRange && lower == QLatin1String("barcode")) {
            // The text must lie between the row's CusText1 and CusText2, and the barcode column
            // itself is not compared. Both sides are quoted texts, so the order is that of text:
            // "A100" falls between "A050" and "A200".
            r += QStringLiteral(" And CusText1<=") + SqlQuote(t) + QStringLiteral(" And  CusText2>=") + SqlQuote(t);
            continue;
        }
        if (lower == QLatin1String("outdepartment") && !user.admin) {
            // A user without the administrator rights who asks for another department gets their
            // own, and deptRefused lets the caller say so. With no current department set there is
            // nothing to hold the user to, and the department asked for stands.
            if (!user.curDept.isEmpty() && t != user.curDept) {
                if (deptRefused) *deptRefused = true;
                r += QStringLiteral(" And ") + k + QStringLiteral(" like ") + SqlQuoteLike(user.curDept) + u' ';
            } else {
                r += QStringLiteral(" And ") + k + QStringLiteral(" like ") + SqlQuoteLike(t) + u' ';
            }
            continue;
        }
        if (t.contains(u';')) {
            QStringList pieces;
            // "A;B" becomes (key like A or key like B), whether like is set or not. The brackets
            // keep the or from cancelling the conditions before it.
            for (const QString& p : t.split(u';')) pieces << k + QStringLiteral(" like ") + SqlQuoteLike(p);
            r += QStringLiteral(" And (") + pieces.join(QStringLiteral(" or  ")) + u')';
        } else if (like) {
            r += QStringLiteral(" And ") + k + QStringLiteral(" like ") + SqlQuoteLike(t) + u' ';
        } else {
            r += QStringLiteral(" And ") + k + u'=' + SqlQuote(t) + u' ';
        }
    }
    return r;
}

// Joins the date range and the query-bar content into one condition without a leading And, ready
// for RelOrderListOptions.extra. An empty or unusual date field gives an empty result, and the
// content is then dropped with it.
QString RelOrderFindSql(const QString& dateField, const QString& start, const QString& end, const QString& content,
                        const QString& head) {
    if (dateField.isEmpty() || !IsPlainIdent(dateField)) return QString();
    const QString f = head + dateField;
    // A date alone takes its whole days.
    const QString from = start.size() < 12 ? start + QStringLiteral(" 00:00:00") : start;
    // Length tells a date from a date with time: "2024-05-01" has 10 characters and gets 23:59:59,
    // while "2024-05-01 08:30:00" has 19 and stays.
    const QString to = end.size() < 12 ? end + QStringLiteral(" 23:59:59") : end;
    const QString d = u' ' + f + QStringLiteral(">= #") + from + QStringLiteral("# And ") + f +
                      QStringLiteral("<=#") + to + QStringLiteral("# ");
    const QString q = content.trimmed();
    if (q.isEmpty()) return d;
    // RelOrderSqlContent begins its pieces with " And ", so such content is appended as it is; a
    // second And would break the statement.
    if (q.startsWith(QLatin1String("and"), Qt::CaseInsensitive)) return d + QStringLiteral("  ") + q;
    return d + QStringLiteral(" And ") + q;
}
