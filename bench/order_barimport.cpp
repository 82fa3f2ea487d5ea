// A bar-code list of 10 000 distinct codes imported into a receipt (the voucher window's
// GridImpMtlByBarCode, as the import window calls it) while the line table holds 10 000 other bar codes,
// against a bare sqlite3 C-API loop that per code runs the prepared received-quantity query and one
// prepared insert of a line row into a scratch table, in one transaction. Each side is judged by the
// median of five single runs, the ten taken in shuffled turns: on this virtual machine memory freed a few
// seconds before is taken back by the host, and touching it again costs some milliseconds a megabyte,
// so the first run of a process after a pause swings with the host (8 to 12 times here) while the bare
// loop, which takes next to no fresh memory, does not. Prints both times and their ratio (limit 4), and,
// to show where the import's time goes, the same 10 000 lines written into the grid alone
// (UpdateMtlsToGrid) and its received-quantity checks alone, one run each.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/db/RepeatedQuery.h"
#include "util/vb.h"
#include "platform/os/Shell.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "support/BenchInstallation.h"
#include "support/BenchTimes.h"
#include "vouchers/dlgOrder.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"

namespace {

constexpr int kCodes = 10000;

QString barOld(int i) { return QStringLiteral("OLD%1").arg(i, 6, 10, QLatin1Char('0')); }
QString barNew(int i) { return QStringLiteral("NEW%1").arg(i, 6, 10, QLatin1Char('0')); }

struct BarImportBench : BenchInstallation {
    std::unique_ptr<dlgOrder> w;
    GridModel src;
    BarImportBench() {
        acct->ExecSQL(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice) Values (1, 'G1', '卡', '张', 5, 8)"));
        acct->BeginTrans();
        for (int i = 1; i <= kCodes; ++i)
            acct->ExecSQLParams(QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, Code, CLCode, Name, CLName, Unit, "
                                               "BarCode, Amount, Price, CJPrice, IOType) Values (?, ?, 'R0', 'G1', 'G1', '卡', '卡', "
                                               "'张', ?, 1, 5, 5, 1)"),
                                {i, i, barOld(i)});
        acct->CommitTrans();
        gDbSys = sys;
        gDbData = acct;
        StrGridListIndex = QStringLiteral("0");
        InitGridDispFromDB();
        DftPathLog = dir.filePath(QStringLiteral("Log"));
        QDir().mkpath(DftPathLog);
        ShellSeam::SetDryRun(true);
        w = std::make_unique<dlgOrder>();
        w->Init(nullptr, 31);
        w->LoadAndShow();
        // The window is on screen, painted, before the user imports.
        QApplication::processEvents();
        w->txtCLCode->setText(QStringLiteral("G1"));
        w->txtAmount->setText(QStringLiteral("1"));
        w->txtPrice->setText(QStringLiteral("5"));
        src.SetCols(2);
        src.SetFixedCols(1);
        src.SetRows(kCodes + 1);
        src.SetFixedRows(1);
        src.SetColKey(1, QStringLiteral("BarCode"));
        for (int i = 1; i <= kCodes; ++i) src.SetTextMatrix(i, 1, barNew(i));
    }
    int Lines() const { return w->grdPage->grid()->Rows() - w->grdPage->grid()->FixedRows(); }
};

BarImportBench& Bench() {
    static BarImportBench b;
    return b;
}

void GridImport(benchmark::State& state) {
    BarImportBench& b = Bench();
    for (auto _ : state) {
        state.PauseTiming();
        GridModel* g = b.w->grdPage->grid();
        g->SetRows(g->FixedRows());
        b.src.Select(1, 1, kCodes, 1);
        state.ResumeTiming();
        b.w->GridImpMtlByBarCode(&b.src);
    }
    if (b.Lines() != kCodes) state.SkipWithError("lines missing");
}

// The lines alone: the same records written into the same grid as the import writes them. The records come
// from an import of its own, whichever of the shuffled turns ran before.
void GridWrite(benchmark::State& state) {
    BarImportBench& b = Bench();
    GridModel* g = b.w->grdPage->grid();
    g->SetRows(g->FixedRows());
    b.src.Select(1, 1, kCodes, 1);
    b.w->GridImpMtlByBarCode(&b.src);
    std::vector<std::shared_ptr<clsMtl>> recs;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (auto m = GetRowMtl(*g, r)) recs.push_back(m->Clone());
    for (auto _ : state) {
        state.PauseTiming();
        g->SetRows(g->FixedRows());
        state.ResumeTiming();
        g->SetRedraw(false);
        UpdateMtlsToGrid(g, recs, g->Rows(), true);
        g->SetRedraw(true);
    }
    if (b.Lines() != kCodes) state.SkipWithError("lines missing");
}

// The import's received-quantity check alone, as it runs it: compiled once, under one read.
void Checks(benchmark::State& state) {
    BarImportBench& b = Bench();
    ReadBatch batch(*b.acct);
    RepeatedQuery q(*b.acct, QStringLiteral("Select Sum(Amount*IOType) From JXC_IOCKCJB Where BarCode = ? And IOType = 1"));
    double sum = 0;
    for (auto _ : state)
        for (int i = 1; i <= kCodes; ++i) sum += Val(q.FirstText({barNew(i)}));
    benchmark::DoNotOptimize(sum);
}
void BareLoop(benchmark::State& state) {
    BarImportBench& b = Bench();
    sqlite3* h = nullptr;
    sqlite3_open_v2(b.acct->DBSource.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(h, "Create Temp Table ScratchLines (BarCode TEXT, CLCode TEXT, Amount REAL, Price REAL)", nullptr, nullptr, nullptr);
    long inserted = 0;
    std::vector<QByteArray> codes;
    for (int i = 1; i <= kCodes; ++i) codes.push_back(barNew(i).toUtf8());
    for (auto _ : state) {
        sqlite3_stmt *sum = nullptr, *ins = nullptr;
        sqlite3_exec(h, "Begin", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(h, "Select Sum(Amount*IOType) From JXC_IOCKCJB Where BarCode = ? And IOType = 1", -1, &sum, nullptr);
        sqlite3_prepare_v2(h, "Insert Into ScratchLines (BarCode, CLCode, Amount, Price) Values (?, 'G1', 1, 5)", -1, &ins, nullptr);
        for (const QByteArray& c : codes) {
            sqlite3_bind_text(sum, 1, c.constData(), int(c.size()), SQLITE_STATIC);
            double got = 0;
            if (sqlite3_step(sum) == SQLITE_ROW) got = sqlite3_column_double(sum, 0);
            sqlite3_reset(sum);
            if (got > 0) continue;
            sqlite3_bind_text(ins, 1, c.constData(), int(c.size()), SQLITE_STATIC);
            if (sqlite3_step(ins) == SQLITE_DONE) ++inserted;
            sqlite3_reset(ins);
        }
        sqlite3_finalize(sum);
        sqlite3_finalize(ins);
        sqlite3_exec(h, "Commit", nullptr, nullptr, nullptr);
    }
    sqlite3_close(h);
    if (inserted != kCodes) state.SkipWithError("rows missing");
}

BENCHMARK(GridImport)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(GridWrite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Checks)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BareLoop)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    // GridWrite (the lines alone) and Checks (the received-quantity checks alone) show where the import's
    // time goes; the ratio judged is the import's.
    return RunRatioBench(argc, argv, "GridImport", "BareLoop", "bar-code import / bare loop (limit 4.00)",
                         [] { Bench().w.reset(); }, 1, true);
}
