// SaveMtls of a new 1 000-line purchase receipt (1 000 goods, average costing) into an SQLite account set
// of 100 000 stock movement lines, against a bare sqlite3 loop of the same statements per line (the line
// insert, the warehouse stock sum, the stock row update, the cost read and update), prepared once, in one
// transaction. Each side's transaction is rolled back, so every run starts alike. Prints both times and
// their ratio (must stay at or below 4).
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "support/BenchTimes.h"
#include "support/GoodsBench.h"
#include "vouchers/mdlJxc_Save.h"

namespace {

// Both benchmarks write the same receipt and undo it. SaveMtlsReceipt fills a grid with
// receiptGrid, stores the header with AddOrder and hands the grid to SaveMtls. BareLoop prepares
// seven statements on the handle from GoodsBenchBare, then runs one for the header and six for
// each goods line. Amounts, prices, codes and warehouse follow the same formulas on both sides, so
// a change to one must be repeated in the other.
const QString kReceipt = QStringLiteral("RK-BENCH");

// Builds the receipt's lines below one fixed header row, so goods i goes to row i + 1. The column
// keys are set before any goods are written to the grid.
std::unique_ptr<GridModel> receiptGrid() {
    auto g = std::make_unique<GridModel>();
    const QStringList keys{QStringLiteral("CLCode"), QStringLiteral("CLName"), QStringLiteral("Amount"), QStringLiteral("Price")};
    g->SetCols(int(keys.size()) + 1);
    g->SetRows(1);
    g->SetFixedRows(1);
    g->SetFixedCols(1);
    for (int k = 0; k < keys.size(); ++k) g->SetColKey(k + 1, keys[k]);
    g->SetRows(kGoodsBenchGoods + 1);
    for (int i = 0; i < kGoodsBenchGoods; ++i) {
        auto m = std::make_shared<clsMtl>();
        m->Code = GoodsBenchCode(i);
        m->Name = QStringLiteral("商品%1").arg(i);
        m->Unit = QStringLiteral("个");
        // Amounts run from 5 to 14 and prices from 6.5 to 25.5: goods 23 gets 8 pieces at 9.5.
        // BareLoop computes the same pair.
        m->SetAmount(5 + i % 10);
        m->UpdatePrice(6.5 + i % 20);
        m->ID = -1;
        UpdateMtlToGrid(g.get(), m, i + 1, false);
    }
    return g;
}

void SaveMtlsReceipt(benchmark::State& state) {
    auto db = GoodsBenchDb();
    if (!db) {
        state.SkipWithError("set-up failed");
        return;
    }
    // AddOrder and SaveMtls receive no database, so the account set is passed through this global
    // and released after the loop.
    gDbData = db;
    GoodsPriceCalcType = 1;
    AllowZeroKC = 1;
    for (auto _ : state) {
        // Grid and order are made anew for each iteration, so nothing a save writes into them
        // reaches the next one. Making them counts in the measured time.
        auto grid = receiptGrid();
        clsOrder o;
        // Type 31 and direction 1 are the values that BareLoop's header statement writes as
        // literals.
        o.SetOrderType(31);
        o.Code = kReceipt;
        o.InOutType = 1;
        o.InCK = GoodsBenchWarehouse(0);
        db->BeginTrans();
        long flag = 0;
        // The lines are saved only if the header was. Whatever the result, the rollback follows,
        // so the next iteration can use the same receipt code.
        const bool ok = AddOrder(o) && SaveMtls(o, grid.get(), 1, o.InCK, flag);
        db->RollbackTrans();
        if (!ok) state.SkipWithError("save failed");
    }
    gDbData.reset();
}

void BareLoop(benchmark::State& state) {
    sqlite3* h = GoodsBenchBare();
    if (!h) {
        state.SkipWithError("set-up failed");
        return;
    }
    // A statement that fails to compile marks the run as skipped and comes back null; the check
    // below the seven calls then leaves before anything is bound.
    auto prep = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) state.SkipWithError(sqlite3_errmsg(h));
        return st;
    };
    // The ID is fixed, which works for repeated runs because each one ends in a rollback.
    sqlite3_stmt* header = prep("INSERT INTO JXC_IOCK (ID, Code, OrderType, InOutType, InCK) VALUES (100001, ?1, 31, 1, ?2)");
    // Numbered parameters let one value serve several columns: ?4 fills CLCode and Code, ?5 both
    // names, and ?8 the four price columns, so nine bindings are enough.
    sqlite3_stmt* line = prep("INSERT INTO JXC_IOCKCJB (ID, OrderNo, BillCode, CLCode, CLName, Code, Name, Unit, Amount, "
                              "IOType, CKName, Price, CJPrice, OriginPrice, CostPrice, Agio, SumP, AmountExec, XFDate, XQDate) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?4, ?5, '个', ?6, 1, ?7, ?8, ?8, ?8, ?8, 1, ?9, 0, "
                              "'2024-03-05 08:00:00', '2024-03-05')");
    // IOType carries the sign of a movement, so the sum is what came in less what went out.
    sqlite3_stmt* sum = prep("SELECT Sum(Amount*IOType) FROM v_cjkc WHERE CKName=?1 AND CLCode=?2");
    sqlite3_stmt* row = prep("UPDATE JXC_CKCJB SET GG='1', Amount=?1 WHERE CKName=?2 AND CLCode=?3");
    // Leaves out the receipt being written, so the result is the stock of the goods in all
    // warehouses without it.
    sqlite3_stmt* others = prep("SELECT Sum(Amount*IOType) FROM v_cjkc WHERE CLCode=?1 AND BillCode<>?2");
    sqlite3_stmt* cost = prep("SELECT ID, CostPrice FROM Pub_CJB WHERE Code=?1");
    sqlite3_stmt* write = prep("UPDATE Pub_CJB SET CostPrice=?1 WHERE ID=?2");
    if (!header || !line || !sum || !row || !others || !cost || !write) return;
    const QByteArray ck = GoodsBenchWarehouse(0).toUtf8(), bill = kReceipt.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a bound array need not outlive the call.
    auto text = [](sqlite3_stmt* st, int i, const QByteArray& t) { sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT); };
    // Steps until no row is left, then resets, since a statement must be reset before it can be
    // bound again.
    auto run = [](sqlite3_stmt* st) {
        while (sqlite3_step(st) == SQLITE_ROW) {}
        sqlite3_reset(st);
    };
    for (auto _ : state) {
        // IMMEDIATE takes the write lock at once rather than at the first insert.
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        text(header, 1, bill);
        text(header, 2, ck);
        run(header);
        for (int i = 0; i < kGoodsBenchGoods; ++i) {
            const QByteArray code = GoodsBenchCode(i).toUtf8(), name = QStringLiteral("商品%1").arg(i).toUtf8();
            const double amount = 5 + i % 10, price = 6.5 + i % 20;
            // IDs continue after the existing movement lines, the first being kGoodsBenchLines +
            // 1.
            sqlite3_bind_int(line, 1, kGoodsBenchLines + 1 + i);
            sqlite3_bind_int(line, 2, i + 1);
            text(line, 3, bill);
            text(line, 4, code);
            text(line, 5, name);
            sqlite3_bind_double(line, 6, amount);
            text(line, 7, ck);
            sqlite3_bind_double(line, 8, price);
            sqlite3_bind_double(line, 9, amount * price);
            run(line);
            text(sum, 1, ck);
            text(sum, 2, code);
            // Read after the line insert, so the new amount is included. Sum over no rows yields
            // NULL, which sqlite3_column_double returns as 0.
            double stock = 0;
            if (sqlite3_step(sum) == SQLITE_ROW) stock = sqlite3_column_double(sum, 0);
            sqlite3_reset(sum);
            sqlite3_bind_double(row, 1, stock);
            text(row, 2, ck);
            text(row, 3, code);
            run(row);
            text(others, 1, code);
            text(others, 2, bill);
            double s = 0;
            if (sqlite3_step(others) == SQLITE_ROW) s = sqlite3_column_double(others, 0);
            sqlite3_reset(others);
            text(cost, 1, code);
            double c0 = 0;
            int id = 0;
            if (sqlite3_step(cost) == SQLITE_ROW) {
                id = sqlite3_column_int(cost, 0);
                c0 = sqlite3_column_double(cost, 1);
            }
            sqlite3_reset(cost);
            // Average of old stock and receipt, weighted by amount: 30 held at 6 plus 10 received
            // at 11.5 give (115 + 180) / 40 = 7.375. When the amounts cancel out to 0, the old
            // cost stays and the division is avoided.
            sqlite3_bind_double(write, 1, s + amount == 0 ? c0 : (amount * price + s * c0) / (s + amount));
            sqlite3_bind_int(write, 2, id);
            run(write);
        }
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    for (sqlite3_stmt* st : {header, line, sum, row, others, cost, write}) sqlite3_finalize(st);
}

BENCHMARK(BareLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SaveMtlsReceipt)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    GoodsBenchBare(); // made before the timed runs
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The key suffix follows from Iterations(3) in the registrations, so the two must be changed
    // together.
    const double bare = reporter.ms["BareLoop/iterations:3"], save = reporter.ms["SaveMtlsReceipt/iterations:3"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("SaveMtls / bare loop"), Ratio(save, bare), 4,
                   QStringLiteral("%1 ms against %2 ms, %3 lines into %4 movement lines")
                       .arg(save, 0, 'f', 0)
                       .arg(bare, 0, 'f', 0)
                       .arg(kGoodsBenchGoods)
                       .arg(kGoodsBenchLines));
    benchmark::Shutdown();
    return verdict.Finish();
}
