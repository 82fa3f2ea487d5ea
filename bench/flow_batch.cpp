// Batch approval from a list (SaveAuthInfoAll in submit mode) of 1 000 ticked records against one of 100,
// on an SQLite account set; each batch starts from an empty decision log. Prints the time per row of
// each and their ratio (must stay at or below 1.5: a row costs the same whatever the list's length).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "records/mdlDoc_Flow.h"
#include "support/BenchTimes.h"

namespace {

// Times SaveAuthInfoAll on a fully prepared list at two lengths and compares the cost of a row.
// batchBenchRun keeps one database for each row count, made by batchBenchDb on first use, and
// points the global gDbData at it while it runs. Before each timed call it empties the two
// decision tables and rebuilds the grid with batchBenchGrid, so each batch meets the same state.
QTemporaryDir& batchBenchDir() {
    static QTemporaryDir dir;
    return dir;
}

// Returns null when the file or its schema can't be created, which batchBenchRun reports as a
// skipped benchmark. The row count is part of the file name, so the two sizes live side by side as
// batch100.sys and batch1000.sys.
std::shared_ptr<clsDbAdo> batchBenchDb(int rows) {
    auto db = std::make_shared<clsDbAdo>();
    db->DBType = 0;
    db->DBSource = batchBenchDir().filePath(QStringLiteral("batch%1.sys").arg(rows));
    QString err;
    if (!db->CreateDB() || !ApplySchemaFolder(*db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) {
        std::fprintf(stderr, "set-up failed: %s %s\n", qPrintable(db->ErrText()), qPrintable(err));
        return nullptr;
    }
    db->BeginTrans();
    db->ExecSQL(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (1, 1, 1, 'a', '')"));
    for (int i = 1; i <= rows; ++i)
        db->ExecSQLParams(QStringLiteral("Insert Into Equip_WX (ID, Code, BillMan, FlowID) Values (?, ?, 'Admin', 1)"),
                          {i, QStringLiteral("W%1").arg(i)});
    db->CommitTrans();
    return db;
}

// The list as the browser shows it in submit mode, every record ticked.
void batchBenchGrid(clsDbAdo& db, GridModel& g) {
    // The grid takes its column keys from the field names, so the alias decides that the last
    // column is keyed FLowID.
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ID, Code, BillMan, FlowID As FLowID From Equip_WX Order By ID"));
    g.SetRows(0);
    // Column 0 is the fixed one, hence one column more than there are fields: field f is stored in
    // column f + 1.
    g.SetCols(rs->FieldCount() + 1);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    for (int f = 0; f < rs->FieldCount(); ++f) g.SetColKey(f + 1, rs->Field(f).Name);
    for (; !rs->Eof(); rs->MoveNext()) {
        const int r = g.AddItem();
        for (int f = 0; f < rs->FieldCount(); ++f) g.SetTextMatrix(r, f + 1, rs->FieldText(f));
    }
    GridAddAuthCols(&g, 2);
    GridInitAuthCols(2, &g, 6003, QStringLiteral("Equip_WX"), QStringLiteral("未提交/未通过"));
    // The record query supplies no @AuthSubmit field, so the look-up has to wait until the
    // approval columns have been set up.
    const int tick = g.ColIndex(QStringLiteral("@AuthSubmit"));
    for (int r = g.FixedRows() + 1; r < g.Rows(); ++r) g.SetTextMatrix(r, tick, QStringLiteral("True"));
}

void batchBenchRun(benchmark::State& state, int rows) {
    // Outlives the single call, because Google Benchmark may enter this function several times
    // while it settles the iteration count. A failed set-up leaves a null entry and is tried again
    // on the next entry.
    static std::map<int, std::shared_ptr<clsDbAdo>> made;
    auto& db = made[rows];
    if (!db) db = batchBenchDb(rows);
    if (!db) {
        state.SkipWithError("set-up failed");
        return;
    }
    // SaveAuthInfoAll is given no database, so the one to use is set here. The reset at the end
    // drops only this reference; the map keeps the database for the next entry.
    gDbData = db;
    UserName = QStringLiteral("Admin");
    MsgBoxSeam::SetNonInteractive(true);
    for (auto _ : state) {
        // Deleting old decisions and filling the grid both grow with the row count, so they are
        // kept off the clock.
        state.PauseTiming();
        db->ExecSQL(QStringLiteral("Delete From OA_AuthStep"));
        db->ExecSQL(QStringLiteral("Delete From OA_FlowAuthList"));
        GridModel g;
        batchBenchGrid(*db, g);
        MsgBoxSeam::ClearLog();
        state.ResumeTiming();
        SaveAuthInfoAll(2, QStringLiteral("维修"), &g, 6003, QStringLiteral("Equip_WX"));
    }
    gDbData.reset();
}

void Batch100(benchmark::State& state) { batchBenchRun(state, 100); }
void Batch1000(benchmark::State& state) { batchBenchRun(state, 1000); }

BENCHMARK(Batch100)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Batch1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each batch time is divided by its own row count: 40 ms for 100 rows and 400 ms for 1 000
    // both give 0.4 ms, a ratio of 1. The keys repeat the MinTime of the registrations.
    const double small = reporter.ms["Batch100/min_time:2.000"] / 100, large = reporter.ms["Batch1000/min_time:2.000"] / 1000;
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("per row: %1 ms (100 rows) / %2 ms (1 000 rows)").arg(small, 0, 'f', 3).arg(large, 0, 'f', 3),
                   Ratio(large, small), 1.5);
    return verdict.Finish();
}
