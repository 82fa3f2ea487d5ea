#pragma once
// Goods edits carried into the records that copy a goods item's code and descriptions: bill-of-materials
// component lines, order and stock voucher lines, and the stock rows of a changed code. Every value is
// bound (a quote is part of a name); each action is one transaction, so a refused statement leaves every
// record as it was.
#include <QString>
#include <QVariant>
#include <vector>

class clsDbAdo;
class clsMtl;

// True when a stock voucher line or an order line carries code.
bool GoodsHasMovements(clsDbAdo& db, const QString& code);

// After goods oldCode was saved as mtl: its component lines take the new code and descriptions; with
// movements the voucher lines take the descriptions, and the new code unless their voucher is closed
// (FlagE 1), and the old code's stock rows move to the new code and are recomputed from the lines.
bool CarryGoodsEdit(clsDbAdo& db, const QString& oldCode, const clsMtl& mtl, bool movements, QString* err = nullptr);

// Copies the unit (field "Unit") or the name, model, second code, brand and colour of each goods into
// every voucher line of its code; goods without a code are passed over. All or none.
bool CarryGoodsToLines(clsDbAdo& db, const QString& field, const std::vector<const clsMtl*>& goods,
                       QString* err = nullptr);

// What the stock ledger owns of a goods row. Once a goods has stock or voucher lines its cost price is the
// costing of its movements, and its unit the one those lines were counted in. Every road that writes a goods
// row (the goods form, the goods import, the goods file import, the default price, AddEditMtl) asks here
// before it writes.
//
// The goods catalogue's rights entry, whose audit right (5) lets a goods with movements change.
inline constexpr long kGoodsRightsID = 1175;

struct GoodsLedgerState {
    bool found = false; // a stored goods of that ID or code
    bool held = false;  // it has stock or voucher lines
    double cost = 0;    // its stored cost price
    QString unit;       // its stored unit
};
// The stored goods of id (when above 0), else of code, read on db. False when it could not be read.
bool ReadGoodsLedgerState(clsDbAdo& db, long id, const QString& code, GoodsLedgerState& state);

struct GoodsLedgerVerdict {
    QString field;            // the field refused, empty when none
    QString why;              // why, for the user
    bool costKept = false;    // a held goods was given another cost: its stored one stands
    bool unitChanged = false; // a held goods was given another unit: the rule of a goods with movements holds
};
// The one check of what a road would write: cost and unit as given (null: the road writes none). A cost
// below zero is refused on every goods.
GoodsLedgerVerdict CheckGoodsLedgerFields(const GoodsLedgerState& state, const QVariant& cost, const QVariant& unit);

// The rule of a goods with movements, as its edit asks it: the question first, then the audit right
// (msgID 0 guards nothing). GoodsMovedRightRefusal is empty when the user holds the right.
QString GoodsMovedQuestion();
QString GoodsMovedRightRefusal(long msgID);
