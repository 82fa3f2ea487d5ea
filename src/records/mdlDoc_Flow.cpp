// Approval flows: the flow and step look-ups, the summary rows and the decision on one record.
#include "records/mdlDoc_Flow.h"

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "records/mdlDoc.h"
#include "services/mdlSystem.h"
#include "trees/mdlIndex.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// Moves records through the numbered steps of an approval flow and answers who may decide next.
// SaveAuthInfoOne carries a decision: planDecision works it out by reading only, then
// storeDecision adds a row to OA_AuthStep, updates the record's approval columns and refreshes the
// summary row in OA_FlowAuthList, all in one transaction. The OA_AuthStep row with the highest ID
// for a record, kind and flow is the state the next step is counted from. Approver lists are
// comma-separated names, and approverAdmits applies the same membership rule to the queries and to
// the decision.
const QString kFlowWho = QStringLiteral("mdlDoc");
const QString kEveryone = QStringLiteral("[所有人]");
const QString kWaiting = QStringLiteral("等待办理");
const QString kConcluded = QStringLiteral("办理审结");
const QString kPass = QStringLiteral("通过");
const QString kReject = QStringLiteral("未通过");

clsDbAdo* flowDb() { return gDbData.get(); }

QString num(long n) { return QString::number(n); }

// Items are trimmed and empty ones dropped, so " Li,,Wang," gives Li and Wang. The trailing commas
// that the decision code appends to stored lists therefore do no harm.
QStringList listItems(const QString& list) {
    QStringList items;
    for (const QString& item : list.split(u','))
        if (!item.trimmed().isEmpty()) items << item.trimmed();
    return items;
}

// Whole-item membership; a list without items admits the logged-in user when he holds the kind's audit
// right, and nobody else.
bool approverAdmits(const QString& approvers, const QString& user, long kind) {
    // A list of nothing but commas has no items either and falls through to the right check. That
    // check speaks for the logged-in user, so another user's name is refused first.
    if (!listItems(approvers).isEmpty()) return IsUserInList(approvers, user);
    return user.trimmed().compare(UserName.trimmed(), Qt::CaseInsensitive) == 0 && HoldsKindAuditRight(kind);
}

// A step of 0 is ambiguous by itself: it is the default, but also what a rejection stores. Test
// found to learn whether a decision exists.
struct LastDecision {
    bool found = false;
    long id = 0;
    long step = 0;
    QString stepName, next, status;
};

LastDecision readLastDecision(clsDbAdo& db, long recordId, long kind, long flowId) {
    LastDecision d;
    const RecordsetPtr rs = db.OpenRs(QStringLiteral("select Top 1 * from OA_AuthStep  where ObjID=") + num(recordId) +
                                      QStringLiteral(" And DBID=") + num(kind) + QStringLiteral(" And FlowID=") +
                                      num(flowId) + QStringLiteral(" Order By ID Desc"));
    // A failed query raises, so that it cannot pass for a record without decisions.
    if (!rs) Err::Raise(-1, db.ErrText());
    if (rs->Eof()) return d;
    d.found = true;
    d.id = CLng(rs->Fields(QStringLiteral("ID")));
    d.step = long(Round(Val(rs->Fields(QStringLiteral("StepNo")))));
    d.stepName = CStr(rs->Fields(QStringLiteral("StepName")));
    d.next = CStr(rs->Fields(QStringLiteral("NextAuthMan")));
    d.status = CStr(rs->Fields(QStringLiteral("AuthStatus")));
    return d;
}

// The names of a group's leaders joined by ","; false when the query cannot run.
bool groupLeaders(clsDbAdo& db, long groupId, QString& leaders) {
    // A group without leaders gives true and an empty string. On false the caller's string is left
    // as it was.
    QStringList names;
    const RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From Sys_Users Where GroupID=") + num(groupId) +
                                      QStringLiteral(" And AuthGrade>0"));
    if (!rs) return false;
    for (; !rs->Eof(); rs->MoveNext()) names << CStr(rs->Fields(QStringLiteral("Name")));
    leaders = names.join(u',');
    return true;
}

// The code a record is known by: its BillCode where it has one, unless its kind's layout shows the Code
// and not the BillCode (the card's BillCode is a second number the window never shows).
QString ownCode(Recordset& rec, long kind) {
    // The layout is consulted only when both columns exist. If it lists Code alone, Code is
    // returned; if it lists both, neither or only BillCode, BillCode is returned. With neither
    // column present the last line would still ask for Code, so AddEditOAAuth tests for one of
    // them first.
    const bool bill = rec.FieldIndex(QStringLiteral("BillCode")) >= 0, code = rec.FieldIndex(QStringLiteral("Code")) >= 0;
    if (bill && code && gDbSys) {
        bool showsCode = false, showsBill = false;
        const RecordsetPtr rs =
            gDbSys->OpenRsParams(QStringLiteral("Select Code From DBTblField Where ObjID=?"), {qlonglong(kind)});
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            const QString f = rs->FieldText(0).trimmed();
            showsCode = showsCode || f.compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0;
            showsBill = showsBill || f.compare(QLatin1String("BillCode"), Qt::CaseInsensitive) == 0;
        }
        if (showsCode && !showsBill) return CStr(rec.Fields(QStringLiteral("Code")));
    }
    return CStr(rec.Fields(bill ? QStringLiteral("BillCode") : QStringLiteral("Code")));
}

// The table name goes into the text as it is. SaveAuthInfoOne checks it with IsPlainIdent before
// any of this SQL is built.
QString recordSql(const QString& table, long recordId) {
    return QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=") + num(recordId);
}

} // namespace

// Compares whole items without regard to case: "li" matches "Li,Wang", but "Li" does not match "Li
// Wei". An empty name is in no list.
bool IsUserInList(const QString& list, const QString& user) {
    const QString name = user.trimmed();
    if (name.isEmpty()) return false;
    for (const QString& item : listItems(list))
        if (item.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString NoFlowRightText() { return UserName + QStringLiteral("无审批该流程权限,请联系管理员开通此审批流程权限！"); }

// True means the summary holds no row for the record or its step is at most 1; from step 2 on a
// message is shown and the result is false. A failed query raises instead of counting as free.
bool CheckFlowState(long recordId, long kind) {
    const RecordsetPtr rs = flowDb()->OpenRs(QStringLiteral("Select * From OA_FlowAuthList Where ObjID=") + num(recordId) +
                                             QStringLiteral(" And DBID=") + num(kind));
    if (!rs) Err::Raise(-1, flowDb()->ErrText());
    if (rs->Eof()) return true;
    if (Val(rs->Fields(QStringLiteral("AuthStepNo"))) > 1) {
        MsgBox(QStringLiteral("当前单据已经通过流程审核，除非下一流程有不通过才能重新发起申请，所有审核流程重新开始！"),
               vbExclamation);
        return false;
    }
    return true;
}

// Returns 0 for kind 0, a missing system database, a failed query and an unknown kind alike.
// HoldsKindAuditRight reads 0 as a kind without a right of its own.
long KindAuditMsgID(long kind) {
    if (!gDbSys || kind == 0) return 0;
    const RecordsetPtr rs =
        gDbSys->OpenRsParams(QStringLiteral("Select MsgID From DBTblList Where GridType=?"), {qlonglong(kind)});
    return rs && !rs->Eof() ? long(Round(Val(rs->Fields(0)))) : 0;
}

bool HoldsKindAuditRight(long kind) {
    const long msgId = KindAuditMsgID(kind);
    // A kind without a right of its own can be granted to nobody: only the administrator holds it.
    return msgId != 0 ? !IsOperDenied(msgId, 5) : IsAdministrator();
}

bool HasFlowRight(const QString& approvers, long kind) {
    if (approverAdmits(approvers, UserName, kind)) return true;
    MsgBox(NoFlowRightText(), vbExclamation);
    return false;
}

// Answers without a message box, unlike HasFlowRight; every unmet condition is simply false.
bool AwaitsUserDecision(long kind, const QString& table, long recordId, const QString& user) {
    // The ID can be bound as a parameter but the table name cannot, hence the identifier check
    // before it enters the query.
    if (recordId < 1 || !IsPlainIdent(table) || !gDbSys || !flowDb()) return false;
    if (!KindNeedsAuth(kind)) return false;
    const RecordsetPtr rec = flowDb()->OpenRsParams(
        QStringLiteral("Select AuthStatus, NextAuthMan From ") + table + QStringLiteral(" Where ID=?"), {qlonglong(recordId)});
    if (!rec || rec->Eof()) return false;
    // Only the waiting state counts. A rejected record also has a name in NextAuthMan, its
    // maker's, but its state differs and so it is not reported here.
    return CStr(rec->Fields(0)) == QStringLiteral("等待办理") && approverAdmits(CStr(rec->Fields(1)), user, kind);
}

// The user is matched in code and not in the query, because the approvers are a comma list and an
// empty list depends on a right.
QList<long> FlowRowsAwaitingUser(const QString& user) {
    QList<long> rows;
    if (!flowDb()) return rows;
    const RecordsetPtr rs = flowDb()->OpenRsParams(
        QStringLiteral("Select ID, DBID, NextAuthMan From OA_FlowAuthList Where AuthStatus=? Order By ID"), {kWaiting});
    for (; rs && !rs->Eof(); rs->MoveNext())
        if (approverAdmits(CStr(rs->Fields(2)), user, CLng(rs->Fields(1)))) rows << CLng(rs->Fields(0));
    return rows;
}

// Gives 0 both for a flow without steps and for a failed query. planDecision takes the result as
// the concluding step.
long GetMaxFlowStepNo(long flowId) {
    const RecordsetPtr rs = flowDb()->OpenRs(QStringLiteral("Select Max(StepNo) From OA_FlowStep  where ObjID=") +
                                             num(flowId) + QStringLiteral(" "));
    if (!rs || rs->Eof()) return 0;
    return long(Round(Val(rs->Fields(0))));
}

QString GetFlowStepName(long flowId, long stepNo, const QString&) {
    const RecordsetPtr rs = flowDb()->OpenRs(QStringLiteral("select * from OA_FlowStep  where StepNo=") + num(stepNo) +
                                             QStringLiteral(" And ObjID=") + num(flowId) + QStringLiteral(" "));
    if (!rs || rs->Eof()) return QString();
    return CStr(rs->Fields(QStringLiteral("Name")));
}

// Returns the step's approver list with the two leader placeholders replaced by names. "[本级领导],Li"
// with the leaders Wang and Zhao becomes "Wang,Zhao,Li". stepName is changed only when the step
// exists.
QString GetFlowStepApprovers(long flowId, long stepNo, const QString& maker, QString& stepName) {
    clsDbAdo& db = *flowDb();
    QString list;
    const RecordsetPtr rs = db.OpenRs(QStringLiteral("select * from OA_FlowStep  where StepNo=") + num(stepNo) +
                                      QStringLiteral(" And ObjID=") + num(flowId) + QStringLiteral(" "));
    if (rs && !rs->Eof()) {
        list = CStr(rs->Fields(QStringLiteral("AuthManList")));
        stepName = CStr(rs->Fields(QStringLiteral("Name")));
    }
    const RecordsetPtr user =
        db.OpenRsParams(QStringLiteral("Select * From Sys_Users Where Name=?"), {QVariant(maker)});
    // With an unknown maker there is no group to resolve, and the list goes back with its
    // placeholders still in it.
    if (!user || user->Eof()) return list;
    long group = long(Round(Val(user->Fields(QStringLiteral("GroupID")))));
    const QString own = QStringLiteral("[本级领导]"), upper = QStringLiteral("[上级领导]");
    QString leaders;
    if (list.contains(own)) {
        if (!groupLeaders(db, group, leaders)) return list;
        list.replace(own, leaders);
    }
    QString parentName;
    // From here on group means the parent group, so the maker's own leaders have to be replaced
    // before this line.
    group = long(Round(Val(GetParentIDAndName(&db, group, QStringLiteral("Sys_UGroup"), parentName))));
    if (list.contains(upper)) {
        if (!groupLeaders(db, group, leaders)) return list;
        list.replace(upper, leaders);
    }
    return list;
}

// Returns the step of the latest decision. Without one it returns 0 along with the name and
// approvers of step 1; these approvers are the raw list, so planDecision uses only the name and
// gets the people from GetFlowStepApprovers.
long GetLastAuthStep(long recordId, long kind, long flowId, QString& stepName, QString& nextApprovers) {
    const LastDecision d = readLastDecision(*flowDb(), recordId, kind, flowId);
    if (d.found) {
        stepName = d.stepName;
        nextApprovers = d.next;
        return d.step;
    }
    const RecordsetPtr rs = flowDb()->OpenRs(QStringLiteral("select * from OA_FlowStep Where ObjID=") + num(flowId) +
                                             QStringLiteral(" And StepNo=1 "));
    if (!rs) Err::Raise(-1, flowDb()->ErrText());
    if (!rs->Eof()) {
        stepName = CStr(rs->Fields(QStringLiteral("Name")));
        nextApprovers = CStr(rs->Fields(QStringLiteral("AuthManList")));
    }
    return 0;
}

// Collects the deciders over all flows of the record, since the query has no FlowID, in the order
// in which they first decided.
QString GetAuthedManList(long recordId, long kind) {
    QString list;
    const RecordsetPtr rs = flowDb()->OpenRs(QStringLiteral("select  * from OA_AuthStep  where ObjID=") + num(recordId) +
                                             QStringLiteral(" and DBID=") + num(kind) + QStringLiteral(" Order By ID "));
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        const QString man = CStr(rs->Fields(QStringLiteral("AuthMan"))).trimmed();
        // Each name is added with a comma in front; the single leading comma is cut off after the
        // loop.
        if (!man.isEmpty() && !IsUserInList(list, man)) list += u',' + man;
    }
    list = list.trimmed();
    if (list.startsWith(u',')) list.remove(0, 1);
    return list;
}

// A rejection is stored with step 0, and this puts back the step that was refused. Stored steps 0,
// 1, 0 with the last one rejected are shown as 0, 1, 2. The rows must be in the order of the
// decisions.
void ShowRejectedSteps(GridModel* grid) {
    if (!grid) return;
    const int step = grid->ColIndex(QStringLiteral("StepNo")), result = grid->ColIndex(QStringLiteral("AuthResult"));
    if (step < 0 || result < 0) return;
    // As the decision itself counted: one step on from the step of the decision before it.
    long before = 0;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
        // Read before the cell is overwritten, because the next row counts from the stored value.
        // Call this once per fill: a second run would take the shown 2 for a stored step.
        const long stored = long(Round(Val(grid->TextMatrix(r, step))));
        if (grid->TextMatrix(r, result) == kReject) grid->SetTextMatrix(r, step, QString::number(before + 1));
        before = stored;
    }
}

// The order by StepS matters to GetUserFlowID, which takes the first entry.
QList<FlowChoice> UserFlowList(long kind, const QString& user) {
    QList<FlowChoice> flows;
    const RecordsetPtr rs = flowDb() ? flowDb()->OpenRs(QStringLiteral("select  * from v_OA_FlowList  where  DBID=") +
                                                        num(kind) + QStringLiteral(" Order By StepS "))
                                     : RecordsetPtr();
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        const QString perm = CStr(rs->Fields(QStringLiteral("UserListPerm")));
        // The marker for everyone has to be a whole list item, just as a user name does.
        if (IsUserInList(perm, user) || listItems(perm).contains(kEveryone))
            flows << FlowChoice{CLng(rs->Fields(QStringLiteral("ID"))), CStr(rs->Fields(QStringLiteral("Name")))};
    }
    return flows;
}

// Gives 0 when no flow is open to the user, a value that SaveAuthInfoOne turns down.
long GetUserFlowID(const QString& user, long kind) {
    const QList<FlowChoice> flows = UserFlowList(kind, user);
    return flows.isEmpty() ? 0 : flows.first().ID;
}

// Keeps one summary row per record, kind and flow, copied from the record's approval columns. The
// record therefore has to be read after those columns were updated.
bool AddEditOAAuth(Recordset* rec, const QString& caption, long kind, long flowId, const QString&,
                   const QString& authedList) {
    return Trap(kFlowWho, "AddEditOAAuth", false, [&] {
        clsDbAdo& db = *flowDb();
        if (!rec || rec->Eof() || rec->Bof()) Err::Raise(3021, QStringLiteral("no current record"));
        auto has = [&](const char* f) { return rec->FieldIndex(QString::fromLatin1(f)) >= 0; };
        auto text = [&](const char* f) { return CStr(rec->Fields(QString::fromLatin1(f))); };
        // An empty date is stored as null and not as an empty string.
        auto dateOrNull = [&](const char* f) {
            const QVariant v = rec->Fields(QString::fromLatin1(f));
            return CStr(v).isEmpty() ? QVariant() : v;
        };
        const long recordId = CLng(rec->Fields(QStringLiteral("ID")));
        // The two lists run in parallel: a value's position decides which column it is bound to,
        // so add to them only through set.
        QStringList fields;
        QVariantList values;
        auto set = [&](const char* f, const QVariant& v) {
            fields << QString::fromLatin1(f);
            values << v;
        };
        // A record with neither column leaves Code out, and an update then keeps the code already
        // stored.
        if (has("BillCode") || has("Code")) set("Code", ownCode(*rec, kind));
        if (has("Title")) set("Name", text("Title"));
        else if (has("Name")) set("Name", text("Name"));
        set("OrderCaption", caption);
        set("AuthStepName", text("AuthStepName"));
        set("AuthStepNo", qlonglong(Round(Val(rec->Fields(QStringLiteral("AuthStepNo"))))));
        set("BillMan", text("BillMan"));
        set("BillDate", dateOrNull("BillDate"));
        set("AuthTime", dateOrNull("AuthTime"));
        set("AuthMan", text("AuthMan"));
        set("AuthResult", text("AuthResult"));
        set("AuthStatus", text("AuthStatus"));
        set("NextAuthMan", text("NextAuthMan"));
        set("AuthEdManList", authedList);
        set("FlowEDate", text("AuthStatus") == kConcluded ? QVariant(Now()) : QVariant());
        const RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From OA_FlowAuthList Where ObjID=") + num(recordId) +
                                          QStringLiteral("  And DBID=") + num(kind) + QStringLiteral("  And FlowID=") +
                                          num(flowId));
        if (!rs) Err::Raise(-1, db.ErrText());
        // The keys and the start date are added only for a new row, so later decisions leave the
        // start date alone. The end date is among the common fields and goes back to null while
        // the flow is not concluded.
        if (rs->Eof()) {
            set("ObjID", qlonglong(recordId));
            set("DBID", qlonglong(kind));
            set("FlowID", qlonglong(flowId));
            set("FlowSDate", Now());
            if (!InsertWithNewID(db, QStringLiteral("OA_FlowAuthList"), fields, values)) Err::Raise(-1, db.ErrText());
            return true;
        }
        QStringList assigns;
        for (const QString& f : fields) assigns << f + QStringLiteral("=?");
        // The row ID must come last, as it fills the placeholder of the Where clause after all the
        // assignments.
        values << QVariant(qlonglong(CLng(rs->Fields(QStringLiteral("ID")))));
        if (!db.ExecSQLParams(QStringLiteral("Update OA_FlowAuthList Set ") + assigns.join(u',') +
                                  QStringLiteral(" Where ID=?"),
                              values))
            Err::Raise(-1, db.ErrText());
        return true;
    });
}

void AddEditAuthList(long kind, const QString& caption, const QString& table, Recordset* rec) {
    // Holds the column being copied and is declared out here because Trap receives it next to the
    // body.
    QString column;
    Trap(QStringLiteral("mdlSystem"), "AddEditAuthList", false, [&] {
        clsDbAdo& db = *flowDb();
        if (!rec || rec->Eof() || rec->Bof()) Err::Raise(3021, QStringLiteral("no current record"));
        const long recordId = CLng(rec->Fields(QStringLiteral("ID")));
        QStringList fields{QStringLiteral("OrderType"), QStringLiteral("OrderCaption"), QStringLiteral("TableName")};
        QVariantList values{QVariant(qlonglong(kind)), caption, table};
        // Names are compared in lower case but written as the recordset spells them. Columns not
        // handled in the loop are skipped, so records of differing tables can share HT_Auth.
        static const QStringList texts{"cont",     "billman", "htcode",   "projname", "billcode",
                                       "filename", "relpath", "filepath", "fileext"};
        for (int i = 0; i < rec->FieldCount(); ++i) {
            column = rec->Field(i).Name.toLower();
            const QVariant v = rec->Fields(i);
            if (texts.contains(column)) {
                fields << rec->Field(i).Name;
                values << CStr(v);
            } else if (column == QLatin1String("billdate")) {
                // An empty bill date becomes the current time here, whereas AddEditOAAuth stores
                // null.
                fields << QStringLiteral("BillDate");
                values << (CStr(v).isEmpty() ? QVariant(Now()) : v);
            } else if (column == QLatin1String("id")) {
                // The record's ID goes to OrderID, because ID in HT_Auth numbers its own rows.
                fields << QStringLiteral("OrderID");
                values << CStr(v);
            } else if (column == QLatin1String("objid") || column == QLatin1String("filelength")) {
                fields << rec->Field(i).Name;
                values << Val(v);
            }
        }
        // The loop is over, so later errors no longer concern a single column.
        column.clear();
        // OrderID is handled as text: the loop writes it with CStr, and it is compared quoted
        // here. Together with OrderType it identifies the one row to update.
        const RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From HT_Auth Where  OrderID=") + SqlQuote(num(recordId)) +
                                          QStringLiteral(" And OrderType=") + num(kind));
        if (!rs) Err::Raise(-1, db.ErrText());
        if (rs->Eof()) {
            if (!InsertWithNewID(db, QStringLiteral("HT_Auth"), fields, values)) Err::Raise(-1, db.ErrText());
            return true;
        }
        QStringList assigns;
        for (const QString& f : fields) assigns << f + QStringLiteral("=?");
        values << QVariant(qlonglong(CLng(rs->Fields(QStringLiteral("ID")))));
        if (!db.ExecSQLParams(QStringLiteral("Update HT_Auth Set ") + assigns.join(u',') + QStringLiteral(" Where ID=?"),
                              values))
            Err::Raise(-1, db.ErrText());
        return true;
    }, column);
}

// ---- the decision ----

namespace {

// What one decision will write, worked out from the record and its latest decision.
struct AuthPlan {
    RecordsetPtr rec;
    LastDecision last;
    // kindWord becomes AuthStatus of the decision row, while state becomes AuthStatus of the
    // record. They differ: a pass on the way stores 通过 in the row and leaves the record waiting.
    QString maker, next, stepName, action, opinion, kindWord, decider, state = kWaiting;
    // The step to be stored, which for a rejection is 0 and not the step that was refused.
    long step = 0;
    // restart clears the earlier decisions before storing; the other two tell SaveAuthInfoOne
    // which checks to run before the transaction.
    bool restart = false, submitCheck = false, finalCheck = false;
    // NoRight ends with a message to the user and Silent without one.
    enum Outcome { Go, NoRight, Silent } outcome = Go;
};

// Only reads, which lets SaveAuthInfoOne call it twice: once to ask the questions and again under
// the row lock.
AuthPlan planDecision(clsDbAdo& db, long flowId, long finalStep, long kind, const QString& table, long recordId,
                      const QString& action, const QString& opinion, const QString& extra) {
    AuthPlan p;
    p.action = action;
    p.opinion = opinion;
    p.rec = db.OpenRs(recordSql(table, recordId));
    if (!p.rec) Err::Raise(-1, db.ErrText());
    if (p.rec->Eof()) Err::Raise(3021, QStringLiteral("no record ") + num(recordId) + QStringLiteral(" in ") + table);
    p.maker = CStr(p.rec->Fields(QStringLiteral("BillMan")));
    p.next = CStr(p.rec->Fields(QStringLiteral("NextAuthMan")));
    p.last = readLastDecision(db, recordId, kind, flowId);
    p.step = p.last.step;
    QString ignored;
    if (p.last.found) p.stepName = p.last.stepName;
    else GetLastAuthStep(recordId, kind, flowId, p.stepName, ignored);

    if (action == kPass || action == kReject) {
        // A flow concluded at its last step takes no further pass or rejection, whoever asks.
        const bool concluded = p.last.found && p.last.status == QStringLiteral("审结") && p.last.step >= finalStep;
        QString approvers;
        // The record's own NextAuthMan comes before the copy in the last decision row, which
        // serves tables without that column. Before the first decision the approvers of step 1 are
        // worked out from the maker.
        if (p.last.found) approvers = p.rec->FieldIndex(QStringLiteral("NextAuthMan")) >= 0 ? p.next : p.last.next;
        else approvers = GetFlowStepApprovers(flowId, 1, p.maker, ignored);
        if (concluded || !approverAdmits(approvers, UserName, kind)) {
            p.outcome = AuthPlan::NoRight;
            return p;
        }
    }
    if (action == kPass) {
        // With a final step of 3 and the last decision at 1, a pass stores step 2 and names the
        // approvers of step 3 as next. The pass after that reaches 3, concludes the flow and
        // clears them.
        ++p.step;
        p.stepName = GetFlowStepName(flowId, p.step, p.maker);
        // A step passed on the way is no conclusion: the row says which it was.
        p.kindWord = p.step >= finalStep ? QStringLiteral("审结") : kPass;
        if (p.step >= finalStep) {
            p.state = kConcluded;
            p.next.clear();
            p.finalCheck = true;
        } else {
            p.next = GetFlowStepApprovers(flowId, p.step + 1, p.maker, ignored);
        }
        p.decider = UserName;
        // The opinion is kept as typed; only an empty one says the decision.
        if (p.opinion.trimmed().isEmpty()) p.opinion = QStringLiteral("同意");
    } else if (action == kReject) {
        // Raised only to look up the name of the refused step, then set to 0 so that the next pass
        // counts from step 1 again. Next in turn is the maker.
        ++p.step;
        p.stepName = GetFlowStepName(flowId, p.step, p.maker);
        p.decider = UserName;
        p.step = 0;
        p.state = QStringLiteral("未提交/未通过");
        p.kindWord = kReject;
        p.next = p.maker + u',';
        if (p.opinion.isEmpty()) p.opinion = QStringLiteral("不同意");
    } else if (action.isEmpty()) {
        // An empty action is a submission. With a final step of 3, a last step of 3 starts the
        // flow over, 2 is still under way and ends silently, and 0 or 1 is stored as a pass with
        // the step unchanged.
        p.submitCheck = true;
        if (p.step > 1 && p.step == finalStep) {
            p.restart = true;
            p.action = QStringLiteral("提交");
            p.step = 0;
        } else if (p.step > 1) {
            p.outcome = AuthPlan::Silent;
            return p;
        } else {
            p.decider = UserName;
            p.action = kPass;
            if (p.opinion.trimmed().isEmpty()) p.opinion = QStringLiteral("同意");
            p.kindWord = QStringLiteral("提交");
        }
        // Uses the step after a restart has set it to 0, so a restarted flow gets the name of the
        // application and the approvers of step 1.
        p.stepName = p.step == 0 ? QStringLiteral("发起申请") : GetFlowStepName(flowId, p.step, p.maker);
        p.next = GetFlowStepApprovers(flowId, p.step + 1, p.maker, ignored);
    }
    // Extra approvers are merged in even after a conclusion. A rejection skips this and goes back
    // to the maker alone.
    if (p.action != kReject) p.next = MergeIDList(p.next, extra) + u',';
    return p;
}

// Turns a failed statement into an error, which SaveAuthInfoOne catches to roll everything back.
void execOrRaise(clsDbAdo& db, const QString& sql, const QVariantList& params = {}) {
    if (!(params.isEmpty() ? db.ExecSQL(sql) : db.ExecSQLParams(sql, params))) Err::Raise(-1, db.ErrText());
}

// Stores the planned decision; the caller holds the transaction.
void storeDecision(clsDbAdo& db, const AuthPlan& p, const QString& caption, long flowId, long kind,
                   const QString& table, long recordId, const QDateTime& when) {
    const QString ofRecord = QStringLiteral(" Where DBID=") + num(kind) + QStringLiteral(" And FLowID=") + num(flowId) +
                             QStringLiteral("   And ObjID =") + num(recordId) + QStringLiteral(" ");
    // Removes the record's decisions in this flow only; those of other flows stay.
    if (p.restart) execOrRaise(db, QStringLiteral("Delete From OA_AuthStep") + ofRecord);
    // If the latest row is already a submission at step 0, the new one replaces it instead of
    // piling up. After a restart no rows are left and this finds nothing.
    if (p.step == 0 && p.action == QStringLiteral("提交")) {
        const RecordsetPtr rs = db.OpenRs(QStringLiteral("Select top 1 * From OA_AuthStep") + ofRecord +
                                          QStringLiteral(" Order By ID Desc"));
        if (rs && !rs->Eof() && Val(rs->Fields(QStringLiteral("StepNo"))) == 0 &&
            CStr(rs->Fields(QStringLiteral("AuthResult"))) == QStringLiteral("提交"))
            execOrRaise(db, QStringLiteral("Delete From OA_AuthStep") + ofRecord);
    }
    execOrRaise(db,
                QStringLiteral("Insert Into OA_AuthStep (DBID, FlowID, ObjID, StepName, StepNo, AuthTime, AuthMan, "
                               "AuthResult, AuthNote, NextAuthMan, AuthStatus) Values (?,?,?,?,?,?,?,?,?,?,?)"),
                {qlonglong(kind), qlonglong(flowId), qlonglong(recordId), p.stepName, qlonglong(p.step), when,
                 p.decider, p.action, p.opinion, p.next, p.kindWord});
    // Read after the insert so that the current decider is included; a restart row has no decider
    // and adds no name.
    const QString authed = GetAuthedManList(recordId, kind) + u',';

    // The approval columns the record's table has.
    QStringList assigns;
    // Columns the table lacks are skipped by set, and the record update is left out when none is
    // present.
    QVariantList values;
    auto set = [&](const char* f, const QVariant& v) {
        if (p.rec->FieldIndex(QString::fromLatin1(f)) < 0) return;
        assigns << QString::fromLatin1(f) + QStringLiteral("=?");
        values << v;
    };
    set("AuthStepName", p.stepName);
    set("AuthStepNo", qlonglong(p.step));
    set("AuthTime", when);
    set("AuthMan", UserName);
    set("AuthResult", p.action);
    set("AuthNote", p.opinion);
    set("AuthStatus", p.state);
    set("NextAuthMan", p.next);
    set("AuthEdManList", authed);
    set("FlowID", qlonglong(flowId));
    // The start date is written only with step 1, so the later steps keep it.
    if (p.step == 1) set("FlowSDate", Now());
    set("FlowEDate", p.state == kConcluded ? QVariant(Now()) : QVariant());
    if (!assigns.isEmpty()) {
        values << qlonglong(recordId);
        execOrRaise(db, QStringLiteral("Update ") + table + QStringLiteral(" Set ") + assigns.join(u',') +
                            QStringLiteral(" Where ID=?"),
                    values);
    }
    // Read again because the summary copies the record, and p.rec still holds the values from
    // before the update.
    const RecordsetPtr rec = db.OpenRs(recordSql(table, recordId));
    if (!rec) Err::Raise(-1, db.ErrText());
    if (!AddEditOAAuth(rec.get(), caption, kind, flowId, table, authed))
        Err::Raise(-1, QStringLiteral("OA_FlowAuthList"));
    // Runs inside the transaction, so a failure here also undoes the decision that concluded the
    // flow.
    if (p.state == kConcluded && !SaveAuthInfoOneAfter(kind, table, recordId))
        Err::Raise(-1, QStringLiteral("SaveAuthInfoOneAfter"));
}

} // namespace

// Returns true only after the commit. A refusal gives false and leaves nothing written.
bool SaveAuthInfoOne(const QString& caption, long flowId, long kind, const QString& table, long recordId,
                     const QString& action, const QString& opinion, const QString& extraApprovers) {
    if (flowId < 1) return false;
    return Trap(kFlowWho, "SaveAuthInfoOne", false, [&] {
        clsDbAdo& db = *flowDb();
        if (!IsPlainIdent(table)) Err::Raise(5, QStringLiteral("table name ") + table);
        // Read once and used for both plans, so they measure against the same last step. The time
        // below is likewise shared by the decision row and the record.
        const long finalStep = GetMaxFlowStepNo(flowId);
        const QDateTime when = Now();

        // Checks and their questions come before the transaction, so no lock is held while a box is open;
        // the transaction then finds the same latest decision or refuses.
        const AuthPlan seen =
            planDecision(db, flowId, finalStep, kind, table, recordId, action, opinion, extraApprovers);
        if (seen.outcome == AuthPlan::NoRight) {
            MsgBox(NoFlowRightText(), vbExclamation);
            return false;
        }
        if (seen.outcome == AuthPlan::Silent) return false;
        // These checks work on the record as read before the lock.
        if (seen.submitCheck && !CheckSubmitAuth(kind, seen.rec.get())) return false;
        if (seen.finalCheck && !CheckFinalAuthFields(kind, seen.rec.get())) return false;

        if (!db.BeginTrans()) Err::Raise(-1, db.ErrText());
        try {
            // Touching the row locks it until the end of the decision: a second decider waits here and
            // then sees this decision.
            execOrRaise(db, QStringLiteral("Update ") + table + QStringLiteral(" Set ID=ID Where ID=") + num(recordId));
            const AuthPlan p =
                planDecision(db, flowId, finalStep, kind, table, recordId, action, opinion, extraApprovers);
            // If the latest decision was 40 when the checks ran and a second user stored 41
            // meanwhile, the IDs differ and this decision is refused, as the user answered for an
            // older state.
            if (p.outcome != AuthPlan::Go || p.last.id != seen.last.id || p.last.found != seen.last.found) {
                // The rollback comes before the box, so the row is not kept locked while the
                // message waits for an answer.
                db.RollbackTrans();
                if (p.outcome != AuthPlan::Silent) MsgBox(NoFlowRightText(), vbExclamation);
                return false;
            }
            // Stores the plan made under the lock and not the one shown to the checks.
            storeDecision(db, p, caption, flowId, kind, table, recordId, when);
            if (!db.CommitTrans()) Err::Raise(-1, db.ErrText());
        } catch (...) {
            // Also reached when the commit itself fails. The error is passed on after the rollback
            // so that Trap gets it.
            db.RollbackTrans();
            throw;
        }
        return true;
    });
}
