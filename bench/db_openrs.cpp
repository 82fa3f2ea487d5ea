// OpenRs of a 100 000-row, 12-column SQLite table into a Recordset, against a bare sqlite3_step loop
// reading the same columns. Prints both times, their ratio (must stay at or below 1.5) and the
// recordset's memory per row.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>

#include "platform/db/clsDbAdo.h"

namespace {

constexpr int kRows = 100000;
const char* kSql = "SELECT * FROM Rec ORDER BY ID";

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

clsDbAdo& Db() {
    static clsDbAdo db;
    if (db.IsOpen()) return db;
    db.DBSource = Dir().filePath(QStringLiteral("bench.sys"));
    db.CreateDB();
    db.ExecSQL(QStringLiteral(
        "CREATE TABLE Rec (ID INTEGER PRIMARY KEY, Code TEXT(20) COLLATE NOCASE, Name TEXT(50) COLLATE NOCASE, "
        "Spec TEXT(50) COLLATE NOCASE, Dept TEXT(50) COLLATE NOCASE, Keeper TEXT(20) COLLATE NOCASE, BuyDate DATETIME, "
        "Qty REAL, Price NUMERIC, Amount REAL, State SMALLINT, Memo TEXT COLLATE NOCASE)"));
    db.BeginTrans();
    for (int i = 1; i <= kRows; ++i)
        db.ExecSQLParams(QStringLiteral("INSERT INTO Rec VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {i, QStringLiteral("ZC%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("资产名称%1").arg(i),
                          QStringLiteral("规格%1").arg(i % 50), QStringLiteral("部门%1").arg(i % 20),
                          QStringLiteral("保管人%1").arg(i % 300),
                          QStringLiteral("2024-%1-15 00:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')), 1 + i % 7,
                          100.5 + i % 1000, (1 + i % 7) * (100.5 + i % 1000), i % 3,
                          i % 10 ? QVariant() : QVariant(QStringLiteral("备注"))});
    db.CommitTrans();
    return db;
}

void BareStep(benchmark::State& state) {
    Db();
    sqlite3* lite = nullptr;
    sqlite3_open_v2(QFile::encodeName(Dir().filePath(QStringLiteral("bench.sys"))).constData(), &lite,
                    SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(lite, kSql, -1, &st, nullptr);
        const int n = sqlite3_column_count(st);
        long long sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: sum += sqlite3_column_int64(st, i); break;
                case SQLITE_FLOAT: sum += static_cast<long long>(sqlite3_column_double(st, i)); break;
                case SQLITE_TEXT: sum += *sqlite3_column_text(st, i) + sqlite3_column_bytes(st, i); break;
                case SQLITE_BLOB: sum += sqlite3_column_bytes(st, i); break;
                default: break;
                }
            }
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_close_v2(lite);
}

double gBytesPerRow = 0;

void OpenRs(benchmark::State& state) {
    clsDbAdo& db = Db();
    const QString sql = QString::fromLatin1(kSql);
    for (auto _ : state) {
        RecordsetPtr rs = db.OpenRs(sql);
        benchmark::DoNotOptimize(rs->RecordCount());
    }
    const struct mallinfo2 before = mallinfo2();
    RecordsetPtr rs = db.OpenRs(sql);
    const struct mallinfo2 after = mallinfo2();
    const double bytes = double(after.uordblks + after.hblkhd) - double(before.uordblks + before.hblkhd);
    gBytesPerRow = bytes / rs->RecordCount();
    if (rs->RecordCount() != kRows) state.SkipWithError("rows missing");
}

BENCHMARK(BareStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(OpenRs)->Unit(benchmark::kMillisecond)->MinTime(2.0);

class Collect : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) ms[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.ms["BareStep/min_time:2.000"], rs = reporter.ms["OpenRs/min_time:2.000"];
    if (bare > 0 && rs > 0) std::printf("OpenRs / bare sqlite3_step = %.2f (limit 1.50)\n", rs / bare);
    std::printf("recordset memory per row = %.0f bytes\n", gBytesPerRow);
    benchmark::Shutdown();
    return 0;
}
