#pragma once
// Saving a voucher's goods lines and what follows from them: warehouse stock and moving-average cost
// after a voucher is saved, deleted or voided, and the checks that protect vouchers other vouchers
// reference.
//
// SaveMtls runs in one transaction, joining the caller's (the voucher window stores the header, deletes
// the old lines and saves the new ones under one): a failure leaves nothing of the voucher's change.
#include <QHash>
#include <QString>

#include <functional>

class GridModel;
class clsMtl;
class clsOrder;

// What a stock pass serves: a saved line (stock and cost), a line taken away by a delete or void (stock,
// and the line's cost weight out), a stock-only pass (old warehouses after a change; no cost), or a stored
// line's cost weight out before an edit rewrites the lines (no stock: the lines are still there, and the
// stock is counted once they are rewritten).
enum class StockPass { Save, Remove, StockOnly, CostOut };

// The executed amounts of referenced vouchers (mdlJxc_Rel), connected from the start; a test may put
// others in their place. Empty entries do nothing.
struct RelOrderEntries {
    std::function<void(const QString& relCode, long orderType, long relOrderType, const clsOrder* cOrder)>
        UpdateRelOrderExec;
    std::function<void(const QString& relCode, long relOrderType, long orderType)> UpdateRelOrderFlag;
    std::function<bool(const clsOrder& cOrder, GridModel* grid)> UpdateRelOrderInfo;
};
RelOrderEntries& RelOrders();

// Writes the grid's goods lines as lines of the voucher with that stock sign and warehouse (kinds above
// 10), tidying and numbering the grid; newIDFlag 1 gives every line a new ID (and is set when a line
// needed one). Where negative stock is refused (AllowZeroKC 0, AutoCKTip not 0) each outgoing line's
// warehouse stock is recomputed under a lock on its stock row, and a line left below zero fails the save
// with the refusal box. False after a logged failure, with nothing written.
bool SaveMtls(clsOrder& cOrder, GridModel* grid, long sign, const QString& ck, long& newIDFlag);

// A goods voucher's header amounts from its lines as shown: the total the sum of the line amounts, the
// amount before tax that of the lines' (the total where the lines carry none), each to the money decimals.
void GoodsLineTotals(GridModel* grid, double& total, double& beforeTax);
// A goods voucher's header amounts from its lines: total, amount before tax, the discount given and
// the amount settled (the total at the voucher's discount factor).
double GoodsLineDiscount(GridModel* grid);
void GoodsOrderTotals(GridModel* grid, clsOrder& cOrder);
// Writes a goods voucher's lines by its kind's rule, in the caller's transaction: the warehouse and sign
// they move with (a surplus into InCK, a transfer out of OutCK and into InCK, other kinds by InOutType),
// the settled amount of kinds 36 and 44 and the executed amounts of a 4702. Kinds 54 and 58, and what a
// save builds beside its lines, are the caller's. False after a logged failure.
bool SaveOrderGoodsLines(clsOrder& cOrder, GridModel* grid, long& newIDFlag);

// Stock of the warehouses the voucher's kind touches, and for kinds 31, 33 and 53 and an assembly's
// incoming lines the goods' cost (not on a stock-only pass). Raises on failure.
// held: the signed quantity of the voucher's other lines of the goods that the cost holds beside the
// other vouchers' stock (every line of a voucher counts in the average, whatever their order or number).
void UpdateStockByOrder(const clsOrder& cOrder, clsMtl& mtl, StockPass pass, double held = 0);
// The same for every data row of the grid, the cost line by line and then the stock of each warehouse and
// goods the lines touch counted once; a failure is logged and stops the pass (False).
bool UpdateStockByOrderAll(const clsOrder& cOrder, GridModel* grid, StockPass pass);
// The stock of the warehouses the voucher's kind touches, for every goods of the grid's lines, each
// warehouse and goods counted once. Raises on failure.
void RebuildStockOfLines(const clsOrder& cOrder, GridModel* grid);
// The same, passing over each warehouse and goods that the save of the voucher's new lines (newOrder,
// newGrid) has just counted: an edit that keeps its goods and warehouses counts them once, not twice.
void RebuildStockOfLinesLeft(const clsOrder& cOrder, GridModel* grid, const clsOrder& newOrder, GridModel* newGrid);
// Moving-average cost of the line's goods (GoodsPriceCalcType not 0), unrounded: on a save
// (A×c×T + S×C) / (S + T×A), on a removal ((S + T×A)×C − T×A×c) / S, each unchanged when the divisor is
// 0 (S the other vouchers' stock, C the current cost, T the line's CostSign, A and c the line's quantity
// and cost). A goods without a catalogue row is logged and passed over; False when a statement failed.
bool CalcMtlCostPrice(const clsOrder& cOrder, const clsMtl& mtl, StockPass pass = StockPass::Save, double held = 0);
// A line's signed quantity in its goods' average: the voucher's sign (an assembly's: the line's) times
// the quantity.
double HeldAmount(const clsOrder& cOrder, const clsMtl& mtl);
// The kinds whose lines move the cost price (purchase receipts and returns, production receipts).
bool IsCostKind(long kind);
// The sign a stored line moves its goods' average by: a costed kind's by its direction, an assembly's
// by the line's own (what comes in is costed, what goes out leaves the average alone); 0 for none.
double CostSign(long kind, long inOutType, long ioType);
// The cost an assembly's lines carry (kind 58, the assembled goods and the grid's parts): assembled, the
// goods the parts' cost at the catalogue's prices; taken apart, each part its share of the goods' cost.
// Raises on failure.
void AssemblyCosts(const clsOrder& cOrder, clsMtl& goods, GridModel* grid);
// The moving average after a line of quantity amount at lineCost, signed by the voucher, joins stock held at
// cost; unchanged when nothing would be held after it.
double MovingAverageCost(double stock, double cost, double sign, double amount, double lineCost);
// The cost price of every goods, keyed by its code in lower case, recomputed by the moving average over
// its live stock lines in the order they were stored. A goods is left out when no costed line sets its
// cost, or when stock from before its first costed line holds a cost the lines do not name. False when
// the query failed.
bool RecomputeCostPrices(QHash<QString, double>& costs);
// Stores the costing method (GoodsPriceCalcType) and, when it turns average costing on or changes it, the
// recomputed costs in one transaction, so the costs agree with the stored vouchers at once. False with why
// when anything could not be written; nothing is kept then.
bool SwitchGoodsPriceCalcType(long method, QString& why);

// True when another voucher references this one (a receipt or payment settling it, or a voucher line);
// text the detail. A check that cannot run answers True.
bool IsHasYY(const clsOrder& cOrder, QString& text);
// True when, under average costing, a later stock voucher moves one of this incoming one's goods, as
// stored or among savedGoods (the codes an edit is about to store), or follows from it; text the detail.
// A check that cannot run answers True.
bool IsHasNextOrder(const clsOrder& cOrder, QString& text, const QStringList& savedGoods = {});
