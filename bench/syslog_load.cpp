// The system-log viewer's refresh: LoadSysLog of the newest 500 of 200 000 Sys_Log rows into its grid,
// against a bare sqlite3_step loop over the same 500 rows. Prints the ratio; the limit is 3.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QTemporaryDir>

#include <cstdio>

#include "accounts/dlgSysLog.h"
#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/clsDbAdo.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "support/BareQuery.h"
#include "support/BenchInstallation.h"
#include "support/BenchTimes.h"

namespace {

constexpr int kLogRows = 200000;

// The constructor's order matters: rows first, then the globals, then the viewer, and last the
// statement, which reads the date range the loaded viewer shows.
struct SysLogBench : BenchInstallation {
    dlgSysLog* viewer = nullptr;
    QString sql; // the viewer's statement as SQLite runs it

    SysLogBench() {
        qputenv("LANXU_NOW", "2024-12-31 12:00:00");
        // One transaction for the whole fill; otherwise SQLite would commit each of the 200 000
        // inserts on its own.
        acct->BeginTrans();
        // One entry every two minutes back from the end of the year: the last 30 days hold about 21 000.
        const QDateTime last(QDate(2024, 12, 31), QTime(12, 0));
        // Row i lies 120 * i seconds before the newest one, so a full day holds 720 rows and row
        // 21 600 is exactly 30 days older; the last row is about 278 days older.
        for (int i = 0; i < kLogRows; ++i)
            acct->ExecSQLParams(
                QStringLiteral(
                    "Insert Into Sys_Log (BillCode, Operation, Action, LoginUserName, ComputerName, "
                    "ComputerIP, ComputerUser, OccurTime) Values (?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("B%1").arg(i), QStringLiteral("资产卡片"), QStringLiteral("修改"),
                 QStringLiteral("Admin"), QStringLiteral("pc%1").arg(i % 9),
                 QStringLiteral("10.0.0.%1").arg(i % 250), QStringLiteral("user"),
                 last.addSecs(-120LL * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        acct->CommitTrans();
        acct->ExecSQL(QStringLiteral("ANALYZE"));
        gDbSys = sys;
        gDbData = acct;
        StrGridListIndex = QStringLiteral("0,5");
        InitGridDispFromDB();
        UserName = QStringLiteral("Admin");
        UserID = 1;
        InitUserPerm();
        viewer = new dlgSysLog;
        viewer->Init(110);
        viewer->Form_Load();
        // The same 500 is passed to SysLogSql below and checked by both benchmarks; change them
        // together, or the two sides read different numbers of rows.
        viewer->cmbRsCount->setEditText(QStringLiteral("500"));
        sql = TranslateAccessToSqlite(
            SysLogSql(500, viewer->dtpStart->dateTime(), viewer->dtpEnd->dateTime(), 0));
    }
};

// Built on the first call and shared by both benchmarks, outside their timed loops. That call must
// come after main has made the QApplication, because the constructor creates widgets.
SysLogBench& Bench() {
    static SysLogBench b;
    return b;
}

void BareQuery(benchmark::State& state) {
    SysLogBench& b = Bench();
    if (BareQueryRows(state, b.acct->DBSource, b.sql) != 500) state.SkipWithError("not 500 rows");
}

void LoadSysLog(benchmark::State& state) {
    dlgSysLog* v = Bench().viewer;
    // The first load stays outside the timing, so the loop measures the refresh of a grid that is
    // already filled.
    v->LoadSysLog();
    for (auto _ : state)
        v->LoadSysLog();
    GridModel* g = v->grid();
    if (g->Rows() - g->FixedRows() != 500) state.SkipWithError("the grid does not hold 500 rows");
}

// MinTime becomes part of the reported name, as in BareQuery/min_time:1.000, and main looks the
// times up by that text.
BENCHMARK(BareQuery)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(LoadSysLog)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    // The platform must be chosen before QApplication is constructed; a value already in the
    // environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.ms["BareQuery/min_time:1.000"],
                 load = reporter.ms["LoadSysLog/min_time:1.000"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("LoadSysLog / bare query"), Ratio(load, bare), 3);
    benchmark::Shutdown();
    return verdict.Finish();
}
