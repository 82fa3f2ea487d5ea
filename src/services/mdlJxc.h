#pragma once
// Shared look-ups of business code: one row by ID or name, a sum, a single value, one field of one
// row, a record as text; and units, currencies and period units.
//
// A result of "no value" is an invalid QVariant, which reads as the empty text; a null field gives the
// empty text itself.
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/Recordset.h"

class clsDbAdo;

// ---- rows and values ----
// "Select * From table Where ID=id" on db (gDbData when null); null when the query fails. The caller
// owns the recordset.
RecordsetPtr OpenRsByID(long id, clsDbAdo* db, const QString& table);
// The rows of table whose Name is name; null (logged) when the query fails.
RecordsetPtr GetRsByName(const QString& name, const QString& table);
// Sum of expression over the child rows of parent objId; condition is further SQL, with or without a
// leading "and". Always on gDbData; 0 when nothing sums or the query fails (logged).
double GetSumByObjID(clsDbAdo* db, const QString& table, long objId, const QString& expression,
                     const QString& condition);
// Sum of expression over the rows of where-text; always on gDbData; 0 on failure, not logged.
double GetSumByWhere(clsDbAdo* db, const QString& table, const QString& expression, const QString& where);
// The first column of the first row as a number; "#" become "'" on a server account set; 0 on failure.
double GetScalarBySql(clsDbAdo* db, const QString& sql);
// The field of the row named name; no value when there is none or the query fails (logged).
QVariant GetValueByNameEx(const QString& name, const QString& table, const QString& field);
// The field of row id; no value when there is none or the query fails (logged).
QVariant GetValueByName(long id, const QString& table, const QString& field);
// ---- end rows and values ----

// ---- units ----
// The factor from one unit to another; 0 when their base units differ or the target's factor is 0.
double GetUnitConvRate(const QString& fromUnit, const QString& toUnit);
// The unit's factor, and its base unit in baseUnit; a unit not in the table is its own base with 1.
double GetUnitRate(const QString& unit, QString& baseUnit);
double GetMoneyRate(const QString& money, QString& baseMoney);
// The date-add interval of a period unit word ("年" "yyyy", "月" "m", "日" "d", "小时" "h"), else "".
QString GetDateInterval(const QVariant& periodUnit);
// ---- end units ----

// ---- voucher store ----
// Voucher kinds and their tables, and storing, finding, deleting and voiding voucher headers. Every
// operation runs in one transaction on gDbData, which joins a caller's: a voucher stored with its lines
// under the caller's transaction is stored whole or not at all. Codes and names are bound, never
// spliced into the statement.
class clsOrder;

// The condition on OrderList rows (system database) of the voucher kinds this edition starts: a header layout to
// show them in, and none of the hotel, catering, club or hand-tag modules (soft types above 20), which only
// the probe reaches here. Hidden kinds (IsHide) are the caller's to leave out.
QString StartableOrderKindsWhere();
// The header table of a voucher kind; 20 and 60 have none (empty text).
QString GetOrderTableName(long lngOrderType);
// The line table of a voucher kind; 20, 60 and 4701 have none (empty text).
QString GetDetailTableName(long lngOrderType);
// Fills the arguments from the OrderList row of id (system database); a missing row leaves them all;
// an unreadable whole number stops at that column (logged). Always returns empty text.
QString InitOrderInfo(long id, long& childGridType, QString& caption, long& softID, long& inOutType,
                      QString& preCode, QString& format, long& relGridType, QString& parentPath,
                      QString& rptFileName);
// The caption of the voucher window's reference button for a kind (unchanged for kinds without one);
// true when the button shows.
bool GetRelOrderCaption(long lngOrderType, QString& caption);
// The kind recorded on a line whose reference code is typed in.
long GetRelOrderType(long lngOrderType);

// True when the header table of the record's kind holds a row with the record's Code; an empty Code
// and a failure (logged) give False.
bool IsExistOrder(const clsOrder& cOrder);
// Inside the caller's transaction: whether the voucher's stored header row (its Code and kind) is still
// there, held against other users' deletes until the transaction ends (a file's write transaction holds
// the whole file already). Failed with the database's error in *why; *statement is the query asked.
enum class StoredOrder { Stored, Gone, Failed };
StoredOrder HoldStoredOrder(const clsOrder& cOrder, QString* why, QString* statement = nullptr);
// What the user is told when the voucher or record being saved was deleted by another user meanwhile.
QString DeletedByOtherText();
bool AddOrder(clsOrder& cOrder);
bool EditOrder(clsOrder& cOrder);
// 2 adds a header row with a new ID (a Code of blanks only is refused); any other value rewrites the
// row of the record's Code and kind. Then the vendor's receipt date and the log line. False, with
// nothing stored, when the row is missing or a statement fails (the error log says which).
bool AddEditOrder(clsOrder& cOrder, long lngOperType);
// Deletes the header row (by ID), the lines and the review opinions; voids the header row and the
// lines. Each all or nothing: False, with nothing changed or logged, when a statement fails.
bool DelOrder(clsOrder& cOrder);
bool VoidOrder(clsOrder& cOrder);
// Loads the stored voucher of that kind and the record's Code into the record; the query's rows are
// handed back in rs (null when the query failed). False when there is none.
bool GetOrderInfo(clsOrder& cOrder, long lngOrderType, RecordsetPtr& rs);
// The kind of the stored voucher of that number in listedKind's table: a list shows more kinds than its own
// (a customer's 销售出库单 tab, kind 48, lists 41 and 44 too). listedKind when no single voucher has the number.
long StoredOrderKind(const QString& code, long listedKind);

// Running totals: a vendor's or customer's business total, money paid or received and open balance
// from the stored vouchers; the vendor's last receipt date; a member's card balance, points and
// consumption (table "mem_pay", "jxc_iock" or "hotel_sfb"; any other only hides the progress bar).
// The member's four totals are recomputed here only, in one transaction: consumption is the member's
// vouchers and every hotel settlement of the member's code; card consumption the card-paid ones of
// both; the balance the top-ups less that. A failure leaves all four as they were (logged).
void UpdateCrmInfoByOrder(const clsOrder& cOrder);
// The open balance of the voucher's partner as UpdateCrmInfoByOrder stores it (business total less money
// received or paid), the stored receipt or payment leaveOut left out. False for a kind without a partner
// or a sum that could not be read.
bool PartnerOpenBalance(const clsOrder& cOrder, double& balance, const QString& leaveOut = QString());
// A receipt (81) or payment (71) of amount that would take its partner's open balance below zero asks
// first, naming the balance before and after; an advance (预收款, 预付款) does not. True to go on.
bool ConfirmPartnerOverpay(const clsOrder& cOrder, double amount, const QString& leaveOut = QString());
// A partner's returns that no sale names (entered without 引用) are set against its oldest open sales
// (kind 41, for a vendor 31): each sale's YTMoney is what the returns naming it gave back plus its share,
// up to its open amount, so the settlement list no longer offers what was returned. Runs for a partner
// with live returns, or always with force (its last return just went). False when a statement failed.
bool NetPartnerReturns(bool vendor, const QString& code, const QString& name, bool force);
// The vouchers a partner's totals are summed from, every partner's: business (vendors' receipts and returns,
// customers' deliveries and returns) or money (payments, receipts); voided ones left out from version 11.
QString PartnerVoucherWhere(bool vendor, bool money);
// What a partner owes, the one figure every window, analysis and check uses: its business (vendors' receipts
// less returns, customers' deliveries less returns) less every receipt or payment (advances too), per partner
// code and name as the vouchers carry them, voided ones left out from version 11. The partner row's TotalJE,
// TotalYSFMoney and TotalWSFMoney are these figures as UpdateCrmInfoByOrder stored them.
struct PartnerOwed {
    QString code, name;
    double business = 0, paid = 0;
    double owed() const { return business - paid; }
};
// Every vendor's or customer's figures in the order first met. False when a query failed.
bool PartnerOwedSums(bool vendor, QList<PartnerOwed>& out);
// One line per vendor or customer total that differs from its vouchers by half a cent or more:
// "TABLE<TAB>CODE<TAB>NAME<TAB>FIELD<TAB>stored X<TAB>vouchers Y". False when a query failed.
bool ReconcilePartnerTotals(QStringList& lines);
// The master table of the partner a voucher kind names (Pub_Vender, Pub_Customer, or Member for member
// vouchers and where customers are members); empty for a kind without one.
QString OrderPartnerTable(long lngOrderType);
// The ID of the partner row the voucher names by its code and name (by the code alone when it carries no
// name); 0 when there is none. The store writes it into every voucher's ObjID, whichever road chose it.
long OrderPartnerID(const clsOrder& cOrder);
// Why the vendor, customer or member of that ID may not be deleted: the vouchers and settlements that name
// it (by ID, or by code and name), the first five by number and the count. Empty for any other table, a
// missing row or a partner nothing names.
QString PartnerDelRefusal(const QString& strTable, long lngID);
// The code and name a vendor's, customer's or member's row holds (stored false for another table or no row).
struct PartnerRowKey {
    QString code, name;
    bool stored = false;
};
PartnerRowKey PartnerKeyOf(clsDbAdo& db, const QString& table, long id);
// Every road that writes a vendor, customer or member row (its form, 批量修改, import, re-coding) calls this
// after the write, in its own transaction, with the key the row held before (none for a new row). Refused
// (false, why; the caller keeps nothing): an empty name ("名称不能为空！"), a code that another partner's
// vouchers carry (the row would take them over). Otherwise the vouchers that store its ID (and those that
// named it by its former code and name without one, which take its ID) follow its code and name, and its
// running totals are counted again: a partner is one partner by its ID whatever it is called. False with the
// database's error when a statement failed; true at once for any other table.
bool PartnerRowWritten(clsDbAdo& db, const QString& table, long id, const PartnerRowKey& before, QString& why);
// One line per voucher or settlement whose partner is gone: the partner code it carries (the ID where it
// carries no code; a member's hotel settlement by code) names no row of its partner table ("partner gone<TAB>
// TABLE<TAB>CODE<TAB>PARTNER CODE<TAB>NAME"); or whose partner is there but whose ObjID is 0 with a partner
// name ("partner ID missing<TAB>…"), or whose ObjID names a row of another code or name than the voucher shows
// ("partner renamed<TAB>…<TAB>ROW CODE<TAB>ROW NAME"). A voucher with a name alone is tied to no row and not
// named. False when a query failed.
bool ReconcilePartnerNames(QStringList& lines);
void UpdateVenderCus(const clsOrder& cOrder);
// False when a sum or a write failed (the reason in why); nothing is written then.
bool UpdateMemberTotals(const QString& strTable, long lngMemberID, const QString& strMemberCode, QString* why = nullptr);
// ---- end voucher store ----
