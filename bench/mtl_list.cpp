// A goods list of 20 000 goods: LoadMtlRsToGrid (a goods line record per row, written by key) against
// LoadGridByRs of the same query into the same layout (the goods list, grid type 4). One run each after
// an untimed one; prints both times and their ratio (limit 3).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>

#include "app/AppGlobals.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "support/BenchInstallation.h"
#include "support/BenchTimes.h"

namespace {

// This count is used for seeding and for the row check at the end of both benchmarks, so it can be
// changed here alone.
constexpr int kGoods = 20000;
const QString kSql = QStringLiteral("Select * From v_PubCJB Order By Code");

struct MtlListBench : BenchInstallation {
    GridModel grid;
    MtlListBench() {
        acct->BeginTrans();
        // Row values are derived from i. Good 1 becomes code SP000001 with the 13-digit bar code
        // 6900000000001, cost 9.25, sale price 11.5 and buying price 8.5. One good in ten has a
        // remark and the others store Null.
        for (int i = 1; i <= kGoods; ++i)
            acct->ExecSQLParams(
                QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, BarCode, Name, SName, XHType, Unit, CostPrice, "
                               "SalePrice, BuyPrice, Cess, Remark) Values (?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, 13, ?)"),
                {i, QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')),
                 QStringLiteral("商品名称%1").arg(i), QStringLiteral("简%1").arg(i % 500), QStringLiteral("型号%1").arg(i % 30),
                 QStringLiteral("个"), 8.25 + i % 90, 10.5 + i % 100, 7.5 + i % 80, i % 10 ? QVariant() : QVariant(QStringLiteral("备注"))});
        acct->CommitTrans();
        // The grid calls below are passed no connection, so the global connections are set before
        // them.
        gDbSys = sys;
        gDbData = acct;
        StrGridListIndex = QStringLiteral("0");
        InitGridDispFromDB();
        InitGridByType(&grid, 4, true, 0);
    }
};

// Built on the first call, which comes from a benchmark body and so after main has made the
// QApplication. Both benchmarks then load into this one grid.
MtlListBench& Bench() {
    static MtlListBench b;
    return b;
}

void GridLoad(benchmark::State& state) {
    MtlListBench& b = Bench();
    // Timing starts at the range-for, so this load is not counted.
    LoadGridBySQL(&b.grid, b.acct.get(), kSql, true, 0, false);
    for (auto _ : state) {
        // The query is opened inside the timed loop because LoadMtlRsToGrid is given only the SQL
        // text; both sides then pay for the query.
        RecordsetPtr rs = b.acct->OpenRs(kSql);
        LoadGridByRs(&b.grid, rs.get(), true, 0, false);
    }
    // Two loads have run by now. A loader that appended instead of replacing would leave 40 000
    // rows and be reported here.
    if (b.grid.Rows() - b.grid.FixedRows() != kGoods) state.SkipWithError("goods missing");
}

void MtlLoad(benchmark::State& state) {
    MtlListBench& b = Bench();
    LoadMtlRsToGrid(&b.grid, b.acct.get(), kSql);
    for (auto _ : state)
        LoadMtlRsToGrid(&b.grid, b.acct.get(), kSql);
    if (b.grid.Rows() - b.grid.FixedRows() != kGoods) state.SkipWithError("goods missing");
}

BENCHMARK(GridLoad)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MtlLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform plugin on construction. A value
    // already set by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Google Benchmark appends "/iterations:1" to the name because of Iterations(1). Renaming a
    // function or changing its iteration count means changing these keys too.
    const double grid = reporter.ms["GridLoad/iterations:1"], mtl = reporter.ms["MtlLoad/iterations:1"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("LoadMtlRsToGrid / LoadGridByRs"), Ratio(mtl, grid), 3);
    benchmark::Shutdown();
    return verdict.Finish();
}
