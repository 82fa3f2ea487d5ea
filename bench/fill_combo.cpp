// Filling a combo box from a 20 000-row recordset, against opening that recordset.
// Prints both times and their ratio; the fill must stay within twice the recordset load.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "support/BenchTimes.h"

namespace {

// ComboDb builds the Emp table on its first call and hands the same open database to both
// benchmarks, so neither timing includes the inserts. ComboRecordsetLoad opens a new recordset in
// each iteration, while ComboFill opens one before its loop and rewinds it for each fill. main
// runs both through BenchTimes and judges the quotient of the two times.
constexpr int kComboRows = 20000;
const QString kComboSql = QStringLiteral("Select * From Emp Order By OrderNo");

clsDbAdo& ComboDb() {
    // Statics are destroyed in reverse order, so db goes before dir and the folder is removed
    // after the database object.
    static QTemporaryDir dir;
    static clsDbAdo db;
    if (db.IsOpen()) return db;
    const QString path = dir.filePath(QStringLiteral("bench.sys"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.close();
    db.DBSource = path;
    db.OpenDB();
    db.ExecSQL(QStringLiteral("CREATE TABLE Emp (ID INTEGER PRIMARY KEY, Code TEXT, Name TEXT, OrderNo INTEGER)"));
    db.BeginTrans();
    // For i = 7 the row is (7, 'YG000007', '员工姓名7', 7): the first arg fills all three %1 places,
    // the second pads %2 to six digits.
    for (int i = 1; i <= kComboRows; ++i)
        db.ExecSQL(QStringLiteral("INSERT INTO Emp VALUES (%1, 'YG%2', '员工姓名%1', %1)").arg(i).arg(i, 6, 10, QLatin1Char('0')));
    db.CommitTrans();
    return db;
}

void ComboRecordsetLoad(benchmark::State& state) {
    clsDbAdo& db = ComboDb();
    for (auto _ : state) {
        RecordsetPtr rs = db.OpenRs(kComboSql);
        benchmark::DoNotOptimize(rs->RecordCount());
    }
}

void ComboFill(benchmark::State& state) {
    clsDbAdo& db = ComboDb();
    RecordsetPtr rs = db.OpenRs(kComboSql);
    QComboBox cmb;
    cmb.setEditable(true);
    QString setting;
    for (auto _ : state) {
        state.PauseTiming();
        // The last fill left its items in the box and may have moved the cursor; both are put back
        // off the clock.
        cmb.clear();
        rs->MoveFirst();
        state.ResumeTiming();
        FillComboFromRs(&cmb, rs.get(), QStringLiteral("Name"), setting, false);
        benchmark::DoNotOptimize(cmb.count());
    }
    if (cmb.count() != kComboRows) state.SkipWithError("items missing");
}

BENCHMARK(ComboRecordsetLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ComboFill)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Google Benchmark appends the minimum time to the name, so a changed MinTime above needs the
    // same change in these keys.
    const double rs = reporter.ms["ComboRecordsetLoad/min_time:2.000"], fill = reporter.ms["ComboFill/min_time:2.000"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("combo fill / recordset load"), Ratio(fill, rs), 2);
    benchmark::Shutdown();
    return verdict.Finish();
}
