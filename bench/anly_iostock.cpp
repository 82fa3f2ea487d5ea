// The purchase, sales and stock summary (analysis 65) over 100 000 purchase and 100 000 sales lines of 5 000
// goods rows in an SQLite account set, as the report window runs it (the work table written in one
// transaction, the difference and ratio statements, the final query loaded into a grid with its total
// row), against one statement bringing the grouped purchase and sales sums together per goods row, read
// through the same connection. One timed run each, after an untimed run of the summary; prints both times and their ratio,
// which must stay within two.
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
#include "reports/mdlRpt_IO.h"
#include "support/BenchSelect.h"
#include "support/BenchTimes.h"

namespace {

constexpr int kLines = 100000; // per side
constexpr int kGoods = 5000;
constexpr int kLinesPerVoucher = 5;
const QString kStart = QStringLiteral("2024-01-01");
const QString kEnd = QStringLiteral("2024-12-31 23:59:59");

// Purchases (31, every tenth a return 33) and sales (41, every tenth a return 42) over 2024.
clsDbAdo& IODb() {
    static QTemporaryDir dir;
    static clsDbAdo db;
    if (db.IsOpen()) return db;
    db.DBSource = dir.filePath(QStringLiteral("io.sys"));
    db.CreateDB();
    QString err;
    if (!ApplySchemaFolder(db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) std::fprintf(stderr, "%s\n", qPrintable(err));
    db.BeginTrans();
    const int vouchers = 2 * kLines / kLinesPerVoucher;
    for (int v = 1; v <= vouchers; ++v) {
        const bool sale = v % 2 == 0;
        const bool ret = v % 20 < 2;
        const int type = sale ? (ret ? 42 : 41) : (ret ? 33 : 31);
        const int io = (sale ? -1 : 1) * (ret ? -1 : 1);
        db.ExecSQLParams(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate) VALUES (?, ?, ?, ?)"),
                         {v, QStringLiteral("V%1").arg(v), type,
                          QStringLiteral("2024-%1-%2 00:00:00").arg(1 + v % 12, 2, 10, QLatin1Char('0')).arg(1 + v % 28, 2, 10, QLatin1Char('0'))});
        for (int k = 0; k < kLinesPerVoucher; ++k) {
            const int id = (v - 1) * kLinesPerVoucher + k + 1;
            const int g = 1 + (v * 7 + k * 1009) % kGoods;
            db.ExecSQLParams(QStringLiteral("INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, CLName, Unit, XHType, CKName, IOType, "
                                            "Amount, CostPrice, Price, SumP) VALUES (?, ?, ?, ?, ?, ?, '主仓', ?, ?, ?, ?, ?)"),
                             {id, QStringLiteral("V%1").arg(v), QStringLiteral("G%1").arg(g, 4, 10, QLatin1Char('0')),
                              QStringLiteral("商品%1").arg(g), g % 3 ? QStringLiteral("件") : QStringLiteral("箱"),
                              QStringLiteral("型号%1").arg(g % 11), io, 1 + id % 9, 2.5 + g % 4, 4.0 + g % 5,
                              (1 + id % 9) * (4.0 + g % 5)});
        }
    }
    db.CommitTrans();
    return db;
}

const QStringList kKeys{QStringLiteral("CLCode"),   QStringLiteral("CLName"),   QStringLiteral("XHType"),
                        QStringLiteral("Unit"),     QStringLiteral("QCAmount"), QStringLiteral("QCSumPrice"),
                        QStringLiteral("QMAmount"), QStringLiteral("QMSumPrice"), QStringLiteral("BQAmount"),
                        QStringLiteral("BQSumPrice")};

void Layout(GridModel& g) { LayoutByKeys(g, kKeys, 4); }

double Check(Recordset* rs, long& rows) {
    double s = 0;
    rows = 0;
    if (!rs) return -1;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++rows)
        for (const char* f : {"QCAmount", "QCSumPrice", "QMAmount", "QMSumPrice"})
            s += std::fabs(rs->Fields(QString::fromLatin1(f)).toDouble()) * (1 + rows % 7);
    return s;
}

double bySummary = 0;
long summaryRows = 0;

void Summary(benchmark::State& state) {
    clsDbAdo& db = IODb();
    gDbData = std::shared_ptr<clsDbAdo>(&db, [](clsDbAdo*) {});
    UserID = 1;
    GridModel grid;
    Layout(grid);
    RecordsetPtr rs;
    const QString groups = RptGroupList(0, 0);
    AnlyIOStockByPeriod(rs, &grid, kStart, kEnd, QString(), 0, 1, groups);
    for (auto _ : state) AnlyIOStockByPeriod(rs, &grid, kStart, kEnd, QString(), 0, 1, groups);
    bySummary = Check(rs.get(), summaryRows);
    if (summaryRows < kGoods / 2 || grid.Rows() != summaryRows + 2) state.SkipWithError("the summary is short");
    gDbData.reset();
}

// The grouped purchase and sales sums brought together per goods row in one statement (the two grouped
// sides stacked and summed once more by the goods row), sorted as the summary is.
QString JoinedSql() {
    const QString per = QStringLiteral(" Where BillDate>=#") + kStart + QStringLiteral("# And BillDate<=#") + kEnd + u'#';
    const QString g = QStringLiteral("CLCode,Unit,CLName,XHType");
    // Grouped by the values, not through the goods-code index: a walk in code order reads the voucher
    // heads at random.
    const QString v = QStringLiteral("CLCode||'',Unit||'',CLName||'',XHType||''");
    return QStringLiteral("Select ") + g +
           QStringLiteral(",Sum(QCA) As QCAmount,Sum(QCB) As QCSumPrice,Abs(Sum(QMA)) As QMAmount,Abs(Sum(QMB)) As QMSumPrice From (Select ") +
           g + QStringLiteral(",Sum(Amount*IOType) As QCA,Sum(Amount*CostPrice*IOType) As QCB,0 As QMA,0 As QMB From v_cjStock") + per +
           QStringLiteral(" Group By ") + v + QStringLiteral(" Union All Select ") + g +
           QStringLiteral(",0,0,Sum(Amount*IOType),Sum(Amount*Price*IOType) From v_cjSale") + per + QStringLiteral(" Group By ") + v +
           QStringLiteral(") K Group By ") + g + QStringLiteral(" Order By ") + g;
}

void JoinedSelect(benchmark::State& state) {
    TimedSelectAgainst(state, IODb(), JoinedSql(), Check, summaryRows, bySummary);
}

BENCHMARK(Summary)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(JoinedSelect)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunRatioBench(argc, argv, "Summary", "JoinedSelect", "purchase and sales summary / joined select (limit 2)");
}
