// RebuildCKKC for every warehouse and goods of an SQLite account set of 100 000 stock movement lines
// (4 × 1 000 pairs), against a bare sqlite3 loop of the same statements per pair (the stock sum and the
// stock row write), prepared once, in one transaction. Prints both times and their ratio (must stay at or
// below 3).
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>

#include "app/AppGlobals.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Stock.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "support/BenchTimes.h"
#include "support/GoodsBench.h"

namespace {

// Each iteration recomputes all 4 × 1 000 pairs and commits them, so the measured time includes
// the commit, as it does in BareLoop.
void RebuildAll(benchmark::State& state) {
    auto db = GoodsBenchDb();
    if (!db) {
        state.SkipWithError("set-up failed");
        return;
    }
    // The RebuildCKKC call below passes no connection, so the benchmark's account set is made the
    // program-wide one first.
    gDbData = db;
    for (auto _ : state) {
        DbTransaction tx(db.get());
        for (int w = 0; w < kGoodsBenchWarehouses; ++w)
            for (int g = 0; g < kGoodsBenchGoods; ++g) {
                clsMtl m;
                m.Code = GoodsBenchCode(g);
                RebuildCKKC(GoodsBenchWarehouse(w), m);
            }
        if (!tx.Commit()) state.SkipWithError("rebuild failed");
    }
    // Drops only this reference: the static pointer inside GoodsBenchDb still holds the connection
    // for later callers.
    gDbData.reset();
}

void BareLoop(benchmark::State& state) {
    sqlite3* h = GoodsBenchBare();
    sqlite3_stmt* sum = nullptr;
    sqlite3_stmt* write = nullptr;
    // SQLITE_OK is 0, so any non-zero result means a failed prepare. A null handle ends the test
    // before sqlite3 is called with it.
    if (!h || sqlite3_prepare_v2(h, "SELECT Sum(Amount*IOType) FROM v_cjkc WHERE CKName=?1 AND CLCode=?2", -1, &sum, nullptr) ||
        sqlite3_prepare_v2(h, "UPDATE JXC_CKCJB SET GG='1', Amount=?1 WHERE CKName=?2 AND CLCode=?3", -1, &write, nullptr)) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state) {
        // IMMEDIATE takes the write lock at once instead of at the first UPDATE, after a read has
        // already begun.
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int w = 0; w < kGoodsBenchWarehouses; ++w)
            for (int g = 0; g < kGoodsBenchGoods; ++g) {
                const QByteArray ck = GoodsBenchWarehouse(w).toUtf8(), code = GoodsBenchCode(g).toUtf8();
                sqlite3_bind_text(sum, 1, ck.constData(), int(ck.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(sum, 2, code.constData(), int(code.size()), SQLITE_TRANSIENT);
                double stock = 0;
                // Sum over no rows still yields one row holding NULL, which sqlite3_column_double
                // reads as 0, so a pair without movements is written as 0.
                if (sqlite3_step(sum) == SQLITE_ROW) stock = sqlite3_column_double(sum, 0);
                // A stepped statement must be reset before new values can be bound to it in the
                // next round.
                sqlite3_reset(sum);
                sqlite3_bind_double(write, 1, stock);
                sqlite3_bind_text(write, 2, ck.constData(), int(ck.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(write, 3, code.constData(), int(code.size()), SQLITE_TRANSIENT);
                sqlite3_step(write);
                sqlite3_reset(write);
            }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(sum);
    sqlite3_finalize(write);
}

// The iteration count becomes part of the run's name. main() looks the times up as
// "BareLoop/iterations:3" and "RebuildAll/iterations:3", so a changed count needs changed keys;
// otherwise the time found is 0 and the verdict fails with no figure.
BENCHMARK(BareLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RebuildAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    GoodsBenchBare(); // made before the timed runs
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.ms["BareLoop/iterations:3"], rebuild = reporter.ms["RebuildAll/iterations:3"];
    BenchVerdict verdict = reporter.Verdict();
    // With the default limit scale, 900 ms against 400 ms gives 2.25 and passes, while 1300 ms
    // against 400 ms gives 3.25, which is marked OVER and makes the exit status 1.
    verdict.Figure(QStringLiteral("RebuildCKKC / bare loop"), Ratio(rebuild, bare), 3,
                   QStringLiteral("%1 ms against %2 ms, %3 pairs over %4 movement lines")
                       .arg(rebuild, 0, 'f', 0)
                       .arg(bare, 0, 'f', 0)
                       .arg(kGoodsBenchGoods * kGoodsBenchWarehouses)
                       .arg(kGoodsBenchLines));
    benchmark::Shutdown();
    return verdict.Finish();
}
