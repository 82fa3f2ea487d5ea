// Receivable settlement from the finder (应收管理): ProcBuildOrder of 5 000 listed sales issues of 500
// customers, every open amount ticked, against the same of 500 vouchers of 50 customers, each on an
// account set of its own. One run each; prints the time per voucher of the large run over the small
// one, which must stay within 1.5 (the grouping by partner stays linear).
#include <benchmark/benchmark.h>

#include <QDateEdit>

#include <memory>
#include <vector>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlSystem.h"
#include "support/BenchInstallation.h"
#include "support/BenchTimes.h"
#include "vouchers/dlgFindOrder.h"

namespace {

struct SettleSet : BenchInstallation {
    int vouchers;
    std::unique_ptr<dlgFindOrder> finder;

    // Issues as a save leaves them: going out of stock, and each customer's totals summed from them.
    SettleSet(int count, int partners) : vouchers(count) {
        acct->BeginTrans();
        std::vector<double> owed(size_t(partners), 0.0);
        for (int i = 1; i <= count; ++i) {
            const int p = i % partners;
            const double total = 100.0 + i % 50;
            owed[size_t(p)] += total;
            acct->ExecSQLParams(
                QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, InOutType, Code, CustomerCode, Customer, BillMan, BillDate, "
                               "TotalPrice, YSFMoney, YTMoney, YUSFK, CheckFlag, FlagE) Values (?, 41, -1, ?, ?, ?, 'Admin', ?, ?, "
                               "0, 0, 0, 1, 0)"),
                {i, QStringLiteral("CK%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("C%1").arg(p),
                 QStringLiteral("客户%1").arg(p),
                 QStringLiteral("2024-05-%1 10:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')), total});
        }
        for (int p = 0; p < partners; ++p)
            acct->ExecSQLParams(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, TotalJE, TotalYSFMoney, TotalWSFMoney) "
                                               "Values (?, ?, ?, ?, 0, ?)"),
                                {p + 1, QStringLiteral("C%1").arg(p), QStringLiteral("客户%1").arg(p), owed[size_t(p)], owed[size_t(p)]});
        acct->CommitTrans();
    }
    // The list of the month with every open amount ticked, as a user leaves it before 生成.
    void Prepare() {
        LoginAdmin();
        finder = std::make_unique<dlgFindOrder>();
        finder->Init(nullptr, 41);
        finder->SetMsgID(1404);
        finder->LoadAndShow();
        finder->dtpStart->setDate(QDate(2024, 5, 1));
        finder->dtpEnd->setDate(QDate(2024, 5, 31));
        finder->LoadRsOrderToGrid();
        GridModel* g = finder->grdPage->grid();
        const int open = g->ColIndex(QStringLiteral("WSFMoney")), amount = g->ColIndex(QStringLiteral("BCSFMoney"));
        for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetTextMatrix(r, amount, g->TextMatrix(r, open));
    }
    bool Settled() const {
        RecordsetPtr rs = acct->OpenRs(QStringLiteral("Select Count(*) From JXC_SFDetail"));
        return rs && !rs->Eof() && rs->Fields(0).toLongLong() == vouchers;
    }
};

void Settle(benchmark::State& state, int count, int partners) {
    SettleSet set(count, partners);
    set.Prepare();
    if (set.finder->grdPage->grid()->Rows() - set.finder->grdPage->grid()->FixedRows() != count) {
        state.SkipWithError("vouchers missing");
        return;
    }
    // The confirmation, then no look at the built voucher.
    MsgBoxSeam::Script({QStringLiteral("OK"), QStringLiteral("No")});
    for (auto _ : state) set.finder->ProcBuildOrder(1404);
    if (!set.Settled()) state.SkipWithError("not every voucher settled");
    set.finder->close();
    set.finder.reset();
    gDbData.reset();
    gDbSys.reset();
}

void Large(benchmark::State& state) { Settle(state, 5000, 500); }
void Small(benchmark::State& state) { Settle(state, 500, 50); }

BENCHMARK(Large)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Small)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // Per voucher: the large run settles ten times as many.
    return RunRatioBench(argc, argv, "Large", "Small",
                         "settlement per voucher, 5000 of 500 partners / 500 of 50 (limit 1.5)", {}, 0.1);
}
