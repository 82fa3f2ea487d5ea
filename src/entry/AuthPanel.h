#pragma once
// The approval panel of the record entry window apart from its controls: what it shows for the loaded
// record in each state, and the small rules its handlers share. The window applies the result to its
// controls; tests read it without a display.
#include <QList>
#include <QString>

#include "records/mdlDoc_Flow.h"

class Recordset;

// Flow status texts of a record (AuthStatus).
inline const QString kAuthNotSubmitted = QStringLiteral("未提交/未通过");
inline const QString kAuthWaiting = QStringLiteral("等待办理");
inline const QString kAuthConcluded = QStringLiteral("办理审结");

struct AuthPanelState {
    // ---- what the record and its flow say ----
    long RecordID = 0;
    long FlowID = 0;
    long LastStep = 0; // the flow's final step; 0 for a flow without steps
    long Step = 0;     // the step last passed; in the approve state the step to decide
    QString Status;    // AuthStatus as stored
    QString Approvers; // the approvers of the step now waiting (NextAuthMan, or step 1's list)
    QString Starter;   // the record's maker, or the user for a new record
    bool Concluded = false;
    QList<FlowChoice> Flows; // the flow chooser's entries: the flows the starter may start
    int FlowIndex = -1;      // the entry of FlowID; -1 when none

    // ---- what the panel shows ----
    QString StepCaption;     // lblStepNo
    QString ManListCaption;  // lblAuthManList
    QString NextCaption;     // lblAuthManListNext
    QString NextApprovers;   // txtNextAuthManList
    QString AuthingCaption;  // lblAuthing
    bool AuthingShown = true;   // lblAuthing: only while the record is in its flow
    bool NextShown = true;      // txtNextAuthManList and cmdSelAuth
    bool NextLabelShown = true; // lblAuthManListNext
    bool DecisionShown = true;  // result, opinion and this step's approvers
    bool AuthedShown = true;    // lblAuthed
    QString SubmitCaption;      // BatchSubmit
    bool SubmitShown = true;
    bool SubmitEnabled = true;
    bool OkEnabled = true;
    QString OkCaption; // empty: as it was
    bool FlowEnabled = false;
    bool PropEnabled = false;   // tbrProp
    bool PropPrintOnly = false; // the 6094 lines keep only their print button
    bool PrintShown = false;    // the window's Print button, once concluded
    bool LargeCaptions = false; // the concluded captions in large type
    bool LockStrict = false;    // the strict fields are locked
};

// LoadAuthInfo's decisions for the record rec (null or empty: a new record) of the kind. approve: the
// approve state (the window opened to decide); operType 8 copies a record, which counts as new.
AuthPanelState LoadAuthPanel(long kind, bool approve, long operType, long gridTypeC, Recordset* rec,
                             const QString& user);

// The user list with the name added unless it is already one of its items (whole names, letter case
// aside): "张三" goes beside "张三丰".
QString AppendUserName(const QString& list, const QString& name);

// The opinion that goes with a chosen result: the typed one, unless it is empty or a result's own word.
QString OpinionForResult(const QString& result, const QString& typed);

// A payment or receipt request may be submitted only when its contract's flow is concluded: false,
// after the warning, when the parent record's status is not "办理审结" or cannot be read.
bool CheckMainConcluded(const QString& table, const QString& tableGroup, long objId, Recordset* parent,
                        const QString& caption);
