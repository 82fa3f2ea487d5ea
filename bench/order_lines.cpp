// A stock voucher of 5 000 lines: the voucher window's LoadProp (a goods line record per row, written by
// key, with the footer) against LoadGridByRs of the same lines into the same layout (grid type 24231).
// One run each after an untimed one; prints both times and their ratio (limit 3).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "support/BenchInstallation.h"
#include "support/BenchTimes.h"
#include "vouchers/dlgOrder.h"

namespace {

constexpr int kLines = 5000;
// The bill code here, in the inserted lines and in order.Code has to be the same, or the two
// loaders would not be reading the same 5 000 lines.
const QString kSql = QStringLiteral("Select * From JXC_IOCKCJB  Where BillCode = 'SH1' Order By OrderNo ");

// Holds two separate grids of the same type: a bare one for LoadGridByRs and the window's own for
// LoadProp. Neither benchmark therefore disturbs the rows of the other.
struct OrderLinesBench : BenchInstallation {
    GridModel grid;
    std::unique_ptr<dlgOrder> w;
    clsOrder order;
    OrderLinesBench() {
        acct->BeginTrans();
        for (int i = 1; i <= kLines; ++i)
            acct->ExecSQLParams(
                QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, Code, CLCode, Name, CLName, Unit, Amount, "
                               "Price, CJPrice, SumP, IOType, PiHao) Values (?, ?, 'SH1', ?, ?, ?, ?, '个', ?, ?, ?, ?, 1, ?)"),
                {i, i, QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0')),
                 QStringLiteral("商品名称%1").arg(i), QStringLiteral("商品名称%1").arg(i), 1 + i % 20, 10.5 + i % 100,
                 10.5 + i % 100, (1 + i % 20) * (10.5 + i % 100), QStringLiteral("P%1").arg(i % 50)});
        acct->CommitTrans();
        gDbSys = sys;
        gDbData = acct;
        StrGridListIndex = QStringLiteral("0");
        InitGridDispFromDB();
        InitGridByType(&grid, 24231, true, 0);
        w = std::make_unique<dlgOrder>();
        w->Init(nullptr, 31);
        // Set after Init so that the window's grid has the layout of the bare grid when the timing
        // starts; otherwise the ratio would compare different column sets.
        InitGridByType(w->grdPage->grid(), 24231, true, 0);
        InitGridByType(w->grdSum->grid(), 24231, false, 0);
        order.SetOrderType(31);
        order.Code = QStringLiteral("SH1");
    }
};

// A static outlives the QApplication, which is local to main, so main drops the window itself. Its
// test of the PropLoad time also keeps a run that selected neither benchmark from seeding
// everything just to drop the window.
OrderLinesBench& Bench() {
    static OrderLinesBench b;
    return b;
}

void GridLoad(benchmark::State& state) {
    OrderLinesBench& b = Bench();
    LoadGridBySQL(&b.grid, b.acct.get(), kSql, true, 0, false);
    for (auto _ : state) {
        // Opening the recordset is timed as well, since LoadProp is given an order rather than
        // rows already fetched.
        RecordsetPtr rs = b.acct->OpenRs(kSql);
        LoadGridByRs(&b.grid, rs.get(), true, 0, false);
    }
    if (b.grid.Rows() - b.grid.FixedRows() != kLines) state.SkipWithError("lines missing");
}

void PropLoad(benchmark::State& state) {
    OrderLinesBench& b = Bench();
    GridModel* g = b.w->grdPage->grid();
    // The untimed load leaves the grid full, so the timed one measures replacing 5 000 lines, not
    // filling an empty grid.
    b.w->LoadProp(b.order, g);
    for (auto _ : state) b.w->LoadProp(b.order, g);
    // Also catches lines piling up: two loads that appended would leave 10 000 rows.
    if (g->Rows() - g->FixedRows() != kLines) state.SkipWithError("lines missing");
}

BENCHMARK(GridLoad)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PropLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double grid = reporter.ms["GridLoad/iterations:1"], prop = reporter.ms["PropLoad/iterations:1"];
    BenchVerdict verdict = reporter.Verdict();
    // LoadProp is the numerator: 240 ms against 100 ms would give 2.4, within the limit of 3.
    verdict.Figure(QStringLiteral("LoadProp / LoadGridByRs"), Ratio(prop, grid), 3);
    // The window goes before the application does.
    if (prop > 0) Bench().w.reset();
    benchmark::Shutdown();
    // The verdict's result becomes the exit code, so a calling script can tell the outcome without
    // reading the printed text.
    return verdict.Finish();
}
