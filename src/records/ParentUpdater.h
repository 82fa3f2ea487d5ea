#pragma once
// Module mdlControl of the record operations: the parent updater, which brings a parent record's derived
// columns up to date after one of its child rows was saved or deleted, the asset expense split, and the
// rules every branch of the updater reads and writes values by.
#include <QString>
#include <QVariant>

#include "platform/db/DbTransaction.h"
#include "platform/db/Recordset.h"

class ControlItems;

// ---- shared rules ----
// The leading decimal number of a value's text (blanks ignored, sign, one point, exponent); 0 for none.
double UpdNum(const QVariant& value);
// The same rounded to a whole number, halves to the even neighbour.
long UpdId(const QVariant& value);
// Plain decimal text: "." as point, no grouping, at most 15 significant digits, never an exponent.
QString UpdNumText(double value);
// A field's value as text; a null value gives the empty text. Dates give "yyyy-MM-dd HH:mm:ss", so that
// a date copied into another column stays a date on both engines.
QString UpdRowText(const QVariant& value);
// The text of the input bound to field on ctrls (case-blind, first bound input); empty without one.
QString UpdFormValue(const ControlItems* ctrls, const QString& field);
// True when the open account set speaks the server dialect.
bool UpdIsServer();

// One updater call's statements on the open account set inside one transaction. A query or statement
// that fails is logged and passed over alone (a savepoint keeps the rest of the transaction alive on
// the server); the transaction is committed at the end.
class UpdSession {
public:
    UpdSession(const QString& proc);
    ~UpdSession();
    UpdSession(const UpdSession&) = delete;
    UpdSession& operator=(const UpdSession&) = delete;
    clsDbAdo* Db() const { return db_; }
    // Rows of sql; null when it fails.
    RecordsetPtr Query(const QString& sql);
    // Runs a statement; false when it failed.
    bool Exec(const QString& sql);
    // The first row of "Select Top 1 * From table Where ObjID=parent Order By ..." (the caller's text).
    RecordsetPtr FirstRow(const QString& sql);
    // The sum of expression over table's rows whose ObjID is parentId and condition (with or without a
    // leading "and"); 0 when there is none or the query fails.
    double ChildSum(const QString& table, long parentId, const QString& expression, const QString& condition);
    // The name failures are logged under from now on; answers the one before.
    QString SwapProc(const QString& proc);
    void Commit();

private:
    template <class F>
    bool guarded(const QString& sql, F&& body);
    clsDbAdo* db_ = nullptr;
    QString proc_;
    DbTransaction tx_;
};
// ---- end shared rules ----

// Recomputes the derived columns of the parent of a saved or deleted child row of table (any case):
// the branch the upper-cased name selects. Never raises and shows nothing; failures are logged.
void UpdateParentByChild(const ControlItems* ctrls, const QString& table, long parentId, long recordId);
// The order number of the branch that table selects, 0 for none.
int UpdateParentBranch(const QString& table);
// Divides the amounts of the asset expense document recordId equally over its cost rows; acts only for
// table "Equip_FYM" (any case).
void EquipADDFYMX(const QString& table, long recordId);
// The same inside a running updater session.
void EquipADDFYMX(UpdSession& s, const QString& table, long recordId);

// ---- contract running totals ----
// Each runs in one transaction of its own, or inside a running updater session; a failed look-up is
// logged under the routine's name and ends it.
// A contract's receipts, payments, fee remainders and profit (table is the contract table, "HTB"; the
// child table and ID name the row just saved, empty and 0 when there is none). Logs its failures.
void UpdateHTLR(const QString& table, long contractId, const QString& childTable, long childId);
void UpdateHTLR(UpdSession& s, const QString& table, long contractId, const QString& childTable, long childId);
// The payments (HT_FKB rows, columns unqualified) that count toward their contract's asked total: those
// concluded in their flow, or every one while payments go through no flow. One definition for the totals,
// the entry window's limit and reconcile.
QString ContractPaymentAskedWhere();
// Of those, the ones that count as paid: also executed (FlagE 1) where the payment window offers execution.
QString ContractPaymentPaidWhere();
// For probe reconcile: "contract payments<TAB>CODE<TAB>stored A/P<TAB>payments A/P" for a contract whose
// SumFKMoneySQ or SumFKMoneySJ differs from its payments as counted. False when the query failed.
bool ReconcileContractPayments(QStringList& lines);
// A contract's executed, received and invoiced amounts (total, this month, this year) as the upper-cased
// table name chooses ("HTB" all, "HT_JDGL", "HT_SFB", "HT_FPGL"), then its project's totals.
void UpdateJDFK(const QString& table, long contractId);
void UpdateJDFK(UpdSession& s, const QString& table, long contractId);
// A project's totals (in ten-thousands) and yearly percentages from its contracts.
void UpdateHTXMB(long projectId);
void UpdateHTXMB(UpdSession& s, long projectId);
// The ten custom sums of a contract work from its payment-detail lines; only worksId is used.
void UpdateHTFKMX(const QString& table, long worksId, const QString& childTable, long childId);
void UpdateHTFKMX(UpdSession& s, const QString& table, long worksId, const QString& childTable, long childId);
