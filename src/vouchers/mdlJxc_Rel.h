#pragma once
// Executed figures of referenced vouchers: the executed quantity of each referenced line, the open flag
// of the referenced voucher, returned money, and the production figures of plans, work orders and their
// material lines. Every figure is a sum over the live referencing lines, overwritten, never incremented:
// a save, a delete and a void of a referencing voucher all come to the same figures, and running a
// recomputation again repairs an interrupted one.
//
// Each runs in the caller's transaction where there is one; a failure is logged and stops the run.
#include <QString>

class GridModel;
class clsMtl;
class clsOrder;

// The figures of voucher relCode (kind relOrderType) as executed by the lines of kind orderType's line
// table: returns (33, 42) give the referenced receipt or issue its returned quantities and money and,
// with THAutoCalcDD 1, the orders behind it; 51 the material issued to a work order; 4702 the plan's
// ordered quantity (from cOrder's RelBillCode); 4704 the work order's accepted and rejected quantities
// and its material used; every other kind the referenced lines' executed quantity (a purchase order's
// line also today's arrival date). cOrder may be null unless orderType is 33, 42, 4702 or 4704.
void UpdateRelOrderExec(const QString& relCode, long orderType, long relOrderType, const clsOrder* cOrder);
// FlagF of an order or stock voucher: 1 when no line has more quantity than is executed, else 0. Kinds
// 4 and 7, other header tables and an empty code change nothing. orderType is not used.
void UpdateRelOrderFlag(const QString& relCode, long relOrderType, long orderType);
// The executed quantity of the line's referenced goods line, by the same sum as UpdateRelOrderExec.
void UpdateRelOrderByMtl(const clsOrder& cOrder, const clsMtl& mtl);
// After the voucher was deleted or voided: for goods vouchers (31, 33, 41, 42, 51) every voucher its
// lines reference is recomputed as a save does (UpdateRelOrderExec, UpdateRelOrderFlag); for receipts
// and payments (71, 81) the paid amount of every voucher its fee lines settle. False after a failure
// (logged).
bool UpdateRelOrderInfo(const clsOrder& cOrder, GridModel* grid);
