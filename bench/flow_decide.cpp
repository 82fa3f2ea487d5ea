// Approval decisions on one record (SaveAuthInfoOne: a submission, the pass of step 1 and the pass of the
// final step 2, which the next submission restarts) on an SQLite account set whose decision log holds
// 100 000 rows of other records, against the same with 100 such rows. Prints the time of one decision on
// each side and their ratio (must stay at or below 1.5: the look-ups reach the record's decisions
// through the (DBID, ObjID) index).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>

#include "app/AppGlobals.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "records/mdlDoc_Flow.h"
#include "services/ServiceGlobals.h"
#include "services/clsPerm.h"
#include "services/mdlSystem.h"
#include "support/BenchTimes.h"

namespace {

QTemporaryDir& flowBenchDir() {
    static QTemporaryDir dir;
    return dir;
}

std::shared_ptr<clsDbAdo> flowBenchDb(int others) {
    auto db = std::make_shared<clsDbAdo>();
    db->DBType = 0;
    db->DBSource = flowBenchDir().filePath(QStringLiteral("flow%1.sys").arg(others));
    QString err;
    if (!db->CreateDB() || !ApplySchemaFolder(*db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) {
        std::fprintf(stderr, "set-up failed: %s %s\n", qPrintable(db->ErrText()), qPrintable(err));
        return nullptr;
    }
    db->BeginTrans();
    db->ExecSQL(QStringLiteral("Insert Into Equip_WX (ID, Code, Name, BillMan) Values (1, 'W1', 'Pump', 'Admin')"));
    // Admin decides both steps.
    db->ExecSQL(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (1, 1, 1, 'a', 'Admin,')"));
    db->ExecSQL(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (2, 1, 2, 'b', 'Admin,')"));
    for (int i = 0; i < others; ++i)
        db->ExecSQLParams(QStringLiteral("Insert Into OA_AuthStep (DBID, FlowID, ObjID, StepNo, StepName, AuthMan, "
                                         "AuthResult, NextAuthMan, AuthStatus) Values (6003, 1, ?, 1, 'a', 'Admin', '通过', 'Admin,', '审结')"),
                          {2 + i % 1000});
    db->CommitTrans();
    db->ExecSQL(QStringLiteral("ANALYZE"));
    return db;
}

void flowBenchRun(benchmark::State& state, int others) {
    static std::map<int, std::shared_ptr<clsDbAdo>> made;
    auto& db = made[others];
    if (!db) db = flowBenchDb(others);
    if (!db) {
        state.SkipWithError("set-up failed");
        return;
    }
    gDbData = db;
    UserName = QStringLiteral("Admin");
    // The administrator's rights, which hold the audit right of a kind without a right of its own.
    for (long msgId : {MsgIDUserSet, MsgIDSysAdmin}) {
        clsPerm p;
        p.UserID = PermUserID;
        p.MsgID = msgId;
        p.PermString = QStringLiteral("AAAAAAAA");
        PermDict.insert(PermKey(PermUserID, msgId), p);
    }
    const QString table = QStringLiteral("Equip_WX");
    for (auto _ : state) {
        bool ok = SaveAuthInfoOne(QStringLiteral("维修"), 1, 6003, table, 1, QString(), QString(), QString());
        ok = ok && SaveAuthInfoOne(QStringLiteral("维修"), 1, 6003, table, 1, QStringLiteral("通过"), QString(), QString());
        ok = ok && SaveAuthInfoOne(QStringLiteral("维修"), 1, 6003, table, 1, QStringLiteral("通过"), QString(), QString());
        if (!ok) state.SkipWithError("decision refused");
    }
    gDbData.reset();
}

void DecideSmall(benchmark::State& state) { flowBenchRun(state, 100); }
void DecideLarge(benchmark::State& state) { flowBenchRun(state, 100000); }

BENCHMARK(DecideSmall)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(DecideLarge)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double small = reporter.ms["DecideSmall/min_time:2.000"], large = reporter.ms["DecideLarge/min_time:2.000"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("one decision: %1 ms / %2 ms; 100 000 / 100 other rows").arg(small / 3, 0, 'f', 3).arg(large / 3, 0, 'f', 3),
                   Ratio(large, small), 1.5);
    return verdict.Finish();
}
