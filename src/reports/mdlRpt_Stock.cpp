#include "reports/mdlRpt_Stock.h"

#include <QHash>

#include <algorithm>
#include <vector>

#include "app/AppGlobals.h"
#include "app/SystemSetup.h"
#include "grid/mdlGridEx.h"
#include "platform/db/CacheScope.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/mdlRpt_Frame.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "util/vb.h"

namespace {

const QString kStockTable = QStringLiteral("Anly_CKCJB");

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
               const QString& filter, QString groupList, long showSubtotals, long showTotal, long /*showSizeColor*/,
               long unitMerge, long groupMode, long hideZeroClosing, long /*showPiHao*/) {
    // Colour, size and batch reach the rows through groupList: one grouped pass needs no keys of its own.
    RptRun run(QStringLiteral("AnlyCKCJB"), QStringLiteral("正在进行商品库存统计"), {457, 3265},
               QStringLiteral("可能有数据字段溢出"));
    if (!run.ok()) return;
    clsDbAdo& db = *run.db();
    const CacheScope cache(db, QStringLiteral("temp"), kRptTempCacheKiB);
    run.Trap([&] {
        // The work tables, the connection's own: the one the other stock analyses use and the result.
        const QString t0 = MakeUserTable(kStockTable, false, QString());
        const QString t1 = MakeUserTable(kStockTable, true, QStringLiteral("1"));
        rs = run.Open(QStringLiteral("Select * From ") + t0);

        const QString f = RptFilterAnd(filter);
        const QString g = byWarehouse ? QStringLiteral("CKName,") + groupList : groupList;
        const QString x = byWarehouse ? QString() : QStringLiteral(" And OrderType<>57");
        // Key columns without a value are kept as empty texts, one row with the goods row's others (each
        // engine groups and sorts a null its own way).
        QStringList sel, grp;
        for (const QString& c : RptGroupFields(g)) {
            sel << QStringLiteral("Coalesce(") + c + QStringLiteral(",'') AS ") + c;
            grp << QStringLiteral("Coalesce(") + c + QStringLiteral(",'')");
        }
        const QString start = RptDate(db, startDate);
        const QString end = RptDate(db, endDate);

        // One pass over the lines up to the end date sums every group's opening (the lines before the start),
        // receipts and issues of the period at once: the earlier years are read once, and no side is merged
        // into another afterwards. Receipts are lines in but types 42 and 52, and every line of type 33;
        // issues the rest, turned positive.
        const QString opening = QStringLiteral("BillDate < ") + start;
        const QString in = QStringLiteral("BillDate >= ") + start +
                           QStringLiteral(" And ((IOType=1 And OrderType<>42 And OrderType<>52) Or OrderType=33)");
        const QString out = QStringLiteral("BillDate >= ") + start +
                            QStringLiteral(" And ((IOType=-1 And OrderType<>33) Or OrderType=42 Or OrderType=52)");
        const struct {
            const char* sum;
            const char* expr;
        } figures[] = {{"Amount", "Amount*IOType"},  {"SumPrice", "Amount*CostPrice*IOType"}, {"CusVal1", "CusVal1*Amount*IOType"},
                       {"CusVal2", "CusVal2*Amount*IOType"}, {"CusVal3", "CusVal3*Amount*IOType"}};
        QStringList inner, columns, outer;
        for (const auto& fig : figures) {
            const QString name = QLatin1String(fig.sum), expr = QLatin1String(fig.expr);
            // The user values carry their number after the side: QCCusVal1, BQCusValIn1.
            const bool user = name.startsWith(QLatin1String("CusVal"));
            const QString stem = user ? QStringLiteral("CusVal") : name, digit = user ? name.right(1) : QString();
            const QString qc = QStringLiteral("QC") + stem + digit, bqIn = QStringLiteral("BQ") + stem + QStringLiteral("In") + digit,
                          bqOut = QStringLiteral("BQ") + stem + QStringLiteral("Out") + digit, bq = QStringLiteral("BQ") + stem + digit,
                          qm = QStringLiteral("QM") + stem + digit;
            const auto sumWhen = [&](const QString& cond, const QString& sign, const QString& as) {
                return QStringLiteral("Coalesce(") + sign + QStringLiteral("Sum(Case When ") + cond + QStringLiteral(" Then ") + expr +
                       QStringLiteral(" End),0) AS ") + as;
            };
            inner << sumWhen(opening, QString(), qc) << sumWhen(in, QString(), bqIn) << sumWhen(out, QStringLiteral("-1*"), bqOut);
            columns << qc << bqIn << bqOut << bq << qm;
            outer << qc << bqIn << bqOut << bqIn + u'-' + bqOut << qc + u'+' + bqIn + u'-' + bqOut;
        }
        run.Exec(QStringLiteral("insert into ") + t1 + u'(' + g + u',' + columns.join(u',') + QStringLiteral(") SELECT ") + g + u',' +
                 outer.join(u',') + QStringLiteral(" From (SELECT ") + sel.join(u',') + u',' + inner.join(u',') +
                 QStringLiteral(" From v_cjkc Where BillDate <= ") + end + u' ' + f + x + QStringLiteral(" GROUP BY ") + grp.join(u',') +
                 QStringLiteral(") s"));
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
    const QString from = QStringLiteral(" From v_cjkc where Year(BillDate)= ") + QString::number(year);
    const QString sums = QStringLiteral(", sum(Amount*IOType) AS SumAmount, sum(SumP*IOType) AS SumPrice");
    run.Trap([&] {
        if (grid) {
            // One read of the year by goods row and month, each month's stock the sum of the months up to it. A
            // goods row has figures from the month of its first line on and keeps the place its first month
            // gives it (by code within the month), as it had when each month was read on its own.
            RecordsetPtr months = run.Open(QStringLiteral("SELECT ") + groupList + QStringLiteral(", Month(BillDate) AS MonthNo") + sums +
                                           from + QStringLiteral(" GROUP BY ") + groupList +
                                           QStringLiteral(", Month(BillDate) Order By CLCode, Month(BillDate)"));
            if (!months) Err::Raise(-1, run.db()->ErrText());
            struct MonthRow {
                QStringList texts; // the grouping fields the grid shows
                int first = 13;
                Recordset::Number amount[13], sum[13];
            };
            std::vector<MonthRow> found;
            QHash<QString, size_t> index;
            std::vector<std::pair<int, int>> described; // field index, grid column
            for (int i = 0; i < months->FieldCount(); ++i) {
                const int col = grid->ColIndex(months->Field(i).Name);
                if (col >= 0 && fields.contains(months->Field(i).Name, Qt::CaseInsensitive)) described.push_back({i, col});
            }
            QList<int> keyFields;
            for (const QString& name : fields) keyFields << months->FieldIndex(name);
            const int monthField = months->FieldIndex(QStringLiteral("MonthNo"));
            const int amountField = months->FieldIndex(QStringLiteral("SumAmount"));
            const int sumField = months->FieldIndex(QStringLiteral("SumPrice"));
            for (; !months->Eof(); months->MoveNext()) {
                const int m = int(months->FieldValue(monthField));
                if (m < 1 || m > 12) continue;
                QString key;
                for (int k : keyFields) key += (k >= 0 ? months->FieldText(k).toCaseFolded() : QString()) + QChar(0x1f);
                auto it = index.constFind(key);
                if (it == index.constEnd()) {
                    it = index.insert(key, found.size());
                    found.emplace_back();
                    for (const auto& d : described) found.back().texts << months->FieldText(d.first);
                }
                MonthRow& r = found[*it];
                r.first = std::min(r.first, m);
                if (amountField >= 0) r.amount[m] = months->FieldNumber(amountField);
                if (sumField >= 0) r.sum[m] = months->FieldNumber(sumField);
            }
            std::stable_sort(found.begin(), found.end(), [](const MonthRow& x, const MonthRow& y) { return x.first < y.first; });
            // A running sum: whole while every month's figure is, empty while no month has one.
            struct Running {
                Recordset::Number n;
                void add(const Recordset::Number& x) {
                    if (x.kind == Recordset::Number::None) return;
                    const bool real = n.kind == Recordset::Number::Real || x.kind == Recordset::Number::Real;
                    const double value = (n.kind == Recordset::Number::Whole ? double(n.whole) : n.real) +
                                         (x.kind == Recordset::Number::Whole ? double(x.whole) : x.real);
                    if (real) n.real = value, n.kind = Recordset::Number::Real;
                    else n.whole += x.whole, n.kind = Recordset::Number::Whole;
                }
            };
            auto put = [&](int row, int col, const Recordset::Number& n) {
                if (col < 0) return;
                if (n.kind == Recordset::Number::Whole) grid->SetTextMatrixWhole(row, col, n.whole);
                else if (n.kind == Recordset::Number::Real) grid->SetTextMatrixNumber(row, col, n.real);
                else grid->SetTextMatrix(row, col, QString());
            };
            int amountCol[13], sumCol[13];
            for (int m = 1; m <= 12; ++m) {
                amountCol[m] = grid->ColIndex(QStringLiteral("Amount") + QString::number(m));
                sumCol[m] = grid->ColIndex(QStringLiteral("Sum") + QString::number(m));
            }
            for (const MonthRow& r : found) {
                const int row = grid->AddItem();
                for (size_t i = 0; i < described.size(); ++i) grid->SetTextMatrix(row, described[i].second, r.texts[qsizetype(i)]);
                grid->SetRowData(row, 0);
                Running amount, sum;
                for (int m = 1; m <= 12; ++m) {
                    amount.add(r.amount[m]);
                    sum.add(r.sum[m]);
                    if (m < r.first) continue;
                    put(row, amountCol[m], amount.n);
                    put(row, sumCol[m], sum.n);
                }
            }
        }
        rs = run.Open(QStringLiteral("SELECT ") + groupList + sums + from + QStringLiteral(" GROUP BY ") + groupList +
                      QStringLiteral(" Order By CLCode"));
        if (grid) GridAddSumRow(grid, rs.get(), false);
    });
}
