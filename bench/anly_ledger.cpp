// The goods ledger (analysis 413) of the year 2024 over 100 000 movement lines of 2 000 goods rows, dated
// over 2023 and 2024, in an SQLite account set: the builder's tables, then its statement opened and the
// first page loaded into a grid, as the report window shows it. Against one SELECT giving the same opening,
// movement and closing rows in ledger order (grouped sums united with the lines), read whole through the
// same connection. One timed run each, after an untimed run of the ledger; prints both times and their
// ratio, which must stay within three.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/mdlRpt_Frame.h"
#include "reports/mdlRpt_Ledger.h"
#include "support/BenchSelect.h"
#include "support/BenchTimes.h"

namespace {

constexpr int kLedgerLines = 100000;
constexpr int kLedgerGoods = 2000;
constexpr int kLedgerPage = 100;
const QString kYearStart = QStringLiteral("2024-01-01");
const QString kYearEnd = QStringLiteral("2024-12-31");

// 25 000 vouchers of four lines, half in 2023 (the opening stock) and half in 2024: receipts, issues,
// returns and transfers between two warehouses, with partners.
clsDbAdo& LedgerDb() {
    static QTemporaryDir dir;
    static clsDbAdo db;
    if (db.IsOpen()) return db;
    db.DBSource = dir.filePath(QStringLiteral("ledger.sys"));
    db.CreateDB();
    QString err;
    if (!ApplySchemaFolder(db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) std::fprintf(stderr, "%s\n", qPrintable(err));
    static const int kinds[] = {31, 41, 31, 41, 33, 42, 57, 31};
    constexpr int perVoucher = 4;
    db.BeginTrans();
    for (int v = 1; v <= kLedgerLines / perVoucher; ++v) {
        const int type = kinds[v % 8];
        db.ExecSQLParams(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, OrderCaption, BillDate, Customer, Vender) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         {v, QStringLiteral("B%1").arg(v), type, QStringLiteral("单据%1").arg(type),
                          QStringLiteral("%1-%2-%3 00:00:00")
                              .arg(v % 2 ? 2023 : 2024)
                              .arg(1 + v % 12, 2, 10, QLatin1Char('0'))
                              .arg(1 + v % 28, 2, 10, QLatin1Char('0')),
                          QStringLiteral("客户%1").arg(v % 50), QStringLiteral("供应商%1").arg(v % 30)});
        for (int k = 0; k < perVoucher; ++k) {
            const int id = (v - 1) * perVoucher + k + 1;
            const int g = 1 + (v * 7 + k * 401) % kLedgerGoods;
            const int io = type == 31 || type == 42 ? 1 : type == 57 ? (k % 2 ? 1 : -1) : -1;
            db.ExecSQLParams(QStringLiteral("INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, CLName, Unit, XHType, CKName, IOType, "
                                            "Amount, CostPrice, Price, OriginPrice, SumP, CusVal1) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                             {id, QStringLiteral("B%1").arg(v), QStringLiteral("G%1").arg(g, 4, 10, QLatin1Char('0')),
                              QStringLiteral("商品%1").arg(g), g % 3 ? QStringLiteral("件") : QStringLiteral("箱"),
                              QStringLiteral("型号%1").arg(g % 11), k % 2 ? QStringLiteral("主仓") : QStringLiteral("分仓"), io,
                              1 + id % 9, 2.5 + g % 4, 4.0 + g % 5, 3.0 + g % 4, (1 + id % 9) * (2.5 + g % 4)});
        }
    }
    db.CommitTrans();
    return db;
}

// Rows and the sum of the quantities and values (rows of one goods, day and kind may come in either order).
double LedgerCheck(Recordset* rs, long& rows) {
    double s = 0;
    rows = 0;
    if (!rs) return -1;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++rows)
        for (const char* f : {"Amount", "SumP", "SumPrice"})
            s += std::fabs(rs->Fields(QString::fromLatin1(f)).toDouble());
    return s;
}

double byLedger = 0;
long ledgerRows = 0;

void Ledger(benchmark::State& state) {
    clsDbAdo& db = LedgerDb();
    gDbData = std::shared_ptr<clsDbAdo>(&db, [](clsDbAdo*) {});
    UserID = 1;
    GridModel grid;
    const QStringList keys{QStringLiteral("CLCode"), QStringLiteral("Unit"), QStringLiteral("BillDate"),
                           QStringLiteral("OrderCaption"), QStringLiteral("CorpName"), QStringLiteral("Amount"),
                           QStringLiteral("SumP"), QStringLiteral("SumPrice")};
    LayoutByKeys(grid, keys, 5);
    RecordsetPtr rs;
    auto run = [&] {
        const QString sql = AnlyCJBMX(false, rs, &grid, kYearStart, kYearEnd, RptGroupList(0, 0), QString(), 0, 0, 0);
        rs = db.OpenRs(sql, 2, 3, 3, 300);
        if (!rs) return;
        rs->SetPageSize(kLedgerPage);
        LoadGridByRsSum(&grid, rs.get(), false, false, true, 0, 1, kLedgerPage);
    };
    run();
    for (auto _ : state) run();
    byLedger = LedgerCheck(rs.get(), ledgerRows);
    if (ledgerRows < kLedgerLines / 2 || grid.Rows() != grid.FixedRows() + kLedgerPage) state.SkipWithError("the ledger is short");
    gDbData.reset();
}

// Opening and closing sums of every group of the lines up to the end, united with the period's lines.
QString LedgerSql() {
    const QString s = u'#' + kYearStart + u'#', e = u'#' + kYearEnd + u'#';
    const QString keys = QStringLiteral("CLCode,Unit,CLName,XHType");
    auto sums = [&](const QString& cond) {
        auto one = [&](const QString& expr) {
            return QStringLiteral("Sum(Case When ") + cond + QStringLiteral(" Then ") + expr + QStringLiteral(" Else 0 End)");
        };
        return one(QStringLiteral("Amount*IOType")) + QStringLiteral(" As Amount,") +
               one(QStringLiteral("Amount*CostPrice*IOType")) + QStringLiteral(" As SumP,") +
               one(QStringLiteral("Amount*Price*IOType")) + QStringLiteral(" As SumPrice");
    };
    return QStringLiteral("Select ") + keys + QStringLiteral(",'期初' As OrderCaption,") + s +
           QStringLiteral(" As BillDate,0 As RowKind,Null As OrderType,'' As CorpName,") + sums(QStringLiteral("BillDate<") + s) +
           QStringLiteral(" From v_cjkc Where BillDate<=") + e + QStringLiteral(" Group By ") + keys +
           QStringLiteral(" Union All Select ") + keys +
           QStringLiteral(",OrderCaption,BillDate,1,OrderType,Customer & Vender,Amount*IOType,Amount*CostPrice,Amount*Price"
                          " From v_cjkc Where BillDate>=") +
           s + QStringLiteral(" And BillDate<=") + e + QStringLiteral(" Union All Select ") + keys +
           QStringLiteral(",'期末',") + e + QStringLiteral(",2,Null,'',") + sums(QStringLiteral("1=1")) +
           QStringLiteral(" From v_cjkc Where BillDate<=") + e + QStringLiteral(" Group By ") + keys +
           QStringLiteral(" Order By CLCode,Unit,BillDate,RowKind,OrderType");
}

void LedgerSelect(benchmark::State& state) {
    TimedSelectAgainst(state, LedgerDb(), LedgerSql(), LedgerCheck, ledgerRows, byLedger);
}

BENCHMARK(Ledger)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LedgerSelect)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunRatioBench(argc, argv, "Ledger", "LedgerSelect", "goods ledger / one select (limit 3)");
}
