#pragma once
// The approval flows: flow and step look-ups, the decision on one record, the checks before a
// submission and before the final approval, the effects of a concluded flow and batch approval from a
// list grid.
//
// User lists (UserListPerm, AuthManList, NextAuthMan, AuthEdManList) are names separated by ","; a
// user is in a list when one item, blanks trimmed, is the name (letter case aside). "[所有人]" admits
// every user only as an item of its own.
#include <QList>
#include <QString>

#include "services/mdlSystem.h"

class GridModel;
class clsDbAdo;
class Recordset;

// True when the user is an item of the list.
bool IsUserInList(const QString& list, const QString& user);

// Whether a kind needs approval (KindNeedsAuth, KindNeedAuthFlag) is asked below the records too: services/mdlSystem.h.

// May the record be submitted? False, after the warning, when its summary row stands above step 1.
bool CheckFlowState(long recordId, long kind);
// May the current user decide the step of these approvers in a record of the kind? A list that names
// nobody leaves the step to the holders of the kind's audit right. False after the no-right warning.
bool HasFlowRight(const QString& approvers, long kind);
// The right whose audit operation (5) decides for a kind's steps without approvers: the MsgID of the kind's
// layout (DBTblList), 0 when it has none.
long KindAuditMsgID(long kind);
// Does the logged-in user hold that right? A kind without one is the administrator's.
bool HoldsKindAuditRight(long kind);
// The text HasFlowRight shows the current user.
QString NoFlowRightText();
// Does the stored record of an approval kind wait on this user's decision? Such a record opens for
// approval from a list; every other one opens for editing. An empty approver list waits on the logged-in
// user only when he holds the kind's audit right.
bool AwaitsUserDecision(long kind, const QString& table, long recordId, const QString& user);
// The OA_FlowAuthList rows of documents waiting in their flow on the user's decision, as AwaitsUserDecision
// tells it from the summary row.
QList<long> FlowRowsAwaitingUser(const QString& user);
// The final step of the flow; 0 for a flow without steps.
long GetMaxFlowStepNo(long flowId);
// The name of the step; empty when there is none.
QString GetFlowStepName(long flowId, long stepNo, const QString& maker);
// The step's approvers with "[本级领导]" and "[上级领导]" resolved for the maker; stepName gets its name.
QString GetFlowStepApprovers(long flowId, long stepNo, const QString& maker, QString& stepName);
// The step of the record's latest decision in the flow with its step name and next approvers; without
// a decision, 0 with the name and approvers of step 1 (outputs untouched when there is no step 1).
long GetLastAuthStep(long recordId, long kind, long flowId, QString& stepName, QString& nextApprovers);
// The distinct deciders of all the record's decisions, oldest first, comma-separated.
QString GetAuthedManList(long recordId, long kind);
// A grid of a record's decisions in one flow, oldest first: a rejection is stored at step 0 (the record is back
// with its maker), and the grid shows it at the step it rejected, the one after the decision before it.
void ShowRejectedSteps(GridModel* grid);

// A flow of one record kind that a user may start.
struct FlowChoice {
    long ID = 0;
    QString Name;
};
// The flows of the kind the user may start, in their order (v_OA_FlowList.StepS): what the flow
// chooser lists.
QList<FlowChoice> UserFlowList(long kind, const QString& user);
// The first of them; 0 when there is none.
long GetUserFlowID(const QString& user, long kind);

// Creates or refreshes the record's OA_FlowAuthList row from the record (rec positioned on it).
bool AddEditOAAuth(Recordset* rec, const QString& caption, long kind, long flowId, const QString& table,
                   const QString& authedList);
// Creates or refreshes the record's HT_Auth row; a row rewritten keeps its ID.
void AddEditAuthList(long kind, const QString& caption, const QString& table, Recordset* rec);

// One decision on one record: action "" submits, "通过" passes, "未通过" rejects, other text is recorded
// as given. One transaction that locks the record; a pass or rejection by a user who is not an approver
// of the step, or of a concluded flow, is refused with NoFlowRightText(). True when stored.
bool SaveAuthInfoOne(const QString& caption, long flowId, long kind, const QString& table, long recordId,
                     const QString& action, const QString& opinion, const QString& extraApprovers);

// Why the unit lines of a unit document (kinds 5302 and 5303: MXList, the units of asset objId) cannot
// stand: a unit that is not a whole number, does not exist or belongs to another asset, a unit named twice,
// or more units than the asset's quantity; with needLines an empty list too. Empty when they can.
QString UnitLinesRefusal(clsDbAdo& db, long objId, const QString& list, bool needLines);

// The checks before a submission and before the final pass; each shows its own message.
bool CheckSubmitAuth(long kind, Recordset* rec);
bool CheckFinalAuthFields(long kind, Recordset* rec);
// What a concluded flow changes elsewhere; runs inside the decision's transaction. False when a
// statement failed (the decision is then undone).
bool SaveAuthInfoOneAfter(long kind, const QString& table, long recordId);

// True for the tick-all row GridInitAuthCols put above the records.
bool IsAuthAllRow(const GridModel* grid, int row);
// Prepares a loaded page of a list with the approval tick columns: the tick-all row, the submit
// column's visibility, every tick cleared.
void GridInitAuthCols(long authState, GridModel* grid, long gridType, const QString& table, const QString& group);
// Decides every ticked record row of the list, then reports how many were stored and refused.
void SaveAuthInfoAll(long authState, const QString& caption, GridModel* grid, long gridType, const QString& table);
