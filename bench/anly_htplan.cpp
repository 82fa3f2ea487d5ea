// The monthly plan per contract (analysis 4140) over 10 000 contracts with 100 000 plan lines of a year in an
// SQLite account set, as the report window runs it (work table, the statements of each step, the result read
// through the contract view and loaded into a grid), against one grouped statement of the plan sums per
// contract and month read through the same connection. One timed run each, after an untimed run of the plan;
// prints both times and their ratio, which must stay within three.
#include <benchmark/benchmark.h>

#include <QDate>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

#include "app/AppGlobals.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/mdlRpt_Contract.h"
#include "support/BenchTimes.h"

namespace {

constexpr int kContracts = 10000;
constexpr int kPlans = 100000;
const QString kStart = QStringLiteral("2024-01-01");
const QString kEnd = QStringLiteral("2024-12-31");

clsDbAdo& PlanDb() {
    static QTemporaryDir dir;
    static clsDbAdo db;
    if (db.IsOpen()) return db;
    db.DBSource = dir.filePath(QStringLiteral("plan.sys"));
    db.CreateDB();
    QString err;
    if (!ApplySchemaFolder(db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) std::fprintf(stderr, "%s\n", qPrintable(err));
    db.BeginTrans();
    for (int c = 1; c <= kContracts; ++c)
        db.ExecSQLParams(QStringLiteral("INSERT INTO HTB (ID, Code, Name, XMName, Vender, TotalPrice, SumWSFMoney, BillDate) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                         {c, QStringLiteral("HT%1").arg(c, 5, 10, QLatin1Char('0')), QStringLiteral("合同%1").arg(c),
                          QStringLiteral("项目%1").arg(c % 50), QStringLiteral("单位%1").arg(c % 300), 1000 + c % 97,
                          500 + c % 13, QStringLiteral("2024-%1-15 00:00:00").arg(1 + c % 12, 2, 10, QLatin1Char('0'))});
    for (int p = 1; p <= kPlans; ++p)
        db.ExecSQLParams(QStringLiteral("INSERT INTO HT_SFJH (ID, ObjID, YSDate, YSMoney) VALUES (?, ?, ?, ?)"),
                         {p, 1 + (p * 7) % kContracts,
                          QStringLiteral("2024-%1-%2 00:00:00").arg(1 + p % 12, 2, 10, QLatin1Char('0')).arg(1 + p % 28, 2, 10, QLatin1Char('0')),
                          1 + p % 50});
    db.CommitTrans();
    return db;
}

double Check(Recordset* rs, const char* prefix, long& rows) {
    double s = 0;
    rows = 0;
    if (!rs) return -1;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++rows)
        for (int m = 1; m <= 12; ++m) s += rs->Fields(QString::fromLatin1(prefix) + QString::number(m)).toDouble() * (1 + rows % 7);
    return s;
}

double byPlan = 0;
long planRows = 0;

void Plan(benchmark::State& state) {
    clsDbAdo& db = PlanDb();
    gDbData = std::shared_ptr<clsDbAdo>(&db, [](clsDbAdo*) {});
    UserID = 1;
    GridModel grid;
    grid.SetCols(14);
    grid.SetRows(2);
    grid.SetFixedRows(2);
    grid.SetColKey(1, QStringLiteral("Code"));
    for (int m = 1; m <= 12; ++m) {
        grid.SetColKey(m + 1, QStringLiteral("YSFM%1").arg(m));
        grid.SetColDataType(m + 1, gdtNumber);
    }
    RecordsetPtr rs, project;
    AnlyHTSFByMonth(4140, QString(), project, rs, &grid, kStart, kEnd, QString(), 0, 1);
    for (auto _ : state) AnlyHTSFByMonth(4140, QString(), project, rs, &grid, kStart, kEnd, QString(), 0, 1);
    byPlan = Check(rs.get(), "YSFM", planRows);
    if (planRows != kContracts || grid.Rows() != planRows + 3) state.SkipWithError("the plan is short");
    gDbData.reset();
}

// One grouped statement: the plan sums per contract and month, in the contracts' order.
void GroupedSelect(benchmark::State& state) {
    clsDbAdo& db = PlanDb();
    QString sums, picks;
    for (int m = 1; m <= 12; ++m) {
        const QDate from(2024, m, 1);
        sums += QStringLiteral(",Sum(Case When YSDate>=#%1# And YSDate<#%2# Then YSMoney Else 0 End) As M%3")
                    .arg(from.toString(QStringLiteral("yyyy-MM-dd")), from.addMonths(1).toString(QStringLiteral("yyyy-MM-dd")))
                    .arg(m);
        picks += QStringLiteral(",Coalesce(S.M%1,0) As M%1").arg(m);
    }
    const QString sql = QStringLiteral("Select H.ID,H.Code") + picks + QStringLiteral(" From HTB H Left Join (Select ObjID") +
                        sums + QStringLiteral(" From HT_SFJH Where YSDate>=#") + kStart + QStringLiteral("# And YSDate<=#") +
                        kEnd + QStringLiteral(" 23:59:59# Group By ObjID) S On S.ObjID=H.ID Order By H.ID");
    RecordsetPtr rs;
    for (auto _ : state) rs = db.OpenRs(sql);
    if (!rs) {
        state.SkipWithError(qPrintable(db.ErrText()));
        return;
    }
    long rows = 0;
    const double bySelect = Check(rs.get(), "M", rows);
    if (rows != planRows || std::fabs(byPlan - bySelect) > 1e-6 * std::fabs(byPlan)) state.SkipWithError("the figures differ");
}

BENCHMARK(Plan)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(GroupedSelect)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunRatioBench(argc, argv, "Plan", "GroupedSelect", "contract plan by month / grouped select (limit 3)");
}
