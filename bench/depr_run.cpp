// The monthly depreciation run over 100 000 straight-line assets of an SQLite account set (a month run
// again: its rows replaced, its cost rows and the totals rewritten, in one transaction), against one
// set-based UPDATE that computes the same figures over the same detail rows. Prints the times and their
// ratios; the run must stay within three times the UPDATE, also when the month is run again after every asset
// changed, so that every row, cost row and total is rewritten.
// Each figure the median of five, the UPDATE, the run and the run after every asset changed taken in turns on
// one CPU and the same file: this machine's virtual CPUs run at two speeds that change from minute to minute.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "assets/mdlRpt.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "support/BenchVerdict.h"
#include "support/BenchTable.h"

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

double SumOf(sqlite3* lite, const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(lite, sql, -1, &st, nullptr);
    const double v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_double(st, 0) : -1;
    sqlite3_finalize(st);
    return v;
}

double Median(std::vector<double> runs) {
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// The run of the month, in ms; negative when it did not book every asset.
double TimedRun(clsDbAdo& db) {
    QString cond;
    QElapsedTimer t;
    t.start();
    const ZJRunResult r = EquipZJFOfMonth(db, 2024, 2, cond);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    return r.ok && r.rows == kBenchRows ? ms : -1;
}

// The set-based UPDATE in its own transaction, in ms; negative when it failed.
double TimedUpdate(sqlite3* lite) {
    QElapsedTimer t;
    t.start();
    bool ok = sqlite3_exec(lite, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(lite, kSetUpdate, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(lite, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!ok) std::fprintf(stderr, "set-based update: %s\n", sqlite3_errmsg(lite));
    return ok ? ms : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    MsgBoxSeam::SetNonInteractive(true);
    const int cpu = sched_getcpu();
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu < 0 ? 0 : cpu, &one);
    if (cpu < 0 || sched_setaffinity(0, sizeof one, &one) != 0) std::fprintf(stderr, "(not held on one CPU)\n");

    clsDbAdo& db = DeprDb();
    // Once untimed: the month exists, as when a month is run again.
    BenchVerdict verdict;
    if (TimedRun(db) < 0) {
        verdict.Fail(QStringLiteral("the run did not book every asset"));
        return verdict.Finish();
    }
    sqlite3* lite = nullptr;
    sqlite3_open(DeprPath().toUtf8().constData(), &lite);
    const char* sums = "SELECT SUM(LjZjVal) + SUM(CurYearZJVal) + SUM(CurVal) + SUM(SYMonths) + SUM(SYYears) FROM "
                       "Equip_ZJDetail";
    const double byRun = SumOf(lite, sums);
    std::vector<double> set, run, changed;
    bool ok = TimedUpdate(lite) >= 0;
    // Both sides must have computed the same figures.
    const double bySet = SumOf(lite, sums);
    if (std::fabs(byRun - bySet) > 1e-6 * std::fabs(byRun)) {
        verdict.Fail(QStringLiteral("the figures differ: run %1, set-based update %2").arg(byRun, 0, 'f', 6).arg(bySet, 0, 'f', 6));
        return verdict.Finish();
    }
    // Each side is timed after an untimed one of its own, on the file as the runs leave it: on the file as first
    // built the UPDATE is timed about a quarter faster than once a run after every asset changed has rewritten
    // it, and the first of either side after the other is slower than the next.
    for (int i = 0; ok && i < 5; ++i) {
        ok = TimedUpdate(lite) >= 0;
        set.push_back(TimedUpdate(lite));
        ok = ok && TimedRun(db) >= 0;
        run.push_back(TimedRun(db));
        // Every asset's residual rate goes back and forth between 5 and 6 outside the timing, so that the run
        // after it rewrites every row, cost row and total.
        db.ExecSQL(QStringLiteral("UPDATE EquipMent SET JRate = 11 - JRate"));
        changed.push_back(TimedRun(db));
        ok = ok && set.back() >= 0 && run.back() >= 0 && changed.back() >= 0;
    }
    sqlite3_close(lite);
    if (!ok) {
        verdict.Fail(QStringLiteral("a side failed"));
        return verdict.Finish();
    }
    std::printf("%d assets: set-based update %.0f ms, run %.0f ms, every figure changed %.0f ms (medians of five, in turns)\n",
                kBenchRows, Median(set), Median(run), Median(changed));
    verdict.Figure(QStringLiteral("depreciation run / set-based update"), Ratio(Median(run), Median(set)), kLimit);
    verdict.Figure(QStringLiteral("every figure changed: run / set-based update"), Ratio(Median(changed), Median(set)), kLimit);
    return verdict.Finish();
}
