/*
 * Fills a temporary SQLite file with warehouses, goods, vouchers, movement lines and zero stock
 * rows, all computed from loop counters so that each run has the same data. The program's
 * connection builds the file, and the bare connection is opened on it afterwards; both are kept in
 * statics and shared by later callers.
 */
#include "support/GoodsBench.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"

namespace {

QTemporaryDir& goodsBenchDir() {
    static QTemporaryDir dir;
    return dir;
}

QString goodsBenchFile() { return goodsBenchDir().filePath(QStringLiteral("goods.sys")); }

} // namespace

QString GoodsBenchCode(int i) { return QStringLiteral("SP%1").arg(i, 5, 10, QLatin1Char('0')); }

QString GoodsBenchWarehouse(int i) { return QStringLiteral("仓库%1").arg(i + 1); }

std::shared_ptr<clsDbAdo> GoodsBenchDb() {
    static std::shared_ptr<clsDbAdo> made;
    if (made) return made;
    auto db = std::make_shared<clsDbAdo>();
    db->DBType = 0;
    db->DBSource = goodsBenchFile();
    QString err;
    if (!db->CreateDB() || !ApplySchemaFolder(*db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) {
        std::fprintf(stderr, "set-up failed: %s %s\n", qPrintable(db->ErrText()), qPrintable(err));
        return nullptr;
    }
    db->BeginTrans();
    // Removes any warehouses already there, so the IDs from 1 inserted next cannot collide with
    // them.
    db->ExecSQL(QStringLiteral("Delete From JXC_CK"));
    for (int w = 0; w < kGoodsBenchWarehouses; ++w)
        db->ExecSQLParams(QStringLiteral("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (?, ?, ?, ?)"),
                          {w + 1, QString::number(w + 1), GoodsBenchWarehouse(w), w + 1});
    for (int g = 0; g < kGoodsBenchGoods; ++g)
        db->ExecSQLParams(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice) Values (?, ?, ?, '个', ?)"),
                          {g + 1, GoodsBenchCode(g), QStringLiteral("商品%1").arg(g), 5.0 + g % 50});
    // 1 000 vouchers of 100 lines: receipts and issues, each line in one of the four warehouses.
    const int perVoucher = kGoodsBenchLines / 1000;
    for (int v = 0; v < 1000; ++v) {
        // Every third voucher, starting with 0, is an issue of 3 pieces per line; the others are
        // receipts of 10 per line, with IOType giving the sign.
        const bool in = v % 3 != 0;
        const QString code = QStringLiteral("BV%1").arg(v, 6, 10, QLatin1Char('0'));
        db->ExecSQLParams(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, OrderCaption, InOutType, BillDate) "
                                         "Values (?, ?, ?, ?, ?, '2024-03-05 08:00:00')"),
                          {v + 1, code, in ? 31 : 41, in ? QStringLiteral("采购入库单") : QStringLiteral("销售出库单"), in ? 1 : -1});
        for (int l = 0; l < perVoucher; ++l) {
            const int i = v * perVoucher + l;
            const int g = (i * 7) % kGoodsBenchGoods;
            db->ExecSQLParams(QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, CLCode, CLName, Unit, Amount, "
                                             "IOType, CKName, Price, CostPrice) Values (?, ?, ?, ?, ?, '个', ?, ?, ?, ?, ?)"),
                              {i + 1, l + 1, code, GoodsBenchCode(g), QStringLiteral("商品%1").arg(g), in ? 10 : 3, in ? 1 : -1,
                               GoodsBenchWarehouse(i % kGoodsBenchWarehouses), 9.5, 7.0});
        }
    }
    // The bare loop writes with UPDATE, which changes existing rows only, so every pair needs its
    // stock row beforehand. IDs stay unique: w = 2, g = 5 gives 2006.
    for (int w = 0; w < kGoodsBenchWarehouses; ++w)
        for (int g = 0; g < kGoodsBenchGoods; ++g)
            db->ExecSQLParams(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, GG) Values (?, ?, ?, 0, '1')"),
                              {w * kGoodsBenchGoods + g + 1, GoodsBenchWarehouse(w), GoodsBenchCode(g)});
    if (!db->CommitTrans()) {
        std::fprintf(stderr, "set-up failed: %s\n", qPrintable(db->ErrText()));
        return nullptr;
    }
    // Gathers planner statistics once the rows are in; run on an empty set they would tell the
    // planner nothing.
    db->ExecSQL(QStringLiteral("ANALYZE"));
    // Remembered only after a complete fill, so a failed set-up is not handed out later.
    made = db;
    return made;
}

sqlite3* GoodsBenchBare() {
    static sqlite3* h = nullptr;
    if (h) return h;
    // The account set comes first because this open lacks the create flag and needs an existing
    // file.
    if (!GoodsBenchDb() || sqlite3_open_v2(goodsBenchFile().toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return nullptr;
    // Lets this connection wait up to 10 seconds for a lock held by the other one instead of
    // failing at once.
    sqlite3_busy_timeout(h, 10000);
    return h;
}
