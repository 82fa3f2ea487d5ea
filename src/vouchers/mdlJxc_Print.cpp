/*
 * Turns a voucher or a hotel bill into what a print needs: the SQL text of its header and lines, a
 * map of print variables, and the rules for printing it again. The header and line statements are
 * chosen by hotel mode first, then by message ID, voucher type or table name, and the first branch
 * that matches returns. Figures that exist only in the hotel window are put into the header
 * statement as literals, so the report reads them like stored columns. The reprint check reads
 * FlagE and MarkOrderPrinted raises it to 1, so the check has to be asked before the voucher is
 * marked.
 */
#include "vouchers/mdlJxc_Print.h"

#include "app/AppGlobals.h"
#include "hotel/clsHotel.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "services/clsOrder.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {
const QString kPrintModule = QStringLiteral("mdlJXC.");

QString sqlq(const QString& text) { return SqlQuote(text); }
QString sqlnum(double v) { return CStr(QVariant(v)); }

// " BillCode = '…' OR …" over the bills settled together, without the last "OR".
QString billList(GridModel* grdLeft) {
    // Rows B1 and B2 first give " BillCode = 'B1' OR BillCode = 'B2' OR"; cutting the last two
    // characters leaves a condition that can follow Where. A null grid, one without the column or
    // one without rows gives an empty list, which the caller has to replace by a condition of its
    // own.
    QString list;
    const int col = grdLeft ? grdLeft->ColIndex(QStringLiteral("BillCode")) : -1;
    if (col < 0) return list;
    for (int row = grdLeft->FixedRows(); row < grdLeft->Rows(); ++row)
        list += QStringLiteral(" BillCode = ") + sqlq(grdLeft->TextMatrix(row, col)) + QStringLiteral(" OR");
    if (list.endsWith(QLatin1String("OR"))) list.chop(2);
    return list;
}

// Every column of the first row under prefix + lower-case name; a null gives the empty text.
void addParmRow(QVariantMap& dic, const RecordsetPtr& rs, const QString& prefix) {
    // Only the current row is read and the recordset is not moved. A null or empty recordset adds
    // no keys, so a report variable can be absent altogether.
    if (!rs || rs->Eof()) return;
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const QString key = prefix + rs->Field(i).Name.toLower();
        // The first column of a name wins, since "Select *, …" can deliver the same lower-case
        // name twice. Storing a null as empty text keeps the key present, which tells an empty
        // field from a record that was not found.
        if (!dic.contains(key)) dic.insert(key, rs->Fields(i).isNull() ? QString() : rs->Fields(i).toString());
    }
}
} // namespace

// Hotel mode needs the working bill too; without it the voucher statements further down are used.
// The three checkout cases (1166) are tested from the most special to the general one, so their
// order matters: a settlement opened again, one just saved, then one not saved yet.
QString BuildOrderRptSql(const OrderPrintSource& w, const clsOrder& cOrder, const QString& strTable, long lngOrderType) {
    const QString& h = strTable;
    if (w.Hotel && w.Work) {
        clsHotel& b = *w.Work;
        // These two messages read their own fixed table and ignore strTable. The child codes
        // travel as one quoted text in the column CodeList, and 1165 additionally repeats
        // TotalPrice under the name YJMoney.
        if (w.MsgID == 1164 || w.MsgID == 1165) {
            const QString t = w.MsgID == 1164 ? QStringLiteral("Hotel_BKKD") : QStringLiteral("Hotel_YJGL");
            return QStringLiteral("SELECT  ") + sqlq(b.GetChildCodeList()) +
                   (w.MsgID == 1164 ? QStringLiteral(" As CodeList, ") : QStringLiteral(" As CodeList,TotalPrice As YJMoney, ")) + t +
                   QStringLiteral(".*  FROM ") + t + QStringLiteral(" WHERE ") + t + QStringLiteral(".Code=") + sqlq(b.Code) +
                   QStringLiteral(" And BillCode =") + sqlq(b.BillCode);
        }
        // A settlement opened again prints what it stored, as its print at checkout did: the bill rows hold
        // only each bill's share of it. One stored before it kept the payment was paid what was due.
        if (w.MsgID == 1166 && b.FlagF == 3 && !w.Saved) {
            // The payment is worked out by the database from the stored row. With SSMoney 180 and
            // BKZFMoney 200 it is 200 and ZLMoney 20; with BKZFMoney 0 it counts as 180 and
            // ZLMoney is 0. GZMoney alone comes from the object in memory.
            const QString paid = QStringLiteral("(Case When BKZFMoney=0 Then SSMoney Else BKZFMoney End)");
            return QStringLiteral("SELECT ") + sqlnum(b.GZMoney) + QStringLiteral(" As GZMoney , ") + paid +
                   QStringLiteral("-SSMoney As ZLMoney ,") + paid + QStringLiteral(" As BKZFMoney,") + h + QStringLiteral(".*  FROM ") +
                   h + QStringLiteral(" WHERE ") + h + QStringLiteral(".Code=") + sqlq(b.Code) + QStringLiteral(" And BillCode =") +
                   sqlq(b.BillCode);
        }
        // Directly after saving, the window's copy still holds the amounts of the whole
        // settlement, so they are taken from there as literals and only the remaining columns come
        // from the stored row.
        if (w.MsgID == 1166 && w.Saved)
            return QStringLiteral("SELECT ") + sqlnum(b.GZMoney) + QStringLiteral(" As GZMoney , ") + sqlq(b.BeginDate) +
                   QStringLiteral("  As BeginDate, ") + sqlnum(b.GetZLMoney()) + QStringLiteral(" As ZLMoney ,") + sqlnum(b.YJMoney) +
                   QStringLiteral(" As YJMoney , ") + sqlnum(b.BKZFMoney) + QStringLiteral(" As BKZFMoney ,") + h +
                   QStringLiteral(".*  FROM ") + h + QStringLiteral(" WHERE ") + h + QStringLiteral(".Code=") + sqlq(b.Code) +
                   QStringLiteral(" And BillCode =") + sqlq(b.BillCode);
        // Before saving, the totals come from the window's copy, and the row supplying the other
        // columns is read from Hotel_BKKD whatever strTable says. The bill the window was opened
        // with decides the row; the copy's own BillCode is used only when there is none.
        if (w.MsgID == 1166)
            return QStringLiteral("SELECT ") + sqlnum(b.DJQMoney) + QStringLiteral(" As DJQMoney ,") + sqlnum(b.SSMoney()) +
                   QStringLiteral(" As SSMoney , ") + sqlnum(b.TotalSumHK) + QStringLiteral(" As TotalSumHK ,") + sqlnum(b.TotalPrice) +
                   QStringLiteral(" As TotalPrice ,") + sqlnum(b.GetZLMoney()) + QStringLiteral(" As ZLMoney ,") + sqlnum(b.YHMoney()) +
                   QStringLiteral(" As YHMoney , ") + sqlnum(b.YJMoney) + QStringLiteral(" As YJMoney ,") + sqlnum(b.BKZFMoney) +
                   QStringLiteral(" As BKZFMoney,Hotel_BKKD.*  FROM Hotel_BKKD WHERE Hotel_BKKD.Code=") + sqlq(b.Code) +
                   QStringLiteral(" And BillCode =") + sqlq(w.Opened ? w.Opened->BillCode : b.BillCode);
        // Every other hotel message gets the codes of the grid's lines as one text: rows 101 and
        // 102 become '101,102' in CodeList. Without a grid or a "Code" column the list stays empty
        // and the header is still selected.
        QStringList codes;
        const int col = w.grdPage ? w.grdPage->ColIndex(QStringLiteral("Code")) : -1;
        if (col > 0)
            for (int row = w.grdPage->FixedRows(); row < w.grdPage->Rows(); ++row) codes << w.grdPage->TextMatrix(row, col);
        return QStringLiteral("SELECT ") + sqlnum(b.YJMoney) + QStringLiteral(" As YJMoney ,  ") + sqlq(codes.join(u',')) +
               QStringLiteral(" As CodeList, ") + h + QStringLiteral(".*  FROM ") + h + QStringLiteral(" WHERE ") + h +
               QStringLiteral(".Code=") + sqlq(b.Code) + QStringLiteral(" And BillCode =") + sqlq(b.BillCode);
    }
    // By the type too: vouchers of other kinds numbered alike share the head table.
    QString c = sqlq(cOrder.Code);
    // From here c is the quoted code plus, for a type above 0, a further condition, for example
    // 'A1' And JXC_IOCK.OrderType=31. It therefore has to end the Where clause in each statement
    // below.
    if (lngOrderType > 0) c += QStringLiteral(" And ") + h + QStringLiteral(".OrderType=") + QString::number(lngOrderType);
    if (lngOrderType == 56)
        return QStringLiteral("SELECT ") + h + QStringLiteral(".*  FROM ") + h + QStringLiteral(" WHERE ") + h + QStringLiteral(".Code=") + c;
    // Production and finance heads are recognised by their table prefix in any case. Like type 56
    // above, they are read without the caption joins, so the statement does not require SKType,
    // FKType and TKType in those tables.
    if (h.startsWith(QLatin1String("SC"), Qt::CaseInsensitive) || h.startsWith(QLatin1String("CW"), Qt::CaseInsensitive))
        return QStringLiteral("SELECT ") + h + QStringLiteral(".*   FROM ") + h + QStringLiteral(" WHERE ") + h + QStringLiteral(".Code=") + c;
    // Left joins: a kind without its caption row still prints its header.
    return QStringLiteral("SELECT ") + h + QStringLiteral(".*, S.SKTypeEx,  F.FKTypeEx,T.TKTypeEx  FROM ((") + h +
           QStringLiteral(" LEFT JOIN Pub_SFType AS S ON ") + h + QStringLiteral(".SKType = S.SKType) LEFT JOIN Pub_SFType AS F ON ") + h +
           QStringLiteral(".FKType = F.FKType) LEFT JOIN Pub_SFType AS T ON ") + h + QStringLiteral(".TKType = T.TKType  WHERE ") + h +
           QStringLiteral(".Code=") + c + u' ';
}

RecordsetPtr OpenOrderRptRs(const OrderPrintSource& w, const clsOrder& cOrder, const QString& strTable, long lngOrderType) {
    // Without an open account set the caller gets the same null as for a failing statement, so one
    // check covers both.
    if (!gDbData) return nullptr;
    return gDbData->OpenRs(BuildOrderRptSql(w, cOrder, strTable, lngOrderType));
}

// merge counts only for the two goods line tables outside hotel mode; newOnly and byGroup count
// only in hotel mode. Elsewhere these switches are ignored without notice.
QString BuildOrderDetailSql(const OrderPrintSource& w, const clsOrder& cOrder, long lngOrderType, const QString& strDetailTable,
                            long merge, long newOnly, long byGroup) {
    const QString& l = strDetailTable;
    if (w.Hotel) {
        // The bill the window was opened with takes precedence, and the working copy fills in when
        // that one is absent or has no code.
        QString b = w.Opened ? w.Opened->BillCode : QString();
        if (b.isEmpty() && w.Work) b = w.Work->BillCode;
        QString sql;
        if (w.MsgID == 1166) {
            // A checkout prints the lines of all bills settled together. When the left grid names
            // none, the single bill found above takes their place, so Where is not left without a
            // condition.
            QString cond = billList(w.grdLeft);
            if (cond.trimmed().isEmpty()) cond = QStringLiteral("BillCode =") + sqlq(b) + QStringLiteral("  ");
            // SumHK is the amount at the original price and SumYH the reduction: 2 pieces at
            // OriginPrice 50 and Price 40 give 100 and 20.
            sql = QStringLiteral("SELECT *,OriginPrice*Amount As SumHK,Amount * (OriginPrice - Price) As SumYH FROM  ") + l +
                  QStringLiteral(" Where ") + cond + QStringLiteral("   ");
        } else {
            sql = QStringLiteral("SELECT *,OriginPrice*Amount As SumHK,Amount * (OriginPrice - Price) As SumYH FROM  ") + l +
                  QStringLiteral(" Where BillCode =") + sqlq(b) + QStringLiteral(" ");
        }
        if (newOnly == 1) sql += QStringLiteral(" And PrintFlag=0 And MtlType<>2 ");
        sql += byGroup == 1 ? QStringLiteral("  Order By GroupName,OrderNo ") : QStringLiteral("  Order By OrderNo ");
        return sql;
    }
    const QString c = sqlq(cOrder.Code);
    // Only these two tables are read with the columns for merging, tax and goods group. In a
    // merged print each plain column also stands in Group By, so lines that differ in any of them
    // stay apart: 2 and 3 pieces at price 10 become one line of 5, while a piece of the same goods
    // at price 9 keeps its own line.
    const bool goodsLines = l.compare(QLatin1String("JXC_OrderCJB"), Qt::CaseInsensitive) == 0 ||
                            l.compare(QLatin1String("JXC_IOCKCJB"), Qt::CaseInsensitive) == 0;
    // Merged lines add up their stored amounts, so the print totals what the voucher stores.
    if (goodsLines && merge == 1)
        return QStringLiteral("Select CLCode,CodeEx,CLName,XHType,Unit,OriginPrice,Price,CJPrice,Cess,Agio,Sum(Amount) As Amount,"
                              "Sum(SumP-SumCess) As SumHK,Sum(SumP) As SumP,Sum(SumCess) As SumCess  From  ") +
               l + QStringLiteral(" Where BillCode =") + c +
               QStringLiteral("    Group By CLCode,CodeEx,CLName,XHType,Unit,OriginPrice,Price,CJPrice,Cess,Agio Order By CLCode");
    // The left join to v_PubCJB only adds the group name; a line whose goods code is not in that
    // view still prints, with no group.
    if (goodsLines) {
        QString sql;
        // Type 56 additionally gets the difference QMAmount: PDAmount 12 and Amount 10 give 2, and
        // a negative result means PDAmount is the smaller one.
        if (lngOrderType == 56)
            sql = QStringLiteral("SELECT J.*,J.PDAmount-J.Amount As QMAmount, SumP-SumCess As SumHK, V.GroupName FROM ") + l +
                  QStringLiteral(" AS J LEFT JOIN v_PubCJB AS V ON J.CLCode = V.Code Where BillCode =") + c + QStringLiteral("   ");
        else
            sql = QStringLiteral("SELECT J.*,") + kPrintedBeforeTax + QStringLiteral(", V.GroupName FROM ") + l +
                  QStringLiteral(" AS J LEFT JOIN v_PubCJB AS V ON J.CLCode = V.Code Where BillCode =") + c + QStringLiteral("   ");
        // The line with IsZZCX=1 is left out of the list because BuildRptParm delivers it
        // separately as the "zz_" variables. This filter and the next one must be added before the
        // Order By.
        if (lngOrderType == 58) sql += QStringLiteral(" And J.IsZZCX=0");
        if (lngOrderType == 57) sql += QStringLiteral(" And IOType<0 ");
        return sql + QStringLiteral("  Order By J.OrderNo");
    }
    // The name passed in is the table's, but the lines are read from the view v_JXC_SQDetail.
    if (l.compare(QLatin1String("JXC_SQDetail"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("SELECT * FROM  v_JXC_SQDetail Where BillCode =") + c + QStringLiteral(" Order By OrderNo  ");
    return QStringLiteral("SELECT * FROM  ") + l + QStringLiteral(" Where BillCode =") + c + QStringLiteral(" Order By OrderNo  ");
}

bool BuildRptParm(QVariantMap& dic, const clsOrder& cOrder, long lngOrderType, const QString& strDetailTable) {
    // Cleared before the database check, so that a caller reusing its map does not print the
    // variables of the voucher before.
    dic = QVariantMap();
    if (!gDbData) return false;
    // Each step goes on after a failing one: a missing table leaves its keys out.
    auto step = [&](const char* what, auto&& body) {
        TrapVoid(kPrintModule, "BuildRptParm", body, QString::fromLatin1(what));
    };
    // Vendor and customer are looked up by name, as the voucher holds it. An empty name skips the
    // query and leaves no "v_" or "c_" keys; when several records share the name, the first row
    // returned counts.
    if (!cOrder.Vender.isEmpty())
        step("Pub_Vender", [&] {
            addParmRow(dic, gDbData->OpenRsParams(QStringLiteral("Select *,Code as CorpCode ,Name as CorpName From Pub_Vender Where Name=?"),
                                              {cOrder.Vender}),
                   QStringLiteral("v_"));
        });
    if (!cOrder.Customer.isEmpty())
        step("Pub_Customer", [&] {
            addParmRow(dic,
                   gDbData->OpenRsParams(QStringLiteral("Select *,Code as CorpCode ,Name as CorpName  From Pub_Customer Where Name=?"),
                                         {cOrder.Customer}),
                   QStringLiteral("c_"));
        });
    step("Sys_Info", [&] {
        RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select * From Sys_Info Order By ID"));
        // Each row becomes one variable: Code "Tel" puts its Cont under "l_tel". The order by ID
        // makes it predictable which of two equal codes wins, and a null recordset simply skips
        // the loop.
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            const QString key = QStringLiteral("l_") + rs->Fields(QStringLiteral("Code")).toString().toLower();
            if (!dic.contains(key)) dic.insert(key, rs->Fields(QStringLiteral("Cont")).toString());
        }
    });
    if (lngOrderType == 58) {
        step("IsZZCX", [&] {
            if (!strDetailTable.isEmpty())
                addParmRow(dic,
                       gDbData->OpenRsParams(QStringLiteral("SELECT *,CJPrice*Amount As SumHK FROM  ") + strDetailTable +
                                                 QStringLiteral(" Where BillCode =?  And ") + strDetailTable + QStringLiteral(".IsZZCX=1"),
                                             {cOrder.Code}),
                       QStringLiteral("zz_"));
        });
        // Set outside the step, so the caption is there even when reading the line failed, and
        // insert replaces a column of that name read from the line.
        dic.insert(QStringLiteral("zz_zzcxtype"), cOrder.ZZCXType == 0 ? QStringLiteral("组装单") : QStringLiteral("拆卸单"));
    }
    return false;
}

bool OrderReprintRefused(const clsOrder& cOrder) {
    // Being denied either of the two commands is enough to refuse. A voucher with FlagE 0 or below
    // is not refused here.
    return PrintOne == 1 && cOrder.FlagE > 0 && (IsOperDenied(1249, 1) || IsOperDenied(1073, 1));
}

bool MarkOrderPrinted(clsOrder& cOrder, const QString& strTable, QString* why) {
    // Nothing to mark counts as success: with the option off, or for a void voucher, the caller
    // must not report an error.
    if (PrintExec != 1 || cOrder.FlagE < 0) return true;
    // The condition on FlagE is repeated in the statement because the row may have been voided
    // since cOrder was loaded; a negative flag in the table is not overwritten. The ID is cast
    // because QVariant has no constructor for long.
    if (!gDbData || !gDbData->ExecSQLParams(QStringLiteral("Update ") + strTable + QStringLiteral(" Set FlagE=1 Where ID=? And FlagE>=0"),
                                            {qlonglong(cOrder.ID)})) {
        if (why) *why = gDbData ? gDbData->ErrText() : QStringLiteral("没有打开的账套");
        return false;
    }
    // Changed only after the write succeeded, so a failure leaves the object as it was and the
    // marking can be tried again.
    cOrder.FlagE = 1;
    return true;
}
