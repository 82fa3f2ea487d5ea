// Moving the first row of a 10 000-row list to the bottom with ProcGridMove, which renumbers every row
// and writes each OrderNo, against a bare SQLite loop of one prepared UPDATE per row in one transaction.
// Prints both times and their ratio; the move must stay within four times the bare loop.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "support/BenchTimes.h"

namespace {

constexpr int kMoveRows = 10000;

// Both sides work on this one file: MoveDb through clsDbAdo, BareUpdates through its own sqlite3
// handle.
QString& MovePath() {
    static QTemporaryDir dir;
    static QString path = dir.filePath(QStringLiteral("move.sys"));
    return path;
}

clsDbAdo& MoveDb() {
    static clsDbAdo db;
    // The connection is static, so later calls return here and the table is built once.
    if (db.IsOpen()) return db;
    // A file of zero bytes is a valid empty SQLite database, so OpenDB finds something to open.
    QFile f(MovePath());
    f.open(QIODevice::WriteOnly);
    f.close();
    db.DBSource = MovePath();
    db.OpenDB();
    db.ExecSQL(QStringLiteral("CREATE TABLE L (ID INTEGER PRIMARY KEY, OrderNo INTEGER, Code TEXT, Name TEXT)"));
    // Without one transaction around the loop SQLite would commit each of the 10 000 inserts
    // separately.
    db.BeginTrans();
    for (int i = 1; i <= kMoveRows; ++i)
        db.ExecSQL(QStringLiteral("INSERT INTO L VALUES (%1, %1, 'C%1', '名称%1')").arg(i));
    db.CommitTrans();
    return db;
}

void BareUpdates(benchmark::State& state) {
    // Called for its effect: the file and table L must exist before the second connection prepares
    // its UPDATE.
    MoveDb();
    sqlite3* lite = nullptr;
    sqlite3_open(MovePath().toUtf8().constData(), &lite);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(lite, "UPDATE L SET OrderNo=? WHERE ID=?", -1, &st, nullptr);
    int shift = 0;
    for (auto _ : state) {
        // A new shift gives each row another number than in the pass before, so no UPDATE writes
        // back the value already there.
        ++shift;
        sqlite3_exec(lite, "BEGIN", nullptr, nullptr, nullptr);
        for (int r = 1; r <= kMoveRows; ++r) {
            sqlite3_bind_int(st, 1, r);
            // The numbers stay a permutation of 1 to 10 000. With shift 1, row 1 gets 3, row 9999
            // gets 1 and row 10 000 gets 2.
            sqlite3_bind_int(st, 2, 1 + (r + shift) % kMoveRows);
            sqlite3_step(st);
            // A stepped statement must be reset before it can be bound again.
            sqlite3_reset(st);
        }
        sqlite3_exec(lite, "COMMIT", nullptr, nullptr, nullptr);
    }
    // The statement goes first, because sqlite3_close refuses to close a connection with
    // unfinalized statements.
    sqlite3_finalize(st);
    sqlite3_close(lite);
}

void MoveToBottom(benchmark::State& state) {
    clsDbAdo& db = MoveDb();
    GridModel g;
    g.SetCols(5);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    const char* keys[] = {"ID", "Code", "Name", "OrderNo"};
    for (int c = 0; c < 4; ++c) g.SetColKey(c + 1, QString::fromLatin1(keys[c]));
    // Sorting by OrderNo makes grid position and stored order agree at the start, whatever numbers
    // BareUpdates left in the table.
    LoadGridBySQL(&g, &db, QStringLiteral("Select * From L Order By OrderNo"), true, 0, true);
    for (auto _ : state) {
        // After a move the current row is the last one, so row 1 is selected again; each pass thus
        // moves a different record.
        g.SetRow(1);
        ProcGridMove(&g, 5, true, &db, QStringLiteral("L"));
    }
    // With the one header row, 10 000 records make 10 001 rows, and the moved row must end as row
    // 10 000.
    if (g.Rows() != kMoveRows + 1 || g.Row() != kMoveRows) state.SkipWithError("the row did not move");
}

BENCHMARK(BareUpdates)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(MoveToBottom)->Unit(benchmark::kMillisecond)->MinTime(2.0);


} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The keys contain the MinTime value of the registrations above and must change with it.
    const double bare = reporter.ms["BareUpdates/min_time:2.000"], move = reporter.ms["MoveToBottom/min_time:2.000"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("move to bottom / bare updates"), Ratio(move, bare), 4);
    benchmark::Shutdown();
    return verdict.Finish();
}
