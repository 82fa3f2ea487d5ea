// The voucher window's save of a new purchase receipt (header, lines, stock, in one transaction) of
// 2 000 lines against one of 200 lines, on an SQLite account set. One run each after an untimed one;
// prints the time per line of both and their ratio (limit 1.5).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>

#include <cstdio>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridEx.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "support/BenchInstallation.h"
#include "support/BenchTimes.h"
#include "support/ReceiptEntry.h"
#include "vouchers/dlgOrder.h"

namespace {

// A single voucher window, built over a filled account set on the first Bench() call, serves both
// receipt sizes. SaveReceipt types a receipt into it with the clock stopped and times
// ProcSaveOrder alone; main then picks the two times out by benchmark name and sets them against
// each other per line. The QApplication has to exist before the first Bench() call, because that
// call creates the window. The goods count equals the largest receipt registered below.
constexpr int kGoods = 2000;

struct OrderSaveBench : BenchInstallation {
    std::unique_ptr<dlgOrder> w;
    OrderSaveBench() {
        // One transaction around the set-up rows: outside one, SQLite commits after each
        // statement, which is slow for 2 000 inserts.
        acct->BeginTrans();
        acct->ExecSQL(QStringLiteral("Delete From JXC_CK"));
        acct->ExecSQL(QStringLiteral("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (1, '01', 'W1', 1)"));
        for (int i = 0; i < kGoods; ++i)
            acct->ExecSQLParams(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice) Values (?, ?, ?, '个', 5, 8)"),
                                {i + 1, code(i), QStringLiteral("商品%1").arg(i)});
        acct->CommitTrans();
        gDbSys = sys;
        gDbData = acct;
        UserName = QStringLiteral("Admin");
        StrGridListIndex = QStringLiteral("0");
        InitGridDispFromDB();
        MsgBoxSeam::SetNonInteractive(true);
        w = std::make_unique<dlgOrder>();
        w->Init(nullptr, 31);
        w->SetMsgID(0);
        w->LoadAndShow();
    }
    // code(7) gives SP000007. The same function names the stored goods and the lines Prepare
    // enters, so an index below kGoods refers to goods that exist.
    static QString code(int i) { return QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0')); }
    void Prepare(int n) { EnterNewReceipt(*w, n, code); }
};

// The boxes the failed save showed, on standard error.
void SaidWhy() {
    for (const auto& b : MsgBoxSeam::Log()) std::fprintf(stderr, "%s\n", qPrintable(b.text));
}

OrderSaveBench& Bench() {
    static OrderSaveBench b;
    return b;
}

void SaveReceipt(benchmark::State& state) {
    OrderSaveBench& b = Bench();
    const int n = int(state.range(0));
    b.Prepare(n);
    // Besides warming up, this save lets a broken set-up stop here with its message boxes printed,
    // before a time is taken.
    if (!b.w->ProcSaveOrder(false)) {
        SaidWhy();
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        b.Prepare(n);
        state.ResumeTiming();
        if (!b.w->ProcSaveOrder(false)) state.SkipWithError("save failed");
    }
}

BENCHMARK(SaveReceipt)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double small = reporter.ms["SaveReceipt/200/iterations:1"], large = reporter.ms["SaveReceipt/2000/iterations:1"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("per line: 2000 lines / 200 lines"), Ratio(large / 2000, small / 200), 1.5,
                   QStringLiteral("%1 ms against %2 ms a line").arg(large / 2000, 0, 'f', 3).arg(small / 200, 0, 'f', 3));
    // The window is a widget held by a static, which would outlive the QApplication, so it is
    // destroyed here. Without a time for the small run, Bench() might be called for the first time
    // here and build the whole set-up just to drop it.
    if (small > 0) Bench().w.reset();
    benchmark::Shutdown();
    return verdict.Finish();
}
