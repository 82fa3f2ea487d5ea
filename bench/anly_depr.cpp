// The depreciation analyses of the report window (per asset, per department, per asset type) over 100 000
// cards with two booked months, for the second month and for their year, on an SQLite account set and, when the
// tests' server is named in LANXU_TEST_PG, on a PostgreSQL one. Each analysis must end within 2 s; the times
// are printed against it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>

#include "app/AppGlobals.h"
#include "assets/mdlRpt.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "support/BenchTable.h"
#include "support/BenchTimes.h"

namespace {

constexpr double kLimitMs = 2000;

// kBenchRows straight-line cards in 50 departments and 30 types, March and April 2024 booked for all of them.
std::shared_ptr<clsDbAdo> MakeSet(bool server) {
    auto db = std::make_shared<clsDbAdo>();
    static QTemporaryDir dir;
    if (server) {
        if (!ApplyConnectString(*db, qEnvironmentVariable("LANXU_TEST_PG"))) return nullptr;
        db->DBName = QStringLiteral("lanxu_bench_anly_%1").arg(QCoreApplication::applicationPid());
    } else {
        db->DBSource = dir.filePath(QStringLiteral("anly.sys"));
    }
    QString err;
    if (!db->CreateDB() || !ApplySchemaFolder(*db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) {
        std::fprintf(stderr, "%s %s\n", qPrintable(db->ErrText()), qPrintable(err));
        return nullptr;
    }
    db->BeginTrans();
    constexpr int kBatch = 500;
    QString sql = QStringLiteral("INSERT INTO EquipMent (ID, Code, Name, OriginValue, EndValue, JRate, UseYears, ZJType, "
                                 "ZJMethod, BeginDate, DelFlag, UseDepartMent, EquipType) VALUES ");
    for (int i = 0; i < kBatch; ++i)
        sql += QStringLiteral("%1(?, ?, ?, 12000, 600, 5, 5, 1, '平均年限法', '2024-01-10', 0, ?, ?)").arg(i ? QStringLiteral(",") : QString());
    for (int first = 1; first <= kBenchRows; first += kBatch) {
        QVariantList values;
        for (int i = first; i < first + kBatch; ++i)
            values << i << QStringLiteral("ZC%1").arg(i, 6, 10, QLatin1Char('0')) << QStringLiteral("资产%1").arg(i)
                   << QStringLiteral("部门%1").arg(i % 50) << QStringLiteral("类型%1").arg(i % 30);
        if (!db->ExecSQLParams(sql, values)) std::fprintf(stderr, "%s\n", qPrintable(db->ErrText()));
    }
    db->CommitTrans();
    QString all;
    for (int month : {3, 4})
        if (!EquipZJFOfMonth(*db, 2024, month, all).ok) std::fprintf(stderr, "the month was not booked\n");
    return db;
}

void Analysis(benchmark::State& state, bool server) {
    static std::map<bool, std::shared_ptr<clsDbAdo>> sets;
    if (!sets.count(server)) sets[server] = MakeSet(server);
    if (!sets[server]) {
        state.SkipWithError("no account set");
        return;
    }
    gDbData = sets[server];
    DBVer = 16;
    UserID = 1;
    GridModel grid;
    grid.SetCols(3);
    grid.SetRows(1);
    grid.SetFixedRows(1);
    grid.SetColKey(1, QStringLiteral("Code"));
    grid.SetColKey(2, QStringLiteral("PeriodZJVal"));
    for (auto _ : state) {
        RecordsetPtr rs;
        QString condition;
        // The year asks where each card stood before its first month of the period, which the month does not.
        const bool year = state.range(1) == 1;
        AnlyEquipZJF(rs, &grid, year ? QStringLiteral("2024-01-01") : QStringLiteral("2024-04-01"),
                     year ? QStringLiteral("2024-12-31") : QStringLiteral("2024-04-30"), condition, state.range(0), 0);
        if (!rs || (state.range(0) == 0 && rs->RecordCount() != kBenchRows)) state.SkipWithError("the analysis is short");
    }
    gDbData.reset();
}

void OnFile(benchmark::State& state) { Analysis(state, false); }
void OnServer(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("LANXU_TEST_PG")) {
        state.SkipWithError("LANXU_TEST_PG unset");
        return;
    }
    Analysis(state, true);
}

BENCHMARK(OnFile)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OnServer)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgBoxSeam::SetNonInteractive(true);
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* forms[] = {"per asset", "by department", "by asset type"};
    BenchVerdict verdict = reporter.Verdict();
    const char* periods[] = {"the month", "its year"};
    for (const char* engine : {"OnFile", "OnServer"})
        for (int period = 0; period < 2; ++period)
            for (int form = 0; form < 3; ++form) {
                // The server's side runs only with a server to run on.
                const auto at = reporter.ms.find(std::string(engine) + "/" + std::to_string(form) + "/" +
                                                 std::to_string(period) + "/iterations:3");
                if (at == reporter.ms.end() && std::string(engine) == "OnServer") continue;
                verdict.Figure(QStringLiteral("%1, depreciation analysis %2 of %3 booked cards over %4, ms")
                                   .arg(QLatin1String(engine), QLatin1String(forms[form]))
                                   .arg(kBenchRows)
                                   .arg(QLatin1String(periods[period])),
                               at == reporter.ms.end() ? -1 : at->second, kLimitMs, {}, 0);
            }
    // LANXU_BENCH_KEEP_DB keeps the server's account set for a look at its statements afterwards.
    if (!qEnvironmentVariableIsEmpty("LANXU_BENCH_KEEP_DB"))
        std::printf("kept: lanxu_bench_anly_%lld\n", qlonglong(QCoreApplication::applicationPid()));
    else if (!qEnvironmentVariableIsEmpty("LANXU_TEST_PG")) {
        clsDbAdo admin;
        ApplyConnectString(admin, qEnvironmentVariable("LANXU_TEST_PG"));
        admin.DBName = QStringLiteral("master");
        if (admin.OpenDB())
            admin.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS lanxu_bench_anly_%1 WITH (FORCE)").arg(QCoreApplication::applicationPid()));
    }
    benchmark::Shutdown();
    return verdict.Finish();
}
