// The voucher window's direct print of a stored 2 000-line purchase receipt through its shipped template
// (print rules, print data, preview window, PDF) against the report engine's own fill and drawing of the
// same template with the same header and line rows to the same PDF road, on an SQLite account set. Each
// run is one print after an untimed one; each side is judged by the median of five runs, the ten taken in
// shuffled turns (a single print moves by half from run to run on a shared machine); prints the times and
// "window / engine = R" (limit 1.5).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "platform/report/ReportControl.h"
#include "platform/ui/MsgBox.h"
#include "reports/ShowReport.h"
#include "reports/frmPreview.h"
#include "services/clsOrder.h"
#include "settings/FormPos.h"
#include "settings/PrintSeam.h"
#include "shell/StartupEntries.h"
#include "support/BenchInstallation.h"
#include "support/BenchTimes.h"
#include "vouchers/dlgOrder.h"
#include "vouchers/mdlJxc_Print.h"

namespace {

constexpr int kPrintLines = 2000;

struct OrderPrintBench : BenchInstallation {
    QTemporaryDir out;
    std::unique_ptr<dlgOrder> w;
    QString tab;
    OrderPrintBench() {
        qputenv("LANXU_PRINT_DIR", out.path().toUtf8());
        acct->BeginTrans();
        acct->ExecSQL(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Vender, InCK, BillMan, BillDate, TotalPrice) "
                                     "Values (1, 31, 'R1', '供方', 'W1', 'Admin', '2026-12-01', 0)"));
        for (int i = 0; i < kPrintLines; ++i)
            acct->ExecSQLParams(QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, Code, CLCode, Name, CLName, Unit, "
                                               "Amount, Price, OriginPrice, SumP, IOType) Values (?, ?, 'R1', ?, ?, ?, ?, '个', ?, ?, ?, ?, 1)"),
                                {i + 1, i + 1, QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0')),
                                 QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(i),
                                 QStringLiteral("商品%1").arg(i), 1 + i % 10, 6.5 + i % 20, 6.5 + i % 20, (1 + i % 10) * (6.5 + i % 20)});
        acct->CommitTrans();
        gDbSys = sys;
        gDbData = acct;
        UserName = QStringLiteral("Admin");
        StrGridListIndex = QStringLiteral("0");
        DftPathRpt = QStringLiteral(LANXU_SOURCE_DIR "/data/reports");
        tab = DftPathRpt + QStringLiteral("/出入库单/采购收货单.tab");
        // Window places in the system database, as start-up sets them: the settings file is not where the
        // program keeps them once an account set is open.
        UsePositionTable(sys);
        RegisterStartupEntries();
        RegisterReportWindows();
        // The direct print runs in the window's load; the window is closed at once after it.
        PreviewRunModal() = [](frmPreview* p) { p->close(); };
        MsgBoxSeam::SetNonInteractive(true);
        auto order = std::make_shared<clsOrder>();
        order->Code = QStringLiteral("R1");
        order->SetOrderType(31);
        order->OperType = 3;
        w = std::make_unique<dlgOrder>();
        w->Init(order, 31);
        w->LoadAndShow();
    }
};

OrderPrintBench& Bench() {
    static OrderPrintBench b;
    return b;
}

void WindowPrint(benchmark::State& state) {
    OrderPrintBench& b = Bench();
    const long before = PrintSeam::JobsEnded();
    b.w->ProcPrintPreview(0, 1, 0, 0);
    if (PrintSeam::JobsEnded() == before) {
        for (const auto& box : MsgBoxSeam::Log()) std::fprintf(stderr, "%s\n", qPrintable(box.text));
        state.SkipWithError("nothing printed");
        return;
    }
    for (auto _ : state) b.w->ProcPrintPreview(0, 1, 0, 0);
}

void EngineFillDraw(benchmark::State& state) {
    OrderPrintBench& b = Bench();
    // The statements the window's print opens.
    const clsOrder& o = *b.w->mcOrder;
    const QString head = BuildOrderRptSql(OrderPrintSource{}, o, QStringLiteral("JXC_IOCK"), 31);
    const QString lines = BuildOrderDetailSql(OrderPrintSource{}, o, 31, QStringLiteral("JXC_IOCKCJB"), 0, 0, 0);
    QString err;
    auto run = [&] {
        ReportControl rc;
        if (!rc.OpenFile(b.tab)) return false;
        rc.SetDataSource(b.acct.get());
        RecordsetPtr detail = b.acct->OpenRs(lines);
        if (!detail || detail->RecordCount() != kPrintLines) return false;
        rc.BindMainSub(b.acct->OpenRs(head), detail);
        rc.Fill();
        return PrintSeam::PrintReport(rc, &err);
    };
    if (!run()) {
        state.SkipWithError("engine print failed");
        return;
    }
    for (auto _ : state) run();
}

BENCHMARK(WindowPrint)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(EngineFillDraw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    return RunRatioBench(argc, argv, "WindowPrint", "EngineFillDraw", "window / engine (limit 1.5)", [] {
        Bench().w.reset();
        gDbData.reset();
        gDbSys.reset();
        UsePositionTable(nullptr);
    }, 1, true);
}
