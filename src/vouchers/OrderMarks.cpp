/*
 * Sets or takes back one mark of a stored voucher in a transaction and keeps the clsOrder in
 * memory in step with its row. The stored marks are read under a lock and decide whether the
 * change is allowed; then memory, row, log and, on request, the advance follow before the commit.
 * A refusal sets an outcome and returns false, a database failure raises. Both end in the part
 * after the Trap, which puts the old marks back into memory.
 */
#include "vouchers/OrderMarks.h"

#include "app/AppGlobals.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "services/SysLog.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"
#include "vouchers/mdlJxc_Fee.h"

namespace {

// One set of marks, from memory or from the row. The braces fill it by position, so a new field
// must take the same place in marksOf and in both Select lists, and be added to putMarks.
struct MarkFields {
    long CheckFlag, FlagE, FlagF;
    QString AuthMan, AuthDate;
};

MarkFields marksOf(const clsOrder& o) { return {o.CheckFlag, o.FlagE, o.FlagF, o.AuthMan, o.AuthDate}; }

void putMarks(clsOrder& o, const MarkFields& m) {
    o.CheckFlag = m.CheckFlag;
    o.FlagE = m.FlagE;
    o.FlagF = m.FlagF;
    o.AuthMan = m.AuthMan;
    o.AuthDate = m.AuthDate;
}

} // namespace

// value is 1 to set and 0 to take back an audit; for the other marks it is stored as given.
// withAdvance counts only when an audit is set, and dtp is only handed on to UpdateOrderToAdvance.
OrderMarkResult StoreOrderMark(clsOrder& cOrder, OrderMark mark, long value, const QString& user, bool withAdvance,
                               const QDateEdit* dtp) {
    OrderMarkResult result;
    const MarkFields before = marksOf(cOrder);
    const QString table = GetOrderTableName(cOrder.OrderType());
    // Leaves with the result's initial outcome. The table name is joined into the SQL text and
    // cannot be a parameter, so it must be a plain name.
    if (!gDbData || !IsPlainIdent(table)) return result;
    clsDbAdo& db = *gDbData;
    const QString flag = mark == OrderMark::Audit ? QStringLiteral("CheckFlag")
                         : mark == OrderMark::Exec ? QStringLiteral("FlagE")
                                                   : QStringLiteral("FlagF");
    const bool ok = Trap(QStringLiteral("dlgOrder"), "ProcAudit", false, [&] {
        DbTransaction tx(&db);
        if (!tx.Open()) Err::Raise(-1, db.ErrText());
        // The no-op write takes the row (a server's row lock, a file's write lock) before the stored
        // marks are read, so a second user marking at once waits and then reads the first one's mark.
        if (!db.ExecSQLParams(QStringLiteral("Update ") + table + QStringLiteral(" Set ") + flag + u'=' + flag +
                                  QStringLiteral(" Where ID=?"),
                              {qlonglong(cOrder.ID)}))
            Err::Raise(-1, db.ErrText());
        RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select CheckFlag, FlagE, FlagF, AuthMan, AuthDate From ") + table +
                                              QStringLiteral(" Where ID=?"),
                                          {qlonglong(cOrder.ID)});
        if (!rs) Err::Raise(-1, db.ErrText());
        if (rs->Eof()) {
            result.outcome = OrderMarkOutcome::NotSaved;
            return false;
        }
        // Val and CStr turn Null into 0 and "", so a row whose marks were never filled reads as
        // unmarked.
        const MarkFields stored{long(Val(rs->Fields(0))), long(Val(rs->Fields(1))), long(Val(rs->Fields(2))),
                                CStr(rs->Fields(3)), CStr(rs->Fields(4))};
        rs->Close();
        result.storedAuthMan = stored.AuthMan;
        const long storedFlag = mark == OrderMark::Audit ? stored.CheckFlag : mark == OrderMark::Exec ? stored.FlagE : stored.FlagF;
        // The row decides, not cOrder, whose copy may be older than another user's mark. Only
        // setting 1 over 1 stops here; clearing a mark that is already clear goes on.
        if (value == 1 && storedFlag == 1) {
            result.outcome = OrderMarkOutcome::Already;
            return false;
        }
        // With AuditSame at 1, only the user stored as auditor may take the audit back.
        if (mark == OrderMark::Audit && value == 0 && AuditSame == 1 && stored.AuthMan != user) {
            result.outcome = OrderMarkOutcome::OtherAuditor;
            return false;
        }
        QString sql;
        QVariantList params;
        if (mark == OrderMark::Audit && value == 1) {
            // Memory changes before the row because AddLogInfo and UpdateOrderToAdvance below work
            // on cOrder; a later failure is undone from before.
            cOrder.CheckFlag = 1;
            cOrder.AuthMan = user;
            cOrder.AuthDate = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            sql = QStringLiteral("CheckFlag=1, AuthMan=?, AuthDate=?");
            params = {user, Now()};
        } else if (mark == OrderMark::Audit) {
            // The stored audit date stays: only the flag and the auditor are taken back.
            cOrder.CheckFlag = 0;
            cOrder.AuthMan.clear();
            cOrder.AuthDate.clear();
            sql = QStringLiteral("CheckFlag=0, AuthMan=?");
            params = {QString()};
        } else {
            (mark == OrderMark::Exec ? cOrder.FlagE : cOrder.FlagF) = value;
            sql = flag + QStringLiteral("=?");
            params = {qlonglong(value)};
        }
        // The ID goes last because the parameters fill the question marks in order: setting an
        // audit binds user, time, ID.
        params << qlonglong(cOrder.ID);
        if (!db.ExecSQLParams(QStringLiteral("Update ") + table + QStringLiteral(" Set ") + sql + QStringLiteral(" Where ID=?"),
                              params))
            Err::Raise(-1, db.ErrText());
        AddLogInfo(cOrder, QStringLiteral("修改操作"));
        if (mark == OrderMark::Audit && value == 1 && withAdvance) {
            // Runs before the commit, so when the advance fails, the raise skips the commit of the
            // audit mark too.
            if (!UpdateOrderToAdvance(cOrder, dtp)) Err::Raise(-1, QStringLiteral("UpdateOrderToAdvance"));
            result.advanceMade = true;
        }
        if (!tx.Commit()) Err::Raise(-1, db.ErrText());
        return true;
    }, QStringLiteral("cOrder"));
    if (ok) {
        result.outcome = OrderMarkOutcome::Done;
        return result;
    }
    // The advance may have been made before the commit failed, so the flag is taken back.
    result.advanceMade = false;
    putMarks(cOrder, before);
    // Only this outcome reads the row again. If that read fails or finds no row, cOrder keeps the
    // marks just put back.
    if (result.outcome == OrderMarkOutcome::Already) {
        // What another user stored meanwhile is what the window shows from now on.
        RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select CheckFlag, FlagE, FlagF, AuthMan, AuthDate From ") + table +
                                              QStringLiteral(" Where ID=?"),
                                          {qlonglong(cOrder.ID)});
        if (rs && !rs->Eof())
            putMarks(cOrder, {long(Val(rs->Fields(0))), long(Val(rs->Fields(1))), long(Val(rs->Fields(2))),
                              CStr(rs->Fields(3)), CStr(rs->Fields(4))});
    }
    return result;
}
