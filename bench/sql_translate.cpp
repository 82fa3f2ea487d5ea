// The cost the dialect translators add to every statement a connection sends.
#include <benchmark/benchmark.h>

#include "platform/db/SqlDialect.h"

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

} // namespace

BENCHMARK(AccessPlain);
BENCHMARK(AccessRich);
BENCHMARK(SqlServerRich);
BENCHMARK_MAIN();
