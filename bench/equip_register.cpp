// The stock-item movement register over 100 000 approved movements of an SQLite account set (the rows
// copied from the view, the running balances walked and written in one transaction, the register read
// back as the result), against one statement computing the same balances with window sums over the same
// rows and read as a result through the same connection (the register's rows are that connection's own
// copy). One timed run each, both on a warm heap (the register runs once untimed first); prints both times
// and their ratio, which must stay within three; for comparison also the window sums written by one UPDATE.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

#include "app/AppGlobals.h"
#include "assets/mdlRpt.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "support/BenchTable.h"
#include "support/BenchTimes.h"

namespace {

QString& IoPath() {
    static QTemporaryDir dir;
    static QString path = dir.filePath(QStringLiteral("io.sys"));
    return path;
}

// 1000 stock items, each with 100 in and out movements over 2024.
clsDbAdo& IoDb() {
    static clsDbAdo db;
    if (db.IsOpen()) return db;
    db.DBSource = IoPath();
    db.CreateDB();
    QString err;
    if (!ApplySchemaFolder(db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) std::fprintf(stderr, "%s\n", qPrintable(err));
    db.BeginTrans();
    for (int i = 1; i <= 1000; ++i)
        db.ExecSQLParams(QStringLiteral("INSERT INTO EquipMent (ID, Code, Name, XHType, EquipType) VALUES (?, ?, ?, ?, '库存物资')"),
                         {i, QStringLiteral("WZ%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("物资%1").arg(i),
                          QStringLiteral("型号%1").arg(i % 7)});
    for (int i = 1; i <= kBenchRows; ++i) {
        const bool in = i % 3 != 0;
        db.ExecSQLParams(QStringLiteral("INSERT INTO Equip_IOM (ID, ZCIOType, BillDate, AuthStatus) VALUES (?, ?, ?, '办理审结')"),
                         {i, in ? QStringLiteral("入库") : QStringLiteral("出库"),
                          QStringLiteral("2024-%1-%2 00:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'))});
        db.ExecSQLParams(QStringLiteral("INSERT INTO Equip_IOD (ID, PID, ObjID, Amount, SumP) VALUES (?, ?, ?, ?, ?)"),
                         {i, i, 1 + i % 1000, 1 + i % 5, (1 + i % 5) * 2.5});
    }
    db.CommitTrans();
    return db;
}

double SumOf(const char* sql) {
    sqlite3* lite = nullptr;
    sqlite3_open(IoPath().toUtf8().constData(), &lite);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(lite, sql, -1, &st, nullptr);
    const double v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_double(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(lite);
    return v;
}

const char* kSums = "SELECT SUM(Amount3) + SUM(SumP3) FROM Anly_EquipIO";
double byRegister = 0;

// The register's balances as its own connection sees them: its rows are that connection's temporary copy.
double RegisterSums(clsDbAdo& db) {
    RecordsetPtr rs = db.OpenRs(QString::fromLatin1(kSums));
    return rs && !rs->Eof() ? rs->Fields(0).toDouble() : -1;
}

void Register(benchmark::State& state) {
    clsDbAdo& db = IoDb();
    gDbData = std::shared_ptr<clsDbAdo>(&db, [](clsDbAdo*) {});
    RecordsetPtr rs;
    // One run first, untimed: the row store of a result this large would otherwise come fresh from the
    // kernel on this side only, while the window sums after it find the heap warm.
    QString warm;
    AnlyEquipIO(rs, nullptr, QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"), QStringLiteral("库存物资"), warm, 0, 0);
    for (auto _ : state) {
        QString filter;
        AnlyEquipIO(rs, nullptr, QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"), QStringLiteral("库存物资"), filter, 0, 0);
        if (!rs || rs->RecordCount() != kBenchRows) state.SkipWithError("the register did not take every movement");
    }
    byRegister = RegisterSums(db);
    gDbData.reset();
}

const char* kWindow = R"(
UPDATE Anly_EquipIO SET Amount3 = x.q, SumP3 = x.v
FROM (SELECT ID AS xid,
        SUM(Amount1 - Amount2) OVER (PARTITION BY NameX ORDER BY BillDate, ID ROWS UNBOUNDED PRECEDING) AS q,
        SUM(SumP1 - SumP2) OVER (PARTITION BY NameX ORDER BY BillDate, ID ROWS UNBOUNDED PRECEDING) AS v
      FROM Anly_EquipIO) AS x
WHERE Anly_EquipIO.ID = x.xid)";

const char* kWindowSelect = R"(
SELECT *, SUM(Amount1 - Amount2) OVER (PARTITION BY NameX ORDER BY BillDate, ID ROWS UNBOUNDED PRECEDING) AS q,
       SUM(SumP1 - SumP2) OVER (PARTITION BY NameX ORDER BY BillDate, ID ROWS UNBOUNDED PRECEDING) AS v
FROM Anly_EquipIO ORDER BY NameX, BillDate, ID)";

void WindowSums(benchmark::State& state) {
    clsDbAdo& db = IoDb();
    RecordsetPtr rs;
    for (auto _ : state) rs = db.OpenRs(QString::fromLatin1(kWindowSelect));
    if (!rs || rs->RecordCount() != kBenchRows) {
        state.SkipWithError(qPrintable(db.ErrText()));
        return;
    }
    double bySet = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        bySet += rs->Fields(QStringLiteral("q")).toDouble() + rs->Fields(QStringLiteral("v")).toDouble();
    if (std::fabs(byRegister - bySet) > 1e-6 * std::fabs(byRegister)) state.SkipWithError("the balances differ");
}

void WindowUpdate(benchmark::State& state) {
    // The update works on a table of the file: the register's rows are copied there first, untimed.
    clsDbAdo& db = IoDb();
    db.ExecSQL(QStringLiteral("Delete From main.Anly_EquipIO"));
    db.ExecSQL(QStringLiteral("Insert Into main.Anly_EquipIO Select * From temp.Anly_EquipIO"));
    sqlite3* lite = nullptr;
    sqlite3_open(IoPath().toUtf8().constData(), &lite);
    sqlite3_exec(lite, "UPDATE Anly_EquipIO SET Amount3 = 0, SumP3 = 0", nullptr, nullptr, nullptr);
    for (auto _ : state) {
        sqlite3_exec(lite, "BEGIN", nullptr, nullptr, nullptr);
        if (sqlite3_exec(lite, kWindow, nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError(sqlite3_errmsg(lite));
        sqlite3_exec(lite, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(lite);
    const double bySet = SumOf(kSums);
    if (std::fabs(byRegister - bySet) > 1e-6 * std::fabs(byRegister)) state.SkipWithError("the balances differ");
    db.ExecSQL(QStringLiteral("Delete From main.Anly_EquipIO"));
}

BENCHMARK(Register)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WindowSums)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WindowUpdate)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgBoxSeam::SetNonInteractive(true);
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double set = reporter.ms["WindowSums/iterations:1"], run = reporter.ms["Register/iterations:1"];
    const double upd = reporter.ms["WindowUpdate/iterations:1"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("movement register / window sums"), Ratio(run, set), 3);
    if (upd > 0 && run > 0) std::printf("movement register / window-sum update = %.2f (not judged)\n", run / upd);
    benchmark::Shutdown();
    return verdict.Finish();
}
