// Loading a 100 000-row, 12-column recordset into a grid, against opening the recordset itself.
// Prints both times and their ratio; the grid load must stay within twice the recordset load.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "support/BenchTable.h"
#include "support/BenchTimes.h"

namespace {

const QString kSql = QString::fromLatin1(kBenchSql);

// Each side loads once untimed first: the heap then holds the pages a load needs, as in a program that
// has loaded lists before. Otherwise a side that runs once or twice is timed on the kernel's page
// faults (on a loaded virtual machine several seconds for the first 100 000 rows).
void RecordsetLoad(benchmark::State& state) {
    clsDbAdo& db = BenchDb();
    db.OpenRs(kSql);
    for (auto _ : state) {
        RecordsetPtr rs = db.OpenRs(kSql);
        benchmark::DoNotOptimize(rs->RecordCount());
    }
}

void GridLoad(benchmark::State& state) {
    clsDbAdo& db = BenchDb();
    RecordsetPtr rs = db.OpenRs(kSql);
    GridModel g;
    SetUpBenchGrid(g);
    LoadGridByRs(&g, rs.get(), true, 0, false);
    for (auto _ : state) {
        LoadGridByRs(&g, rs.get(), true, 0, false);
        benchmark::DoNotOptimize(g.Rows());
    }
    if (g.Rows() != kBenchRows + 1) state.SkipWithError("rows missing");
}

BENCHMARK(RecordsetLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(GridLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);


} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double rs = reporter.ms["RecordsetLoad/min_time:2.000"], grid = reporter.ms["GridLoad/min_time:2.000"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("grid load / recordset load"), Ratio(grid, rs), 2);
    benchmark::Shutdown();
    return verdict.Finish();
}
