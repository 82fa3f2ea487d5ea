// The stock summary (analysis 73) over 100 000 movement lines of 2 000 goods rows in an SQLite account set,
// as the report window runs it (work tables, the merging statements, the final query loaded into a grid
// with its total row), against one grouped SELECT over the same view giving the same opening, receipt,
// issue and closing figures with conditional sums, read through the same connection. One timed run each,
// after an untimed run of the summary; prints both times and their ratio, which must stay within three.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

#include "app/AppGlobals.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/mdlRpt_Frame.h"
#include "reports/mdlRpt_Stock.h"
#include "support/BenchSelect.h"
#include "support/BenchTimes.h"

namespace {

// Together with kLinesPerVoucher this gives 100000 / 5 = 20000 vouchers; the division must leave
// no remainder or lines go missing.
constexpr int kLines = 100000;
constexpr int kGoods = 2000;
constexpr int kLinesPerVoucher = 5;
// The period lies inside the year, so vouchers of January to March feed the opening figures and
// those of October to December must stay out of every figure.
const QString kStart = QStringLiteral("2024-04-01");
const QString kEnd = QStringLiteral("2024-09-30");

// 20 000 vouchers of five lines over 2024: mostly receipts (31) and issues (41), with returns on both sides
// (33, 42, 52) and transfers (57).
clsDbAdo& StockDb() {
    // Declared before db, so it is destroyed after it: the connection goes before its folder is
    // removed.
    static QTemporaryDir dir;
    static clsDbAdo db;
    // Both benchmarks call this function; the second call gets the account set already filled.
    if (db.IsOpen()) return db;
    db.DBSource = dir.filePath(QStringLiteral("stock.sys"));
    db.CreateDB();
    QString err;
    if (!ApplySchemaFolder(db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) std::fprintf(stderr, "%s\n", qPrintable(err));
    static const int types[] = {31, 31, 31, 41, 41, 41, 33, 42, 52, 57};
    // One transaction for all 120000 inserts; otherwise SQLite would commit each one by itself.
    db.BeginTrans();
    for (int v = 1; v <= kLines / kLinesPerVoucher; ++v) {
        const int type = types[v % 10];
        // Days run from 1 to 28, which exist in every month. None falls on 30 September, so an end
        // date without a time of day cuts nothing off.
        db.ExecSQLParams(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate) VALUES (?, ?, ?, ?)"),
                         {v, QStringLiteral("V%1").arg(v), type,
                          QStringLiteral("2024-%1-%2 00:00:00").arg(1 + v % 12, 2, 10, QLatin1Char('0')).arg(1 + v % 28, 2, 10, QLatin1Char('0'))});
        for (int k = 0; k < kLinesPerVoucher; ++k) {
            const int id = (v - 1) * kLinesPerVoucher + k + 1;
            // The steps of 401 give the five lines of a voucher different goods: voucher 1 takes
            // 8, 409, 810, 1211 and 1612. As 7 and 2000 share no factor, each goods number gets 50
            // lines in all.
            const int g = 1 + (v * 7 + k * 401) % kGoods;
            // 31 and 52 add stock, 41 and 42 take it out. 57 alternates, out of 分仓 on even k and
            // into 主仓 on odd k. 33 adds, except for its first line, so this type occurs with both
            // signs.
            const int io = type == 31 || type == 52 ? 1 : type == 57 ? (k % 2 ? 1 : -1) : (type == 33 && k == 0 ? -1 : type == 33 ? 1 : -1);
            // Name, unit, model and cost price depend on g alone, so grouping by code, unit, name
            // and model yields one row per goods number.
            db.ExecSQLParams(QStringLiteral("INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, CLName, Unit, XHType, CKName, IOType, "
                                            "Amount, CostPrice, SumP, CusVal1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                             {id, QStringLiteral("V%1").arg(v), QStringLiteral("G%1").arg(g, 4, 10, QLatin1Char('0')),
                              QStringLiteral("商品%1").arg(g), g % 3 ? QStringLiteral("件") : QStringLiteral("箱"),
                              QStringLiteral("型号%1").arg(g % 11), k % 2 ? QStringLiteral("主仓") : QStringLiteral("分仓"), io,
                              1 + id % 9, 2.5 + g % 4, (1 + id % 9) * (2.5 + g % 4)});
        }
    }
    db.CommitTrans();
    return db;
}

const QStringList kKeys{QStringLiteral("CLCode"),      QStringLiteral("CLName"),        QStringLiteral("XHType"),
                        QStringLiteral("Unit"),        QStringLiteral("QCAmount"),      QStringLiteral("QCSumPrice"),
                        QStringLiteral("BQAmountIn"),  QStringLiteral("BQSumPriceIn"),  QStringLiteral("BQAmountOut"),
                        QStringLiteral("BQSumPriceOut"), QStringLiteral("QMAmount"),   QStringLiteral("QMSumPrice")};

void Layout(GridModel& g) { LayoutByKeys(g, kKeys, 4); }

// Each row is weighted by its place, 1 to 7 and over again, so the order counts as well: 10 then
// 20 gives 50, swapped it gives 40. Both results must therefore be sorted alike. Absolute values
// keep figures of opposite sign from cancelling out.
double Check(Recordset* rs, long& rows) {
    double s = 0;
    rows = 0;
    if (!rs) return -1;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++rows)
        for (const char* f : {"QCAmount", "QCSumPrice", "BQAmountIn", "BQAmountOut", "QMAmount", "QMSumPrice"})
            s += std::fabs(rs->Fields(QString::fromLatin1(f)).toDouble()) * (1 + rows % 7);
    return s;
}

// Set by Summary and read by GroupedSelect, so Summary has to run first.
double bySummary = 0;
long summaryRows = 0;

void Summary(benchmark::State& state) {
    clsDbAdo& db = StockDb();
    // The database is a static object, so the shared pointer gets a deleter that does nothing.
    // AnlyCKCJB takes no connection argument; it is supplied through this global.
    gDbData = std::shared_ptr<clsDbAdo>(&db, [](clsDbAdo*) {});
    UserID = 1;
    GridModel grid;
    Layout(grid);
    RecordsetPtr rs;
    const QString groups = RptGroupList(0, 0);
    AnlyCKCJB(false, rs, &grid, kStart, kEnd, QString(), groups, 0, 1, 0, 0, 0, 0, 0);
    // Only the loop is timed; filling the account set, the first run and the check fall outside
    // it.
    for (auto _ : state) AnlyCKCJB(false, rs, &grid, kStart, kEnd, QString(), groups, 0, 1, 0, 0, 0, 0, 0);
    bySummary = Check(rs.get(), summaryRows);
    // The two extra grid rows are the heading and the total.
    if (summaryRows < kGoods / 2 || grid.Rows() != summaryRows + 2) state.SkipWithError("the summary is short");
    gDbData.reset();
}

// One grouped statement: the same figures by conditional sums, sorted as the summary is.
QString GroupedSql() {
    const QString s = u'#' + kStart + u'#', e = u'#' + kEnd + u'#';
    // With transfers left out, each line of the period meets exactly one of the two conditions, so
    // closing equals opening plus receipts less issues. The type outweighs the sign: a 33 line
    // with IOType -1 lowers the receipts, and a 52 line of 4 pieces with IOType 1 counts as an
    // issue of -4.
    const QString in = QStringLiteral("((IOType=1 And OrderType<>42 And OrderType<>52) Or OrderType=33)");
    const QString out = QStringLiteral("((IOType=-1 And OrderType<>33) Or OrderType=42 Or OrderType=52)");
    const QString per = QStringLiteral("BillDate>=") + s + QStringLiteral(" And BillDate<=") + e;
    // Else 0 makes a group without a matching line give 0 instead of Null.
    auto sum = [](const QString& cond, const QString& expr, const QString& as) {
        return QStringLiteral("Sum(Case When ") + cond + QStringLiteral(" Then ") + expr + QStringLiteral(" Else 0 End) As ") + as;
    };
    const QString q = QStringLiteral("Amount*IOType"), v = QStringLiteral("Amount*CostPrice*IOType");
    // Issues are negated because their IOType is -1: 4 pieces issued show as 4. The closing sums
    // need no condition, as the Where clause already ends at the last day. It also drops
    // transfers, whose lines would not cancel out, each being of another goods number. The order
    // matters to the row weights in Check.
    return QStringLiteral("Select CLCode,Unit,CLName,XHType,") +
           sum(QStringLiteral("BillDate<") + s, q, QStringLiteral("QCAmount")) + u',' +
           sum(QStringLiteral("BillDate<") + s, v, QStringLiteral("QCSumPrice")) + u',' +
           sum(per + QStringLiteral(" And ") + in, q, QStringLiteral("BQAmountIn")) + u',' +
           sum(per + QStringLiteral(" And ") + in, v, QStringLiteral("BQSumPriceIn")) + u',' +
           sum(per + QStringLiteral(" And ") + out, QStringLiteral("-") + q, QStringLiteral("BQAmountOut")) + u',' +
           sum(per + QStringLiteral(" And ") + out, QStringLiteral("-") + v, QStringLiteral("BQSumPriceOut")) + u',' +
           QStringLiteral("Sum(") + q + QStringLiteral(") As QMAmount,Sum(") + v + QStringLiteral(") As QMSumPrice") +
           QStringLiteral(" From v_cjkc Where BillDate<=") + e + QStringLiteral(" And OrderType<>57") +
           QStringLiteral(" Group By CLCode,Unit,CLName,XHType Order By CLCode,Unit,CLName,XHType");
}

void GroupedSelect(benchmark::State& state) {
    TimedSelectAgainst(state, StockDb(), GroupedSql(), Check, summaryRows, bySummary);
}

// Benchmarks run in the order they are registered, which puts Summary's figures in place before
// GroupedSelect compares with them.
BENCHMARK(Summary)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(GroupedSelect)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // Both names must match the functions registered above.
    return RunRatioBench(argc, argv, "Summary", "GroupedSelect", "stock summary / grouped select (limit 3)");
}
