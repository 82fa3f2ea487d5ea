/*
 * Condenses purchase and sales lines into one row per goods group, or per month, and shows the
 * result in a grid and a recordset. The month spread and the price range each come from a single
 * query. The stock and period comparisons gather grouped sums into IORows, write them to the
 * user's work table, derive further columns there by updates and read the table back; the yearly
 * gain does the same from an array of months. ioOpen and ioExec turn a refused statement into a
 * raised error, so later steps never work on missing data.
 */
#include "reports/mdlRpt_IO.h"

#include <QComboBox>
#include <QHash>

#include <cmath>
#include <vector>

#include "app/AppGlobals.h"
#include "app/SystemSetup.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/mdlRpt_Frame.h"
#include "services/mdlSystem.h"
#include "util/Err.h"

namespace {

const QString kIOProgress = QStringLiteral("正在进行商品计算分析");

// A sign other than 1 means sales, here and in the factor the builders derive from sign; the two
// tests have to agree.
QString ioView(long sign) { return sign == 1 ? QStringLiteral("v_cjStock") : QStringLiteral("v_cjSale"); }

// A sum read as a number; an empty sum (no value on any line of the group) counts as 0.
double ioNumber(const Recordset& rs, int field) {
    if (field < 0) return 0;
    const Recordset::Number n = rs.FieldNumber(field);
    if (n.kind == Recordset::Number::Whole) return double(n.whole);
    if (n.kind == Recordset::Number::Real) return n.real;
    // Neither a whole nor a real number, as with the null sum of a group without values.
    return 0;
}

// The grouping columns as select list and group list, a missing value taken as an empty text: one goods
// row stays one row whether its colour (say) is null or empty.
struct IOGroup {
    QStringList fields;
    QString select, group;
    // For Color the select list gets "Coalesce(Color,'') AS Color" and the group list
    // "Coalesce(Color,'')". The result column keeps its plain name, so IORows and the grid find it
    // by that name. alias is put directly before the column and has to bring its own dot.
    explicit IOGroup(const QString& groupList, const QString& alias = QString()) : fields(RptGroupFields(groupList)) {
        QStringList sel, grp;
        for (const QString& c : fields) {
            sel << QStringLiteral("Coalesce(") + alias + c + QStringLiteral(",'') AS ") + c;
            grp << QStringLiteral("Coalesce(") + alias + c + QStringLiteral(",'')");
        }
        select = sel.join(u',');
        group = grp.join(u',');
    }
};

// One goods row of a grouped query and the figures the analysis gathers for it.
struct IORow {
    // In the order of the grouping fields, which ioWrite relies on when it binds them.
    QVariantList keys;
    // Used in pairs, quantity and value: 0 and 1 for the first query, 2 and 3 for the second.
    // Figures a query has no row for stay 0.
    double fig[4] = {0, 0, 0, 0};
    int tag = -1; // the grid row shown for it
};

// Goods rows in the order they first occur, found by all their grouping values (case as the database
// compares texts).
class IORows {
public:
    explicit IORows(const QStringList& fields) : fields_(fields) {}
    // Finds the goods row of the current record or appends one. The reference points into a vector
    // and is good only until the next call, since an append may move the rows.
    IORow& at(const Recordset& rs) {
        QString key;
        QVariantList keys;
        for (const QString& f : fields_) {
            const int i = rs.FieldIndex(f);
            const QString text = i >= 0 ? rs.FieldText(i) : QString();
            // The separator keeps neighbouring values apart: "AB" with "C" and "A" with "BC" would
            // otherwise give the same key. Folding affects the key only; keys holds the spelling
            // met first.
            key += text.toCaseFolded() + QChar(0x1f);
            keys << text;
        }
        auto it = index_.constFind(key);
        if (it != index_.constEnd()) return rows_[size_t(*it)];
        index_.insert(key, int(rows_.size()));
        rows_.push_back(IORow{keys, {0, 0, 0, 0}, -1});
        return rows_.back();
    }
    const std::vector<IORow>& rows() const { return rows_; }

private:
    QStringList fields_;
    // Holds positions in rows_, not pointers, so it stays right when the vector grows.
    QHash<QString, int> index_;
    std::vector<IORow> rows_;
};

// Opens a statement or raises its failure (the run has logged it).
RecordsetPtr ioOpen(RptRun& run, const QString& sql) {
    RecordsetPtr rs = run.Open(sql);
    // Callers use the recordset without testing it, so a null one must not get past here.
    if (!rs) Err::Raise(-1, run.db()->ErrText());
    return rs;
}

// RptRun by itself goes on after a refused statement. Raising stops the analysis instead, and
// inside ioInTransaction it also causes the rollback.
void ioExec(RptRun& run, const QString& sql, const QVariantList& params = {}) {
    if (!(params.isEmpty() ? run.Exec(sql) : run.ExecParams(sql, params))) Err::Raise(-1, run.db()->ErrText());
}

// Reads a grouped query into rows, its two sums into figures first and first + 1.
void ioGather(RptRun& run, const QString& sql, IORows& rows, int first, bool absolute = false) {
    RecordsetPtr rs = ioOpen(run, sql);
    const int a = rs->FieldIndex(QStringLiteral("SumA"));
    const int b = rs->FieldIndex(QStringLiteral("SumB"));
    for (; !rs->Eof(); rs->MoveNext()) {
        IORow& row = rows.at(*rs);
        const double x = ioNumber(*rs, a), y = ioNumber(*rs, b);
        // The absolute value is taken of the group's sum, not of its lines: sales of -5 and a
        // return of +2 give -3 and count as 3.
        row.fig[first] += absolute ? std::fabs(x) : x;
        row.fig[first + 1] += absolute ? std::fabs(y) : y;
    }
}

// Runs body inside one transaction, taken back when it raises.
template <class F>
void ioInTransaction(clsDbAdo& db, F&& body) {
    db.BeginTrans();
    try {
        body();
    } catch (...) {
        // The error is passed on after the rollback, so the caller's remaining steps are skipped
        // too.
        db.RollbackTrans();
        throw;
    }
    db.CommitTrans();
}

// Writes the gathered rows into a work table, all in one transaction: the grouping columns and four figure
// columns, bound.
void ioWrite(RptRun& run, const QString& table, const QStringList& fields, const QStringList& figCols,
             const IORows& rows) {
    QStringList marks;
    for (int i = 0; i < fields.size() + figCols.size(); ++i) marks << QStringLiteral("?");
    const QString sql = QStringLiteral("Insert Into ") + table + u'(' + fields.join(u',') + u',' + figCols.join(u',') +
                        QStringLiteral(") Values (") + marks.join(u',') + u')';
    ioInTransaction(*run.db(), [&] {
        for (const IORow& row : rows.rows()) {
            // Keys first, then figures, the order of the column list in the statement.
            QVariantList params = row.keys;
            for (int i = 0; i < figCols.size(); ++i) params << row.fig[i];
            ioExec(run, sql, params);
        }
    });
}

} // namespace

void AnlyIOAmountByMonth(long sign, RecordsetPtr& rs, GridModel* grid, const QString& yearText, QString groupList) {
    long year = 0;
    if (!RptYear(yearText, year)) {
        // A refused year empties the grid and the recordset, so no figures of an earlier year stay
        // on show.
        if (grid) grid->SetRows(grid->FixedRows());
        rs.reset();
        return;
    }
    RptRun run(QStringLiteral("AnlyIOAmountByMonth"), kIOProgress, {3265});
    if (!run.ok()) return;
    const IOGroup g(groupList);
    // CodeEx is fetched only when the grid has a column for it and it is not grouped by already.
    // Max then picks one code per goods row and month without splitting the group.
    const bool codeEx = grid && grid->ColIndex(QStringLiteral("CodeEx")) >= 0 &&
                        !g.fields.contains(QStringLiteral("CodeEx"), Qt::CaseInsensitive);
    // Lines of the opposite IOType are subtracted: for sales, 5 pieces with IOType -1 and 2 with
    // IOType 1 give 5 - 2 = 3.
    const QString s = QString::number(sign == 1 ? 1 : -1);
    const QString sql = QStringLiteral("SELECT ") + g.select + (codeEx ? QStringLiteral(",Max(CodeEx) AS CodeEx") : QString()) +
                        QStringLiteral(", Month(BillDate) AS MonthNo, sum(") + s + QStringLiteral("*Amount*IOType) AS SumAmount, sum(") +
                        s + QStringLiteral("*SumP*IOType) AS SumPrice From ") + ioView(sign) +
                        QStringLiteral(" Where Year(BillDate)= ") + QString::number(year) + QStringLiteral(" GROUP BY ") +
                        g.group + QStringLiteral(", Month(BillDate) Order By ") + g.group + QStringLiteral(", Month(BillDate)");
    if (grid) grid->SetRows(grid->FixedRows());
    run.Trap([&] {
        RecordsetPtr month = ioOpen(run, sql);
        if (grid) {
            QStringList described = g.fields;
            if (codeEx) described << QStringLiteral("CodeEx");
            // Columns are looked up once before the loop; those the grid lacks are left out.
            std::vector<std::pair<int, int>> cells; // field, column
            for (const QString& f : described) {
                const int col = grid->ColIndex(f);
                if (col >= 0) cells.push_back({month->FieldIndex(f), col});
            }
            const int mField = month->FieldIndex(QStringLiteral("MonthNo"));
            const int aField = month->FieldIndex(QStringLiteral("SumAmount"));
            const int pField = month->FieldIndex(QStringLiteral("SumPrice"));
            const int amountCol = grid->ColIndex(QStringLiteral("Amount"));
            const int totalCol = grid->ColIndex(QStringLiteral("TotalPrice"));
            IORows rows(g.fields);
            for (; !month->Eof(); month->MoveNext()) {
                IORow& r = rows.at(*month);
                int row = r.tag;
                // The query gives one record per goods row and month. The first one creates the
                // grid row and fills in its descriptions, so CodeEx is that of the earliest month;
                // later months find the row by its tag.
                if (row < 0) {
                    row = r.tag = grid->AddItem();
                    for (const auto& [field, col] : cells) grid->SetTextMatrix(row, col, month->FieldText(field));
                }
                const int m = int(ioNumber(*month, mField));
                const double amount = ioNumber(*month, aField), price = ioNumber(*month, pField);
                r.fig[0] += amount;
                r.fig[1] += price;
                // The month number completes the column name, so March goes to Amount3 and Sum3. A
                // month the grid has no column for still counts in the totals.
                const int ac = grid->ColIndex(QStringLiteral("Amount") + QString::number(m));
                const int sc = grid->ColIndex(QStringLiteral("Sum") + QString::number(m));
                if (ac >= 0) grid->SetTextMatrixNumber(row, ac, amount);
                if (sc >= 0) grid->SetTextMatrixNumber(row, sc, price);
                // Rewritten with each month as a running total: 5 in January and 3 in March show
                // 5, then 8.
                if (amountCol >= 0) grid->SetTextMatrixNumber(row, amountCol, r.fig[0]);
                if (totalCol >= 0) grid->SetTextMatrixNumber(row, totalCol, r.fig[1]);
            }
            if (grid->Rows() > grid->FixedRows()) GridAddSumRowEx(grid, false, true);
        }
        // The loop leaves the recordset at its end, so it is rewound before it is handed out. rs
        // is set last and keeps its former value when the query fails.
        month->MoveFirst();
        rs = month;
    });
}

void AnlyIOPrice(long sign, RecordsetPtr& rs, GridModel* grid, const QString& startDate, const QString& endDate,
                 QString groupList) {
    RptRun run(QStringLiteral("AnlyIOPrice"), kIOProgress, {3265});
    if (!run.ok()) return;
    clsDbAdo& db = *run.db();
    const IOGroup g(groupList);
    const QString sg = QString::number(sign == 1 ? 1 : -1);
    // Only lines of the one IOType count, so returns do not enter the price range.
    const QString where = QStringLiteral(" Where IOType =") + sg + QStringLiteral(" And BillDate>= ") + RptDate(db, startDate) +
                          QStringLiteral(" And BillDate<=") + RptDate(db, endDate) + u' ';
    // One read of the lines, nothing written: per goods row its price range, and the partners of the
    // earliest line at each extreme price (one per goods row, however many lines tie at that price).
    // Lines without a price never count as an extreme.
    const QString part = QStringLiteral(" Over (Partition By ") + g.group;
    // Puts lines without a price last in both orders. Sorted by price alone, a null could come
    // first and its partner would pass for the one at the lowest price.
    const QString noPrice = QStringLiteral("Case When Price Is Null Then 1 Else 0 End");
    // BillDate and then ID settle ties. With prices null, 5, 8 and 8, the earlier line at 8 comes
    // first here, and the line at 5 comes first in atMin.
    const QString atMax = part + QStringLiteral(" Order By ") + noPrice + QStringLiteral(", Price Desc, BillDate, ID)");
    const QString atMin = part + QStringLiteral(" Order By ") + noPrice + QStringLiteral(", Price, BillDate, ID)");
    auto partner = [&](const char* column, const QString& at, const char* as) {
        return QStringLiteral(", First_Value(") + QLatin1String(column) + u')' + at + QStringLiteral(" AS ") + QLatin1String(as);
    };
    // When no line of a goods row has a price, the first line in the order is an unpriced one. Its
    // partner is blanked, because there is no extreme price it belongs to.
    auto ifPriced = [](const char* extreme, const char* as) {
        return QStringLiteral(", Case When ") + QLatin1String(extreme) + QStringLiteral(" Is Null Then Null Else ") +
               QLatin1String(as) + QStringLiteral(" End AS ") + QLatin1String(as);
    };
    // part leaves its bracket open: the plain aggregates close it at once, while atMax and atMin
    // add their order first. The window values are the same on each line of a goods row, so the
    // outer query can keep just the one numbered 1.
    const QString lines = QStringLiteral("Select ") + g.select + QStringLiteral(", IOType, Max(Price)") + part +
                          QStringLiteral(") AS maxprice, Min(Price)") + part + QStringLiteral(") AS minprice, Avg(Price)") + part +
                          QStringLiteral(") AS avgprice") + partner("Vender", atMax, "MaxVender") +
                          partner("Customer", atMax, "MaxCustomer") + partner("Vender", atMin, "MinVender") +
                          partner("Customer", atMin, "MinCustomer") + QStringLiteral(", Row_Number()") + atMax +
                          QStringLiteral(" AS lanxu_n From ") + ioView(sign) + where;
    const QString sql = QStringLiteral("Select ") + g.fields.join(u',') + QStringLiteral(", IOType, maxprice, minprice, avgprice") +
                        ifPriced("maxprice", "MaxVender") + ifPriced("maxprice", "MaxCustomer") +
                        ifPriced("minprice", "MinVender") + ifPriced("minprice", "MinCustomer") + QStringLiteral(" From (") +
                        lines + QStringLiteral(") L Where lanxu_n=1 Order By ") + g.fields.join(u',');
    run.Trap([&] {
        rs = ioOpen(run, sql);
        if (grid) {
            if (rs->Eof()) grid->SetRows(grid->FixedRows());
            else LoadGridByRs(grid, rs.get(), true);
        }
    });
}

// Sets purchases (the QC columns) against sales (the QM columns) per goods row. There is no Trap
// here, so a raised failure leaves the function and reaches the caller.
void AnlyIOStockByPeriod(RecordsetPtr& rs, GridModel* grid, const QString& startDate, const QString& endDate,
                         const QString& filter, long showSizeColor, long showTotal, QString groupList) {
    (void)showSizeColor; // the grouping list carries colour and size when they are asked for
    RptRun run(QStringLiteral("AnlyIOStockByPeriod"), QStringLiteral("正在进行商品购销分析"));
    if (!run.ok()) return;
    clsDbAdo& db = *run.db();
    const QString t = MakeUserTable(QStringLiteral("Anly_CKCJB"), false, QString());
    // The closing Select reads the whole table without a condition, so rows of an earlier run must
    // be gone before the fill.
    DBAdoDelTable(&db, t);
    const IOGroup g(groupList);
    const QString where = QStringLiteral(" Where BillDate >= ") + RptDate(db, startDate) + QStringLiteral("  And BillDate <= ") +
                          RptDate(db, endDate) + u' ' + RptFilterAnd(filter);
    // Both queries gather into the same rows, so goods that were only bought or only sold get a
    // row too, with 0 on the other side.
    IORows rows(g.fields);
    ioGather(run, QStringLiteral("SELECT ") + g.select +
                      QStringLiteral(", Sum(Amount*IOType) AS SumA, sum(Amount*CostPrice*IOType) AS SumB From v_cjStock") +
                      where + QStringLiteral(" GROUP BY ") + g.group,
             rows, 0);
    // Sold quantities and values count as such whichever sign their lines give them.
    ioGather(run, QStringLiteral("SELECT ") + g.select +
                      QStringLiteral(", sum(Amount*IOType) AS SumA, sum(Amount*Price*IOType) AS SumB From v_cjSale") + where +
                      QStringLiteral(" GROUP BY ") + g.group,
             rows, 2, true);
    ioWrite(run, t, g.fields,
            {QStringLiteral("QCAmount"), QStringLiteral("QCSumPrice"), QStringLiteral("QMAmount"), QStringLiteral("QMSumPrice")},
            rows);
    // Purchases of 10 for 50 and sales of 8 for 80 give BQAmount -2 and BQSumPrice 30. The next
    // statement reads BQSumPrice, so this one has to run first.
    ioExec(run, QStringLiteral("Update ") + t + QStringLiteral(" Set BQAmount=QMAmount-QCAmount,BQSumPrice=QMSumPrice-QCSumPrice"));
    // The condition guards both divisors at once; the row above gets 30/80 and 8/10. A row with
    // either divisor at 0 is not touched.
    ioExec(run, QStringLiteral("Update ") + t +
                    QStringLiteral(" Set BQCusVal2 =BQSumPrice/QMSumPrice ,BQCusVal1= QMAmount/QCAmount  Where QCAmount<>0 And QMSumPrice<>0 "));
    rs = ioOpen(run, QStringLiteral("Select * From ") + t + QStringLiteral(" Order By ") + g.fields.join(u','));
    if (grid) {
        if (rs->Eof()) grid->SetRows(grid->FixedRows());
        else LoadGridByRsSum(grid, rs.get(), false, showTotal != 0, true);
    }
}

void AnlyIOAmountByPeriod(long sign, QComboBox* periodCombo, RecordsetPtr& rs, GridModel* grid,
                          const QString& yearText, QString groupList) {
    if (!periodCombo || periodCombo->currentIndex() < 0) {
        MsgBox(QStringLiteral("请选择时期"), vbExclamation);
        if (periodCombo) periodCombo->setFocus();
        return;
    }
    const QString item = periodCombo->currentText();
    // The number of the period is the item's data; its text only tells which kind of period it is.
    const int n = periodCombo->currentData().toInt();
    // First months of the previous, the chosen and the following period; 13 stands for January of next year.
    int pre = 0, cur = 0, next = 0;
    if (item.contains(QStringLiteral("季度"))) {
        // The first quarter has no quarter before it in the same year, so nothing runs and the
        // grid and rs stay as they are. Months are treated alike below.
        if (n < 2 || n > 4) return;
        // Quarter 2 gives 1, 4 and 7. Quarter 4 gives 7, 10 and 13, the last being the January
        // after it.
        pre = 3 * (n - 2) + 1, cur = pre + 3, next = cur + 3;
    } else if (item.contains(QStringLiteral("月"))) {
        if (n < 2 || n > 12) return;
        pre = n - 1, cur = n, next = n + 1;
    } else if (item.contains(QStringLiteral("年"))) {
        pre = 1, cur = 6, next = 13;
    } else {
        return;
    }
    long year = 0;
    // Here a refused year leaves the grid and rs untouched.
    if (!RptYear(yearText, year)) return;
    RptRun run(QStringLiteral("AnlyIOAmountByPeriod"), kIOProgress, {3265});
    if (!run.ok()) return;
    clsDbAdo& db = *run.db();
    auto first = [&](int m) {
        return RptDate(db, m > 12 ? QStringLiteral("%1-01-01").arg(year + 1, 4, 10, QChar(u'0'))
                                  : QStringLiteral("%1-%2-01").arg(year, 4, 10, QChar(u'0')).arg(m, 2, 10, QChar(u'0')));
    };
    const IOGroup g(groupList);
    const QString s = QString::number(sign == 1 ? 1 : -1);
    // The range takes in its first day and stops before the first day of the next period, so lines
    // with a time on the last day still count and no line falls into both periods. Quarter 2 of
    // 2023 runs from 2023-04-01 to before 2023-07-01, and the quarter before it ends where that
    // begins.
    auto sums = [&](int from, int to) {
        return QStringLiteral("SELECT ") + g.select + QStringLiteral(", sum(") + s + QStringLiteral("*Amount*IOType) AS SumA, sum(") +
               s + QStringLiteral("*SumP*IOType) AS SumB From ") + ioView(sign) + QStringLiteral(" Where BillDate >= ") +
               first(from) + QStringLiteral(" And BillDate < ") + first(to) + QStringLiteral(" GROUP BY ") + g.group;
    };
    run.Trap([&] {
        const QString t = MakeUserTable(QStringLiteral("Anly_IOAmountByPeriod"), false, QString());
        DBAdoDelTable(&db, t);
        // Shared by both periods, so goods sold or bought in only one of them are listed with 0
        // for the other.
        IORows rows(g.fields);
        ioGather(run, sums(pre, cur), rows, 0);
        ioGather(run, sums(cur, next), rows, 2);
        ioWrite(run, t, g.fields,
                {QStringLiteral("PreAmount"), QStringLiteral("PreSumPrice"), QStringLiteral("SumAmount"), QStringLiteral("SumPrice")},
                rows);
        // Common start of the three updates; each repeats the differences, so they are set
        // whichever condition a row meets.
        const QString inc = QStringLiteral("Update ") + t + QStringLiteral(" Set IncAmount=SumAmount-PreAmount,IncSumPrice=SumPrice-PreSumPrice");
        // From 40 to 50 the increase is 10 and the percentage 100*10/40 = 25. Rows with a 0 in the
        // earlier period are kept out because it is the divisor.
        ioExec(run, inc + QStringLiteral(",PerAmount=100*(SumAmount-PreAmount)/PreAmount,PerSumPrice=100*(SumPrice-PreSumPrice)/PreSumPrice"
                                         " Where PreAmount<>0 And PreSumPrice<>0"));
        // Growth from nothing has no ratio and is shown as 100 percent; the next statement does
        // the same for the value.
        ioExec(run, inc + QStringLiteral(",PerAmount=100 Where PreAmount=0 "));
        ioExec(run, inc + QStringLiteral(",PerSumPrice=100 Where PreSumPrice=0"));
        rs = ioOpen(run, QStringLiteral("Select * From ") + t + QStringLiteral(" Order By ") + g.fields.join(u','));
        if (grid) LoadGridByRsSum(grid, rs.get(), false, true, true);
    });
}

void AnlySalesByMonthInYear(long sign, RecordsetPtr& rs, GridModel* grid, const QString& yearText) {
    (void)sign; // the sales in every case
    long year = 0;
    if (!RptYear(yearText, year)) {
        if (grid) grid->SetRows(grid->FixedRows());
        rs.reset();
        return;
    }
    RptRun run(QStringLiteral("AnlySalesByMonthInYear"), kIOProgress, {3265});
    if (!run.ok()) return;
    clsDbAdo& db = *run.db();
    run.Trap([&] {
        const QString t = MakeUserTable(QStringLiteral("Anly_SaleInYear"), false, QString());
        DBAdoDelTable(&db, t);
        // Per month: deal value, quantity, cost, tax, net value.
        double m[13][5] = {};
        // The sums are read by position below, so their order here must match the figures of m.
        RecordsetPtr sums = ioOpen(
            run, QStringLiteral("SELECT Month(BillDate) AS MonthNo,Sum(-1*Amount*IOType*CJPrice) AS SumCJPrice, Sum(AmountReal) AS SumAmount,"
                                " Sum(-1*Amount*IOType*CostPrice) AS SumCostPrice, Sum(SumCessReal) AS SumCessP, Sum(SumPReal) AS SumPrice"
                                " From v_cjSale Where Year(BillDate)= ") +
                     QString::number(year) + QStringLiteral(" GROUP BY Month(BillDate)"));
        for (; !sums->Eof(); sums->MoveNext()) {
            const int month = int(ioNumber(*sums, 0));
            // Keeps the index inside the array; row 0 of m is not used.
            if (month < 1 || month > 12) continue;
            for (int i = 0; i < 5; ++i) m[month][i] = ioNumber(*sums, i + 1);
        }
        ioInTransaction(db, [&] {
            double before = 0;
            // Months without sales get a row of zeros, so the year has twelve rows.
            for (int month = 1; month <= 12; ++month) {
                // Net value less cost.
                const double gain = m[month][4] - m[month][2];
                // January has no month before it; a change against a gain of 0 has no percentage.
                const double inc = month > 1 ? gain - before : 0;
                // A gain of 200 in January and 250 in February gives February an increase of 50
                // and 25 percent.
                const double per = month > 1 && before != 0 ? inc * 100 / before : 0;
                ioExec(run,
                       QStringLiteral("Insert Into ") + t +
                           QStringLiteral(" (Month, SumCJPrice, SumAmount, SumCostPrice, SumCessP, SumPrice, SumGain, IncSumGain,"
                                          " PerSumGain) Values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {month, m[month][0], m[month][1], m[month][2], m[month][3], m[month][4], gain, inc, per});
                // Moved on only after the row is written, since inc and per need the gain of the
                // month before.
                before = gain;
            }
        });
        rs = ioOpen(run, QStringLiteral("Select * From ") + t + QStringLiteral(" Order By Month"));
        if (grid) LoadGridByRs(grid, rs.get(), true);
    });
}
