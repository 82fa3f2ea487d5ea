// CalcEquipSBAmount of one asset (store mode) on an SQLite account set whose movement tables hold 100 000
// rows of other assets, against the same with 1 000 such rows. Prints both times and their ratio (must
// stay at or below 1.5: the sums reach the asset's rows through the ObjID indexes, also through the views).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>

#include "app/AppGlobals.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "records/mdlDoc.h"
#include "support/BenchTimes.h"

namespace {

QTemporaryDir& calcBenchDir() {
    static QTemporaryDir dir;
    return dir;
}

// An account set with asset 1 (a handful of movements) and `others` movement rows of 1 000 other assets.
std::shared_ptr<clsDbAdo> calcBenchDb(int others) {
    auto db = std::make_shared<clsDbAdo>();
    db->DBType = 0;
    db->DBSource = calcBenchDir().filePath(QStringLiteral("calc%1.sys").arg(others));
    QString err;
    if (!db->CreateDB() || !ApplySchemaFolder(*db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) {
        std::fprintf(stderr, "set-up failed: %s %s\n", qPrintable(db->ErrText()), qPrintable(err));
        return nullptr;
    }
    db->BeginTrans();
    db->ExecSQL(QStringLiteral("Insert Into EquipMent (ID, Name, AmountDJ, Price) Values (1, 'A', 10, 2)"));
    const char* kinds[] = {"入库", "出库", "直接领用"};
    for (int i = 1; i <= 6; ++i) {
        db->ExecSQLParams(QStringLiteral("Insert Into Equip_ZCIO (ID, ObjID, AmountEx, ZCIOType, CWCode) Values (?, 1, 1, ?, ?)"),
                          {i, QString::fromUtf8(kinds[i % 3]), i % 2 ? QStringLiteral("L") : QString()});
        for (const char* t : {"Equip_ZCBG", "Equip_ZCCZ"})
            db->ExecSQL(QStringLiteral("Insert Into %1 (ID, ObjID, AmountEx) Values (%2, 1, 1)").arg(QLatin1String(t)).arg(i));
        db->ExecSQL(QStringLiteral("Insert Into Equip_FS (ID, PID, ObjID, AmountEx) Values (%1, 1, 1, 1)").arg(i));
    }
    for (int i = 0; i < others; ++i) {
        const int id = 100 + i;
        const int obj = 2 + i % 1000;
        db->ExecSQLParams(QStringLiteral("Insert Into Equip_ZCIO (ID, ObjID, AmountEx, ZCIOType, CWCode) Values (?, ?, 1, ?, 'L')"),
                          {id, obj, QString::fromUtf8(kinds[i % 3])});
        for (const char* t : {"Equip_ZCBG", "Equip_ZCCZ"})
            db->ExecSQL(QStringLiteral("Insert Into %1 (ID, ObjID, AmountEx) Values (%2, %3, 1)").arg(QLatin1String(t)).arg(id).arg(obj));
        db->ExecSQL(QStringLiteral("Insert Into Equip_FS (ID, PID, ObjID, AmountEx) Values (%1, %2, %2, 1)").arg(id).arg(obj));
    }
    db->CommitTrans();
    db->ExecSQL(QStringLiteral("ANALYZE"));
    return db;
}

void calcBenchRun(benchmark::State& state, int others) {
    // Made once: the library calls a benchmark several times while it finds its iteration count.
    static std::map<int, std::shared_ptr<clsDbAdo>> made;
    auto& db = made[others];
    if (!db) db = calcBenchDb(others);
    if (!db) {
        state.SkipWithError("set-up failed");
        return;
    }
    gDbData = db;
    EquipAmounts a;
    for (auto _ : state) {
        if (!CalcEquipSBAmount(1, 0, 0, a)) state.SkipWithError("recount failed");
        benchmark::DoNotOptimize(a.KC);
    }
    gDbData.reset();
}

void CalcSmall(benchmark::State& state) { calcBenchRun(state, 1000); }
void CalcLarge(benchmark::State& state) { calcBenchRun(state, 100000); }

BENCHMARK(CalcSmall)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(CalcLarge)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double small = reporter.ms["CalcSmall/min_time:2.000"], large = reporter.ms["CalcLarge/min_time:2.000"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("100 000 / 1 000 other rows"), Ratio(large, small), 1.5);
    benchmark::Shutdown();
    return verdict.Finish();
}
