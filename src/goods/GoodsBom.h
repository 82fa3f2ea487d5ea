#pragma once
// What the goods window stores for a goods item's bill of materials, its audit and the deletion of goods,
// each in one transaction: a refused line or write leaves the stored rows as they were.
#include <QList>
#include <QString>

#include <vector>

class clsDbAdo;
class clsMtl;

struct BomLine {
    int OrderNo = 0; // the line's row in the grid
    clsMtl* Mtl = nullptr;
};

// Replaces the stored lines of parent by these: each takes a new ID, the parent's code and its order,
// then every column named as a field of the record.
bool SaveBomLines(clsDbAdo& db, const QString& parent, const std::vector<BomLine>& lines, QString* err = nullptr);

// Writes the record into its Pub_CJB row by ID; false when there is no such row or the write is refused.
bool WriteGoodsRow(clsDbAdo& db, clsMtl& mtl, QString* err = nullptr);

// Deletes the goods of these IDs and their pictures, and, with the last goods of a code, that code's stock
// rows. An ID of 0 or below names no row and deletes nothing, so rows without an ID are never taken along.
// A goods whose stock live vouchers moved is refused (the user's text in refused): nothing is deleted.
bool DeleteGoods(clsDbAdo& db, const QList<qlonglong>& ids, QString* err = nullptr, QString* refused = nullptr);
