// Audit, execution and reference of the voucher shown, and the drop-down entries of the top bars.
#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>

#include <optional>

#include "app/AppGlobals.h"
#include "grid/GridSeams.h"
#include "grid/dlgInput.h"
#include "grid/mdlGridEx.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "platform/db/ServerLink.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/NotBuilt.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "records/mdlDoc_Flow.h"
#include "services/WriteRights.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"
#include "vouchers/OrderMarks.h"
#include "vouchers/dlgOrder.h"
#include "vouchers/mdlJxc_Next.h"

namespace {

// Shown by execOrRef both when the voucher in memory has ID 0 and when StoreOrderMark answers
// NotSaved.
const QString kNoStoredOrder =
    QStringLiteral("当前单据还未保存到数据库中，或者还未选择单据！请先保存当前单据或重新选择单据！");

} // namespace

// Edits not yet stored are stored before the mark locks them away; false when the save was refused.
static bool saveBeforeMark(dlgOrder& w) {
    // Nothing is saved, and the mark may go ahead, when there are no edits, no voucher, or the
    // voucher is already audited (CheckFlag 1). Otherwise the result of ProcSaveOrder decides
    // whether the caller continues.
    if (!w.mbChanged || !w.mcOrder || w.mcOrder->CheckFlag == 1) return true;
    return w.ProcSaveOrder(false);
}

// An lFlag of 1 audits and 0 takes the audit back. The first checks use the voucher in memory and
// refuse early; StoreOrderMark then gives the binding answer, so its outcomes repeat some of the
// same messages.
void dlgOrder::ProcAudit(long lFlag) {
    if (!mcOrder) return;
    // The permission checks return true when the user is refused, so a true result ends the
    // command here and in the other methods.
    if (CheckOperPerm(mlngMsgID, 5)) return;
    clsOrder& o = *mcOrder;
    if (lFlag == 1 && o.CheckFlag == 1) {
        MsgBox(QStringLiteral("已经审核不能再审核！"), vbExclamation);
        return;
    }
    // This must stay before saveBeforeMark: a voucher without an ID is refused, and the user has
    // to save it first instead of the audit saving it on the way.
    if (o.ID == 0) {
        MsgBox(QStringLiteral("还未选择单据！请选择单据！或先保存当前单据！"), vbExclamation);
        return;
    }
    auto otherAuditor = [](const QString& man) {
        MsgBox(QStringLiteral("系统设置了单据审核和反审核必须是同一个人！该单据被[") + man + QStringLiteral("]审核，请联系[") + man +
                   QStringLiteral("反审]"),
               vbInformation);
    };
    // With AuditSame set to 1, the audit can be taken back only under the user name held in
    // AuthMan. StoreOrderMark can refuse for the same reason, and then the message names the
    // auditor it reports in storedAuthMan.
    if (lFlag == 0 && AuditSame == 1 && UserName != o.AuthMan) {
        otherAuditor(o.AuthMan);
        return;
    }
    if (lFlag == 1 && !saveBeforeMark(*this)) return;
    // Worked out after the save, so it sees the voucher as it stands then. With mlngOrderType 1,
    // OrderType() 1 and YUSFK 500 an audit asks for the advance; with YUSFK 0, or when the audit
    // is taken back, it does not.
    const bool withAdvance = lFlag == 1 && mlngOrderType <= 9 && o.YUSFK > 0 &&
                             (o.OrderType() == 1 || o.OrderType() == 2);
    const OrderMarkResult r = StoreOrderMark(o, OrderMark::Audit, lFlag, UserName, withAdvance, dtpDate);
    switch (r.outcome) {
    case OrderMarkOutcome::Already: MsgBox(QStringLiteral("已经审核不能再审核！"), vbExclamation); break;
    case OrderMarkOutcome::NotSaved: MsgBox(QStringLiteral("还未选择单据！请选择单据！或先保存当前单据！"), vbExclamation); break;
    case OrderMarkOutcome::OtherAuditor: otherAuditor(r.storedAuthMan); break;
    case OrderMarkOutcome::Failed: MsgBox(QStringLiteral("无法完成此操作"), vbExclamation); break;
    case OrderMarkOutcome::Done:
        if (lFlag == 1) {
            lblFlag->setText(QStringLiteral("已审核"));
            // Kinds above 9 get a plain success message. Kinds up to 9 get a message only when an
            // advance was really made, going by advanceMade and not by the request; otherwise the
            // changed label is the only sign of success.
            if (mlngOrderType > 9) MsgBox(QStringLiteral("单据审核成功！"), vbInformation);
            else if (r.advanceMade)
                MsgBox(QStringLiteral("单据审核成功,自动产生了一张预收付款单，请注意查看！"), vbInformation);
            ShowOrderState(true);
        } else {
            ShowOrderState(false);
            lblFlag->setText(QStringLiteral("未审核"));
            MsgBox(QStringLiteral("单据反审核成功！"), vbInformation);
        }
        mbChanged = false;
        // The mark has changed the stored row, so the print is read again. SaveAuthInfo compares
        // mStoredPrint with the stored row, and a stale print would make the user's own mark look
        // like someone else's change.
        RereadStoredPrint();
        {
            // The guard lives in its own block so that it covers NotifyStored and nothing after
            // it.
            const RefreshAfterStore refreshing;
            NotifyStored();
        }
        break;
    }
    // From here on the code runs after refused outcomes too, so the window follows the voucher
    // whatever happened. The button offers the opposite action: a voucher with CheckFlag 1 shows
    // UnAuditText.
    if (QAction* b = Button(0, QStringLiteral("Audit"))) b->setText(o.CheckFlag != 0 ? UnAuditText : AuditText);
    if (o.CheckFlag == 1) lblFlag->show();
    // Replaces the caption set in the Done case, because the full caption may also need the
    // executed suffix.
    ShowAuditFlag();
    txtAuthMan->setText(o.AuthMan);
    txtAuthDate->setText(o.AuthDate);
}

// Execution and reference differ only in their field and texts.
static void execOrRef(dlgOrder& w, OrderMark mark, long lFlag) {
    // Shared body of ProcExec and ProcRef, where lFlag 1 sets the mark and 0 takes it back. It
    // does not change FlagE or FlagF itself; the callers build their captions from the voucher
    // afterwards.
    if (!w.mcOrder) return;
    if (CheckOperPerm(w.mlngMsgID, 6)) return;
    clsOrder& o = *w.mcOrder;
    const bool exec = mark == OrderMark::Exec;
    const QString already = exec ? QStringLiteral("已经执行不能再执行！") : QStringLiteral("已经引用不能再引用！");
    // Only setting a mark is checked against the flag in memory. Taking one back goes on to
    // StoreOrderMark even when the flag is not 1.
    if (lFlag == 1 && (exec ? o.FlagE : o.FlagF) == 1) {
        MsgBox(already, vbExclamation);
        return;
    }
    if (o.ID == 0) {
        MsgBox(kNoStoredOrder, vbExclamation);
        return;
    }
    // As in ProcAudit, edits are saved only before setting a mark, and only once the voucher is
    // known to have an ID.
    if (lFlag == 1 && !saveBeforeMark(w)) return;
    switch (StoreOrderMark(o, mark, lFlag, UserName, false, w.dtpDate).outcome) {
    case OrderMarkOutcome::Already: MsgBox(already, vbExclamation); break;
    case OrderMarkOutcome::NotSaved: MsgBox(kNoStoredOrder, vbExclamation); break;
    case OrderMarkOutcome::Done:
        if (lFlag == 1) {
            MsgBox(exec ? QStringLiteral("单据执行成功！") : QStringLiteral("单据引用成功！"), vbInformation);
            // Shows the voucher as locked, as after an audit. Clearing mbChanged is right here
            // because saveBeforeMark has already dealt with the edits.
            w.ShowOrderState(true);
            w.mbChanged = false;
        } else {
            // Taking the mark back leaves the lock as it is.
            MsgBox(exec ? QStringLiteral("单据反执行成功！") : QStringLiteral("单据反引用成功！"), vbInformation);
        }
        w.RereadStoredPrint();
        {
            const RefreshAfterStore refreshing;
            w.NotifyStored();
        }
        break;
    // Takes Failed and also OtherAuditor, which has no message of its own for these two marks.
    default: MsgBox(QStringLiteral("无法完成此操作"), vbExclamation); break;
    }
}

void dlgOrder::ProcExec(long lFlag) {
    execOrRef(*this, OrderMark::Exec, lFlag);
    // Runs after a refusal as well; ShowAuditFlag checks for a missing voucher itself.
    ShowAuditFlag();
}

void dlgOrder::ProcRef(long lFlag) {
    execOrRef(*this, OrderMark::Ref, lFlag);
    if (mcOrder) lblFlagF->setText(mcOrder->FlagF == 1 ? QStringLiteral("已被引用") : QStringLiteral("未引用"));
}

// Builds the caption from two independent flags: CheckFlag 1 with FlagE 1 gives "已审核[已执行]", and
// CheckFlag 0 with FlagE 0 gives "未审核".
void dlgOrder::ShowAuditFlag() {
    if (!mcOrder) return;
    QString caption = mcOrder->CheckFlag == 1 ? QStringLiteral("已审核") : QStringLiteral("未审核");
    if (mcOrder->FlagE > 0) caption += QStringLiteral("[已执行]");
    lblFlag->setText(caption);
}

void dlgOrder::tbrTop_ButtonMenuClick(int, const QString& key) {
    // Turns away a menu entry while another command is running. It must return before the depth is
    // raised, since commandEnded is not reached on this path.
    if (CommandRunning()) return;
    ++mlngCmdDepth;
    try {
        const QString k = key.toLower();
        // Keys are compared in lower case, so new entries need lower-case literals.
        // NextOrderTarget is asked about keys the first four tests did not match, and 0 lets the
        // chain go on. A branch must not return from inside the try, or commandEnded would be
        // skipped.
        if (k == QLatin1String("exec")) ProcExec(1);
        else if (k == QLatin1String("unexec")) ProcExec(0);
        else if (k == QLatin1String("execf")) ProcRef(1);
        else if (k == QLatin1String("unexecf")) ProcRef(0);
        else if (const long target = NextOrderTarget(k); target != 0) {
            // The follow-up is a new voucher of its own kind, saved at once.
            // A count's differences are taken from the count as stored.
            if (mcOrder && mlngOrderType == 54 && (mcOrder->ID == 0 || mbChanged))
                MsgBox(QStringLiteral("请先保存库存盘点单！"), vbExclamation);
            else if (mcOrder && !CheckWritePerm(GetMsgIDByOrderType(target), 2))
                BuildNextOrder(*mcOrder, target, grdPage->grid(), dtpDate->date().toString(QStringLiteral("yyyy-MM-dd")));
        } else if (k == QLatin1String("auth")) ProcAuth(2);
        else if (k == QLatin1String("printset")) ProcPrintPreview(1, 0, 0, 0);
        else if (k == QLatin1String("printdirect")) ProcPrintPreview(0, 1, mlngPrintMergeCode, 0);
        else if (k == QLatin1String("styleimp")) {
            // An imported style changes every user's layout of the window: the administrator's commands.
            if (!CheckAdminPerm()) GridDispImpExp(1, grdPage->grid(), mlngGridTypeC, mlngID, 0);
        } else if (k == QLatin1String("styleexp")) {
            // A style written to a file is an export: it asks the print right as every export does.
            if (!CheckOutputPerm(mlngMsgID)) GridDispImpExp(-1, grdPage->grid(), mlngGridTypeC, mlngID, 0);
        }
        else if (k == QLatin1String("finishwork")) ProcFinish(1);
        else if (k == QLatin1String("unfinishwork")) ProcFinish(0);
    } catch (const VbError& e) {
        // The error is logged and cleared here, so a failed command does not pass its VbError on
        // to the caller.
        Err::Set(e.Number, e.Description);
        WriteErrLog(QStringLiteral("dlgOrder"), QStringLiteral("tbrTop_ButtonMenuClick"), QString(), e.Description);
        Err::Clear();
    }
    // Reached both after a normal run and after a caught VbError, to close what the raised depth
    // opened.
    commandEnded();
}

// Sets the finished flag with lFlag 1 and clears it with 0. Only setting it requires an audited
// voucher.
void dlgOrder::ProcFinish(long lFlag) {
    if (!mcOrder) return;
    TrapVoid(QStringLiteral("dlgOrder"), "ProcFinish", [&] {
        if (lFlag == 1 && mcOrder->CheckFlag == 0) {
            MsgBox(QStringLiteral("还未审核不能做完工处理！"), vbExclamation);
            return;
        }
        // A table name cannot be a bound parameter, so it is joined into the text, while the flag
        // and the ID are bound. A failed update raises an error, which skips the steps below.
        if (!gDbData->ExecSQLParams(QStringLiteral("Update ") + mstrTable + QStringLiteral(" Set FlagFinish=? Where ID=?"),
                                    {qlonglong(lFlag), qlonglong(mcOrder->ID)}))
            Err::Raise(-1, gDbData->ErrText());
        // The record follows the stored row only once it was written.
        if (!mcOrder->mcSCD) mcOrder->mcSCD = std::make_shared<QObject>();
        // FlagFinish is kept as a dynamic property on a plain QObject, which is created on first
        // use.
        mcOrder->mcSCD->setProperty("FlagFinish", qlonglong(lFlag));
        RereadStoredPrint();
        // The menu state is worked out from the voucher passed in, so this has to follow the
        // property change above.
        SetOperMenuState(tbrTop[0], mlngOrderType, *mcOrder);
        UpdateToolbarState();
    });
}

// ---- review opinions and the approval flow ----

namespace {

// The opinion typed into the input box (kind 16); nothing when it was cancelled.
std::optional<QString> askOpinion() {
    // The box is a shared default instance, so its result and text are read before Unload.
    // Confirming an empty text returns an empty string, which callers treat as an opinion; only a
    // cancelled box returns no value.
    dlgInput* box = dlgInput::Default();
    box->Init(16, QString());
    GridSeams::RunModal(box);
    std::optional<QString> text;
    if (box->mRet == 1) text = box->cmbEdit->currentText();
    dlgInput::Unload();
    return text;
}

} // namespace

// Mode 2 adds a new opinion to the voucher; other modes change the opinion in the selected grid
// row. Opinions are tied to the voucher by its Code, stored in BillCode.
void dlgOrder::ProcAuth(long lMode) {
    if (!mcOrder) return;
    TrapVoid(QStringLiteral("dlgOrder"), "ProcAuth", [&] {
        if (CheckOperPerm(mlngMsgID, 5)) return;
        if (!IsExistOrder(*mcOrder)) {
            MsgBox(QStringLiteral("还未选择单据，不能评审！"), vbExclamation);
            return;
        }
        GridModel* g = grdDetail->grid();
        // A column missing from the grid gives a negative index, so writes to the grid test for it
        // first.
        const int colID = g->ColIndex(QStringLiteral("ID")), colMan = g->ColIndex(QStringLiteral("AuthMan"));
        const int colDate = g->ColIndex(QStringLiteral("AuthDate")), colCont = g->ColIndex(QStringLiteral("AuthCont"));
        if (lMode == 2) {
            const std::optional<QString> text = askOpinion();
            if (!text) return;
            // Taken once, so the stored time and the time shown in the grid are the same moment.
            const QDateTime now = Now();
            const long id = InsertWithNewID(*gDbData, QStringLiteral("JXC_OrderAuth"),
                                            {QStringLiteral("BillCode"), QStringLiteral("AuthMan"), QStringLiteral("AuthDate"),
                                             QStringLiteral("AuthCont")},
                                            {mcOrder->Code, UserName, now, *text});
            // A row appears only for an opinion that was stored.
            if (id == 0) {
                MsgBox(QStringLiteral("无法完成此操作"), vbExclamation);
            } else {
                // The new row goes at the end: with 5 rows the count becomes 6 and the row written
                // has index 5.
                g->SetRows(g->Rows() + 1);
                const int row = g->Rows() - 1;
                if (colID >= 0) g->SetTextMatrix(row, colID, QString::number(id));
                if (colMan >= 0) g->SetTextMatrix(row, colMan, UserName);
                if (colDate >= 0) g->SetTextMatrix(row, colDate, now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                if (colCont >= 0) g->SetTextMatrix(row, colCont, *text);
            }
        } else {
            const int row = g->Row();
            // Ends quietly when a heading row or no valid row is selected, or when there is no
            // AuthMan column to tell whose opinion it is.
            if (row < g->FixedRows() || row >= g->Rows() || colMan < 0) return;
            // Checked before the input box opens, so nobody types a text that would then be
            // refused.
            if (g->TextMatrix(row, colMan) != UserName) {
                MsgBox(QStringLiteral("系统评审只能修改自己的评审意见，不能修改其他人评审意见！"), vbExclamation);
                return;
            }
            const long id = colID >= 0 ? long(Val(g->TextMatrix(row, colID))) : 0;
            const std::optional<QString> text = askOpinion();
            if (!text) return;
            // The author is bound too: the row changes only for its author.
            RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select ID From JXC_OrderAuth Where ID=? And AuthMan=?"),
                                                    {qlonglong(id), UserName});
            // No match means the row is gone or belongs to another author; the command ends
            // without a message and the grid stays as it was.
            if (!rs || rs->Eof()) return;
            rs->Close();
            const QDateTime now = Now();
            if (!gDbData->ExecSQLParams(QStringLiteral("Update JXC_OrderAuth Set AuthCont=?, AuthDate=? Where ID=?"),
                                        {*text, now, qlonglong(id)})) {
                MsgBox(QStringLiteral("无法完成此操作"), vbExclamation);
            } else {
                g->SetTextMatrix(row, colMan, UserName);
                if (colDate >= 0) g->SetTextMatrix(row, colDate, now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                if (colCont >= 0) g->SetTextMatrix(row, colCont, *text);
            }
        }
        // These two fields show the voucher's own audit, not the author and date of the opinion
        // just entered.
        txtAuthMan->setText(mcOrder->AuthMan);
        txtAuthDate->setText(mcOrder->AuthDate);
    }, QStringLiteral("cOrder"));
}

// Stores a step of the approval flow together with the voucher. In mode 0 the user picks the flow
// the voucher enters; in other modes the user types a decision and FlowID keeps its value.
void dlgOrder::SaveAuthInfo() {
    if (!mcOrder) return;
    TrapVoid(QStringLiteral("dlgOrder"), "SaveAuthInfo", [&] {
        QString decision;
        if (mlngAuthMode == 0) {
            if (mlngNeedAuth == 1 && !CheckFlowState(mcOrder->ID, mlngGridType)) return;
            dlgInput* box = dlgInput::Default();
            box->SetGridType(mlngGridType);
            box->Init(21, QString());
            GridSeams::RunModal(box);
            const bool ok = box->mRet == 1;
            // Index and flow are read before the box is unloaded. An entry whose data is "7" gives
            // flow 7; with nothing selected the index is -1 and flow is 0.
            const int index = box->cmbEdit->currentIndex();
            const long flow = index >= 0 ? long(Val(box->cmbEdit->itemData(index).toString())) : 0;
            dlgInput::Unload();
            // Cancelling is tested before the missing selection, so a cancelled box does not bring
            // up the message about choosing a flow.
            if (!ok) return;
            if (index < 0) {
                MsgBox(QStringLiteral("还未选定审核流程!"), vbExclamation);
                return;
            }
            mcOrder->FlowID = flow;
        } else {
            const std::optional<QString> text = askOpinion();
            if (!text) return;
            decision = *text;
        }
        // The voucher, its lines and the flow step are stored together or not at all; a decision is a save
        // of the voucher too, never over what another user stored since it was shown.
        QString changed;
        {
            clsDbAdo& db = *gDbData;
            // Returns before Commit leave the transaction uncommitted. The block also ends it
            // before the question further down, so it does not stay open while the user thinks.
            DbTransaction tx(&db);
            if (!tx.Open()) return;
            QString why;
            // A voucher with ID 0 has no stored row to hold. On refusal the rollback comes before
            // the message, so the transaction is not kept waiting for the user.
            if (mcOrder->ID != 0 && HoldStoredOrder(*mcOrder, &why) != StoredOrder::Stored) {
                tx.Rollback();
                MsgBox(why, vbExclamation);
                return;
            }
            // Compared after the row is held and before anything is written. A non-empty result
            // describes the other change, and the writes are skipped.
            changed = ChangedSinceRead(db, StoredRef(), mStoredPrint, QStringLiteral("该单据"));
            if (changed.isEmpty()) {
                if (!EditOrder(*mcOrder) || !SaveProp(*mcOrder, grdPage->grid())) return;
                // The flow's record is the voucher; mlngID stays the voucher kind's, under which the closing
                // window stores its settings and position.
                if (!SaveAuthInfoOne(mstrCaption, mcOrder->FlowID, mlngGridType, mstrTable, mcOrder->ID, decision, QString(),
                                     QString()))
                    return;
                // The row is stamped inside the same transaction, so the stamp and the changes it
                // belongs to are committed together.
                if (!StampStoredRow(db, mstrTable, mcOrder->ID) || !tx.Commit()) return;
            }
        }
        if (!changed.isEmpty()) {
            // Answering yes loads the stored voucher in place of the one shown; no leaves the
            // window with its edits and mbChanged as they were. Nothing was stored in either case,
            // and the window stays open.
            if (MsgBox(ChangedSinceReadQuestion(changed), vbYesNo | vbExclamation) == vbYes) ShowStoredOrder(mcOrder->Code);
            return;
        }
        mbChanged = false;
        // The window may have been opened without an order list, in which case there is no row to
        // refresh.
        if (OrderListWindow* list = FindOrderListWindow(mfrmParent)) {
            const RefreshAfterStore refreshing;
            list->LoadOrderToGridByRow(mcOrder, mlngMsgID);
        }
        // Reached only after a successful commit; refused and failed saves return earlier and keep
        // the window open.
        close();
    }, QStringLiteral("cOrder"));
}
