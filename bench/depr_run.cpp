// The monthly depreciation run over 100 000 straight-line assets of an SQLite account set (a month run
// again: its rows replaced, its cost rows and the totals rewritten, in one transaction), against one
// set-based UPDATE that computes the same figures over the same detail rows. Prints both times and their
// ratio; the run must stay within three times the UPDATE, also when the month is run again after every asset
// changed, so that every row, cost row and total is rewritten.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

#include "assets/mdlRpt.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "support/BenchTable.h"
#include "support/BenchTimes.h"

namespace {

constexpr double kLimit = 3;

QString& DeprPath() {
    static QTemporaryDir dir;
    static QString path = dir.filePath(QStringLiteral("depr.sys"));
    return path;
}

// The shipped account-set schema with kBenchRows straight-line assets of several lives and start dates.
clsDbAdo& DeprDb() {
    static clsDbAdo db;
    if (db.IsOpen()) return db;
    db.DBSource = DeprPath();
    db.CreateDB();
    QString err;
    if (!ApplySchemaFolder(db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) std::fprintf(stderr, "%s\n", qPrintable(err));
    db.BeginTrans();
    for (int i = 1; i <= kBenchRows; ++i) {
        const double origin = 1000 + (i % 977) * 37.5;
        db.ExecSQLParams(QStringLiteral("INSERT INTO EquipMent (ID, Code, Name, OriginValue, EndValue, JRate, UseYears, "
                                        "ZJType, ZJMethod, BeginDate, DelFlag) VALUES (?, ?, ?, ?, ?, 5, ?, 1, ?, ?, 0)"),
                         {i, QStringLiteral("ZC%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("资产名称%1").arg(i),
                          origin, origin * 0.05, 3 + i % 8, QStringLiteral("平均年限法"),
                          QStringLiteral("%1-%2-%3 00:00:00")
                              .arg(2014 + i % 10)
                              .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                              .arg(1 + i % 28, 2, 10, QLatin1Char('0'))});
    }
    db.CommitTrans();
    return db;
}

// The same straight-line figures as the calculator, computed by the engine: months used from the start
// month to the period month, the monthly amount within the life; and the accumulated figures as the card
// has them: its total less the months booked after the row's, the year's booked months up to the row's.
const char* kSetUpdate = R"(
UPDATE Equip_ZJDetail SET SYMonths = x.m,
  SYYears = MIN((x.m + 11) / 12, CAST(UseYears AS INTEGER)),
  CurMonthZJVal = CASE WHEN x.m <= 0 OR x.m > UseYears * 12 THEN 0 ELSE x.monthly END,
  CurYearZJVal = x.yr, LjZjVal = x.lj, CurVal = OriginValue - x.lj
FROM (SELECT D.ID AS xid,
        (CAST(substr(D.ZJDate, 1, 4) AS INTEGER) - CAST(substr(D.BeginDate, 1, 4) AS INTEGER)) * 12
          + CAST(substr(D.ZJDate, 6, 2) AS INTEGER) - CAST(substr(D.BeginDate, 6, 2) AS INTEGER) AS m,
        D.OriginValue * (1 - D.JRate / 100.0) / D.UseYears / 12 AS monthly,
        COALESCE(E.SumZJVal, 0) - SUM(CASE WHEN L.ZJYear * 12 + L.ZJMonth > D.ZJYear * 12 + D.ZJMonth
          THEN L.CurMonthZJVal ELSE 0 END) AS lj,
        SUM(CASE WHEN L.ZJYear = D.ZJYear AND L.ZJMonth <= D.ZJMonth THEN L.CurMonthZJVal ELSE 0 END) AS yr
      FROM Equip_ZJDetail D JOIN EquipMent E ON E.ID = D.ObjID JOIN Equip_ZJDetail L ON L.ObjID = D.ObjID
      WHERE D.ZJYear = 2024 AND D.ZJMonth = 2 GROUP BY D.ID, E.SumZJVal) AS x
WHERE Equip_ZJDetail.ID = x.xid)";

void RunMonth(benchmark::State& state) {
    clsDbAdo& db = DeprDb();
    QString cond;
    EquipZJFOfMonth(db, 2024, 2, cond); // once untimed: the month exists, as when a month is run again
    for (auto _ : state) {
        cond.clear();
        const ZJRunResult r = EquipZJFOfMonth(db, 2024, 2, cond);
        if (!r.ok || r.rows != kBenchRows) state.SkipWithError("the run did not book every asset");
    }
}

// The month run again after every asset's residual rate changed, so that every row, cost row and total is
// rewritten; the rate goes back and forth between 5 and 6 outside the timing.
void RunMonthChanged(benchmark::State& state) {
    clsDbAdo& db = DeprDb();
    QString cond;
    EquipZJFOfMonth(db, 2024, 2, cond);
    for (auto _ : state) {
        state.PauseTiming();
        db.ExecSQL(QStringLiteral("UPDATE EquipMent SET JRate = 11 - JRate"));
        state.ResumeTiming();
        cond.clear();
        const ZJRunResult r = EquipZJFOfMonth(db, 2024, 2, cond);
        if (!r.ok || r.rows != kBenchRows) state.SkipWithError("the run did not book every asset");
    }
}

double SumOf(sqlite3* lite, const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(lite, sql, -1, &st, nullptr);
    const double v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_double(st, 0) : -1;
    sqlite3_finalize(st);
    return v;
}

void SetUpdate(benchmark::State& state) {
    clsDbAdo& db = DeprDb();
    QString cond;
    EquipZJFOfMonth(db, 2024, 2, cond);
    sqlite3* lite = nullptr;
    sqlite3_open(DeprPath().toUtf8().constData(), &lite);
    const char* sums = "SELECT SUM(LjZjVal) + SUM(CurYearZJVal) + SUM(CurVal) + SUM(SYMonths) + SUM(SYYears) FROM "
                       "Equip_ZJDetail";
    const double byRun = SumOf(lite, sums);
    for (auto _ : state) {
        sqlite3_exec(lite, "BEGIN", nullptr, nullptr, nullptr);
        if (sqlite3_exec(lite, kSetUpdate, nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError(sqlite3_errmsg(lite));
        sqlite3_exec(lite, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Both sides must have computed the same figures.
    const double bySet = SumOf(lite, sums);
    if (std::fabs(byRun - bySet) > 1e-6 * std::fabs(byRun)) state.SkipWithError("the figures differ");
    sqlite3_close(lite);
}

BENCHMARK(SetUpdate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RunMonth)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RunMonthChanged)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    MsgBoxSeam::SetNonInteractive(true);
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double set = reporter.ms["SetUpdate/min_time:2.000"], run = reporter.ms["RunMonth/min_time:2.000"];
    const double changed = reporter.ms["RunMonthChanged/min_time:2.000"];
    if (set > 0 && run > 0) std::printf("depreciation run / set-based update = %.2f (limit %g)\n", run / set, kLimit);
    if (set > 0 && changed > 0)
        std::printf("every figure changed: run / set-based update = %.2f (limit %g)\n", changed / set, kLimit);
    benchmark::Shutdown();
    return 0;
}
