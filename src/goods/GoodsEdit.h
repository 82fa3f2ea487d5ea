#pragma once
// Goods edits carried into the records that copy a goods item's code and descriptions: bill-of-materials
// component lines, order and stock voucher lines, and the stock rows of a changed code. Every value is
// bound (a quote is part of a name); each action is one transaction, so a refused statement leaves every
// record as it was.
#include <QString>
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
