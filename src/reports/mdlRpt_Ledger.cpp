#include "reports/mdlRpt_Ledger.h"

#include "app/AppGlobals.h"
#include "app/SystemSetup.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/mdlRpt_Frame.h"
#include "services/mdlIndex_IDs.h"
#include "services/mdlSystem.h"
#include "util/vb.h"

namespace {

const QString kLedgerTable = QStringLiteral("Anly_CJMX");

// The opening or closing figures of a group: signed sums, an empty sum written as 0.
const QString kLedgerSums = QStringLiteral(
    "Coalesce(Sum(Amount*IOType),0),Coalesce(Sum(Amount*CostPrice*IOType),0),Coalesce(Sum(Amount*OriginPrice*IOType),0),"
    "Coalesce(Sum(Amount*Price*IOType),0),Coalesce(Sum(Amount*CusVal1*IOType),0),Coalesce(Sum(Amount*CusVal2*IOType),0),"
    "Coalesce(Sum(Amount*CusVal3*IOType),0)");
const QString kLedgerSumColumns = QStringLiteral("Amount,SumP,SumHK,SumPrice,CusVal1,CusVal2,CusVal3,OrderCaption,RowKind");

// Key columns without a value are kept as empty texts, so that a group's opening and closing rows and its
// movements carry equal keys (a null would match nothing and sort apart on each engine its own way).
QString ledgerKeys(const QStringList& fields, bool alias) {
    QStringList out;
    for (const QString& c : fields)
        out << QStringLiteral("Coalesce(") + c + QStringLiteral(",'')") + (alias ? QStringLiteral(" AS ") + c : QString());
    return out.join(u',');
}

} // namespace

QString GetExtraFieldList(const QString& columns, const Recordset* ledger, const Recordset* view) {
    static const QStringList optional{QStringLiteral("originprice"),  QStringLiteral("pihao"),    QStringLiteral("pinpai"),
                                      QStringLiteral("fcode"),        QStringLiteral("poscode"),  QStringLiteral("custext4"),
                                      QStringLiteral("custext5"),     QStringLiteral("memos"),    QStringLiteral("remark"),
                                      QStringLiteral("indepartment"), QStringLiteral("outdepartment")};
    if (!view) return QString();
    const QString have = columns.toLower();
    QString out;
    for (int i = 0; i < view->FieldCount(); ++i) {
        const QString name = view->Field(i).Name;
        const QString lower = name.toLower();
        if (optional.contains(lower) && !have.contains(lower) && IsExistRsField(ledger, name)) out += u',' + name;
    }
    return out;
}

QString AnlyCJBMX(bool byWarehouse, RecordsetPtr& rs, GridModel*, const QString& startDate, const QString& endDate,
                  QString groupList, const QString& filter, long showZero, long showSizeColor, long showPiHao) {
    RptRun run(QStringLiteral("AnlyCJBMX"), QStringLiteral("正在进行商品库存明细统计"), {381, 3265});
    if (!run.ok()) return QString();
    clsDbAdo& db = *run.db();
    const QString w = byWarehouse ? QStringLiteral("CKName,") : QString();
    QStringList texts = RptGroupFields(w + QStringLiteral("CLCode,Unit,"));
    if (showSizeColor > 0) texts << QStringLiteral("Color") << QStringLiteral("SizeEx");
    if (showPiHao > 0) texts << QStringLiteral("PiHao");
    // On a server the text keys sort by their lower case, taken once a row: the columns' own comparison
    // lowers both sides at every step, slow over a ledger of years. The order is the same.
    if (db.DBType == 1)
        for (QString& t : texts) t = QStringLiteral("lower(Cast(") + t + QStringLiteral(" As text))");
    // The row's own place in the table comes last: the window reads the ledger a page at a time, and rows
    // of one goods, day and kind must fall on one page each time they are read.
    const QString order = texts.join(u',') + QStringLiteral(",BillDate,RowKind,OrderType,") +
                          (db.DBType == 1 ? QStringLiteral("ctid") : QStringLiteral("rowid"));
    QString t1;
    run.Trap([&] {
        t1 = MakeUserTable(kLedgerTable, true, QStringLiteral("1"));
        const QString t2 = MakeUserTable(kLedgerTable, true, QStringLiteral("2"));
        // The movements the rows are built from; the final list is not filtered again, since its opening
        // and closing rows carry no warehouse or other movement column a condition may name.
        const QString f = RptFilterAnd(filter);
        const QString c = f.isEmpty() ? QString() : QStringLiteral("1=1 ") + f + QStringLiteral(" And ");
        const QStringList keys = RptGroupFields(w + groupList);
        const QString names = keys.join(u',');
        const QString start = RptDate(db, startDate);
        const QString end = RptDate(db, endDate);
        // One pass over the lines up to the end date: per group the sums before the start (RowKind 0) and
        // those of the period (1), so that the earlier years are read once. The opening row of every group
        // is the first, of zeros when it had no earlier stock; the closing row is both together. The bound
        // rows' dates are set by an update: a date literal in a select list is text to a server.
        const QString before = QStringLiteral("BillDate < ") + start;
        run.Exec(QStringLiteral("Insert into ") + t2 + u'(' + names + u',' + kLedgerSumColumns + QStringLiteral(") SELECT ") +
                 ledgerKeys(keys, true) + u',' + kLedgerSums + QStringLiteral(",'',Case When ") + before +
                 QStringLiteral(" Then 0 Else 1 End From v_cjkc Where ") + c + QStringLiteral("BillDate <= ") + end +
                 QStringLiteral(" GROUP BY ") + ledgerKeys(keys, false) + QStringLiteral(",Case When ") + before +
                 QStringLiteral(" Then 0 Else 1 End"));
        // when: the condition on the grouped rows that a bound row sums, or none for all of them.
        auto bound = [&](const QString& caption, const QString& kind, const QString& when, const QString& date) {
            QStringList sums;
            for (const char* col : {"Amount", "SumP", "SumHK", "SumPrice", "CusVal1", "CusVal2", "CusVal3"})
                sums << (when.isEmpty() ? QStringLiteral("Sum(") + QLatin1String(col) + u')'
                                        : QStringLiteral("Sum(Case When ") + when + QStringLiteral(" Then ") + QLatin1String(col) +
                                              QStringLiteral(" Else 0 End)"));
            run.Exec(QStringLiteral("Insert into ") + t1 + u'(' + names + u',' + kLedgerSumColumns + QStringLiteral(") SELECT ") + names +
                     u',' + sums.join(u',') + QStringLiteral(",'") + caption + QStringLiteral("',") + kind + QStringLiteral(" From ") +
                     t2 + QStringLiteral(" GROUP BY ") + names);
            run.Exec(QStringLiteral("Update ") + t1 + QStringLiteral(" Set BillDate=") + date + QStringLiteral(" Where RowKind=") + kind);
        };
        bound(QStringLiteral("期初"), QStringLiteral("0"), QStringLiteral("RowKind=0"), start);
        bound(QStringLiteral("期末"), QStringLiteral("2"), QString(), end);

        // The movement rows carry colour and size always, and the optional columns both sides have. Their
        // values take the quantity's sign, whichever way a kind stores an outgoing line (a sale as +Amount
        // going out, a counted loss as −Amount coming in): opening plus movements is closing for every column.
        RecordsetPtr viewProbe = run.Open(QStringLiteral("Select * From v_cjkc Where 1=-1"));
        rs = run.Open(QStringLiteral("Select * From ") + t1 + QStringLiteral(" Where 1=-1"));
        QStringList moved = RptGroupFields(groupList);
        if (!groupList.contains(QStringLiteral("Color"))) moved << QStringLiteral("Color") << QStringLiteral("SizeEx");
        const QStringList extra = RptGroupFields(GetExtraFieldList(moved.join(u','), rs.get(), viewProbe.get()));
        QString mNames = moved.join(u',');
        QString mSelect = ledgerKeys(moved, false);
        for (const QString& e : extra) {
            mNames += u',' + e;
            mSelect += u',' + e;
        }
        const QString corp = db.DBType == 1 ? QStringLiteral("Coalesce(Customer,'')+Coalesce(Vender,'')")
                                            : QStringLiteral("Coalesce(Customer,'') & Coalesce(Vender,'')");
        run.Exec(QStringLiteral("Insert into ") + t1 +
                 QStringLiteral(" (Customer,Vender,CorpName,BillCode,OrderType,OrderCaption,BillDate,RowKind,CKName,") + mNames +
                 QStringLiteral(",BarCode,Amount,CusVal1,CusVal2,CusVal3,CusText1,CusText2,CusText3,CostPrice,Price,CJPrice,"
                                "SumP,SumPrice,SumHK) Select Customer,Vender,") +
                 corp + QStringLiteral(",BillCode,OrderType,OrderCaption,BillDate,1,") +
                 (byWarehouse ? QStringLiteral("Coalesce(CKName,'')") : QStringLiteral("CKName")) + u',' + mSelect +
                 QStringLiteral(",BarCode,Amount*IOType,Coalesce(CusVal1*IOType,0),Coalesce(CusVal2*IOType,0),"
                                "Coalesce(CusVal3*IOType,0),CusText1,CusText2,CusText3,CostPrice,Price,CJPrice,"
                                "Coalesce(Amount*CostPrice*IOType,0),Coalesce(Amount*Price*IOType,0),Coalesce(Amount*OriginPrice*IOType,0) "
                                "From v_cjkc Where ") +
                 c + QStringLiteral("BillDate >= ") + start + QStringLiteral(" And BillDate <= ") + end);

        // Goods codes with only their opening and closing row (over all their units, warehouses, colours).
        if (showZero == 1)
            run.Exec(QStringLiteral("Delete From ") + t1 + QStringLiteral(" Where CLCode In (Select CLCode From ") + t1 +
                     QStringLiteral(" Group By CLCode Having Count(*)=2)"));
    });
    if (t1.isEmpty()) return QString();
    return QStringLiteral("Select * From ") + t1 + QStringLiteral(" Order By ") + order;
}

void AnlyCKKCJG(RecordsetPtr& rs, GridModel* grid, const QString& yearText, const QString& groupList) {
    long year = 0;
    if (!RptYear(yearText, year)) {
        if (grid) grid->SetRows(grid->FixedRows());
        rs.reset();
        return;
    }
    RptRun run(QStringLiteral("AnlyCKKCJG"), QStringLiteral("正在进行商品计算分析"), {381, 3265});
    if (!run.ok()) return;
    clsDbAdo& db = *run.db();
    // The year's lines: the shares are taken of the totals the groups add up to.
    const QString within = QStringLiteral(" From v_cjkc Where BillDate >= ") +
                           RptDate(db, QStringLiteral("%1-01-01").arg(year, 4, 10, QChar(u'0'))) +
                           QStringLiteral(" And BillDate < ") +
                           RptDate(db, QStringLiteral("%1-01-01").arg(year + 1, 4, 10, QChar(u'0')));
    bool done = false;
    run.Trap([&] {
        RecordsetPtr totals = run.Open(QStringLiteral("Select Sum(Amount*IOType) As TotalAmount,Sum(SumP*IOType) As TotalPrice") +
                                       within);
        if (!totals) Err::Raise(-1, db.ErrText());
        double amount = totals->Eof() ? 0 : Val(totals->Fields(0));
        double price = totals->Eof() ? 0 : Val(totals->Fields(1));
        if (amount == 0) amount = 1;
        if (price == 0) price = 1;
        totals.reset();
        rs = run.Open(QStringLiteral("SELECT ") + groupList + QStringLiteral(", Sum(Amount*IOType) AS SumAmount,100*Sum(Amount*IOType)/") +
                      RptNumber(amount) + QStringLiteral(" AS PerAmount,Sum(SumCess*IOType) As SumCessP,Sum(SumP*IOType) AS SumPrice,"
                                                         "100*Sum(SumP*IOType)/") +
                      RptNumber(price) + QStringLiteral(" As PerPrice") + within + QStringLiteral(" GROUP BY ") + groupList +
                      QStringLiteral(" Order By ") + groupList);
        if (!rs) Err::Raise(-1, db.ErrText());
        if (grid) {
            if (rs->RecordCount() > 0) LoadGridByRsSum(grid, rs.get(), false, true, true, 0, 0, 0);
            else grid->SetRows(grid->FixedRows());
        }
        done = true;
    });
    // A failed run does not leave another analysis's rows under this one's title.
    if (!done && grid) grid->SetRows(grid->FixedRows());
}
