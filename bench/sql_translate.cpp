// The cost the dialect translators add to every statement a connection sends, against what the file's
// engine pays for every statement anyway: SQLite preparing the translated statement (parse and plan) on an
// in-memory database with the tables it names and the program's functions. Prints each ratio against its
// limit and the verdict.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include "platform/db/SqlDialect.h"
#include "platform/db/SqlFunctions.h"
#include "support/BenchTimes.h"

namespace {

const QString kPlain = QStringLiteral("Select * From EquipMent Where ID=12");
const QString kAccess = QStringLiteral(
    "Select Top 1 * From Equip_WX Where ObjID=5 And BillDate<=#2024-01-31# And Name Like '*abc*' And "
    "Code & Name <> 'x' order by WXDate desc");
const QString kSqlServer = QStringLiteral(
    "Update EquipMent Set WXDateN=DateAdd(Month,WXPeriod,EditDate), Memo=isnull(Code,'') + '-' + Name "
    "Where EditDate is not null And datediff(d,getdate(),WXDateN)<=30");

void AccessPlain(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(TranslateAccessToSqlite(kPlain));
}
void AccessRich(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(TranslateAccessToSqlite(kAccess));
}
void SqlServerRich(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(TranslateSqlServerToPg(kSqlServer));
}

// sqlite3_prepare_v2 and finalize of a translated statement.
void Prepare(benchmark::State& s, const QString& statement) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    RegisterSqliteFunctions(db);
    sqlite3_exec(db,
                 "CREATE TABLE EquipMent (ID INTEGER PRIMARY KEY, Code TEXT, Name TEXT, Memo TEXT, EditDate TEXT, WXPeriod INT, "
                 "WXDateN TEXT); CREATE TABLE Equip_WX (ID INTEGER PRIMARY KEY, ObjID INT, BillDate TEXT, Name TEXT, Code TEXT, "
                 "WXDate TEXT)",
                 nullptr, nullptr, nullptr);
    const QByteArray sql = statement.toUtf8();
    for (auto _ : s) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            s.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}
void PreparePlain(benchmark::State& s) { Prepare(s, TranslateAccessToSqlite(kPlain)); }
void PrepareRich(benchmark::State& s) { Prepare(s, TranslateAccessToSqlite(kAccess)); }

} // namespace

BENCHMARK(AccessPlain)->MinTime(1.0);
BENCHMARK(PreparePlain)->MinTime(1.0);
BENCHMARK(AccessRich)->MinTime(1.0);
BENCHMARK(SqlServerRich)->MinTime(1.0);
BENCHMARK(PrepareRich)->MinTime(1.0);

int main(int argc, char** argv) {
    return RunRatiosBench(argc, argv,
                          {{"plain statement: translation / SQLite's preparing", "AccessPlain/min_time:1.000", "PreparePlain/min_time:1.000", 2},
                           {"rich statement: translation / SQLite's preparing", "AccessRich/min_time:1.000", "PrepareRich/min_time:1.000", 2},
                           {"rich server statement: translation / SQLite's preparing", "SqlServerRich/min_time:1.000",
                            "PrepareRich/min_time:1.000", 2}});
}
