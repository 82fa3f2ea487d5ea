/*
 * Creates one table of generated rows in a temporary SQLite file on first use and hands out the
 * same open connection afterwards. The path function names that file for callers that open it
 * themselves, but does not create it, so BenchDb() has to run first.
 */
#include "support/BenchTable.h"

#include <QTemporaryDir>

#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"

namespace {

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

} // namespace

QString BenchDbPath() { return Dir().filePath(QStringLiteral("bench.sys")); }

clsDbAdo& BenchDb() {
    static clsDbAdo db;
    if (db.IsOpen()) return db;
    db.DBSource = BenchDbPath();
    db.CreateDB();
    db.ExecSQL(QStringLiteral(
        "CREATE TABLE Rec (ID INTEGER PRIMARY KEY, Code TEXT(20) COLLATE NOCASE, Name TEXT(50) COLLATE NOCASE, "
        "Spec TEXT(50) COLLATE NOCASE, Dept TEXT(50) COLLATE NOCASE, Keeper TEXT(20) COLLATE NOCASE, BuyDate DATETIME, "
        "Qty REAL, Price NUMERIC, Amount REAL, State SMALLINT, Memo TEXT COLLATE NOCASE)"));
    db.BeginTrans();
    // Every value follows from i. Row 13 gets code ZC000013, date 2024-02-15, quantity 7, price
    // 113.5, amount 794.5, state 1 and no memo, since only multiples of 10 have one.
    for (int i = 1; i <= kBenchRows; ++i)
        db.ExecSQLParams(QStringLiteral("INSERT INTO Rec VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {i, QStringLiteral("ZC%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("资产名称%1").arg(i),
                          QStringLiteral("规格%1").arg(i % 50), QStringLiteral("部门%1").arg(i % 20),
                          QStringLiteral("保管人%1").arg(i % 300),
                          QStringLiteral("2024-%1-15 00:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')), 1 + i % 7,
                          100.5 + i % 1000, (1 + i % 7) * (100.5 + i % 1000), i % 3,
                          i % 10 ? QVariant() : QVariant(QStringLiteral("备注"))});
    db.CommitTrans();
    return db;
}

void SetUpBenchGrid(GridModel& g) {
    g.SetCols(13);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    // Column 0 stays without a key, so field c lands in column c + 1: ID in 1, Memo in 12.
    for (int c = 0; c < 12; ++c) g.SetColKey(c + 1, QString::fromLatin1(kBenchKeys[c]));
}
