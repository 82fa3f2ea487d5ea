// Running totals of contracts and projects, and the parent updater's branches for the contract tables.
#include <QDate>
#include <QDateTime>

#include "app/AppGlobals.h"
#include "input/ControlItems.h"
#include "platform/db/clsDbAdo.h"
#include "records/ParentUpdater.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

// Declared here because the header leaves it out; records/ParentUpdater.cpp repeats the
// declaration, so a changed parameter list has to be changed in both places.
void UpdateContractBranch(UpdSession& s, int order, const ControlItems* ctrls, const QString& table, long parentId,
                          long recordId);

namespace {

const QString kWho = QStringLiteral("mdlControl");
// The AuthStatus of a payment whose flow is concluded; ContractPaymentAskedWhere compares with it.
const QString kFinal = QStringLiteral("办理审结");

// Failures inside a running-total routine are logged under its own name.
class ProcScope {
public:
    // Scopes nest: UpdateJDFK calls UpdateHTXMB, which logs under its own name, and when that
    // returns the name goes back to UpdateJDFK and at last to the one the session had before.
    ProcScope(UpdSession& s, const QString& proc) : s_(s), old_(s.SwapProc(proc)) {}
    ~ProcScope() { s_.SwapProc(old_); }
    ProcScope(const ProcScope&) = delete;
    ProcScope& operator=(const ProcScope&) = delete;

private:
    UpdSession& s_;
    QString old_;
};

QString num(double v) { return UpdNumText(v); }
QString id(long v) { return QString::number(v); }
// A null recordset reads as empty text, and as 0 in number, so branches can pass on what FirstRow
// gave without testing it.
QString text(const RecordsetPtr& rs, const QString& field) { return rs ? UpdRowText(rs->Fields(field)) : QString(); }
double number(const RecordsetPtr& rs, const QString& field) { return rs ? UpdNum(rs->Fields(field)) : 0; }

// A date copied from a row: ISO text, or Null when the row has none.
QString dateValue(const RecordsetPtr& rs, const QString& field) {
    const QString d = text(rs, field);
    return d.isEmpty() ? QStringLiteral("Null") : SqlQuote(d);
}

// A date typed on a form: ISO text when it reads as a date, else Null.
QString formDate(const ControlItems* ctrls, const QString& field) {
    const QString t = UpdFormValue(ctrls, field).trimmed();
    if (t.isEmpty() || !IsDate(t)) return QStringLiteral("Null");
    return SqlQuote(CDate(t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

bool hasControl(const ControlItems* ctrls, const QString& field) { return ctrls && ctrls->GetItem(field); }

void logMissing(const QString& proc, const QString& sql) { WriteErrLog(kWho, proc, sql, QStringLiteral("no row")); }

// The routines run in a session of their own when called from outside the updater.
template <class F>
void ownSession(const char* proc, F&& body) {
    try {
        // The session lives inside the try block, so it is destroyed, and with that commits,
        // before the handler below logs an exception.
        UpdSession s(QString::fromLatin1(proc));
        body(s);
    } catch (...) {
        WriteErrLog(kWho, QString::fromLatin1(proc), QString(), QStringLiteral("unexpected error"));
    }
}

} // namespace

// ---- running totals ----

void UpdateJDFK(const QString& table, long contractId) {
    ownSession("UpdateJDFK", [&](UpdSession& s) { UpdateJDFK(s, table, contractId); });
}

void UpdateJDFK(UpdSession& s, const QString& table, long contractId) {
    // The contract is read first, since its amounts and its project are needed below; without the
    // row nothing is written. The table name then opens one or more of the three blocks, and HTB
    // opens them all. Whatever the name, the project's totals are refreshed at the end.
    ProcScope scope(s, QStringLiteral("UpdateJDFK"));
    // One reading of the clock for every window of the call; the year starts at midnight of 1 January.
    const QDateTime clock = Now();
    const QString now = clock.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString yearStart = QDate(clock.date().year(), 1, 1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    const QString monthStart =
        QDate(clock.date().year(), clock.date().month(), 1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    const QString name = table.toUpper();
    const QString cid = id(contractId);

    const QString sql = QStringLiteral("Select XMID, TotalPrice,AuthMoney From HTB Where ID=") + cid + u' ';
    RecordsetPtr rs = s.Query(sql);
    if (!rs) return;
    if (rs->Eof()) {
        logMissing(QStringLiteral("UpdateJDFK"), sql);
        return;
    }
    const double total = number(rs, QStringLiteral("TotalPrice"));
    const double auth = number(rs, QStringLiteral("AuthMoney"));
    const long project = UpdId(rs->Fields(QStringLiteral("XMID")));

    auto window = [&](const QString& col, const QString& start) {
        // The window takes in its start and leaves out the moment of the call. On 15 March the
        // year window runs from 1 January and the month window from 1 March, both at midnight. A
        // row dated later than now is in neither, but still counts in the sum over all rows.
        QString c = col + QStringLiteral(" >=#") + start + QStringLiteral("# And ") + col + QStringLiteral(" <#") + now + u'#';
        // The server dialect quotes dates with apostrophes. The replacement can run over the whole
        // text because the column names and dates hold no # of their own.
        if (UpdIsServer()) c.replace(u'#', u'\'');
        return c;
    };
    struct Sums {
        double year, month, all;
    };
    auto sums = [&](const QString& child, const QString& amount, const QString& dateCol) {
        return Sums{s.ChildSum(child, contractId, amount, window(dateCol, yearStart)),
                    s.ChildSum(child, contractId, amount, window(dateCol, monthStart)),
                    s.ChildSum(child, contractId, amount, QString())};
    };
    const QString where = QStringLiteral("  Where ID=") + cid;

    if (name == QLatin1String("HT_JDGL") || name == QLatin1String("HTB")) {
        const Sums e = sums(QStringLiteral("HT_JDGL"), QStringLiteral("CurExec"), QStringLiteral("JDDate"));
        s.Exec(QStringLiteral("Update HTB Set SumExec=") + num(e.all) + QStringLiteral(",CurMonExec=") + num(e.month) +
               QStringLiteral(",CurYearExec=") + num(e.year) + where);
    }
    if (name == QLatin1String("HT_SFB") || name == QLatin1String("HTB")) {
        const Sums r = sums(QStringLiteral("HT_SFB"), QStringLiteral("SSMoney"), QStringLiteral("SSDate"));
        double rest = 0, per = 0;
        // An AuthMoney of at least 0.1 takes the place of TotalPrice as the base. With TotalPrice
        // 1000 and 200 received, AuthMoney 800 gives a rest of 600 and 25 percent, and AuthMoney 0
        // gives 800 and 20 percent. Without a positive amount the percentage is 0, which avoids a
        // division by zero.
        if (auth >= 0.1) {
            rest = auth - r.all;
            per = 100 * r.all / auth;
        } else {
            rest = total - r.all;
            per = total > 0 ? 100 * r.all / total : 0;
        }
        s.Exec(QStringLiteral("Update HTB Set SumYSFMoney=") + num(r.all) + QStringLiteral(",SumWSFMoney=") + num(rest) +
               QStringLiteral("   Where ID=") + cid);
        s.Exec(QStringLiteral("Update HTB Set CurMonYSF=") + num(r.month) + QStringLiteral(",CurYearYSF=") + num(r.year) + where);
        s.Exec(QStringLiteral("Update HTB Set PerYSF=") + num(per) + QStringLiteral(" Where ID=") + cid);
    }
    // Receipts open this block too, because SumKPWSFMoney subtracts the received sum stored just
    // above.
    if (name == QLatin1String("HT_FPGL") || name == QLatin1String("HT_SFB") || name == QLatin1String("HTB")) {
        const Sums k = sums(QStringLiteral("HT_FPGL"), QStringLiteral("KPMoney"), QStringLiteral("KPDate"));
        s.Exec(QStringLiteral("Update HTB Set SumKPMoney=") + num(k.all) + QStringLiteral(" Where ID=") + cid);
        // Reads SumKPMoney and SumYSFMoney back from the row, so it must follow the statements
        // that store them. With 500 invoiced and 200 received it holds 300.
        s.Exec(QStringLiteral("Update HTB Set SumKPWSFMoney=SumKPMoney-SumYSFMoney") + where);
        s.Exec(QStringLiteral("Update HTB Set SumWKPMoney=TotalPrice-SumKPMoney") + where);
        s.Exec(QStringLiteral("Update HTB Set CurMonKP=") + num(k.month) + where);
        s.Exec(QStringLiteral("Update HTB Set CurYearKP=") + num(k.year) + where);
    }
    // Has to come last: the project adds up the HTB columns written above, and sees them because
    // the session shares one transaction.
    UpdateHTXMB(s, project);
}

void UpdateHTXMB(long projectId) {
    ownSession("UpdateHTXMB", [&](UpdSession& s) { UpdateHTXMB(s, projectId); });
}

void UpdateHTXMB(UpdSession& s, long projectId) {
    ProcScope scope(s, QStringLiteral("UpdateHTXMB"));
    const QString pid = id(projectId);
    // The project's figures are sums over the stored columns of its contracts, so those have to be
    // up to date before this runs. For a project without contracts the query still gives one row
    // of nulls, and zeros are written.
    RecordsetPtr rs = s.Query(
        QStringLiteral("Select Sum(sumexec) As SumExecEx,Sum(SumYSFMoney) as SumYSF ,Sum(CurMonExec) as MonthExec "
                       ",Sum(CurMonYSF) As MonthYSF ,Sum(CurYearYSF) as YearSJTZ,Sum(CurYearExec) As YearSJExec "
                       " From HTB Where XMID=") +
        pid);
    if (!rs) return;
    if (!rs->Eof()) {
        // The contract amounts are divided by ten thousand for HT_XMB: 250000 becomes 25.
        auto wan = [&](const char* col) { return num(number(rs, QString::fromLatin1(col)) / 10000); };
        s.Exec(QStringLiteral("Update HT_XMB Set SumExec=") + wan("SumExecEx") + QStringLiteral(",MonthExec=") + wan("MonthExec") +
               QStringLiteral(",MonthYSF=") + wan("MonthYSF") + QStringLiteral(" ,YearSJExec=") + wan("YearSJExec") +
               QStringLiteral(",YearSJTZ=") + wan("YearSJTZ") + QStringLiteral(",SumYSF=") + wan("SumYSF") +
               QStringLiteral(" Where ID=") + pid);
    }
    // Calculated from the YearSJExec stored just before, so YearJHExec has to be in ten-thousands
    // as well: 25 done against 50 planned gives 50. A project with a plan of 0 is left out and
    // keeps its earlier percentage; the next statement does the same for YearJHTZ.
    s.Exec(QStringLiteral("Update HT_XMB Set PerYearExec =100*YearSJExec/YearJHExec Where  YearJHExec<>0  And ID=") + pid);
    s.Exec(QStringLiteral("Update HT_XMB Set PerYearTZ =100*YearSJTZ/YearJHTZ  Where YearJHTZ<>0  And ID=") + pid);
}

void UpdateHTFKMX(const QString& table, long worksId, const QString& childTable, long childId) {
    ownSession("UpdateHTFKMX", [&](UpdSession& s) { UpdateHTFKMX(s, table, worksId, childTable, childId); });
}

void UpdateHTFKMX(UpdSession& s, const QString&, long worksId, const QString&, long) {
    ProcScope scope(s, QStringLiteral("UpdateHTFKMX"));
    QStringList cols, sets;
    for (int n = 1; n <= 10; ++n)
        cols << QStringLiteral("Sum(CusVal%1)  As SumCusVal%1").arg(n);
    const QString wid = id(worksId);
    RecordsetPtr rs = s.Query(QStringLiteral("Select   ") + cols.join(u',') + QStringLiteral(" From HT_FKMX  Where ObjID=") + wid + u' ');
    // An aggregate query gives a row even when no line is left, with nulls that number reads as 0,
    // so deleting the last line sets all ten sums to 0.
    if (!rs || rs->Eof()) return;
    for (int n = 1; n <= 10; ++n)
        sets << QStringLiteral("CusVal%1=").arg(n) + num(number(rs, QStringLiteral("SumCusVal%1").arg(n)));
    s.Exec(QStringLiteral("Update HT_GCB Set ") + sets.join(u',') + QStringLiteral(" Where ID=") + wid + u' ');
}

namespace {

constexpr long kPaymentKind = 4249;

// Whether the payment window carries the execute step (its layout's ShowExec).
bool paymentsExecuted() {
    // Without a system database, a matching row or a readable result the answer is no, and
    // ContractPaymentPaidWhere then counts every asked payment as paid.
    const RecordsetPtr rs = gDbSys ? gDbSys->OpenRsParams(QStringLiteral("Select ShowExec From DBTblList Where GridType=?"),
                                                          {qlonglong(kPaymentKind)})
                                   : nullptr;
    return rs && !rs->Eof() && Val(rs->Fields(0)) != 0;
}

} // namespace

QString ContractPaymentAskedWhere() {
    // A payment of a kind that no flow approves is as approved as it will ever be once saved.
    return KindNeedsAuth(kPaymentKind) ? QStringLiteral("AuthStatus=") + SqlQuote(kFinal) : QStringLiteral("1=1");
}

QString ContractPaymentPaidWhere() {
    // The paid rule adds to the asked rule, so paid rows are always among the asked ones. With a
    // flow and an execute step the text is FlagE=1 And AuthStatus='办理审结'; with neither it is 1=1,
    // which callers can put after an And without a special case.
    const QString asked = ContractPaymentAskedWhere();
    return paymentsExecuted() ? QStringLiteral("FlagE=1 And ") + asked : asked;
}

bool ReconcileContractPayments(QStringList& lines) {
    clsDbAdo* db = gDbData.get();
    if (!db) return false;
    // An account set without these tables has nothing to compare, which counts as success; false
    // is kept for a missing connection or a failed query.
    if (!db->IsHasTable(QStringLiteral("HTB")) || !db->IsHasTable(QStringLiteral("HT_FKB"))) return true;
    // The conditions come without a table prefix and sit inside the subquery, so their columns are
    // looked up in HT_FKB first. The two-argument arg fills both places in one pass, so a percent
    // sign in the inserted text is not taken for a marker.
    const QString sum = QStringLiteral("(Select Sum(%1) From HT_FKB F Where F.ObjID=H.ID And %2)");
    // Coalesce keeps a payment with one empty half. Rows of 100 and null and of 50 and 20 give
    // 170, the same as UpdateHTLR gets by summing FKFBF and FKCLF apart; without it the first row
    // would be null and drop out, leaving 70.
    const RecordsetPtr rs = db->OpenRs(
        QStringLiteral("Select H.Code, H.SumFKMoneySQ, H.SumFKMoneySJ, ") +
        sum.arg(QStringLiteral("Coalesce(F.FKMoneySQ,0)"), ContractPaymentAskedWhere()) + QStringLiteral(", ") +
        sum.arg(QStringLiteral("Coalesce(F.FKFBF,0)+Coalesce(F.FKCLF,0)"), ContractPaymentPaidWhere()) +
        QStringLiteral(" From HTB H Order By H.ID"));
    if (!rs) return false;
    for (; !rs->Eof(); rs->MoveNext()) {
        const double storedAsked = Val(rs->Fields(1)), storedPaid = Val(rs->Fields(2));
        const double asked = Val(rs->Fields(3)), paid = Val(rs->Fields(4));
        // Compared to two decimals, so a rest such as 0.001 from floating-point sums is no
        // difference, while 0.01 is reported.
        if (Round(storedAsked - asked, 2) == 0 && Round(storedPaid - paid, 2) == 0) continue;
        lines << QStringLiteral("contract payments\t") + rs->FieldText(0) + QStringLiteral("\tstored ") + num(storedAsked) + u'/' +
                     num(storedPaid) + QStringLiteral("\tpayments ") + num(asked) + u'/' + num(paid);
    }
    return true;
}

void UpdateHTLR(const QString& table, long contractId, const QString& childTable, long childId) {
    ownSession("UpdateHTLR", [&](UpdSession& s) { UpdateHTLR(s, table, contractId, childTable, childId); });
}

void UpdateHTLR(UpdSession& s, const QString& table, long contractId, const QString& childTable, long childId) {
    ProcScope scope(s, QStringLiteral("UpdateHTLR"));
    // Both names reach SQL as table names: only the ones the updater knows are taken.
    const bool paymentRow = childTable.toUpper() == QLatin1String("HT_FKB");
    const QString target = table.toUpper() == QLatin1String("HTB") ? table : QStringLiteral("HTB");
    const QString cid = id(contractId);
    if (paymentRow)
        s.Exec(QStringLiteral("Update ") + childTable + QStringLiteral(" Set FKMoneySJ=FKFBF+FKCLF Where ID=") + id(childId) + u' ');
    RecordsetPtr rs = s.Query(QStringLiteral("Select * From HTB  Where ID=") + cid + u' ');
    if (!rs) return;
    // For a contract that is gone both amounts are 0, and the updates below match no row.
    const double total = rs->Eof() ? 0 : number(rs, QStringLiteral("TotalPrice"));
    const double auth = rs->Eof() ? 0 : number(rs, QStringLiteral("AuthMoney"));
    const QString paidRows = ContractPaymentPaidWhere();
    const double received = s.ChildSum(QStringLiteral("HT_SKB"), contractId, QStringLiteral("SSMoney"), QString());
    const double fbf = s.ChildSum(QStringLiteral("HT_FKB"), contractId, QStringLiteral("FKFBF"), paidRows);
    const double clf = s.ChildSum(QStringLiteral("HT_FKB"), contractId, QStringLiteral("FKCLF"), paidRows);
    const double asked = s.ChildSum(QStringLiteral("HT_FKB"), contractId, QStringLiteral("FKMoneySQ"), ContractPaymentAskedWhere());
    const double paid = fbf + clf;
    // Any positive AuthMoney replaces TotalPrice here, while UpdateJDFK wants at least 0.1. With
    // TotalPrice 1000, AuthMoney 800 and 300 received, SumWSMoney becomes 500.
    const double base = auth > 0 ? auth : total;
    const QString head = QStringLiteral("Update ") + target;
    const QString where = QStringLiteral("  Where ID=") + cid;
    s.Exec(head + QStringLiteral(" Set SumYSMoney=") + num(received) + QStringLiteral(",SumWSMoney=") + num(base - received) + where);
    s.Exec(head + QStringLiteral(" Set SumFKMoneySQ=") + num(asked) + QStringLiteral(",SumFKMoneySJ=") + num(paid) + where);
    s.Exec(head + QStringLiteral(" Set SumYFFBF=") + num(fbf) + QStringLiteral(",SumYFCLF=") + num(clf) + where);
    s.Exec(head + QStringLiteral(" Set SumWFFBF=FBF-SumYFFBF,SumWFCLF=CLF-SumYFCLF") + where);
    // The test for a non-zero FBF avoids a division by zero; a contract without such an amount
    // keeps the percentage it had. CLF is treated the same way.
    s.Exec(head + QStringLiteral(" Set PerYFFBF=100*SumYFFBF/FBF Where ID=") + cid + QStringLiteral(" And FBF<>0"));
    s.Exec(head + QStringLiteral(" Set PerYFCLF=100*SumYFCLF/CLF Where ID=") + cid + QStringLiteral(" And CLF<>0"));
    // SumCost is read from the row, so a branch that changes costs has to store it before calling
    // this routine. Base 800 and SumCost 600 give LR 200, and the next statement, which reads that
    // LR back, stores 25 as LRL.
    s.Exec(QStringLiteral("Update HTB Set  LR = (") + num(base) + QStringLiteral("-SumCost) Where ID=") + cid);
    if (base > 0)
        s.Exec(QStringLiteral("Update HTB Set  LRL = 100*LR/") + num(base) + QStringLiteral(" Where ID=") + cid);
    else
        s.Exec(QStringLiteral("Update HTB Set  LRL = 0 Where ID=") + cid);
}

// ---- the contract branches of the updater ----

namespace {

// Lending (出库, once complete) or return of a register item, found by the code on the form.
void ctLending(UpdSession& s, const ControlItems* ctrls) {
    const QString dir = UpdFormValue(ctrls, QStringLiteral("ZCIOType"));
    const QString code = UpdFormValue(ctrls, QStringLiteral("YZCode"));
    // Every direction but 出库 is handled as a return: the item is 正常 again and its project and
    // department are cleared, while the JCDate and LYMan of the last lending stay.
    if (dir != QStringLiteral("出库")) {
        s.Exec(QStringLiteral("Update HT_YZB Set YZState='正常',ProjName='',DepartMent=''  Where Code=") + SqlQuote(code));
        return;
    }
    if (UpdFormValue(ctrls, QStringLiteral("JCState")) != QStringLiteral("已完成")) return;
    // A form without these inputs would read as blank and wipe what the register holds. The
    // look-up ignores case, so projname also finds ProjName.
    for (const char* f : {"JCDate", "LYMan", "projname"})
        if (!hasControl(ctrls, QString::fromLatin1(f))) return;
    s.Exec(QStringLiteral("Update HT_YZB Set DepartMent=") + SqlQuote(UpdFormValue(ctrls, QStringLiteral("DepartMent"))) +
           QStringLiteral(",  JCDate=") + formDate(ctrls, QStringLiteral("JCDate")) + QStringLiteral(", LYMan=") +
           SqlQuote(UpdFormValue(ctrls, QStringLiteral("LYMan"))) + QStringLiteral(", YZState='借出',ProjName=") +
           SqlQuote(UpdFormValue(ctrls, QStringLiteral("projname"))) + QStringLiteral(" Where Code=") + SqlQuote(code));
}

void ctProject(UpdSession& s, long recordId) {
    const QString rid = id(recordId);
    RecordsetPtr p = s.FirstRow(QStringLiteral("Select * From HT_XMB Where ID=") + rid);
    // If the project row was not found, the name is set to empty text in its contracts, while the
    // custom columns below keep their values.
    s.Exec(QStringLiteral("Update HTB Set XMName =") + SqlQuote(text(p, QStringLiteral("Name"))) + QStringLiteral("  Where XMID=") + rid);
    if (p) {
        // Both loops write into one Set list. The first ends each item with a comma because the
        // second follows; the very last item gets a blank instead, which also parts it from the
        // word Where.
        QString sets;
        for (int n = 1; n <= 5; ++n)
            sets += QStringLiteral("HTCust%1 =").arg(n) + SqlQuote(text(p, QStringLiteral("HTCust%1").arg(n))) + u',';
        for (int n = 1; n <= 5; ++n)
            sets += QStringLiteral("XMVal%1 =").arg(n) + num(number(p, QStringLiteral("XMVal%1").arg(n))) + (n < 5 ? u',' : u' ');
        s.Exec(QStringLiteral("Update HTB Set ") + sets + QStringLiteral("Where XMID=") + rid);
    }
    UpdateHTXMB(s, recordId);
}

// The contract itself: its settled total and unsettled remainder; its settlement state stays as the
// settlements left it.
void ctContract(UpdSession& s, long recordId) {
    const QString rid = id(recordId);
    const double settled = s.ChildSum(QStringLiteral("HT_YJS"), recordId, QStringLiteral("JSMoney"), QString());
    RecordsetPtr c = s.FirstRow(QStringLiteral("Select * From HTB  Where ID=") + rid + u' ');
    const double total = number(c, QStringLiteral("TotalPrice")), auth = number(c, QStringLiteral("AuthMoney"));
    const double rest = auth >= 0.1 ? auth - settled : total - settled;
    s.Exec(QStringLiteral("Update HTB Set SumJSMoney=") + num(settled) + QStringLiteral(" Where ID=") + rid);
    s.Exec(QStringLiteral("Update HTB Set SumWJSMoney =") + num(rest) + QStringLiteral(" Where ID=") + rid);
    // The empty child name tells UpdateHTLR that no payment row was saved. UpdateJDFK with HTB
    // then redoes progress, receipts and invoices, and the project after them.
    UpdateHTLR(s, QStringLiteral("HTB"), recordId, QString(), 0);
    UpdateJDFK(s, QStringLiteral("HTB"), recordId);
}

void ctSettlement(UpdSession& s, const QString& table, const QString& pid) {
    // The row with the latest JSDate decides the state. When no settlement is left, the state is
    // written as empty text and the settled sum as 0.
    RecordsetPtr last = s.FirstRow(QStringLiteral("Select Top 1 * From ") + table + QStringLiteral(" Where ObjID=") + pid +
                                   QStringLiteral(" Order By JSDate Desc"));
    const QString state = SqlQuote(text(last, QStringLiteral("GCJSQK")));
    RecordsetPtr sum = s.FirstRow(QStringLiteral("Select Sum(JSMoney) As SumCLCB From ") + table + QStringLiteral(" Where ObjID=") + pid + u' ');
    const double settled = number(sum, QStringLiteral("SumCLCB"));
    s.Exec(QStringLiteral("Update HTB Set SumJSMoney=") + num(settled) + QStringLiteral(" Where ID=") + pid);
    s.Exec(QStringLiteral("Update HTB Set SumWJSMoney=TotalPrice-(") + num(settled) + QStringLiteral(") , GCJSQK =") + state +
           QStringLiteral(" Where ID=") + pid);
    RecordsetPtr c = s.FirstRow(QStringLiteral("Select TotalPrice,AuthMoney From HTB Where ID=") + pid + u' ');
    const double total = number(c, QStringLiteral("TotalPrice")), auth = number(c, QStringLiteral("AuthMoney"));
    const double rest = auth >= 0.1 ? auth - settled : total - settled;
    // Final value of the remainder: an AuthMoney of at least 0.1 takes the place of the TotalPrice
    // used above. TotalPrice 1000, AuthMoney 800 and 300 settled first store 700 and here 500.
    s.Exec(QStringLiteral("Update HTB Set SumJSMoney=") + num(settled) + QStringLiteral(",SumWJSMoney =") + num(rest) +
           QStringLiteral(" , GCJSQK =") + state + QStringLiteral(" Where ID=") + pid);
}

// Receipts: the contract's settlement state from the latest, each plan line's received and outstanding
// amounts, then the running totals.
void ctReceipts(UpdSession& s, const QString& table, long parentId) {
    const QString pid = id(parentId);
    if (RecordsetPtr last = s.FirstRow(QStringLiteral("Select Top 1 * From ") + table + QStringLiteral(" Where ObjID=") + pid +
                                       QStringLiteral(" Order By SSDate Desc")))
        s.Exec(QStringLiteral("Update HTB Set  GCJSState =") + SqlQuote(text(last, QStringLiteral("GCJSState"))) +
               QStringLiteral(" Where ID=") + pid);
    if (RecordsetPtr plans = s.Query(QStringLiteral("Select * From HT_SFJH Where ObjID=") + pid)) {
        for (; !plans->Eof(); plans->MoveNext()) {
            const QString item = SqlQuote(text(plans, QStringLiteral("SFKName")));
            // Receipts are tied to a plan line by SFKName, not by an ID, so plan lines of one
            // contract that share a name each show the full received sum. For a plan of 500 and
            // receipts of 200 and 100 under its name, YiShouMoney is 300 and WSFMoney 200.
            const double got = s.ChildSum(QStringLiteral("ht_sfb"), parentId, QStringLiteral("SSMoney"), QStringLiteral(" And SFKName =") + item);
            // Bracketed: a negative amount after "-" would open an SQL comment.
            s.Exec(QStringLiteral("Update HT_SFJH Set YiShouMoney =") + num(got) + QStringLiteral(",WSFMoney=YSMoney-(") + num(got) +
                   QStringLiteral(")  Where SFKName=") + item + QStringLiteral(" And ObjID=") + pid);
        }
    }
    UpdateJDFK(s, QStringLiteral("HT_SFB"), parentId);
}

void ctSupply(UpdSession& s, const QString& table, const QString& pid) {
    RecordsetPtr last = s.FirstRow(QStringLiteral("Select Top 1 * From ") + table + QStringLiteral(" Where ObjID=") + pid +
                                   QStringLiteral(" Order By CLDate Desc"));
    if (!last) return;
    s.Exec(QStringLiteral("Update HTB Set  CLGY =") + SqlQuote(text(last, QStringLiteral("CLGY"))) + QStringLiteral(" Where ID=") + pid);
    RecordsetPtr sum = s.FirstRow(QStringLiteral("Select Sum(SumP) As SumCLCB From ") + table + QStringLiteral(" Where ObjID=") + pid + u' ');
    // No amount on any row leaves the total as it was.
    if (!sum || sum->Fields(QStringLiteral("SumCLCB")).isNull()) return;
    s.Exec(QStringLiteral("Update HTB Set  SumCLCB =") + num(number(sum, QStringLiteral("SumCLCB"))) + QStringLiteral(" Where ID=") + pid);
}

void ctCosts(UpdSession& s, const QString& table, long parentId, long recordId) {
    const QString pid = id(parentId);
    RecordsetPtr sum = s.FirstRow(QStringLiteral("Select Sum(RGF) As SumRGF,Sum(CLF) as SumCLF,Sum(FBF) as SumFBF From ") + table +
                                  QStringLiteral(" Where ObjID=") + pid + u' ');
    // Null only when the query fails: a Sum over no rows still gives a row, so removing the last
    // cost row writes zeros.
    if (!sum) return;
    const QString rgf = num(number(sum, QStringLiteral("SumRGF"))), clf = num(number(sum, QStringLiteral("SumCLF")));
    s.Exec(QStringLiteral("Update HTB Set  SumRGF =") + rgf + QStringLiteral(",SumCLF=") + clf + QStringLiteral(" ,SumFBF=") +
           num(number(sum, QStringLiteral("SumFBF"))) + QStringLiteral(" Where ID=") + pid);
    s.Exec(QStringLiteral("Update HTB Set  SumRGF =") + rgf + QStringLiteral(",SumCLF=") + clf + QStringLiteral("  Where ID=") + pid);
    // Adds the three columns as stored, so it follows the statements above, and comes before
    // UpdateHTLR, which takes SumCost off the contract amount to get the profit.
    s.Exec(QStringLiteral("Update HTB Set  SumCost =SumRGF+SumCLF+SumFBF  Where ID=") + pid);
    UpdateHTLR(s, QStringLiteral("HTB"), parentId, table, recordId);
}

// Progress: state and amounts from the newest row, start date and memo from the earliest.
void ctProgress(UpdSession& s, const QString& table, long parentId) {
    const QString pid = id(parentId);
    // Shared beginning of two look-ups that differ only in their order: JDDate descending for the
    // newest row, SDate ascending for the earliest.
    const QString from = QStringLiteral("Select Top 1 * From ") + table + QStringLiteral(" Where ObjID=") + pid;
    RecordsetPtr last = s.FirstRow(from + QStringLiteral(" Order By JDDate Desc"));
    // Without progress rows the contract and its project keep what they have, since the call of
    // UpdateJDFK is skipped too.
    if (!last) return;
    const QString where = QStringLiteral(" Where ID=") + pid;
    const QString state = text(last, QStringLiteral("GCState"));
    s.Exec(QStringLiteral("Update HTB Set  PerExec =") + num(number(last, QStringLiteral("PerExec"))) + QStringLiteral(", GCState =") +
           SqlQuote(state) + QStringLiteral(" ,JDMemo=") + SqlQuote(text(last, QStringLiteral("JDMemo"))) + where);
    s.Exec(QStringLiteral("Update HTB Set  CurCont =") + num(number(last, QStringLiteral("CurCont"))) + QStringLiteral(", CurExec =") +
           num(number(last, QStringLiteral("CurExec"))) + QStringLiteral(" ,SumCont=") + num(number(last, QStringLiteral("LJCont"))) + where);
    // WGDate is set only by a newest row in state 竣工; a later row in another state does not clear
    // it.
    if (state == QStringLiteral("竣工"))
        s.Exec(QStringLiteral("Update HTB Set  WGDate =") + dateValue(last, QStringLiteral("EDate")) + QStringLiteral("  Where ID=") + pid);
    RecordsetPtr first = s.FirstRow(from + QStringLiteral(" Order By SDate "));
    if (!first) return;
    const QString start = dateValue(first, QStringLiteral("SDate"));
    s.Exec(QStringLiteral("Update HTB Set  KGDate =") + start + where);
    // Replaces the JDMemo taken from the newest row, so the memo that stays is the earliest row's.
    s.Exec(QStringLiteral("Update HTB Set  KGDate =") + start + QStringLiteral(" ,JDMemo=") + SqlQuote(text(first, QStringLiteral("JDMemo"))) + where);
    // Only HT_JDGL opens a block in UpdateJDFK. For HT_FJ_GZZB, which shares this branch, no
    // contract sums are redone and just the project's totals follow.
    UpdateJDFK(s, table.toUpper(), parentId);
}

void ctCompletion(UpdSession& s, const QString& pid) {
    RecordsetPtr rs = s.Query(QStringLiteral("Select  * From ht_xmjs Where AuthResult='通过' And ObjID=") + pid);
    if (!rs) return; // unknown count: the state stays
    // Counted afresh on every call: seven passed rows give 完工, six give empty text, so deleting a
    // row can take the state back.
    const QString state = rs->RecordCount() >= 7 ? QStringLiteral("'完工'") : QStringLiteral("''");
    s.Exec(QStringLiteral("Update HTB Set  WGState =") + state + QStringLiteral("  Where ID=") + pid);
}

void ctBalance(UpdSession& s, long parentId, long recordId) {
    const QString pid = id(parentId), rid = id(recordId);
    // Opening values are the sums over the rows of the same parent with a smaller ID, so the ID
    // and not a date decides what came before. With earlier BQSumP of 100 and 50 and 30 in this
    // row, SQSumP is 150 and QMSumP 180. Only this row is rewritten; rows with a higher ID keep
    // their opening values.
    RecordsetPtr sq = s.FirstRow(QStringLiteral("Select Sum(BQSumP) As SQSumP,Sum(BQAmount) As SQAmount"
                                                ",Sum(CQJE1) As SQSumP1,Sum(CQAmount1) As SQAmount1"
                                                ",Sum(CQJE2) As SQSumP2,Sum(CQAmount2) As SQAmount2"
                                                ",  Sum(JCF) As SQJCF,Sum(SYKK),Sum(SumJS) As SQSumJS,  Sum(SYKK) As SQSYKK"
                                                " From v_HT_SBJS Where ObjID=") +
                                 pid + QStringLiteral(" And ID<") + rid);
    // If the query failed, the opening values already stored are kept and the closing values below
    // are built on them.
    if (sq) {
        auto v = [&](const char* col) { return num(number(sq, QString::fromLatin1(col))); };
        s.Exec(QStringLiteral("Update HT_SBJS Set SQAmount=") + v("SQAmount") + QStringLiteral(",SQSumP=") + v("SQSumP") +
               QStringLiteral(" ,SQSumP1=") + v("SQSumP1") + QStringLiteral(",SQAmount1=") + v("SQAmount1") + QStringLiteral(" ,SQSumP2=") +
               v("SQSumP2") + QStringLiteral(",SQAmount2=") + v("SQAmount2") + QStringLiteral(" ,SQJCF=") + v("SQJCF") +
               QStringLiteral(",SQSYKK=") + v("SQSYKK") + QStringLiteral(" ,SQSumJS=") + v("SQSumJS") + QStringLiteral(" Where ID=") + rid);
    }
    // Must follow the statement above, whose SQ columns it reads back.
    s.Exec(QStringLiteral("Update HT_SBJS Set QMAmount=SQAmount+BQAmount,QMSumP=SQSump+BQSumP "
                          ",QMAmount1=SQAmount1+CQAmount1,QMSumP1=SQSumP1+CQJE1"
                          ",QMAmount2=SQAmount2+CQAmount2,QMSumP2=SQSumP2+CQJE2"
                          ",QMJCF=SQJCF+JCF,QMSYKK=SQSYKK+SYKK"
                          ",QMSumJS=SQSumJS+SumJS"
                          " Where ID=") +
           rid);
    const double total = s.ChildSum(QStringLiteral("HT_SBJS"), parentId, QStringLiteral("SumJS"), QString());
    s.Exec(QStringLiteral("Update HT_SB Set TotalPrice=") + num(total) + QStringLiteral(" Where ID=") + pid);
}

// The newest row's values copied into the contract; no row changes nothing.
void ctNewest(UpdSession& s, int order, const QString& table, const QString& pid) {
    const QString from = QStringLiteral("Select Top 1 * From ");
    const QString obj = QStringLiteral(" Where ObjID=") + pid;
    const QString where = QStringLiteral(" Where ID=") + pid;
    auto t = [](const RecordsetPtr& rs, const char* f) { return SqlQuote(text(rs, QString::fromLatin1(f))); };
    RecordsetPtr rs;
    switch (order) {
    case 14:
        if ((rs = s.FirstRow(from + table + obj + QStringLiteral(" Order By BookinDate Desc"))))
            s.Exec(QStringLiteral("Update HTB Set  CusVal1 =") + t(rs, "CusVal1") + QStringLiteral(",CusVal2=") + t(rs, "CusVal2") + where);
        return;
    case 19:
        if ((rs = s.FirstRow(from + QStringLiteral("oa_auth") + obj + QStringLiteral(" Order By AuthDate Desc"))))
            s.Exec(QStringLiteral("Update HTB Set AuthResult=") + t(rs, "AuthResult") + QStringLiteral(", FlowState =") + t(rs, "FlowState") +
                   QStringLiteral(",FlowCurStep =") + t(rs, "FlowCurStep") + QStringLiteral("  Where ID=") + pid);
        return;
    case 20:
        if ((rs = s.FirstRow(from + table + obj + u' '))) {
            QStringList names;
            // Empty names keep their places, so that a position in the list still tells which
            // EmpMan column it came from: A, blank, C and four blanks give A||C||||.
            for (int n = 1; n <= 7; ++n) names << text(rs, QStringLiteral("EmpMan%1").arg(n));
            s.Exec(QStringLiteral("Update HTB Set AuthManList=") + SqlQuote(names.join(u'|')) + where);
        }
        return;
    case 21:
        if ((rs = s.FirstRow(from + table + obj + QStringLiteral(" Order  By BGDate Desc"))))
            s.Exec(QStringLiteral("Update HTB Set BGDate=") + dateValue(rs, QStringLiteral("BGDate")) + where);
        return;
    case 22:
        if ((rs = s.FirstRow(from + table + obj + QStringLiteral(" Order  By GDDate Desc"))))
            s.Exec(QStringLiteral("Update HTB Set GDCode=") + t(rs, "GDCode") + QStringLiteral("   ,GDDate=") +
                   dateValue(rs, QStringLiteral("GDDate")) + where);
        return;
    default:
        return;
    }
}

void ctCodes(UpdSession& s, const QString& table, const QString& pid) {
    // No Top 1 here: FirstRow only makes sure that there is a row, and the loop then reads the
    // whole set from it on. When the last row is deleted, ZLList keeps its old text.
    RecordsetPtr rs = s.FirstRow(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ObjID=") + pid +
                                 QStringLiteral(" Order  By ZLCode"));
    if (!rs) return;
    QStringList codes;
    for (; !rs->Eof(); rs->MoveNext()) codes << text(rs, QStringLiteral("ZLCode"));
    s.Exec(QStringLiteral("Update HTB Set ZLList=") + SqlQuote(codes.join(u',')) + QStringLiteral(" Where ID=") + pid);
}

} // namespace

void UpdateContractBranch(UpdSession& s, int order, const ControlItems* ctrls, const QString& table, long parentId,
                          long recordId) {
    // Branches 2 and 4 handle a project or contract that was saved itself and work by recordId;
    // branch 3 finds its row by a code on the form; the others that write anything take the
    // parent's ID.
    const QString pid = id(parentId);
    switch (order) {
    case 2: ctProject(s, recordId); return;
    case 3: ctLending(s, ctrls); return;
    case 4: ctContract(s, recordId); return;
    case 5: ctSettlement(s, table, pid); return;
    case 6:
        if (!ctrls) return;
        // The planned amount is copied to the receipts of the same SFKName. Going through UpdNum
        // and num turns what was typed into a plain number, and text without digits into 0.
        s.Exec(QStringLiteral("Update HT_SFB Set YSMoney=") + num(UpdNum(UpdFormValue(ctrls, QStringLiteral("YSMoney")))) +
               QStringLiteral("   Where  SFKName=") + SqlQuote(UpdFormValue(ctrls, QStringLiteral("SFKName"))) +
               QStringLiteral(" And ObjID=") + pid);
        return;
    case 7:
    case 8: {
        // SumCost has to be stored before UpdateHTLR runs, because the profit is worked out from
        // it.
        const double cost = order == 7 ? s.ChildSum(QStringLiteral("ht_cost"), parentId, QStringLiteral("CBMoney"), QString())
                                       : s.ChildSum(QStringLiteral("HT_PRODUCT"), parentId, QStringLiteral("SumP"), QString());
        s.Exec(QStringLiteral("Update HTB Set SumCost=") + num(cost) + QStringLiteral("   Where   ID=") + pid);
        UpdateHTLR(s, QStringLiteral("HTB"), parentId, table, recordId);
        return;
    }
    case 9: UpdateJDFK(s, table.toUpper(), parentId); return;
    case 10: ctReceipts(s, table, parentId); return;
    // The table name goes along so that a saved HT_FKB row has its FKMoneySJ filled; for HT_SKB
    // that step is skipped.
    case 11: UpdateHTLR(s, QStringLiteral("HTB"), parentId, table, recordId); return;
    case 12: UpdateHTFKMX(s, QStringLiteral("HTB"), parentId, table, recordId); return;
    case 13: ctSupply(s, table, pid); return;
    case 15: ctCosts(s, table, parentId, recordId); return;
    case 16: ctProgress(s, table, parentId); return;
    case 17: ctCompletion(s, pid); return;
    case 18: ctBalance(s, parentId, recordId); return;
    case 14:
    case 19:
    case 20:
    case 21:
    case 22: ctNewest(s, order, table, pid); return;
    case 24: ctCodes(s, table, pid); return;
    default: return; // 25: the item documents carry nothing into the contract
    }
}
