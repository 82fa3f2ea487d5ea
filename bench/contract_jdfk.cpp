// UpdateJDFK for one contract with 20 progress rows, receipts and invoices of its own, in an account set
// whose other contracts hold 1 000 such rows against one where they hold 100 000. The child tables are
// read by their ObjID index, so the larger set must stay within 1.5 times the smaller.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "records/ParentUpdater.h"
#include "support/BenchInstallation.h"
#include "support/BenchTimes.h"

namespace {

constexpr long kContract = 1;
constexpr int kOwnRows = 20;

// An account set whose other contracts hold `others` rows in each of the three child tables.
std::shared_ptr<BenchInstallation> MakeSet(int others) {
    auto inst = std::make_shared<BenchInstallation>();
    clsDbAdo& db = *inst->acct;
    db.ExecSQL(QStringLiteral("Insert Into HT_XMB (ID, Name) Values (1, 'P')"));
    db.BeginTrans();
    for (long c = 1; c <= 101; ++c)
        db.ExecSQL(QStringLiteral("Insert Into HTB (ID, Name, XMID, TotalPrice) Values (%1, 'C%1', 1, 100000)").arg(c));
    const int total = kOwnRows + others;
    for (int i = 1; i <= total; ++i) {
        const long obj = i <= kOwnRows ? kContract : 2 + i % 100;
        const QString date = QStringLiteral("'2024-%1-%2 08:00:00'").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        db.ExecSQL(QStringLiteral("Insert Into HT_JDGL (ID, ObjID, JDDate, CurExec) Values (%1, %2, %3, %4)").arg(i).arg(obj).arg(date).arg(i % 97));
        db.ExecSQL(QStringLiteral("Insert Into HT_SFB (ID, ObjID, SSDate, SSMoney) Values (%1, %2, %3, %4)").arg(i).arg(obj).arg(date).arg(i % 89));
        db.ExecSQL(QStringLiteral("Insert Into HT_FPGL (ID, ObjID, KPDate, KPMoney) Values (%1, %2, %3, %4)").arg(i).arg(obj).arg(date).arg(i % 83));
    }
    db.CommitTrans();
    db.ExecSQL(QStringLiteral("Analyze"));
    return inst;
}

std::shared_ptr<BenchInstallation>& SmallSet() {
    static std::shared_ptr<BenchInstallation> set = MakeSet(1000);
    return set;
}

std::shared_ptr<BenchInstallation>& LargeSet() {
    static std::shared_ptr<BenchInstallation> set = MakeSet(100000);
    return set;
}

void Run(benchmark::State& state, const std::shared_ptr<BenchInstallation>& set) {
    gDbData = set->acct;
    for (auto _ : state) UpdateJDFK(QStringLiteral("HTB"), kContract);
    RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select SumExec From HTB Where ID=1"));
    if (!rs || rs->Eof() || rs->Fields(0).toDouble() <= 0) state.SkipWithError("the totals were not written");
}

void JdfkOthers1000(benchmark::State& state) { Run(state, SmallSet()); }
void JdfkOthers100000(benchmark::State& state) { Run(state, LargeSet()); }

BENCHMARK(JdfkOthers1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(JdfkOthers100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qputenv("LANXU_NOW", "2024-06-15 12:00:00");
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double small = reporter.ms["JdfkOthers1000/min_time:2.000"], large = reporter.ms["JdfkOthers100000/min_time:2.000"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("100 000 / 1 000 other rows"), Ratio(large, small), 1.5);
    benchmark::Shutdown();
    gDbData.reset();
    SmallSet().reset();
    LargeSet().reset();
    return verdict.Finish();
}
