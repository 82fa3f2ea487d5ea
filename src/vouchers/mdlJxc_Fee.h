#pragma once
// Fee lines and accounting lines of vouchers, the paid amount of vouchers fee lines settle, and the
// advance voucher an audited order with an advance makes.
//
// The writers run in one transaction, joining the caller's: a failure leaves nothing of the change.
// Values are bound; a grid column whose key names no column of the line table is passed over; new
// line IDs come through InsertWithNewID.
#include <QString>

class GridModel;
class Recordset;
class clsDbAdo;
class QDateEdit;
class clsOrder;
struct clsFee;

// Replaces the voucher's fee lines by the grid's rows: every cell under a key the line table has (a
// number column takes the number the text begins with, a date column the text's date or now, any other
// the text), then the row's fee record's FeeType, FeeName and RelOrderType. Each line that settles a
// voucher refreshes that voucher's paid amount; a failed refresh fails the save, its message shown
// once the save has let go. False after a failure (logged), nothing written.
bool SaveFee(const QString& code, GridModel* grid, long orderType, const QString& table);
// The same for the debit and credit lines of an accounting voucher; the rows carry no record.
bool SaveCWDetail(const QString& code, GridModel* grid, long orderType, const QString& table);
// Replaces the voucher's lines by the one record (its BillCode and ID set); False after a failure.
bool AddFee(const QString& code, clsFee& fee, long orderType, const QString& table);
// Appends the record as one line of table with a new ID, the columns as Serial writes them; shape is a
// query of the table (its rows are not touched). The ID used, or 0 with the connection's ErrText.
long InsertFeeLine(clsDbAdo& db, Recordset& shape, clsFee& fee, const QString& table);
// YSFMoney of the stock voucher relCode: the sum of BCSFMoney over the live lines of the fee voucher
// kind's line table that settle it. A receipt (81) with AutoCalcCMtlAmount on also gives the settled
// voucher's lines the remark. False when the figure could not be written; with showMessage the old
// account-set message is shown then, otherwise the caller shows it (OldAccountSetText).
bool UpdateRelOrderByFee(const QString& relCode, long orderType, long relOrderType, const QString& remark,
                         bool showMessage = true);
QString OldAccountSetText();
// What a fee voucher (ownCode of kind ownOrderType) may still settle of the voucher relCode now: its
// open amount as stored (total less advance, settled and returned) plus what ownCode's stored lines
// settle of it already. fallback when relCode is not found.
double FeeOpenNow(const QString& relCode, long relOrderType, const QString& ownCode, long ownOrderType, double fallback);
// For an audited purchase (1) or sales order (2): replaces the advance voucher made earlier from the
// order (its header's RelBillCode the order's code) by a new payment (71) or receipt (81) of the
// order's advance, numbered for the date control's date, with one line settling the order. Other
// receipts and payments stay; other kinds change nothing. True when the advance voucher was stored.
bool UpdateOrderToAdvance(const clsOrder& cOrder, const QDateEdit* dtp);
