// A 10 000-line voucher: UpdateMtlByCol "Agio" (each line's discount flag read from the goods table, the
// line rewritten) against UpdateTailGridByRow of every line alone. One run each after an untimed one;
// prints both times and their ratio (limit 2.5).
#include <benchmark/benchmark.h>

#include "app/AppGlobals.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "support/BenchInstallation.h"
#include "support/BenchTimes.h"
#include "vouchers/dlgOrder.h"

namespace {

constexpr int kLines = 10000;

struct ByColBench : BenchInstallation {
    std::unique_ptr<dlgOrder> w;
    ByColBench() {
        acct->BeginTrans();
        for (int i = 1; i <= kLines; ++i) {
            const QString code = QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0'));
            acct->ExecSQLParams(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, SalePrice, AgioFlag) Values (?, ?, ?, '个', ?, ?)"),
                                {i, code, QStringLiteral("商品名称%1").arg(i), 10.5 + i % 100, i % 3 == 0 ? 0 : 1});
            acct->ExecSQLParams(
                QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, Code, CLCode, Name, CLName, Unit, Amount, "
                               "Price, CJPrice, SumP, IOType) Values (?, ?, 'XS1', ?, ?, ?, ?, '个', ?, ?, ?, ?, -1)"),
                {i, i, code, code, QStringLiteral("商品名称%1").arg(i), QStringLiteral("商品名称%1").arg(i), 1 + i % 20,
                 10.5 + i % 100, 10.5 + i % 100, (1 + i % 20) * (10.5 + i % 100)});
        }
        acct->CommitTrans();
        gDbSys = sys;
        gDbData = acct;
        StrGridListIndex = QStringLiteral("0");
        InitGridDispFromDB();
        w = std::make_unique<dlgOrder>();
        w->Init(nullptr, 41);
        // Both grids get their layout before LoadProp below puts the lines into them.
        InitGridByType(w->grdPage->grid(), 24231, true, 0);
        InitGridByType(w->grdSum->grid(), 24231, false, 0);
        // The order is filled by hand: its code must be the XS1 of the lines inserted above, and
        // its type the 41 given to Init. LoadProp takes the order as its argument, so these fields
        // have to be set first.
        w->mcOrder = std::make_shared<clsOrder>();
        w->mcOrder->SetOrderType(41);
        w->mcOrder->Code = QStringLiteral("XS1");
        w->mcOrder->Remark = QStringLiteral("日用:0.95;食品:0.85;");
        w->mlngPropType = 1;
        w->LoadProp(*w->mcOrder, w->grdPage->grid());
    }
};

// Made once and never destroyed: the window must not outlive the application in a static's destructor.
ByColBench& Bench() {
    static ByColBench* b = new ByColBench;
    return *b;
}

void TailRows(benchmark::State& state) {
    GridModel* g = Bench().w->grdPage->grid();
    // Starts at FixedRows to leave the heading rows out, and handles each remaining row with a
    // separate call, which makes it the per-line baseline.
    auto all = [&] {
        for (int row = g->FixedRows(); row < g->Rows(); ++row) UpdateTailGridByRow(g, row);
    };
    // This pass is outside the timed loop, so first-use costs such as building the window and
    // loading the lines through Bench() are not counted.
    all();
    for (auto _ : state) all();
    if (g->Rows() - g->FixedRows() != kLines) state.SkipWithError("lines missing");
}

void ByColAgio(benchmark::State& state) {
    dlgOrder& w = *Bench().w;
    // The untimed pass sets 0.9 and the timed one 0.8, so the timed call brings a different value
    // instead of repeating the one just applied.
    w.UpdateMtlByCol(QStringLiteral("Agio"), 0.9);
    for (auto _ : state) w.UpdateMtlByCol(QStringLiteral("Agio"), 0.8);
    GridModel* g = w.grdPage->grid();
    if (g->Rows() - g->FixedRows() != kLines) state.SkipWithError("lines missing");
}

// Benchmarks run in the order registered, so TailRows works on the lines as loaded, before
// ByColAgio changes discounts in the same grid.
BENCHMARK(TailRows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ByColAgio)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // The two names must match the registered functions. ByColAgio is the side being judged and
    // TailRows the one it is divided by.
    return RunRatioBench(argc, argv, "ByColAgio", "TailRows", "UpdateMtlByCol Agio / UpdateTailGridByRow (limit 2.50)");
}
