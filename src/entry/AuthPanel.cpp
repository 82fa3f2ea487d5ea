/*
 * Works out what the approval panel shows for a record, and holds the small rules for approver
 * lists, opinion texts and submission. LoadAuthPanel fills one AuthPanelState in a fixed order:
 * the record's fields, its flow, the step reached, then either the concluded form, which returns
 * early, or the form for a step still open. Later assignments override earlier ones, so the order
 * of the blocks matters.
 */
#include "entry/AuthPanel.h"

#include "platform/db/Recordset.h"
#include "services/mdlSystem.h"
#include "platform/ui/MsgBox.h"
#include "util/Err.h"
#include "util/vb.h"

AuthPanelState LoadAuthPanel(long kind, bool approve, long operType, long gridTypeC, Recordset* rec,
                             const QString& user) {
    AuthPanelState s;
    if (!approve) s.SubmitCaption = QStringLiteral("提交");
    // A copy (operType 8) skips this branch even though rec holds the source row: RecordID, FlowID
    // and Status keep their defaults, so the copy does not take over the source's flow.
    if (rec && rec->RecordCount() > 0 && !rec->Eof() && operType != 8) {
        s.RecordID = long(Val(rec->Fields(QStringLiteral("ID"))));
        s.FlowID = long(Val(rec->Fields(QStringLiteral("FlowID"))));
        s.Status = CStr(rec->Fields(QStringLiteral("AuthStatus")));
        s.Approvers = CStr(rec->Fields(QStringLiteral("NextAuthMan")));
        s.Starter = CStr(rec->Fields(QStringLiteral("BillMan")));
    } else {
        s.Starter = user;
    }
    // Needs Starter, so it follows the branch above. A flow stored with the record is kept; one is
    // looked up only when none is stored.
    if (s.FlowID == 0) s.FlowID = GetUserFlowID(s.Starter, kind);
    s.LastStep = GetMaxFlowStepNo(s.FlowID);
    if (!approve) s.DecisionShown = s.AuthedShown = false;
    else s.OkEnabled = false;

    QString stepName;
    s.Step = GetLastAuthStep(s.RecordID, kind, s.FlowID, stepName, s.Approvers);
    s.Flows = UserFlowList(kind, s.Starter);
    for (int i = 0; i < s.Flows.size(); ++i)
        if (s.Flows[i].ID == s.FlowID) s.FlowIndex = i;

    // Tested before the approve state raises Step. With LastStep 3 and Step 2 the panel stays open
    // and the approver decides step 3; raised first, 3 >= 3 would close it before that final
    // decision. A flow without steps concludes at once, as 0 >= 0.
    s.Concluded = s.Status == kAuthConcluded || s.Step >= s.LastStep;
    if (s.Concluded) {
        s.StepCaption = QStringLiteral("审批状态提示：");
        // Concluded without a decision (an asset imported as it stands, a flow of no steps) nobody approved it.
        s.AuthingCaption = s.Step == 0 ? QStringLiteral("未经审批流程,请点击取消或者关闭按钮退出审核界面")
                                       : QStringLiteral("已经审核通过,请点击取消或者关闭按钮退出审核界面");
        s.LargeCaptions = true;
        s.LockStrict = true;
        s.PrintShown = true;
        s.SubmitShown = false;
        s.DecisionShown = false;
        s.NextShown = s.NextLabelShown = false;
        s.PropEnabled = s.PropPrintOnly = gridTypeC == 6094;
        return s;
    }
    // From here Step means the step to decide in the approve state, but still the step last passed
    // otherwise. With a stored step of 1, approving decides 2 and looks up the approvers of 3,
    // while the other state looks up those of 2.
    if (approve) ++s.Step;
    s.StepCaption = GetFlowStepName(s.FlowID, s.Step, s.Starter);
    s.ManListCaption = QStringLiteral("本阶段审核人:") + s.Approvers;
    // Reached only when approving: without the raise above, a step equal to LastStep has already
    // returned as concluded.
    if (s.Step == s.LastStep) {
        s.NextShown = false;
        s.NextCaption = QStringLiteral("终审");
        if (approve) s.SubmitCaption = QStringLiteral("审核");
    } else {
        QString nextName;
        s.NextApprovers = GetFlowStepApprovers(s.FlowID, s.Step + 1, s.Starter, nextName);
    }
    if (!approve) s.SubmitEnabled = s.Status.isEmpty() || s.Status == kAuthNotSubmitted;
    // "当前正在审核…" is said of a record in its flow, not of one still to be submitted or sent back.
    s.AuthingShown = approve || s.Status == kAuthWaiting;
    if (s.Step > 1) s.OkEnabled = false;
    // Step 0 is the state before submission; when approving, a step of 0 has already become 1.
    // This block must stay last, since it replaces the StepCaption and NextShown set above.
    if (s.Step == 0) {
        s.NextShown = s.NextLabelShown = false;
        s.StepCaption = QStringLiteral("完善数据");
        s.PropEnabled = true;
        s.OkCaption = QStringLiteral("保存");
        s.FlowEnabled = true;
    }
    return s;
}

QString AppendUserName(const QString& list, const QString& name) {
    if (name.trimmed().isEmpty()) return list;
    // Trimming serves the comparison only: "Li, Wang" with "wang" comes back unchanged, spaces
    // included, and "Li" with "Wang" gives "Li,Wang".
    for (const QString& item : list.split(u','))
        if (item.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0) return list;
    return list.isEmpty() ? name : list + u',' + name;
}

QString OpinionForResult(const QString& result, const QString& typed) {
    // A typed opinion stays; an empty one, or the other decision's word, takes the decision's word.
    const QString t = typed.trimmed();
    // Only the bare word is replaced: "同意" with the result "未通过" becomes "不同意", while a longer
    // text that merely begins with "同意" stays as typed.
    const bool word = t.isEmpty() || t == QStringLiteral("同意") || t == QStringLiteral("不同意");
    if (!word) return typed;
    if (result == QStringLiteral("通过")) return QStringLiteral("同意");
    if (result == QStringLiteral("未通过")) return QStringLiteral("不同意");
    return typed;
}

bool CheckMainConcluded(const QString& table, const QString& tableGroup, long objId, Recordset* parent,
                        const QString& caption) {
    if (table != QLatin1String("HT_FKB") && table != QLatin1String("HT_SKB")) return true;
    if (tableGroup.isEmpty() || objId <= 0 || !parent) return true;
    // A contract that goes through no flow is as concluded as it will ever be.
    if (tableGroup.compare(QLatin1String("HTB"), Qt::CaseInsensitive) == 0 && !KindNeedsAuth(4101)) return true;
    QString status;
    try {
        if (!parent->Eof() && parent->FieldIndex(QStringLiteral("AuthStatus")) >= 0)
            status = CStr(parent->Fields(QStringLiteral("AuthStatus")));
    } catch (...) {
        // The status stays empty after an error, so an unreadable parent is refused below just
        // like one that is not concluded.
        Err::Clear();
    }
    if (status == kAuthConcluded) return true;
    MsgBox(QStringLiteral("主表内容还未办理审结，【") + caption + QStringLiteral("】不能提交申请"), vbExclamation);
    return false;
}
