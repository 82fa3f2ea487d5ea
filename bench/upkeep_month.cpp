// The month initialisation of the running-day statistics over 100 000 assets of an SQLite account set
// (every asset's month row added, with its quarter and year rows), against one INSERT ... SELECT of the
// same month rows plus one grouped write each of the quarter and year rows: the first month of a year, and
// a later month of a quarter whose rows exist. One run each; prints both times and their ratios, which must
// stay within three.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

#include "app/AppGlobals.h"
#include "assets/mdlRpt.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "support/BareQuery.h"
#include "support/BenchTable.h"
#include "support/BenchTimes.h"

namespace {

QString& TjPath() {
    static QTemporaryDir dir;
    static QString path = dir.filePath(QStringLiteral("tj.sys"));
    return path;
}

clsDbAdo& TjDb() {
    static clsDbAdo db;
    if (db.IsOpen()) return db;
    db.DBSource = TjPath();
    db.CreateDB();
    QString err;
    if (!ApplySchemaFolder(db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) std::fprintf(stderr, "%s\n", qPrintable(err));
    db.BeginTrans();
    for (int i = 1; i <= kBenchRows; ++i)
        db.ExecSQLParams(QStringLiteral("INSERT INTO EquipMent (ID, Code, Name) VALUES (?, ?, ?)"),
                         {i, QStringLiteral("ZC%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("资产名称%1").arg(i)});
    db.CommitTrans();
    return db;
}

long Count(const char* sql) { return BareScalar(TjPath(), sql); }

// The program's month initialisation of year and month, after the earlier month of its quarter when one is
// given (untimed); every asset's year row must then hold yearDays working days.
void MonthRun(benchmark::State& state, int year, int month, int earlier, int yearDays) {
    clsDbAdo& db = TjDb();
    gDbData = std::shared_ptr<clsDbAdo>(&db, [](clsDbAdo*) {});
    ZDDays = WHDays = 22;
    if (earlier) CalcEquipTJ(year, earlier);
    for (auto _ : state)
        if (CalcEquipTJ(year, month) != kBenchRows) state.SkipWithError("the run did not add every month row");
    const QByteArray rolled =
        QStringLiteral("SELECT COUNT(*) FROM Equip_TJY WHERE TJYear=%1 AND WHDays2=%2").arg(year).arg(yearDays).toUtf8();
    if (Count(rolled.constData()) != kBenchRows) state.SkipWithError("the year rows are not rolled up");
    gDbData.reset();
}

const char* kSetInit = R"(
INSERT INTO Equip_TJD (ID, ObjID, WHDays, TJDate, TJYear, TJMonth, TJSeason, ZDDays, LYDays, XCGZDays, XCWHDays)
  SELECT 1000000 + M.ID, M.ID, 22, '2023-05-01 00:00:00', 2023, 5, 2, 22, 0, 0, 0 FROM EquipMent M
  WHERE NOT EXISTS (SELECT 1 FROM Equip_TJD X WHERE X.ObjID = M.ID AND X.TJYear = 2023 AND X.TJMonth = 5);
INSERT INTO Equip_TJS (ID, ObjID, TJYear, TJSeason, TJDate, ZDDays, WHDays, WHDays2, XCGZDays, XCGZDays2, XCWHDays, XCWHDays2)
  SELECT 1000000 + ObjID, ObjID, 2023, 2, '2023-04-01', SUM(ZDDays), SUM(WHDays), SUM(WHDays), SUM(XCGZDays),
         SUM(XCGZDays), SUM(XCWHDays), SUM(XCWHDays)
  FROM Equip_TJD WHERE TJYear = 2023 AND TJSeason = 2 GROUP BY ObjID;
INSERT INTO Equip_TJY (ID, ObjID, TJYear, WHDays, WHDays2, XCGZDays, XCGZDays2, XCWHDays, XCWHDays2)
  SELECT 1000000 + ObjID, ObjID, 2023, ROUND(SUM(WHDays)), SUM(WHDays), ROUND(SUM(XCGZDays)), SUM(XCGZDays),
         ROUND(SUM(XCWHDays)), SUM(XCWHDays)
  FROM Equip_TJD WHERE TJYear = 2023 GROUP BY ObjID;
)";

// A month later in the same quarter and year: April is in place, May's rows are added and the quarter and
// year rows that April made are rewritten with their grouped totals.
const char* kSetApril = R"(
INSERT INTO Equip_TJD (ID, ObjID, WHDays, TJDate, TJYear, TJMonth, TJSeason, ZDDays, LYDays, XCGZDays, XCWHDays)
  SELECT 2000000 + M.ID, M.ID, 22, '2022-04-01 00:00:00', 2022, 4, 2, 22, 0, 0, 0 FROM EquipMent M;
INSERT INTO Equip_TJS (ID, ObjID, TJYear, TJSeason, TJDate, ZDDays, WHDays, WHDays2, XCGZDays, XCGZDays2, XCWHDays, XCWHDays2)
  SELECT 2000000 + ObjID, ObjID, 2022, 2, '2022-04-01', 22, 22, 22, 0, 0, 0, 0 FROM Equip_TJD WHERE TJYear = 2022;
INSERT INTO Equip_TJY (ID, ObjID, TJYear, WHDays, WHDays2, XCGZDays, XCGZDays2, XCWHDays, XCWHDays2)
  SELECT 2000000 + ObjID, ObjID, 2022, 22, 22, 0, 0, 0, 0 FROM Equip_TJD WHERE TJYear = 2022;
)";

const char* kSetMay = R"(
INSERT INTO Equip_TJD (ID, ObjID, WHDays, TJDate, TJYear, TJMonth, TJSeason, ZDDays, LYDays, XCGZDays, XCWHDays)
  SELECT 3000000 + M.ID, M.ID, 22, '2022-05-01 00:00:00', 2022, 5, 2, 22, 0, 0, 0 FROM EquipMent M
  WHERE NOT EXISTS (SELECT 1 FROM Equip_TJD X WHERE X.ObjID = M.ID AND X.TJYear = 2022 AND X.TJMonth = 5);
UPDATE Equip_TJS SET ZDDays = A.z, WHDays = A.w, WHDays2 = A.w, XCGZDays = A.g, XCGZDays2 = A.g, XCWHDays = A.h,
  XCWHDays2 = A.h
  FROM (SELECT ObjID, SUM(ZDDays) AS z, SUM(WHDays) AS w, SUM(XCGZDays) AS g, SUM(XCWHDays) AS h FROM Equip_TJD
        WHERE TJYear = 2022 AND TJSeason = 2 GROUP BY ObjID) AS A
  WHERE Equip_TJS.ObjID = A.ObjID AND Equip_TJS.TJYear = 2022 AND Equip_TJS.TJSeason = 2;
UPDATE Equip_TJY SET WHDays = ROUND(A.w), WHDays2 = A.w, XCGZDays = ROUND(A.g), XCGZDays2 = A.g,
  XCWHDays = ROUND(A.h), XCWHDays2 = A.h
  FROM (SELECT ObjID, SUM(WHDays) AS w, SUM(XCGZDays) AS g, SUM(XCWHDays) AS h FROM Equip_TJD WHERE TJYear = 2022
        GROUP BY ObjID) AS A
  WHERE Equip_TJY.ObjID = A.ObjID AND Equip_TJY.TJYear = 2022;
)";

// The set-based side: before once (untimed), then timed in one transaction.
void SetBased(benchmark::State& state, const char* before, const char* timed) {
    TjDb();
    sqlite3* lite = nullptr;
    sqlite3_open(TjPath().toUtf8().constData(), &lite);
    if (before && sqlite3_exec(lite, before, nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError(sqlite3_errmsg(lite));
    for (auto _ : state) {
        sqlite3_exec(lite, "BEGIN", nullptr, nullptr, nullptr);
        if (sqlite3_exec(lite, timed, nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError(sqlite3_errmsg(lite));
        sqlite3_exec(lite, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(lite);
}

BENCHMARK_CAPTURE(SetBased, first, nullptr, kSetInit)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(MonthRun, first, 2024, 5, 0, 22)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(SetBased, later, kSetApril, kSetMay)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(MonthRun, later, 2025, 5, 4, 44)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgBoxSeam::SetNonInteractive(true);
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double set = reporter.ms["SetBased/first/iterations:1"], run = reporter.ms["MonthRun/first/iterations:1"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("month initialisation / set-based insert"), Ratio(run, set), 3);
    const double setLater = reporter.ms["SetBased/later/iterations:1"], runLater = reporter.ms["MonthRun/later/iterations:1"];
    verdict.Figure(QStringLiteral("a later month of the quarter / set-based insert and grouped updates"), Ratio(runLater, setLater), 3);
    benchmark::Shutdown();
    return verdict.Finish();
}
