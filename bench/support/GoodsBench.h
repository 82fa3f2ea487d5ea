#pragma once
// The account set of the goods benchmarks: an SQLite file with the shipped schema, 1 000 goods, four
// warehouses and 100 000 stock movement lines of 1 000 vouchers spread over them, made once.
#include <QString>

#include <memory>

class clsDbAdo;
struct sqlite3;

inline constexpr int kGoodsBenchGoods = 1000;
inline constexpr int kGoodsBenchWarehouses = 4;
inline constexpr int kGoodsBenchLines = 100000;

// The open account set (null when it could not be made; said on standard error).
std::shared_ptr<clsDbAdo> GoodsBenchDb();
// The goods code and warehouse name of number i (from 0).
QString GoodsBenchCode(int i);
QString GoodsBenchWarehouse(int i);
// A second, bare connection to the same file for the sqlite3 side; null when it cannot be opened.
sqlite3* GoodsBenchBare();
