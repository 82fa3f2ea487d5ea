// Colouring the rows of a 100 000-row grid by a category column, against loading those rows into the
// grid. Prints both times and their ratio; colouring must stay within half the load.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "support/BenchTable.h"
#include "support/BenchTimes.h"

namespace {

const QString kSql = QString::fromLatin1(kBenchSql);

// The column "Dept" is a colour column: its category list gives each of the 20 departments a colour.
void SetUpColors() {
    // Static, so the folder holding wqcfg.sys is still there after this call, while gDbSys keeps
    // using the file.
    static QTemporaryDir dir;
    static bool done = false;
    // With MinTime the library enters GridColor several times with growing iteration counts; a
    // second pass through here would run CREATE TABLE on tables that already exist.
    if (done) return;
    done = true;
    clsDbAdo& data = BenchDb();
    data.ExecSQL(QStringLiteral("CREATE TABLE Pub_TypeList (ID INTEGER PRIMARY KEY, Code TEXT)"));
    data.ExecSQL(QStringLiteral("CREATE TABLE Pub_TypeDetail (ID INTEGER PRIMARY KEY, ObjID INTEGER, Name TEXT, OrderNo INTEGER, BackColor INTEGER)"));
    data.ExecSQL(QStringLiteral("INSERT INTO Pub_TypeList VALUES (1, 'Dept')"));
    // Department i takes ID and OrderNo i + 1 and the colour 0x101010 * (i + 1): i = 1 gives ID 2,
    // name 部门1 and colour 0x202020.
    for (int i = 0; i < 20; ++i)
        data.ExecSQL(QStringLiteral("INSERT INTO Pub_TypeDetail VALUES (%1, 1, '部门%2', %1, %3)").arg(i + 1).arg(i).arg(0x101010 * (i + 1)));
    // BenchDb keeps ownership of the connection, so the shared pointer gets a deleter that does
    // nothing.
    gDbData = std::shared_ptr<clsDbAdo>(&data, [](clsDbAdo*) {});
    gDbSys = std::make_shared<clsDbAdo>();
    gDbSys->DBSource = dir.filePath(QStringLiteral("wqcfg.sys"));
    gDbSys->CreateDB();
    gDbSys->ExecSQL(QStringLiteral("CREATE TABLE GridDisp (ID INTEGER PRIMARY KEY, GridType INTEGER, [Key] TEXT, FlagC INTEGER)"));
    // 5101 has to be the grid type GridColor passes to GridSetColor, and the key has to equal the
    // Code in Pub_TypeList.
    gDbSys->ExecSQL(QStringLiteral("INSERT INTO GridDisp VALUES (1, 5101, 'Dept', 1)"));
}

void GridLoad(benchmark::State& state) {
    RecordsetPtr rs = BenchDb().OpenRs(kSql);
    GridModel g;
    SetUpBenchGrid(g);
    LoadGridByRs(&g, rs.get(), true, 0, false);
    for (auto _ : state) {
        // The recordset is opened once above, so the query stays out of this time.
        LoadGridByRs(&g, rs.get(), true, 0, false);
        benchmark::DoNotOptimize(g.Rows());
    }
}

void GridColor(benchmark::State& state) {
    SetUpColors();
    RecordsetPtr rs = BenchDb().OpenRs(kSql);
    GridModel g;
    SetUpBenchGrid(g);
    LoadGridByRs(&g, rs.get(), true, 0, false);
    GridSetColor(&g, 5101);
    for (auto _ : state) {
        GridSetColor(&g, 5101);
        benchmark::DoNotOptimize(g.CellBackColor(1, 1));
    }
    // Row 1 is expected to carry the second colour, 0x202020; any other value turns the run into
    // an error instead of a time.
    if (g.CellBackColor(1, 1) != 0x101010u * 2) state.SkipWithError("rows not coloured");
}

BENCHMARK(GridLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(GridColor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The library appends the MinTime setting to each name, so a changed MinTime needs these keys
    // changed too.
    const double load = reporter.ms["GridLoad/min_time:2.000"], color = reporter.ms["GridColor/min_time:2.000"];
    BenchVerdict verdict = reporter.Verdict();
    // A load of 400 ms, for example, allows 200 ms for the colouring.
    verdict.Figure(QStringLiteral("grid colour / grid load"), Ratio(color, load), 0.5);
    benchmark::Shutdown();
    return verdict.Finish();
}
