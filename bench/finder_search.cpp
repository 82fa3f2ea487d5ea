// The voucher finder's search: LoadRsOrderToGrid over 100 000 sales issue vouchers of the date range,
// against LoadGridBySQL of the statement it sent into a grid of the same layout. One run each; prints the
// ratio, which must stay within 1.2.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateEdit>

#include <cstdio>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlSystem.h"
#include "support/BenchInstallation.h"
#include "support/BenchTimes.h"
#include "vouchers/dlgFindOrder.h"

namespace {

// The first call of Bench() builds the data: the vouchers are inserted, an administrator logs in
// and a finder searches them once. Search then times the finder's own reload, and PlainLoad sends
// the statement held in mstrListSql into the plain grid. PlainLoad therefore depends on a search
// having run, which the constructor sees to.
constexpr int kVouchers = 100000;

struct FinderBench : BenchInstallation {
    dlgFindOrder* finder = nullptr;
    GridModel plain;

    FinderBench() {
        acct->BeginTrans();
        // Days stay within 1 to 28, so each date exists in its month and lies in 2024: i = 100
        // gives month 5 and day 17, 2024-05-17.
        for (int i = 1; i <= kVouchers; ++i)
            acct->ExecSQLParams(
                QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Customer, OutCK, BillMan, BillDate, TotalPrice, "
                               "CheckFlag, FlagE, Remark) Values (?, 41, ?, ?, ?, 'Admin', ?, ?, ?, 0, ?)"),
                {i, QStringLiteral("CK%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(i % 300),
                 QStringLiteral("仓库%1").arg(i % 5),
                 QStringLiteral("2024-%1-%2 10:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                 100.5 + i % 1000, i % 2, QStringLiteral("备注%1").arg(i % 100)});
        acct->CommitTrans();
        LoginAdmin();
        finder = new dlgFindOrder;
        finder->Init(nullptr, 41);
        finder->LoadAndShow();
        // Set after LoadAndShow, so that these bounds stand when the search runs; they span all
        // the generated dates.
        finder->dtpStart->setDate(QDate(2024, 1, 1));
        finder->dtpEnd->setDate(QDate(2024, 12, 31));
        // The layout comes from the finder's mlngGridType, so the finder has to be initialised
        // before this call.
        InitGridByType(&plain, finder->mlngGridType, true);
        // Both sides find the file's pages in memory: one search before the timed ones.
        finder->LoadRsOrderToGrid();
        // Drops the rows of the untimed search, leaving the header, so the timed one starts from
        // an empty list.
        finder->grdPage->grid()->SetRows(finder->grdPage->grid()->FixedRows());
    }
};

// Both benchmarks call this before their loops, which keeps the construction out of the measured
// time.
FinderBench& Bench() {
    static FinderBench b;
    return b;
}

void Search(benchmark::State& state) {
    FinderBench& b = Bench();
    for (auto _ : state) b.finder->LoadRsOrderToGrid();
    GridModel* g = b.finder->grdPage->grid();
    if (g->Rows() - g->FixedRows() != kVouchers) state.SkipWithError("vouchers missing");
}

void PlainLoad(benchmark::State& state) {
    FinderBench& b = Bench();
    for (auto _ : state) LoadGridBySQL(&b.plain, gDbData.get(), b.finder->mstrListSql, true);
    if (b.plain.Rows() - b.plain.FixedRows() != kVouchers) state.SkipWithError("vouchers missing");
}

// One iteration only: the finder's grid is emptied in the constructor alone, so a second search
// would start from a filled one.
BENCHMARK(Search)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PlainLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunRatioBench(argc, argv, "Search", "PlainLoad", "finder search / LoadGridBySQL (limit 1.2)");
}
