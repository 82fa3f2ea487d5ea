// The goods catalogue on 100 000 goods: the window's LoadMainRSToGrid of the root (all goods) against
// LoadMtlRsToGrid of the same statement into the same layout (the goods list, grid type 4). Single runs after an
// untimed one, five each; prints the times and the ratio of the medians (limit 1.25: the window adds its statement and
// the tab load).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>

#include "app/AppGlobals.h"
#include "catalogue/frmGoods.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "support/BenchInstallation.h"
#include "support/BenchTimes.h"

namespace {

constexpr int kGoods = 100000;

struct GoodsWindowBench : BenchInstallation {
    GridModel grid;
    std::unique_ptr<frmGoods> window;
    QString sql;
    GoodsWindowBench() {
        acct->BeginTrans();
        for (int g = 1; g <= 20; ++g)
            acct->ExecSQLParams(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) Values (?, 0, ?, ?, ?)"),
                                {g, QStringLiteral("G%1").arg(g), QStringLiteral("分组%1").arg(g), g});
        for (int i = 1; i <= kGoods; ++i)
            acct->ExecSQLParams(
                QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, BarCode, Name, SName, XHType, Unit, CostPrice, "
                               "SalePrice, BuyPrice, Cess, OrderNo) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 13, ?)"),
                {i, 1 + i % 20, QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0')),
                 QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')), QStringLiteral("商品名称%1").arg(i),
                 QStringLiteral("简%1").arg(i % 500), QStringLiteral("型号%1").arg(i % 30), QStringLiteral("个"),
                 8.25 + i % 90, 10.5 + i % 100, 7.5 + i % 80, i});
        acct->CommitTrans();
        gDbSys = sys;
        gDbData = acct;
        StrGridListIndex = QStringLiteral("0");
        InitGridDispFromDB();
        InitGridByType(&grid, 4, true, 0);
        window = std::make_unique<frmGoods>();
        window->Init(0, nullptr, nullptr, nullptr);
        window->Form_Load();
        // The statement the window composes for the root, without a group restriction.
        sql = QStringLiteral("Select * From v_Pub_CJB Where 1=1 ") + GetGridOrderBy(4, true);
    }
};

GoodsWindowBench& Bench() {
    static GoodsWindowBench b;
    return b;
}

void MtlLoad(benchmark::State& state) {
    GoodsWindowBench& b = Bench();
    LoadMtlRsToGrid(&b.grid, b.acct.get(), b.sql);
    for (auto _ : state) LoadMtlRsToGrid(&b.grid, b.acct.get(), b.sql);
    if (b.grid.Rows() - b.grid.FixedRows() != kGoods) state.SkipWithError("goods missing");
}

void WindowLoad(benchmark::State& state) {
    GoodsWindowBench& b = Bench();
    b.window->LoadMainRSToGrid(QString());
    for (auto _ : state) b.window->LoadMainRSToGrid(QString());
    GridModel* g = b.window->grid();
    if (g->Rows() - g->FixedRows() != kGoods) state.SkipWithError("goods missing");
}

// A single load of 100 000 rows moves by a third from run to run (the heap and the page cache as the
// runs before left them), so each side is judged by the median of five single runs, the ten taken in shuffled turns.
BENCHMARK(MtlLoad)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(WindowLoad)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    // The window goes before the application does.
    return RunRatioBench(argc, argv, "WindowLoad", "MtlLoad", "LoadMainRSToGrid / LoadMtlRsToGrid (limit 1.25)",
                         [] { Bench().window.reset(); }, 1, true);
}
