#pragma once
// The audit (CheckFlag, AuthMan, AuthDate), execution (FlagE) and reference (FlagF) marks of one stored
// voucher header, as the voucher window's 审核, 执行 and 引用 set and take them back.
//
// One transaction: the row is locked, its stored marks are read, only the mark's own columns are
// written, the system-log line and (audit of a purchase or sales order with an advance) the advance
// voucher go with it. Two users marking at once: the second finds the first's mark stored.
#include <QString>

class QDateEdit;
class clsOrder;

enum class OrderMark { Audit, Exec, Ref };

enum class OrderMarkOutcome {
    NotSaved,      // no stored row under the record's ID
    Already,       // marking, and the stored row is marked already
    OtherAuditor,  // AuditSame: the stored auditor is someone else
    Failed,        // nothing written
    Done,
};

struct OrderMarkResult {
    OrderMarkOutcome outcome = OrderMarkOutcome::Failed;
    bool advanceMade = false; // the audit made the order's advance voucher
    QString storedAuthMan;    // the auditor the stored row names (OtherAuditor, Already)
};

// Sets (value 1) or takes back (0) the mark on the stored row of cOrder (by its ID) as user. On Done the
// record carries what was stored; otherwise the record's mark fields are as they were, except on Already,
// where they take the stored row's. withAdvance: a purchase or sales order's audit makes its advance
// voucher dated by dtp; its failure fails the audit.
OrderMarkResult StoreOrderMark(clsOrder& cOrder, OrderMark mark, long value, const QString& user, bool withAdvance,
                               const QDateEdit* dtp);
