// Short codes of a 100 000-row list: BuildPinyinCode over a loaded grid (initials computed, one bound
// UPDATE per row in one transaction, the grid's cells set) against the same initials written by one
// prepared UPDATE in one transaction through the sqlite3 C API. Prints both times and their ratio; the
// short codes must stay within four times the bare writes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>

#include <cstdio>
#include <vector>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "services/mdlSystem.h"
#include "support/BenchTable.h"
#include "support/BenchTimes.h"
#include "util/mdlString.h"

namespace {

// Both benchmarks fill the SName column of the shared table Rec, one through the sqlite3 C API and
// one through a grid and BuildPinyinCode. The column is added once per process, behind a flag,
// since SQLite refuses to add a column that is already there. Whichever benchmark runs first
// therefore prepares the table for the other, and main divides the two times it finds under their
// registered names.
clsDbAdo& PinyinDb() {
    static bool ready = false;
    clsDbAdo& db = BenchDb();
    if (!ready) {
        db.ExecSQL(QStringLiteral("ALTER TABLE Rec ADD COLUMN SName TEXT(50) COLLATE NOCASE"));
        ready = true;
    }
    return db;
}

// The initials are worked out and stored as UTF-8 before the loop, so the timed part holds nothing
// but the binds, the steps and the transaction.
void BareUpdates(benchmark::State& state) {
    clsDbAdo& db = PinyinDb();
    std::vector<std::pair<int, QByteArray>> rows;
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ID, Name From Rec Order By ID"));
    for (; !rs->Eof(); rs->MoveNext())
        rows.emplace_back(rs->Fields(0).toInt(), GetPinyinInitials(rs->Fields(1).toString()).toUtf8());
    sqlite3* lite = nullptr;
    sqlite3_open(BenchDbPath().toUtf8().constData(), &lite);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(lite, "UPDATE Rec SET SName=? WHERE ID=?", -1, &st, nullptr);
    for (auto _ : state) {
        sqlite3_exec(lite, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& [id, initials] : rows) {
            // SQLITE_STATIC makes SQLite use the bytes in place without a copy. That holds because
            // rows owns them, is not changed during the loop and outlives the statement.
            sqlite3_bind_text(st, 1, initials.constData(), int(initials.size()), SQLITE_STATIC);
            sqlite3_bind_int(st, 2, id);
            sqlite3_step(st);
            // A stepped statement must be reset before it takes new bindings; without this the
            // next bind is refused.
            sqlite3_reset(st);
        }
        sqlite3_exec(lite, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(st);
    sqlite3_close(lite);
}

void PinyinCodes(benchmark::State& state) {
    clsDbAdo& db = PinyinDb();
    // The empty deleter lends the database to the global pointer without giving it away: the reset
    // at the end of the function leaves the object alive for its real owner.
    gDbData = std::shared_ptr<clsDbAdo>(&db, [](clsDbAdo*) {});
    GridModel g;
    g.SetCols(4);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    g.SetColKey(1, QStringLiteral("ID"));
    g.SetColKey(2, QStringLiteral("Name"));
    g.SetColKey(3, QStringLiteral("SName"));
    LoadGridBySQL(&g, &db, QStringLiteral("Select ID, Name, SName From Rec Order By ID"));
    for (auto _ : state) BuildPinyinCode(&g, QStringLiteral("Rec"));
    // Two things must hold after the loop: the grid has its header row plus kBenchRows rows, and
    // the last box shown is the success message. Otherwise a run that wrote nothing would pass as
    // a very fast one.
    const QList<MsgBoxSeam::Shown> shown = MsgBoxSeam::Log();
    if (g.Rows() != kBenchRows + 1 || shown.isEmpty() || shown.last().text != QStringLiteral("拼音码生成成功！"))
        state.SkipWithError("the short codes were not written");
    gDbData.reset();
}

BENCHMARK(BareUpdates)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(PinyinCodes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // BuildPinyinCode ends with a message box, and a modal one would hold up the run with nobody
    // there to close it.
    MsgBoxSeam::SetNonInteractive(true);
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // MinTime(2.0) becomes part of the benchmark's name as min_time:2.000, so a change at the
    // registration has to be made in these keys too.
    const double bare = reporter.ms["BareUpdates/min_time:2.000"], codes = reporter.ms["PinyinCodes/min_time:2.000"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("short codes / bare updates"), Ratio(codes, bare), 4);
    benchmark::Shutdown();
    return verdict.Finish();
}
