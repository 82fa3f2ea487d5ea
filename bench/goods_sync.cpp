// The goods window's name synchronisation (UpdateMtlIO, through CarryGoodsToLines) over 2 000 selected
// goods of an SQLite account set with 40 000 voucher lines (20 000 order lines, 20 000 stock lines),
// against a bare sqlite3 loop of the same two updates per goods, each prepared once, values bound, in one
// transaction. One run each after an untimed pass; prints both times and their ratio (limit 3).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

#include "goods/GoodsEdit.h"
#include "goods/clsMtl.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "support/BenchTimes.h"

namespace {

// Bench() makes one SyncBench: a database of voucher lines, the goods in memory, and a first carry
// of their names. CarryToLines passes pointers to those goods to CarryGoodsToLines, while BareLoop
// opens a second connection to the same file and issues its own updates. Both write the same
// values from the same goods, so the order in which they run leaves the line texts alike.
constexpr int kGoods = 2000;
constexpr int kLines = 40000;

// Goods and voucher lines both take their codes from here, which is what makes the updates find
// their lines: 7 gives SP00007.
QString code(int g) { return QStringLiteral("SP%1").arg(g, 5, 10, QLatin1Char('0')); }

// ok turns true only when the commit and the untimed carry have both succeeded, and each benchmark
// tests it before using the data. db is declared after dir and so is destroyed before the folder
// is removed.
struct SyncBench {
    QTemporaryDir dir;
    std::shared_ptr<clsDbAdo> db = std::make_shared<clsDbAdo>();
    std::vector<clsMtl> goods;
    bool ok = false;
    SyncBench() {
        db->DBType = 0;
        db->DBSource = dir.filePath(QStringLiteral("sync.sys"));
        QString err;
        if (!db->CreateDB() || !ApplySchemaFolder(*db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) {
            std::fprintf(stderr, "set-up failed: %s %s\n", qPrintable(db->ErrText()), qPrintable(err));
            return;
        }
        db->BeginTrans();
        // These goods are kept in memory only; the inserts below write voucher lines and no goods
        // rows.
        for (int g = 0; g < kGoods; ++g) {
            clsMtl m;
            m.Code = code(g);
            m.Name = QStringLiteral("新名称%1").arg(g);
            m.XHType = QStringLiteral("型号%1").arg(g % 40);
            m.CodeEx = QStringLiteral("X%1").arg(g);
            m.PinPai = QStringLiteral("品牌");
            m.Color = QStringLiteral("红");
            goods.push_back(m);
        }
        // 7 and 2 000 share no factor, so the 40 000 lines give each goods exactly 20. Even i
        // pairs even goods with order lines, odd i pairs odd goods with stock lines: i = 3 puts
        // SP00021 into JXC_IOCKCJB.
        for (int i = 0; i < kLines; ++i) {
            const bool order = i % 2 == 0;
            db->ExecSQLParams(QStringLiteral("Insert Into %1 (ID, BillCode, CLCode, CLName, Unit, Amount) Values (?, ?, ?, ?, '个', 1)")
                                  .arg(order ? QStringLiteral("JXC_OrderCJB") : QStringLiteral("JXC_IOCKCJB")),
                              {i + 1, QStringLiteral("BV%1").arg(i / 20), code((i * 7) % kGoods), QStringLiteral("旧名称")});
        }
        ok = db->CommitTrans();
        // Gathers index statistics, which SQLite's planner uses when it chooses how to find the
        // lines of a code.
        db->ExecSQL(QStringLiteral("ANALYZE"));
        // One untimed pass, so that neither side pays for the first writes of the pages.
        std::vector<const clsMtl*> all;
        // The pointers refer into the goods vector, so it must not grow or shrink while they are
        // in use.
        for (const clsMtl& m : goods) all.push_back(&m);
        ok = ok && CarryGoodsToLines(*db, QString(), all, &err);
    }
};

SyncBench& Bench() {
    static SyncBench b;
    return b;
}

void CarryToLines(benchmark::State& state) {
    SyncBench& b = Bench();
    std::vector<const clsMtl*> selected;
    for (const clsMtl& m : b.goods) selected.push_back(&m);
    for (auto _ : state) {
        QString err;
        if (!b.ok || !CarryGoodsToLines(*b.db, QString(), selected, &err)) state.SkipWithError("carry failed");
    }
}

void BareLoop(benchmark::State& state) {
    SyncBench& b = Bench();
    sqlite3* h = nullptr;
    // Opens the file by its path while the clsDbAdo object still exists, so two connections can
    // meet on it.
    if (!b.ok || sqlite3_open_v2(b.db->DBSource.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.SkipWithError("set-up failed");
        return;
    }
    // Waits up to 10 seconds for a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(h, 10000);
    sqlite3_stmt* st[2] = {nullptr, nullptr};
    const char* sql[2] = {"UPDATE JXC_OrderCJB SET CLName=?1, XHType=?2, CodeEx=?3, PinPai=?4, Color=?5 WHERE CLCode=?6",
                          "UPDATE JXC_IOCKCJB SET CLName=?1, XHType=?2, CodeEx=?3, PinPai=?4, Color=?5 WHERE CLCode=?6"};
    for (int i = 0; i < 2; ++i)
        if (sqlite3_prepare_v2(h, sql[i], -1, &st[i], nullptr) != SQLITE_OK) state.SkipWithError("prepare failed");
    for (auto _ : state) {
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const clsMtl& m : b.goods) {
            // The order must match ?1 to ?6 in both statements, with the code last for the WHERE
            // clause. Converting once here serves both updates.
            const QByteArray v[6] = {m.Name.toUtf8(), m.XHType.toUtf8(), m.CodeEx.toUtf8(), m.PinPai.toUtf8(), m.Color.toUtf8(), m.Code.toUtf8()};
            for (sqlite3_stmt* s : st) {
                for (int i = 0; i < 6; ++i) sqlite3_bind_text(s, i + 1, v[i].constData(), int(v[i].size()), SQLITE_TRANSIENT);
                sqlite3_step(s);
                sqlite3_reset(s);
            }
        }
        // The commit lies inside the loop, so writing the changes out is part of the measured
        // time.
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (sqlite3_stmt* s : st) sqlite3_finalize(s);
    sqlite3_close(h);
}

BENCHMARK(BareLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CarryToLines)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    Bench(); // made before the timed runs
    return RunRatioBench(argc, argv, "CarryToLines", "BareLoop", "UpdateMtlIO / bare loop (limit 3)",
                         [] { Bench().db->CloseDB(); });
}
