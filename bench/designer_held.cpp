// The layout designer's question before fields leave a layout: how many of 100 000 EquipMent records
// hold a value in a field (HeldCount, for a text and a number column), against a bare count(*) with the
// same condition through the sqlite3 C API. Prints the ratios; the limit is 1.5.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>

#include "app/AppGlobals.h"
#include "designers/clsDBStyle.h"
#include "platform/db/clsDbAdo.h"
#include "support/BareQuery.h"
#include "support/BenchInstallation.h"
#include "support/BenchTimes.h"

namespace {

// Compares HeldCount with a bare count over one seeded EquipMent table, once for a text column and
// once for a number column. HeldBench fills the account set, and Bench() shares that single
// instance among the four benchmarks. The bare pair hands its SQL and the database path to
// BareQueryRows, while the held pair calls HeldCount and then checks the count against the seeding
// pattern. main pairs the times by name into two ratios.
constexpr int kEquipRows = 100000;

struct HeldBench : BenchInstallation {
    HeldBench() {
        acct->BeginTrans();
        // A third of the records leave the model empty (null or ''), a quarter the amount 0.
        for (int i = 1; i <= kEquipRows; ++i) {
            // Only i % 3 == 1 stores text, such as M-4 for i = 4; remainder 0 gives a null and
            // remainder 2 an empty QString.
            QVariant model = i % 3 == 0 ? QVariant() : QVariant(i % 3 == 1 ? QStringLiteral("M-%1").arg(i % 97) : QString());
            // The non-zero amounts run from 1 to 7, so only multiples of 4 hold 0.
            acct->ExecSQLParams(QStringLiteral("Insert Into EquipMent (ID, Code, Name, XHType, Amount) Values (?, ?, ?, ?, ?)"),
                                {i, QStringLiteral("ZC%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("资产%1").arg(i), model,
                                 i % 4 == 0 ? 0.0 : double(i % 7 + 1)});
        }
        acct->CommitTrans();
        acct->ExecSQL(QStringLiteral("ANALYZE"));
        gDbSys = sys;
        gDbData = acct;
    }
};

HeldBench& Bench() {
    // Built on the first call, which each benchmark makes before its timed loop, so the seeding is
    // not timed.
    static HeldBench b;
    return b;
}

void BareText(benchmark::State& state) {
    BareQueryRows(state, Bench().acct->DBSource, QStringLiteral("SELECT COUNT(*) FROM EquipMent WHERE XHType IS NOT NULL AND XHType<>''"));
}

void HeldText(benchmark::State& state) {
    clsDbAdo* db = Bench().acct.get();
    for (auto _ : state) benchmark::DoNotOptimize(clsDBStyle::HeldCount(db, QStringLiteral("EquipMent"), QStringLiteral("XHType")));
    // Rows 1, 4, ... 100000 hold text: 33333 + 1 = 33334. The + 1 holds only while kEquipRows is
    // not a multiple of 3.
    if (clsDBStyle::HeldCount(db, QStringLiteral("EquipMent"), QStringLiteral("XHType")) != kEquipRows / 3 + 1)
        state.SkipWithError("wrong count");
}

void BareNumber(benchmark::State& state) {
    BareQueryRows(state, Bench().acct->DBSource, QStringLiteral("SELECT COUNT(*) FROM EquipMent WHERE Amount IS NOT NULL AND Amount<>0"));
}

void HeldNumber(benchmark::State& state) {
    clsDbAdo* db = Bench().acct.get();
    for (auto _ : state) benchmark::DoNotOptimize(clsDBStyle::HeldCount(db, QStringLiteral("EquipMent"), QStringLiteral("Amount")));
    // 100000 - 25000 = 75000 rows have a non-zero amount.
    if (clsDBStyle::HeldCount(db, QStringLiteral("EquipMent"), QStringLiteral("Amount")) != kEquipRows - kEquipRows / 4)
        state.SkipWithError("wrong count");
}

BENCHMARK(BareText)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(HeldText)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BareNumber)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(HeldNumber)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform plugin when constructed; a value already
    // set is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    BenchVerdict verdict = reporter.Verdict();
    const auto ratio = [&](const char* held, const char* bare, const char* what) {
        // The suffix comes from MinTime(1.0) in the registrations and must follow any change
        // there.
        const double h = reporter.ms[std::string(held) + "/min_time:1.000"], b = reporter.ms[std::string(bare) + "/min_time:1.000"];
        verdict.Figure(QStringLiteral("HeldCount / bare count(*) (%1)").arg(QLatin1String(what)), Ratio(h, b), 1.5);
    };
    ratio("HeldText", "BareText", "text");
    ratio("HeldNumber", "BareNumber", "number");
    benchmark::Shutdown();
    return verdict.Finish();
}
