// The asset register's first page: LoadData of the module window over 100 000 assets until page 1 is in
// the grid, against a bare sqlite3_step loop over the rows of the same statement. Prints the ratio; the
// full load must stay within one and a half times the bare query. Then the page moves once the rest of
// the list has been read in idle time (Next five times, then Last): each must send no statement (the
// program fails when one does) and take at most 5% of the first load. The lower pane's read of the
// shown row, which follows once the window is idle, is counted apart.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "app/AppGlobals.h"
#include "browser/Browser.h"
#include "browser/BrowserList.h"
#include "browser/frmDocument.h"
#include "grid/mdlGridEx.h"
#include "platform/db/RecordsetFetch.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "support/BareQuery.h"
#include "support/BenchInstallation.h"
#include "support/BenchTimes.h"

namespace {

constexpr int kAssets = 100000;

struct BrowserBench : BenchInstallation {
    frmDocument* doc = nullptr;
    QString sql; // the statement of the load, as SQLite runs it

    BrowserBench() {
        acct->BeginTrans();
        for (int i = 1; i <= kAssets; ++i)
            acct->ExecSQLParams(
                QStringLiteral("Insert Into EquipMent (ID, GroupID, Code, Name, XHType, UseDepartMent, BuyDate, Amount, "
                               "Price, OriginValue) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {i, 1 + i % 14, QStringLiteral("ZC%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("资产名称%1").arg(i),
                 QStringLiteral("型号%1").arg(i % 50), QStringLiteral("部门%1").arg(i % 20),
                 QStringLiteral("2024-%1-15 00:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')), 1 + i % 7,
                 100.5 + i % 1000, (1 + i % 7) * (100.5 + i % 1000)});
        acct->CommitTrans();
        gDbSys = sys;
        gDbData = acct;
        SysVerNo = 15;
        ShowDebug = 0;
        InitGridDispFromDB();
        UserName = QStringLiteral("Admin");
        UserID = 1;
        InitUserPerm();
        doc = MakeDocument(5);
        doc->browser->SetLoadAll(0);
        doc->show();
        // The root: every asset, as choosing "所有" lists them.
        doc->browser->mstrNodeIndexs.clear();
        sql = TranslateAccessToSqlite(ComposeListSql(*doc->browser, QString(), 0, QString()));
    }
};

BrowserBench& Bench() {
    static BrowserBench b;
    return b;
}

void BareQuery(benchmark::State& state) {
    BrowserBench& b = Bench();
    if (BareQueryRows(state, b.acct->DBSource, b.sql) != kAssets) state.SkipWithError("rows missing");
}

void FirstPage(benchmark::State& state) {
    Browser* br = Bench().doc->browser;
    br->LoadData(QString(), 0);
    for (auto _ : state) benchmark::DoNotOptimize(br->LoadData(QString(), 0));
    GridModel* g = br->PageGrid();
    if (g->Rows() - g->FixedRows() != 600) state.SkipWithError("page 1 is not 600 rows");
}

// The slowest of the six moves, in milliseconds, over the best of a few rounds; statements sent by them,
// and by the lower pane once the window is idle after them.
double PageMoves(long* statements, long* paneStatements) {
    Browser* br = Bench().doc->browser;
    double slowest = 1e9;
    *statements = 0;
    *paneStatements = 0;
    for (int round = 0; round < 5; ++round) {
        br->LoadData(QString(), 0);
        while (br->mAdoRsPage && RsFetching(*br->mAdoRsPage)) QCoreApplication::processEvents();
        const long before = gDbData->StatementCount();
        double worst = 0;
        for (const char* key : {"Next", "Next", "Next", "Next", "Next", "Last"}) {
            QElapsedTimer t;
            t.start();
            br->tbrPage_ButtonClick(Browser::Button(br->tbrPage, QString::fromLatin1(key)));
            worst = std::max(worst, double(t.nsecsElapsed()) / 1e6);
        }
        *statements += gDbData->StatementCount() - before;
        const long moved = gDbData->StatementCount();
        QCoreApplication::processEvents();
        *paneStatements += gDbData->StatementCount() - moved;
        slowest = std::min(slowest, worst);
    }
    return slowest;
}

BENCHMARK(BareQuery)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(FirstPage)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.ms["BareQuery/iterations:8"], first = reporter.ms["FirstPage/iterations:8"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("first page / bare query"), Ratio(first, bare), 1.5);
    long statements = 0, paneStatements = 0;
    const double move = PageMoves(&statements, &paneStatements);
    verdict.Figure(QStringLiteral("page move statements"), double(statements), 0, {}, 0);
    std::printf("lower pane statements once idle = %ld (5 rounds of six moves)\n", paneStatements);
    verdict.Figure(QStringLiteral("slowest page move / first page"), Ratio(move, first), 0.05,
                   QStringLiteral("%1 ms").arg(move, 0, 'f', 2), 3);
    benchmark::Shutdown();
    return verdict.Finish();
}
