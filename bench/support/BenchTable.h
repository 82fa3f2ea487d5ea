#pragma once
// The table the load benchmarks read: 100 000 rows of 12 columns shaped like an asset register (an
// integer key, texts of several lengths, a date, numbers, a small code and a mostly empty memo), in
// an SQLite file of a temporary folder made at the first call.
#include <QString>

class GridModel;
class clsDbAdo;

inline constexpr int kBenchRows = 100000;
inline constexpr const char* kBenchSql = "SELECT * FROM Rec ORDER BY ID";
inline constexpr const char* kBenchKeys[12] = {"ID",  "Code",  "Name",  "Spec",   "Dept",  "Keeper",
                                                "BuyDate", "Qty", "Price", "Amount", "State", "Memo"};

clsDbAdo& BenchDb();
QString BenchDbPath();
// A grid with one header row, the row-number column and one column keyed by each field of the table.
void SetUpBenchGrid(GridModel& g);
