// The register update of a completed transfer of 5 000 assets on an SQLite account set, against one
// set-based UPDATE of the same columns for the same assets, both in a transaction that is rolled back.
// Prints both times and their ratio (must stay at or below 4).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "entry/RegisterUpdate.h"
#include "entry/SubRecordPage.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "support/BenchTimes.h"

namespace {

// Assets 1 to 5000 are moved to a new department, keeper and group, once by CalcProp working from
// a grid of asset IDs and a set of header fields, once by a single UPDATE. Both run on the
// database behind sharedDb, and each pass is rolled back so that the next finds the old values
// again. The new values are written out in both roads and have to be kept equal for the ratio to
// mean anything.
constexpr int kAssets = 5000;

// Stands in for the transfer's header: three fields exist, and their texts are the values to be
// written to the register.
class TransferFields : public SubRecordHost {
public:
    bool HasField(const QString& key) const override {
        return key == QLatin1String("NewDepartMent") || key == QLatin1String("NewBGMan") || key == QLatin1String("DBState");
    }
    QString FieldText(const QString& key) const override {
        if (key == QLatin1String("NewDepartMent")) return QStringLiteral("车间");
        if (key == QLatin1String("NewBGMan")) return QStringLiteral("张三");
        // Reached for DBState, but also for a key that HasField denies, so a caller has to ask
        // HasField first.
        return QStringLiteral("已完成");
    }
    void SetFieldText(const QString&, const QString&) override {}
    QString Who() const override { return QStringLiteral("bench."); }
};

std::shared_ptr<clsDbAdo> benchDb() {
    static QTemporaryDir dir;
    auto db = std::make_shared<clsDbAdo>();
    db->DBType = 0;
    db->DBSource = dir.filePath(QStringLiteral("register.sys"));
    QString err;
    if (!db->CreateDB() || !ApplySchemaFolder(*db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) {
        std::fprintf(stderr, "set-up failed: %s %s\n", qPrintable(db->ErrText()), qPrintable(err));
        return nullptr;
    }
    db->BeginTrans();
    // The IDs are given explicitly as 1 to kAssets, because the grid rows and the Between range
    // address the assets by them. Department, keeper and group 1 differ from the transfer's
    // values, so an update really changes the rows.
    for (int i = 1; i <= kAssets; ++i)
        db->ExecSQLParams(QStringLiteral("Insert Into EquipMent (ID, GroupID, Code, Name, UseDepartMent, BGMan) Values (?, 1, ?, ?, "
                                         "'办公室', '李四')"),
                          {i, QStringLiteral("ZC%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("资产%1").arg(i)});
    db->CommitTrans();
    return db;
}

clsDbAdo* sharedDb() {
    static std::shared_ptr<clsDbAdo> db = benchDb();
    return db.get();
}

void RegisterUpdateOfTransfer(benchmark::State& state) {
    clsDbAdo* db = sharedDb();
    if (!db) return state.SkipWithError("set-up failed");
    GridModel grid;
    grid.SetRows(1 + kAssets);
    // Column 0 is fixed and column 1 carries ObjID; column 2 has neither key nor text. Row r holds
    // asset r.
    grid.SetCols(3);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    grid.SetColKey(1, QStringLiteral("ObjID"));
    for (int r = 1; r <= kAssets; ++r) grid.SetTextMatrix(r, 1, QString::number(r));
    TransferFields fields;
    RegisterUpdate u;
    u.GridType = 6053;
    u.TableName = QStringLiteral("Equip_DBM");
    // The update object keeps plain pointers to fields, grid and database, so these must live as
    // long as it is used.
    u.Fields = &fields;
    // The same group 2 that the set-based statement binds for GroupID.
    u.GroupChosen = [] { return 2L; };
    u.Grid = &grid;
    u.Db = db;
    QString why;
    for (auto _ : state) {
        db->BeginTrans();
        if (!CalcProp(u, &why)) state.SkipWithError(qPrintable(why));
        db->RollbackTrans();
    }
}

void SetBasedUpdate(benchmark::State& state) {
    clsDbAdo* db = sharedDb();
    if (!db) return state.SkipWithError("set-up failed");
    for (auto _ : state) {
        db->BeginTrans();
        // The values bind by position: keeper, department, group, state, then the upper ID.
        // Swapping two of the texts would raise no error but write them to the wrong columns.
        if (!db->ExecSQLParams(QStringLiteral("Update EquipMent Set BGMan=?, UseDepartMent=?, GroupID=?, DBState=? Where ID Between 1 And ?"),
                               {QStringLiteral("张三"), QStringLiteral("车间"), 2, QStringLiteral("已完成"), kAssets}))
            state.SkipWithError("update failed");
        db->RollbackTrans();
    }
}

BENCHMARK(RegisterUpdateOfTransfer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SetBasedUpdate)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The keys carry the iteration count from the registrations above and must change along with
    // it. With 8 ms against 2 ms the ratio is 4, which is just within the limit.
    const double update = reporter.ms["RegisterUpdateOfTransfer/iterations:5"], set = reporter.ms["SetBasedUpdate/iterations:5"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("register update / set-based update"), Ratio(update, set), 4);
    benchmark::Shutdown();
    return verdict.Finish();
}
