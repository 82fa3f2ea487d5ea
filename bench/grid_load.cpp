// Loading a 100 000-row, 12-column recordset into a grid, against opening the recordset itself.
// Prints both times and their ratio; the grid load must stay within twice the recordset load.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"

namespace {

constexpr int kRows = 100000;
const QString kSql = QStringLiteral("Select * From Rec Order By ID");

clsDbAdo& Db() {
    static QTemporaryDir dir;
    static clsDbAdo db;
    if (db.IsOpen()) return db;
    const QString path = dir.filePath(QStringLiteral("bench.sys"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.close();
    db.DBSource = path;
    db.OpenDB();
    db.ExecSQL(QStringLiteral("CREATE TABLE Rec (ID INTEGER PRIMARY KEY, Code TEXT, Name TEXT, Spec TEXT, Dept TEXT, "
                              "Keeper TEXT, BuyDate TEXT, Qty REAL, Price REAL, Amount REAL, State INTEGER, Memo TEXT)"));
    db.BeginTrans();
    for (int i = 1; i <= kRows; ++i)
        db.ExecSQL(QStringLiteral("INSERT INTO Rec VALUES (%1, 'ZC%2', '资产名称%1', '规格%3', '部门%4', '保管人%5', "
                                  "'2024-%6-15 00:00:00', %7, %8, %9, %10, '备注')")
                       .arg(i)
                       .arg(i, 6, 10, QLatin1Char('0'))
                       .arg(i % 50)
                       .arg(i % 20)
                       .arg(i % 300)
                       .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                       .arg(1 + i % 7)
                       .arg(100.5 + i % 1000)
                       .arg((1 + i % 7) * (100.5 + i % 1000))
                       .arg(i % 3));
    db.CommitTrans();
    return db;
}

void SetUpGrid(GridModel& g) {
    const char* keys[] = {"ID", "Code", "Name", "Spec", "Dept", "Keeper", "BuyDate", "Qty", "Price", "Amount", "State", "Memo"};
    g.SetCols(13);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    for (int c = 0; c < 12; ++c) g.SetColKey(c + 1, QString::fromLatin1(keys[c]));
}

void RecordsetLoad(benchmark::State& state) {
    clsDbAdo& db = Db();
    for (auto _ : state) {
        RecordsetPtr rs = db.OpenRs(kSql);
        benchmark::DoNotOptimize(rs->RecordCount());
    }
}

void GridLoad(benchmark::State& state) {
    clsDbAdo& db = Db();
    RecordsetPtr rs = db.OpenRs(kSql);
    GridModel g;
    SetUpGrid(g);
    for (auto _ : state) {
        LoadGridByRs(&g, rs.get(), true, 0, false);
        benchmark::DoNotOptimize(g.Rows());
    }
    if (g.Rows() != kRows + 1) state.SkipWithError("rows missing");
}

BENCHMARK(RecordsetLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(GridLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

class Collect : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) ms[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double rs = reporter.ms["RecordsetLoad/min_time:2.000"], grid = reporter.ms["GridLoad/min_time:2.000"];
    if (rs > 0 && grid > 0) std::printf("grid load / recordset load = %.2f\n", grid / rs);
    benchmark::Shutdown();
    return 0;
}
