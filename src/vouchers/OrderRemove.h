#pragma once
// Deleting and voiding stored vouchers. The voucher window and every list that deletes vouchers come
// here, so that a voucher never goes without what follows from it: its lines, the stock of its goods,
// their moving-average cost, the vouchers it referenced and the partner's totals change in one
// transaction, or nothing changes.
#include <QList>
#include <QString>

#include <functional>

class GridModel;
class clsDbAdo;
class clsOrder;

// The owner rule on a stored voucher, read from its stored maker: the refusal, or empty when the user may
// change or delete it. Every road that edits, deletes or voids a voucher asks it before any question.
QString OrderOwnerRefusal(const clsOrder& cOrder);

// Why the stored voucher cannot be deleted (or voided); empty when it may go. Another user's voucher under
// the owner rule, a voucher another one references, and under average costing an incoming voucher later
// stock vouchers follow, cannot go either way; an audited or executed one cannot be deleted.
QString OrderRemoveRefusal(const clsOrder& cOrder, bool isVoid);

// Deletes (or voids) the vouchers and takes back their effects, in one transaction. feeLines: the fee
// lines of a single receipt or payment as its window shows them (null: as stored). Refused, with why,
// when a warehouse would be left below zero where negative stock is forbidden or a cost price would fall
// below zero. False: nothing changed, why says what happened. Where negative stock is allowed and
// 当前库存不足时自动提醒 is on, each warehouse the removal took below zero is told afterwards, as a save tells.
// stillAsAsked, when given, is asked for each voucher inside the transaction, its header row held: a text
// (a save met since the question) refuses the whole removal with that text in why.
bool RemoveStoredOrders(const QList<clsOrder*>& orders, bool isVoid, QString& why, GridModel* feeLines = nullptr,
                        const std::function<QString(const clsOrder&)>& stillAsAsked = {});

// The list command: deletes the vouchers of the grid's selected rows (the current row when none is
// selected), found by their Code and OrderType cells (the stored voucher's kind when the grid has no such column), after
// the rights test, the refusals and one question naming them; a voucher another user saved since the list
// showed it is shown again as stored, and the question names the change (who, when) and the row as it is. The removed rows leave the grid; the number
// of vouchers deleted.
int DeleteListedOrders(GridModel* grid, long orderType, long msgId);

// The stored goods lines of the voucher, one record per grid row.
void LoadStoredMtls(clsDbAdo& db, const clsOrder& cOrder, GridModel& grid);
