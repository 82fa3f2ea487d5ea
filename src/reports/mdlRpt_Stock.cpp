#include "reports/mdlRpt_Stock.h"

#include <QHash>

#include "app/AppGlobals.h"
#include "app/SystemSetup.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/mdlRpt_Frame.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "util/vb.h"

namespace {

const QString kStockTable = QStringLiteral("Anly_CKCJB");

// The figures of one side as five sums over v_cjkc: quantity, value at cost and the three user values,
// each signed by IOType and multiplied by sign (-1 turns issues positive); an empty sum is 0.
QString stockSums(const QString& sign, const QString& amount, const QString& sum, const QString& cus) {
    auto one = [&](const QString& expr, const QString& as) {
        return QStringLiteral("Coalesce(") + sign + QStringLiteral("sum(") + expr + QStringLiteral("),0) AS ") + as;
    };
    return one(QStringLiteral("Amount*IOType"), amount) + u',' + one(QStringLiteral("Amount*CostPrice*IOType"), sum) +
           u',' + one(QStringLiteral("CusVal1*Amount*IOType"), cus + u'1') + u',' +
           one(QStringLiteral("CusVal2*Amount*IOType"), cus + u'2') + u',' +
           one(QStringLiteral("CusVal3*Amount*IOType"), cus + u'3');
}

// The figure columns summed per goods row (unit merge) or per goods group.
const QString kStockSumColumns = QStringLiteral(
    "Sum(QCAmount) As SumQCAmount,Sum(QCSumPrice) As SumQCSumPrice "
    ",Sum(BQAmount) As SumBQAmount,Sum(BQSumPrice) As SumBQSumPrice "
    ",Sum(BQAmountIn) As SumBQAmountIn,Sum(BQSumPriceIn) As SumBQSumPriceIn "
    ",Sum(BQAmountOut) As SumBQAmountOut,Sum(BQSumPriceOut) As SumBQSumPriceOut "
    ",Sum(QMAmount) As SumQMAmount,Sum(QMSumPrice) As SumQMSumPrice "
    ",Sum(QCCusVal1) As SumQCCusVal1,Sum(BQCusVal1) As SumBQCusVal1 "
    ",Sum(BQCusValIn1) As SumBQCusValIn1,Sum(BQCusValOut1) As SumBQCusValOut1 "
    ",Sum(QMCusVal1) As SumQMCusVal1 ");

// Quantities in base units, every row converted once from the unit it had: one statement over the units
// the table holds. Unit names are bound; factors are written as numbers.
void stockMergeUnits(RptRun& run, const QString& table) {
    RecordsetPtr units = run.Open(QStringLiteral("Select Distinct Unit From ") + table);
    if (!units) return;
    QString factorCase, unitCase;
    QVariantList factorParams, unitParams;
    for (; !units->Eof(); units->MoveNext()) {
        const QString unit = units->FieldText(0);
        QString base;
        const double factor = GetUnitRate(unit, base);
        if (factor == 1) continue;
        factorCase += QStringLiteral(" When Unit=? Then ") + RptNumber(factor);
        factorParams << unit;
        unitCase += QStringLiteral(" When Unit=? Then ?");
        unitParams << unit << base;
    }
    units.reset();
    if (factorCase.isEmpty()) return;
    const QString factor = QStringLiteral("(Case") + factorCase + QStringLiteral(" Else 1 End)");
    QString sql = QStringLiteral("Update ") + table + QStringLiteral(" Set ");
    QVariantList params;
    for (const char* column : {"QCAmount", "BQAmount", "BQAmountIn", "BQAmountOut", "QMAmount"}) {
        sql += QLatin1String(column) + u'=' + QLatin1String(column) + u'*' + factor + u',';
        params << factorParams;
    }
    sql += QStringLiteral("Unit=(Case") + unitCase + QStringLiteral(" Else Unit End)");
    params << unitParams;
    run.ExecParams(sql, params);
}

} // namespace

void AnlyCKCJB(bool byWarehouse, RecordsetPtr& rs, GridModel* grid, const QString& startDate, const QString& endDate,
               const QString& filter, QString groupList, long showSubtotals, long showTotal, long showSizeColor,
               long unitMerge, long groupMode, long hideZeroClosing, long showPiHao) {
    RptRun run(QStringLiteral("AnlyCKCJB"), QStringLiteral("正在进行商品库存统计"), {457, 3265},
               QStringLiteral("可能有数据字段溢出"));
    if (!run.ok()) return;
    clsDbAdo& db = *run.db();
    run.Trap([&] {
        // The work tables: the one the other stock analyses use, emptied, and this run's three copies.
        const QString t0 = MakeUserTable(kStockTable, false, QString());
        DBAdoDelTable(&db, t0);
        if (t0 != kStockTable) DBAdoDelTable(&db, kStockTable);
        const QString t1 = MakeUserTable(kStockTable, true, QStringLiteral("1"));
        const QString t2 = MakeUserTable(kStockTable, true, QStringLiteral("2"));
        const QString t3 = MakeUserTable(kStockTable, true, QStringLiteral("3"));
        rs = run.Open(QStringLiteral("Select * From ") + t0);

        const QString f = RptFilterAnd(filter);
        const QString g = byWarehouse ? QStringLiteral("CKName,") + groupList : groupList;
        const QString x = byWarehouse ? QString() : QStringLiteral(" And OrderType<>57");
        // Key columns without a value are kept as empty texts: a goods row then matches its own receipts
        // and issues, where a null would match nothing and stand beside them as rows of its own.
        QStringList sel, grp;
        for (const QString& c : RptGroupFields(g)) {
            sel << QStringLiteral("Coalesce(") + c + QStringLiteral(",'') AS ") + c;
            grp << QStringLiteral("Coalesce(") + c + QStringLiteral(",'')");
        }
        const QString gSel = sel.join(u',');
        const QString gGrp = grp.join(u',');
        const QString start = RptDate(db, startDate);
        const QString end = RptDate(db, endDate);
        const QString period = QStringLiteral(" Where BillDate >= ") + start + QStringLiteral("  And BillDate <= ") + end + u' ';

        run.Exec(QStringLiteral("insert into ") + t1 + u'(' + g +
                 QStringLiteral(",QCAmount,QCSumPrice,QCCusVal1,QCCusVal2,QCCusVal3) SELECT ") + gSel + u',' +
                 stockSums(QString(), QStringLiteral("QCAmount"), QStringLiteral("QCSumPrice"), QStringLiteral("QCCusVal")) +
                 QStringLiteral(" From v_cjkc Where BillDate < ") + start + u' ' + f + x + QStringLiteral(" GROUP BY ") + gGrp);
        run.Exec(QStringLiteral("insert into ") + t2 + u'(' + g +
                 QStringLiteral(",BQAmountIn,BQSumPriceIn,BQCusValIn1,BQCusValIn2,BQCusValIn3) SELECT ") + gSel + u',' +
                 stockSums(QString(), QStringLiteral("BQAmountIn"), QStringLiteral("BQSumPriceIn"), QStringLiteral("BQCusValIn")) +
                 QStringLiteral(" From v_cjkc") + period +
                 QStringLiteral(" And ((IOType=1  And OrderType <>42 And OrderType<> 52 ) Or OrderType=33)") + f + x +
                 QStringLiteral(" GROUP BY ") + gGrp);
        run.Exec(QStringLiteral("insert into ") + t3 + u'(' + g +
                 QStringLiteral(",BQAmountOut,BQSumPriceOut,BQCusValOut1,BQCusValOut2,BQCusValOut3) SELECT ") + gSel + u',' +
                 stockSums(QStringLiteral("-1*"), QStringLiteral("BQAmountOut"), QStringLiteral("BQSumPriceOut"),
                           QStringLiteral("BQCusValOut")) +
                 QStringLiteral(" From v_cjkc") + period +
                 QStringLiteral(" And ((IOType=-1 And OrderType<>33) Or OrderType =42 Or OrderType=52)") + f + x +
                 QStringLiteral(" GROUP BY ") + gGrp);
        run.Exec(QStringLiteral("Update ") + t1 +
                 QStringLiteral(" Set BQAmountIn=0, BQAmountOut=0, BQAmount=0,BQSumPriceIn=0,BQSumPriceOut=0,BQSumPrice=0 "
                                " ,BQCusVal1=0,BQCusValIn1=0,BQCusValOut1=0,BQCusVal2=0,BQCusValIn2=0,BQCusValOut2=0,"
                                "BQCusVal3=0,BQCusValIn3=0,BQCusValOut3 =0"));

        QString keys = QStringLiteral(" where a.clcode=b.clcode and a.unit=b.unit and a.xhtype=b.xhtype");
        if (byWarehouse) keys += QStringLiteral(" and a.ckname= b.ckname");
        if (showSizeColor == 1) keys += QStringLiteral(" and a.Color= b.Color and a.SizeEx=b.SizeEx");
        if (showPiHao == 1) keys += QStringLiteral(" and a.PiHao=b.PiHao ");

        // One side's figures onto the rows that have them, then the rows that have none yet.
        auto merge = [&](const QString& side, const QString& mine, const QString& other) {
            const QStringList cols{QStringLiteral("BQAmount") + mine, QStringLiteral("BQSumPrice") + mine,
                                   QStringLiteral("BQCusVal") + mine + u'1', QStringLiteral("BQCusVal") + mine + u'2',
                                   QStringLiteral("BQCusVal") + mine + u'3'};
            QStringList sets;
            for (const QString& c : cols)
                sets << (db.DBType == 1 ? QString() : QStringLiteral("a.")) + c + QStringLiteral("=b.") + c;
            if (db.DBType == 1)
                run.Exec(QStringLiteral("update ") + t1 + QStringLiteral(" set ") + sets.join(u',') + QStringLiteral(" From ") +
                         t1 + QStringLiteral(" a ,") + side + QStringLiteral(" b") + keys);
            else
                run.Exec(QStringLiteral("update ") + t1 + QStringLiteral(" a ,") + side + QStringLiteral(" b set ") +
                         sets.join(u',') + u' ' + keys);
            run.Exec(QStringLiteral("insert into ") + t1 + u'(' + g + u',' + cols.join(u',') + u',' +
                     QStringLiteral("BQAmount") + other + QStringLiteral(",BQSumPrice") + other + QStringLiteral(",BQCusVal") +
                     other + QStringLiteral("1,BQCusVal") + other + QStringLiteral("2,BQCusVal") + other +
                     QStringLiteral("3, QCAmount,QCSumPrice,QCCusVal1,QCCusVal2,QCCusVal3) ") +
                     QStringLiteral(" select ") + g + u',' + cols.join(u',') +
                     QStringLiteral(", 0,0,0,0,0, 0,0,0,0,0 from ") + side +
                     QStringLiteral(" b where not exists (select * from ") + t1 + QStringLiteral(" a") + keys +
                     QStringLiteral(" )"));
        };
        merge(t2, QStringLiteral("In"), QStringLiteral("Out"));
        merge(t3, QStringLiteral("Out"), QStringLiteral("In"));

        run.Exec(QStringLiteral("Update ") + t1 +
                 QStringLiteral(" Set BQAmount=BQAmountIn-BQAmountOut,BQSumPrice=BQSumPriceIn-BQSumPriceOut "
                                " ,BQCusVal1=BQCusValIn1-BQCusValOut1,BQCusVal2=BQCusValIn2-BQCusValOut2,"
                                "BQCusVal3=BQCusValIn3-BQCusValOut3 "));
        run.Exec(QStringLiteral("Update ") + t1 +
                 QStringLiteral(" Set QMAmount=QCAmount+BQAmount,QMSumPrice=QCSumPrice+BQSumPrice "
                                " ,QMCusVal1=QCCusVal1+BQCusVal1,QMCusVal2=QCCusVal2+BQCusVal2,QMCusVal3=QCCusVal3+BQCusVal3 "));
        if (hideZeroClosing == 1) run.Exec(QStringLiteral("Delete From ") + t1 + QStringLiteral(" Where QMAmount=0"));

        QString final;
        if (unitMerge == 1) {
            stockMergeUnits(run, t1);
            final = QStringLiteral("Select ") + g + u',' + kStockSumColumns + QStringLiteral(" From ") + t1 +
                    QStringLiteral("  Group By  ") + g + QStringLiteral(" Order By ") + g;
        } else if (groupMode == 1) {
            final = QStringLiteral("SELECT A.*,C.CostPrice,C.SalePrice, C.GroupName, C.GroupID FROM ") + t1 +
                    QStringLiteral(" AS A LEFT JOIN v_Pub_CJB AS C ON A.CLCode = C.Code"
                                   " Order By C.GroupID,CLCode,CLName,A.Unit");
        } else if (groupMode == 2) {
            final = QStringLiteral("Select C.GroupName, C.GroupID,") + kStockSumColumns + QStringLiteral(" From ") + t1 +
                    QStringLiteral(" AS A LEFT JOIN v_Pub_CJB AS C ON A.CLCode = C.Code"
                                   " Group By C.GroupName, C.GroupID  Order By C.GroupID");
        } else {
            final = QStringLiteral("Select *  From ") + t1 + QStringLiteral("  Order By  ") + g;
        }
        rs = run.Open(final);
        if (grid) {
            if (rs) LoadGridByRsSum(grid, rs.get(), showSubtotals != 0, showTotal != 0, true, 0, 0, 0);
            else grid->SetRows(grid->FixedRows());
        }
    });
}

void AnlyCKKCByMonth(RecordsetPtr& rs, GridModel* grid, const QString& yearText, QString groupList) {
    long year = 0;
    if (!RptYear(yearText, year)) {
        // Nothing runs; the grid does not go on showing another analysis's rows.
        if (grid) grid->SetRows(grid->FixedRows());
        rs.reset();
        return;
    }
    RptRun run(QStringLiteral("AnlyCKKCByMonth"), QStringLiteral("正在进行商品计算分析"), {3265});
    if (!run.ok()) return;
    if (grid) grid->SetRows(grid->FixedRows());
    const QStringList fields = RptGroupFields(groupList);
    auto monthSql = [&](int m) {
        return QStringLiteral("SELECT ") + groupList +
               QStringLiteral(", sum(Amount*IOType) AS SumAmount, sum(SumP*IOType) AS SumPrice  From v_cjkc where "
                              "Month(BillDate) <= ") +
               QString::number(m) + QStringLiteral(" And Year(BillDate)= ") + QString::number(year) +
               QStringLiteral(" GROUP BY ") + groupList + QStringLiteral(" Order By CLCode");
    };
    run.Trap([&] {
        // One grid row per goods row of the grouping list (not per code): each unit, model, colour and batch
        // keeps its own figures.
        QHash<QString, int> rows;
        for (int m = 1; m <= 12; ++m) {
            RecordsetPtr month = run.Open(monthSql(m));
            if (!month) Err::Raise(-1, run.db()->ErrText());
            if (!grid) continue;
            const int amountCol = grid->ColIndex(QStringLiteral("Amount") + QString::number(m));
            const int sumCol = grid->ColIndex(QStringLiteral("Sum") + QString::number(m));
            std::vector<std::pair<int, int>> described; // field index, grid column
            for (int i = 0; i < month->FieldCount(); ++i) {
                const int col = grid->ColIndex(month->Field(i).Name);
                if (col >= 0 && fields.contains(month->Field(i).Name, Qt::CaseInsensitive)) described.push_back({i, col});
            }
            QList<int> keyFields;
            for (const QString& name : fields) keyFields << month->FieldIndex(name);
            const int amountField = month->FieldIndex(QStringLiteral("SumAmount"));
            const int sumField = month->FieldIndex(QStringLiteral("SumPrice"));
            for (; !month->Eof(); month->MoveNext()) {
                QString key;
                for (int k : keyFields) key += (k >= 0 ? month->FieldText(k).toCaseFolded() : QString()) + QChar(0x1f);
                auto it = rows.constFind(key);
                int row;
                if (it == rows.constEnd()) {
                    row = grid->AddItem();
                    rows.insert(key, row);
                    for (const auto& [field, col] : described) grid->SetTextMatrix(row, col, month->FieldText(field));
                    grid->SetRowData(row, 0);
                } else {
                    row = *it;
                }
                auto put = [&](int col, int field) {
                    if (col < 0 || field < 0) return;
                    const Recordset::Number n = month->FieldNumber(field);
                    if (n.kind == Recordset::Number::Whole) grid->SetTextMatrixWhole(row, col, n.whole);
                    else if (n.kind == Recordset::Number::Real) grid->SetTextMatrixNumber(row, col, n.real);
                    else grid->SetTextMatrix(row, col, month->FieldText(field));
                };
                put(amountCol, amountField);
                put(sumCol, sumField);
            }
        }
        rs = run.Open(monthSql(12));
        if (grid) GridAddSumRow(grid, rs.get(), false);
    });
}
