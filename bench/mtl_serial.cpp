// 100 000 goods line rows of 20 columns loaded through clsMtl::Serial, one new record a row as a line
// loader makes them, against reading the same fields of the same recordset into variables. One run
// each over a recordset opened once; prints both times and their ratio (must stay at or below 3).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>

#include "goods/clsMtl.h"
#include "platform/db/clsDbAdo.h"
#include "support/BenchTimes.h"

namespace {

constexpr int kRows = 100000;

// The recordset is opened once and handed to both benchmarks by reference, so they share its
// cursor. Statics are destroyed in reverse order: the recordset goes first, then the connection,
// and the temporary directory with the database file last.
RecordsetPtr& Lines() {
    static QTemporaryDir dir;
    static clsDbAdo db;
    static RecordsetPtr rs;
    // Set only after the table has been filled, so every later call returns here without touching
    // the database.
    if (rs) return rs;
    db.DBSource = dir.filePath(QStringLiteral("lines.sys"));
    db.CreateDB();
    db.ExecSQL(QStringLiteral(
        "CREATE TABLE Line (ID INTEGER PRIMARY KEY, OrderNo INTEGER, BillCode TEXT(30) COLLATE NOCASE, "
        "CLCode TEXT(50) COLLATE NOCASE, CLName TEXT(100) COLLATE NOCASE, Unit TEXT(20) COLLATE NOCASE, "
        "XHType TEXT(100) COLLATE NOCASE, FZUnit TEXT(20) COLLATE NOCASE, Amount REAL, UAmount1 REAL, UBAmount REAL, "
        "OriginPrice REAL, Agio REAL, CJPrice REAL, Cess REAL, CostPrice REAL, IOType INTEGER, "
        "CKName TEXT(50) COLLATE NOCASE, XFDate DATETIME, Remark TEXT COLLATE NOCASE)"));
    db.BeginTrans();
    for (int i = 1; i <= kRows; ++i)
        db.ExecSQLParams(QStringLiteral("INSERT INTO Line VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {i, i % 50 + 1, QStringLiteral("RK%1").arg(i / 50, 8, 10, QLatin1Char('0')),
                          QStringLiteral("SP%1").arg(i % 5000, 6, 10, QLatin1Char('0')), QStringLiteral("商品名称%1").arg(i % 5000),
                          QStringLiteral("个"), QStringLiteral("型号%1").arg(i % 30), i % 4 ? QStringLiteral("个=12=144") : QString(),
                          1 + i % 300, i % 12, i % 7, 10.5 + i % 100, i % 5 ? 1.0 : 0.9, (10.5 + i % 100) * (i % 5 ? 1.0 : 0.9),
                          17, 8.25 + i % 90, i % 2 ? 1 : -1, QStringLiteral("仓库%1").arg(i % 8),
                          QStringLiteral("2024-%1-15 10:30:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')),
                          i % 10 ? QVariant() : QVariant(QStringLiteral("备注"))});
    db.CommitTrans();
    rs = db.OpenRs(QStringLiteral("SELECT * FROM Line ORDER BY ID"));
    return rs;
}

void ReadFields(benchmark::State& state) {
    Recordset& rs = *Lines();
    const int n = rs.FieldCount();
    for (auto _ : state) {
        double sum = 0;
        qsizetype chars = 0;
        // The rewind is needed because the cursor is shared: whichever benchmark ran before left
        // it at the end.
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            for (int i = 0; i < n; ++i) {
                // Each field is fetched as a number first, and only those that are neither whole
                // nor real are fetched again as text. This keeps the baseline reading all 20
                // columns by their own kind.
                const Recordset::Number v = rs.FieldNumber(i);
                if (v.kind == Recordset::Number::Whole) sum += double(v.whole);
                else if (v.kind == Recordset::Number::Real) sum += v.real;
                else chars += rs.FieldText(i).size();
            }
        }
        // Without a visible use of the two totals the compiler would be free to drop work whose
        // result nobody reads.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
}

void LoadThroughSerial(benchmark::State& state) {
    Recordset& rs = *Lines();
    for (auto _ : state) {
        double sum = 0;
        long rows = 0;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            // Declared inside the loop, so the cost of making and destroying a record is part of
            // each row's time and no value carries over from the row before.
            clsMtl m;
            m.Serial(true, &rs);
            // Reading the line sum from the loaded record gives the load a result that is used
            // after the loop.
            sum += m.SumP();
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        // A recordset that ended early would make this side look fast, so a short count turns the
        // run into an error.
        if (rows != kRows) state.SkipWithError("rows missing");
    }
}

BENCHMARK(ReadFields)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LoadThroughSerial)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Lines(); // made before the timed runs
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double read = reporter.ms["ReadFields/iterations:1"], serial = reporter.ms["LoadThroughSerial/iterations:1"];
    BenchVerdict verdict = reporter.Verdict();
    // The ratio is taken from the unrounded times; only the explanatory text rounds them to whole
    // milliseconds.
    verdict.Figure(QStringLiteral("Serial load / reading the fields"), Ratio(serial, read), 3,
                   QStringLiteral("%1 ms against %2 ms, %3 rows of 20 columns").arg(serial, 0, 'f', 0).arg(read, 0, 'f', 0).arg(kRows));
    benchmark::Shutdown();
    return verdict.Finish();
}
