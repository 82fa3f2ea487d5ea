// The aged receivables (analysis 81) over 100 000 sales vouchers of 2 000 customers in an SQLite account set,
// as the report window runs it (the vouchers read in name order, each aged to today and summed into the
// grid's nine age columns), against one grouped statement summing the open amounts per customer into the
// same nine columns, read through the same connection. One timed run each, after an untimed run of the
// analysis; prints both times and their ratio, which must stay within two.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

#include "app/AppGlobals.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/mdlRpt_Money.h"
#include "support/BenchSelect.h"
#include "support/BenchTimes.h"

namespace {

constexpr int kVouchers = 100000;
constexpr int kCustomers = 2000;
const QDate kToday(2024, 12, 31);

// Sales vouchers over three years, terms of 0 to 60 days, some partly paid, a few voided: as the voucher window
// stores them, issues (InOutType −1) whose part paid a receipt of the customer's carries, so that what each
// customer owes is what its open vouchers leave.
clsDbAdo& AgedDb() {
    static QTemporaryDir dir;
    static clsDbAdo db;
    if (db.IsOpen()) return db;
    db.DBSource = dir.filePath(QStringLiteral("aged.sys"));
    db.CreateDB();
    QString err;
    if (!ApplySchemaFolder(db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) std::fprintf(stderr, "%s\n", qPrintable(err));
    db.BeginTrans();
    for (int v = 1; v <= kVouchers; ++v) {
        const int c = 1 + (v * 7919) % kCustomers;
        const QDate date = kToday.addDays(-(v * 37) % 1100);
        db.ExecSQLParams(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, InOutType, Customer, BillDate, SFKTimeLimit, "
                                        "TotalPrice, YSFMoney, FlagE) VALUES (?, ?, 41, -1, ?, ?, ?, ?, ?, ?)"),
                         {v, QStringLiteral("S%1").arg(v), QStringLiteral("客户%1").arg(c, 4, 10, QLatin1Char('0')),
                          date.toString(QStringLiteral("yyyy-MM-dd 00:00:00")), (v % 5) * 15, 100 + v % 900,
                          v % 3 ? 0 : 50, v % 97 ? 0 : -1});
    }
    db.ExecSQL(QStringLiteral("INSERT INTO JXC_SFB (ID, Code, OrderType, Customer, BillDate, TotalPrice) "
                              "SELECT Min(ID), 'R' || Min(ID), 81, Customer, Max(BillDate), Sum(YSFMoney) FROM JXC_IOCK "
                              "WHERE YSFMoney<>0 And FlagE<>-1 GROUP BY Customer"));
    db.CommitTrans();
    return db;
}

void Layout(GridModel& g) {
    QStringList keys{QStringLiteral("Customer")};
    for (int k = 1; k <= 9; ++k) keys << QStringLiteral("Days%1").arg(k);
    LayoutByKeys(g, keys, 1);
}

double byAnalysis = 0;
long analysisRows = 0;

void Analysis(benchmark::State& state) {
    clsDbAdo& db = AgedDb();
    gDbData = std::shared_ptr<clsDbAdo>(&db, [](clsDbAdo*) {});
    UserID = 1;
    // An account set of today's version: its voided vouchers owe nothing.
    DBVer = 16;
    GridModel grid;
    Layout(grid);
    RecordsetPtr rs;
    AnlySFB(1, rs, &grid, kToday);
    for (auto _ : state) AnlySFB(1, rs, &grid, kToday);
    analysisRows = grid.Rows() - 1;
    byAnalysis = 0;
    for (int r = 1; r < grid.Rows(); ++r)
        for (int k = 1; k <= 9; ++k) byAnalysis += grid.TextMatrix(r, k + 1).remove(u',').toDouble() * k;
    if (analysisRows != kCustomers) state.SkipWithError("the analysis is short");
    gDbData.reset();
}

// One grouped statement: the open amounts per customer into the nine age columns.
QString GroupedSql() {
    const QString age = QStringLiteral("(Cast(julianday('") + kToday.toString(Qt::ISODate) +
                        QStringLiteral("') - julianday(BillDate) As Integer) - SFKTimeLimit)");
    static const int upper[] = {30, 39, 40, 90, 180, 270, 365, 731};
    QString sql = QStringLiteral("Select Customer");
    for (int k = 1; k <= 9; ++k) {
        QString cond = k == 9 ? age + QStringLiteral(">731") : age + QStringLiteral("<=") + QString::number(upper[k - 1]);
        if (k > 1 && k < 9) cond += QStringLiteral(" And ") + age + u'>' + QString::number(upper[k - 2]);
        sql += QStringLiteral(",Sum(Case When ") + cond + QStringLiteral(" Then TotalPrice-YSFMoney-YTMoney-YUSFK Else 0 End) As Days") +
               QString::number(k);
    }
    return sql + QStringLiteral(" From JXC_IOCK Where OrderType=41 And FlagE>-1 Group By Customer Order By Customer");
}

void GroupedSelect(benchmark::State& state) {
    auto check = [](Recordset* rs, long& rows) {
        double sum = 0;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++rows)
            for (int k = 1; k <= 9; ++k) sum += rs->Fields(QStringLiteral("Days%1").arg(k)).toDouble() * k;
        return sum;
    };
    TimedSelectAgainst(state, AgedDb(), GroupedSql(), check, analysisRows, byAnalysis);
}

BENCHMARK(Analysis)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(GroupedSelect)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunRatioBench(argc, argv, "Analysis", "GroupedSelect", "aged analysis / grouped select (limit 2)");
}
