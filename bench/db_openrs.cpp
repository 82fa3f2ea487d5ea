// OpenRs of a 100 000-row, 12-column SQLite table into a Recordset, against a bare sqlite3_step loop
// reading the same columns. Prints both times, their ratio (must stay at or below 1.5) and the
// recordset's memory per row.
#include <benchmark/benchmark.h>

#include <QFile>

#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>

#include "platform/db/clsDbAdo.h"
#include "support/BenchTable.h"
#include "support/BenchTimes.h"

namespace {

// Times two ways of reading the same rows with kBenchSql: BareStep steps through them on its own
// read-only connection, OpenRs goes through the shared clsDbAdo and keeps a whole recordset. After
// its timed loop OpenRs also measures heap growth and leaves it in gBytesPerRow. main runs both,
// takes their times from the reporter by benchmark name and judges the ratio.
void BareStep(benchmark::State& state) {
    // Called with its result dropped, because the read-only open below cannot create a missing
    // file.
    BenchDb();
    sqlite3* lite = nullptr;
    sqlite3_open_v2(QFile::encodeName(BenchDbPath()).constData(), &lite,
                    SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(lite, kBenchSql, -1, &st, nullptr);
        const int n = sqlite3_column_count(st);
        // Every non-null value feeds this sum, so the column reads cannot be optimised away.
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
    clsDbAdo& db = BenchDb();
    const QString sql = QString::fromLatin1(kBenchSql);
    for (auto _ : state) {
        RecordsetPtr rs = db.OpenRs(sql);
        benchmark::DoNotOptimize(rs->RecordCount());
    }
    // Measured outside the timed loop, once the loop's recordsets are gone. hblkhd is added
    // because malloc serves large blocks by mmap, which uordblks leaves out.
    const struct mallinfo2 before = mallinfo2();
    RecordsetPtr rs = db.OpenRs(sql);
    const struct mallinfo2 after = mallinfo2();
    // Converted before subtracting, since the counters are unsigned and a shrinking heap would
    // wrap.
    const double bytes = double(after.uordblks + after.hblkhd) - double(before.uordblks + before.hblkhd);
    gBytesPerRow = bytes / rs->RecordCount();
    if (rs->RecordCount() != kBenchRows) state.SkipWithError("rows missing");
}

BENCHMARK(BareStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(OpenRs)->Unit(benchmark::kMillisecond)->MinTime(2.0);


} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // MinTime(2.0) puts the suffix into the reported name, so the two must change together.
    const double bare = reporter.ms["BareStep/min_time:2.000"], rs = reporter.ms["OpenRs/min_time:2.000"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("OpenRs / bare sqlite3_step"), Ratio(rs, bare), 1.5);
    std::printf("recordset memory per row = %.0f bytes\n", gBytesPerRow);
    benchmark::Shutdown();
    return verdict.Finish();
}
