// The record entry window's audit and execute commands, its printing and the design button's menu.
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "app/AppGlobals.h"
#include "app/ParmSet.h"
#include "app/StartupWindows.h"
#include "entry/AuthPanel.h"
#include "entry/RecordMarks.h"
#include "entry/dlgInputEx.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "records/ParentUpdater.h"
#include "records/mdlDraw.h"
#include "services/SysLog.h"
#include "services/WriteRights.h"
#include "services/mdlSystem.h"
#include "shell/ReportWindow.h"
#include "platform/ui/NotBuilt.h"
#include "grid/dlgInput.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

// One row of the toolbar menus: button is matched without regard to case, key becomes the item's
// object name and the argument of tbrTop_ButtonMenuClick, and caption is UTF-8 text.
struct TopMenuEntry {
    const char* button;
    const char* key;
    const char* caption;
};
// Rows of one button appear in its menu in the order given here. Keys may be in mixed case because
// the click handler lowers them first. A new row also needs a branch there or a row in
// kFieldLists; otherwise its key matches nothing and the click has no effect.
const TopMenuEntry kTopMenus[] = {
    {"Print", "PrintDirect", "直接打印"},        {"Print", "PrintSet", "报表设置"},
    {"Design", "styleexp", "导出设计样式"},       {"Design", "styleimp", "导入设计样式"},
    {"Design", "SetField", "设置校验字段"},       {"Design", "setcryptfield", "设置保密字段"},
    {"Design", "setfieldstrict", "设置严管字段"}, {"Design", "setfieldpermgrade", "设置分级录入权限"},
};

// These are UTF-8 bytes, so they must be turned into a QString with fromUtf8; fromLatin1 would
// garble the text.
const char* const kNoRightText = "没有对该操作的权限，请联系管理员为您开通权限！";

// The field lists the design menu edits: the input box's purpose and the parameter key's prefix.
struct FieldListKind {
    // Must be written in lower case, because it is compared with the lowered menu key.
    const char* key;
    // Besides going to the input box, this number selects the member list that is edited and the
    // suffix of the parameter key.
    long purpose;
    const char* prefix;
};
const FieldListKind kFieldLists[] = {
    {"setfield", 15, "fieldlist"}, {"setcryptfield", 19, "fieldcrypt"}, {"setfieldstrict", 20, "fieldstrict"}};

// Returns true when the user is refused, after showing the message, so the caller just has to
// stop. Being denied either of the two rights is enough for a refusal.
bool fieldListDenied() {
    if (!IsOperDenied(1073, 1) && !IsOperDenied(1249, 1)) return false;
    MsgBox(QStringLiteral("用户") + UserName + QString::fromUtf8(kNoRightText) + QStringLiteral("\r\r") +
               RightsRoadText(),
           vbExclamation);
    return true;
}

} // namespace

// The runner is a static handed out by reference, so a caller can assign another one and run the
// dialogs without exec. The design menu ignores its return value and reads the box's mRet instead.
std::function<int(QDialog*)>& EntryRunModal() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

// Replaceable in the same way as EntryRunModal. ProcPrintPreview tests for an empty function
// before calling, so clearing it leads to the not-built notice rather than an exception.
std::function<void(dlgInputEx&, const EntryPrintJob&)>& EntryPreview() {
    // The preview window registered at start-up, modal over the main window.
    static std::function<void(dlgInputEx&, const EntryPrintJob&)> preview = [](dlgInputEx& w, const EntryPrintJob& job) {
        PreviewRequest r;
        r.MsgID = w.GetMsgID();
        r.Mode = job.Type;
        r.Direct = job.Direct;
        r.Template = job.Template;
        // A plain pointer: gDbData keeps ownership of the connection.
        r.Db = gDbData.get();
        r.Main = job.Main;
        r.Detail = job.Detail;
        for (auto it = job.Vars.cbegin(); it != job.Vars.cend(); ++it) r.Parms.insert(it.key(), it.value());
        if (!OpenPreviewWindow(MainWindow(), r)) ShowNotBuilt(QStringLiteral("打印预览"));
    };
    return preview;
}

// Hangs a menu on the Print and Design actions. The toolbar and both actions must exist before
// this runs, since the actions are used as soon as they are looked up.
void dlgInputEx::buildTopMenus() {
    for (const char* button : {"Print", "Design"}) {
        QAction* a = Button(QString::fromLatin1(button));
        auto* menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("mnu") + QString::fromLatin1(button));
        for (const auto& [key, caption] : TopMenuItems(QString::fromLatin1(button))) {
            QAction* item = menu->addAction(caption);
            item->setObjectName(key);
            // The lambda holds its own copy of key, because the list it comes from is a temporary
            // that is gone after the loop. Passing this as the context drops the connection when
            // the window is destroyed.
            connect(item, &QAction::triggered, this, [this, key] { tbrTop_ButtonMenuClick(key); });
        }
        a->setMenu(menu);
        // With MenuButtonPopup just the arrow opens the menu, and a click on the button itself
        // still triggers its action. If the toolbar shows the action through some other widget,
        // the cast gives null and the mode is left alone.
        if (auto* tb = qobject_cast<QToolButton*>(tbrTop->widgetForAction(a))) tb->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

// Gives key and caption pairs in table order; "print" yields PrintDirect, then PrintSet. An
// unknown button yields an empty list.
QList<QPair<QString, QString>> dlgInputEx::TopMenuItems(const QString& button) const {
    QList<QPair<QString, QString>> items;
    for (const TopMenuEntry& e : kTopMenus)
        if (button.compare(QLatin1String(e.button), Qt::CaseInsensitive) == 0)
            items.append({QString::fromLatin1(e.key), QString::fromUtf8(e.caption)});
    return items;
}

// Routes a menu key to its command. The work runs inside ResumeNext, so a return in the lambda
// ends the command, and nothing follows it in the handler.
void dlgInputEx::tbrTop_ButtonMenuClick(const QString& entry) {
    const QString key = entry.toLower();
    ResumeNext([&] {
        if (key == QLatin1String("printset")) {
            // The first argument is the job's type and the second its direct flag: the report
            // settings command passes 1 and 0, direct printing 0 and 1.
            ProcPrintPreview(1, 0);
        } else if (key == QLatin1String("printdirect")) {
            ProcPrintPreview(0, 1);
        } else if (key == QLatin1String("styleimp")) {
            // An imported style replaces every user's layout of this record kind: the administrator's command.
            if (!CheckAdminPerm()) GridDispImpExp(1, mGrid, mlngGridType, 0, mlngGridType);
        } else if (key == QLatin1String("styleexp")) {
            // A style written to a file is an export: it asks the print right as every export does.
            if (!CheckOutputPerm(mlngMsgID)) GridDispImpExp(-1, mGrid, mlngGridType, 0, mlngGridType);
        } else if (key == QLatin1String("setfieldpermgrade")) {
            fieldListDenied();
        } else {
            for (const FieldListKind& k : kFieldLists) {
                if (key != QLatin1String(k.key)) continue;
                // Asked after the key has matched, so an unknown key brings up no refusal message.
                if (fieldListDenied()) return;
                // A reference, so the assignment after the dialog changes the window's own list
                // and not a copy.
                QString& list = k.purpose == 15 ? mstrFieldList : k.purpose == 19 ? mstrFieldCrypt : mstrFieldStrict;
                // Purpose 15 is stored per table, the other two per grid type. With table ht_fkb
                // the first key is "fieldlistht_fkb"; with grid type 4006 the second is
                // "fieldcrypt4006".
                const QString parmKey = QString::fromLatin1(k.prefix) +
                                        (k.purpose == 15 ? mstrTableName : QString::number(mlngGridType));
                // The box is a shared instance, not one made for this call. It must be unloaded on
                // the cancel path as well as after its items have been read, and not before.
                dlgInput* box = dlgInput::Default();
                box->SetGridType(mlngGridType);
                box->Init(k.purpose, list, QString());
                EntryRunModal()(box);
                // Anything but 1 counts as cancelled and leaves both the member list and the
                // stored parameter as they were.
                if (box->mRet != 1) {
                    dlgInput::Unload();
                    return;
                }
                QString chosen;
                for (int i = 0; i < box->lstBox->count(); ++i) {
                    const QListWidgetItem* item = box->lstBox->item(i);
                    // An item's text starts with the field name and a bar. Checked items "Code|x"
                    // and "Name|y" give "Code|Name|": the bar is kept as a terminator after each
                    // name. Items without a bar are skipped, and with nothing checked the stored
                    // list becomes empty.
                    const qsizetype bar = item->text().indexOf(u'|');
                    if (item->checkState() == Qt::Checked && bar >= 0) chosen += item->text().left(bar + 1);
                }
                list = chosen;
                SetParmValue(parmKey, chosen);
                dlgInput::Unload();
            }
        }
    });
}

// Audits the record when lngFlag is 1 and takes the audit back otherwise. The right is checked
// first, then the approval state, then SetRecordMark changes the stored mark. The window, the log
// and the caller's row follow only when that succeeded.
void dlgInputEx::ProcAudit(long lngFlag) {
    TrapVoid(WhoOf(this), "ProcAudit", [&] {
        // True means refused here, as with the other permission checks in this window.
        if (CheckOperPerm(mlngMsgID, 5)) return;
        QAction* button = Button(QStringLiteral("Audit"));
        // The caption as clicked goes into the log text after the window's caption, which lets a
        // log reader tell an audit from its reversal.
        const QString clicked = button->text();
        clsDbAdo* db = dataDb();
        if (!db) Err::Raise(91, QStringLiteral("no database"));
        // A record in its flow is the flow's to decide, as it stands now: an audit beside a waiting one would
        // mark it and move nothing, and one taken back from a concluded one would undo what the flow did.
        if (mlngNeedAuth == 1 && mlngID > 0 && IsPlainIdent(mstrTableName)) {
            // The row is read afresh because the state may have changed since the window was
            // opened. The table name is joined into the SQL, hence the plain identifier test
            // above; the ID travels as a parameter. A record without an ID skips this check and
            // goes straight to SetRecordMark.
            const RecordsetPtr rs = db->OpenRsParams(
                QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID=?"), {qlonglong(mlngID)});
            // A missing row gives an empty state, which matches neither refusal below.
            const QString state = rs && !rs->Eof() ? CStr(rs->Fields(QStringLiteral("AuthStatus"))) : QString();
            if (state == QStringLiteral("等待办理")) {
                MsgBox(QStringLiteral("单据正在审批流程中，只能由本阶段审核人在审批流程中审批！"), vbExclamation);
                return;
            }
            // A concluded record may still be audited; only taking the audit back is refused.
            if (state == kAuthConcluded && lngFlag != 1) {
                MsgBox(QStringLiteral("单据已办理审结，不能反审核！"), vbExclamation);
                return;
            }
        }
        // Each outcome except Done returns, so everything after the switch can rely on the mark
        // having been changed.
        switch (SetRecordMark(*db, RecordMark::Audit, mstrTableName, mlngID, lngFlag, UserName)) {
        case MarkOutcome::Unsupported: MsgBox(QStringLiteral("不支持审核操作！"), vbExclamation); return;
        case MarkOutcome::NotSaved: MsgBox(QStringLiteral("还未保存不能审核！"), vbExclamation); return;
        case MarkOutcome::Already:
            // Another window audited it: this one now shows it so.
            mlngCheckFlag = 1;
            lblFlag->setText(QStringLiteral("已审核"));
            button->setText(UnAuditText);
            MsgBox(QStringLiteral("已经审核不能再审核！"), vbExclamation);
            return;
        case MarkOutcome::Failed: MsgBox(QStringLiteral("无法完成此操作"), vbExclamation); return;
        case MarkOutcome::Done: break;
        }
        mlngCheckFlag = lngFlag;
        rereadStoredPrint(mlngID);
        lblFlag->setText(lngFlag == 1 ? QStringLiteral("已审核") : QStringLiteral("未审核"));
        MsgBox(lngFlag == 1 ? QStringLiteral("单据审核成功！") : QStringLiteral("单据反审核成功！"), vbInformation);
        // The log entry is a side task: an error in it must not keep the button and the caller's
        // row from being updated.
        ResumeNext([&] {
            RecordsetPtr rs = db->OpenRsParams(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID=?"),
                                               {qlonglong(mlngID)});
            QString code = rs && !rs->Eof() ? CStr(rs->Fields(QStringLiteral("Code"))) : QString();
            QString name = rs && !rs->Eof() ? CStr(rs->Fields(QStringLiteral("Name"))) : QString();
            // For this grid type the log names the parent record. A parent named A with SFKName B
            // on the audited row is logged as "A[B]" under the parent's code.
            if (mlngGridType == 4006 && mrsParent && !mrsParent->Eof()) {
                code = CStr(mrsParent->Fields(QStringLiteral("Code")));
                name = CStr(mrsParent->Fields(QStringLiteral("Name"))) + u'[' +
                       (rs && !rs->Eof() ? CStr(rs->Fields(QStringLiteral("SFKName"))) : QString()) + u']';
            }
            AddLogInfoEx(code, name, mstrCaption + u':' + clicked, 0);
        });
        // The button offers the opposite of the present state, so a non-zero flag shows the
        // un-audit text.
        button->setText(mlngCheckFlag != 0 ? UnAuditText : AuditText);
        long row = 0;
        ResumeNext([&] { RefreshCallerRow(row); });
    }, QStringLiteral("cOrder"));
}

// Runs as ProcAudit does, with the execute mark and its own right, but without looking at the
// approval state and without writing a log entry.
void dlgInputEx::ProcExec(long lngFlag) {
    TrapVoid(WhoOf(this), "ProcExec", [&] {
        if (CheckOperPerm(mlngMsgID, 6)) return;
        QAction* button = Button(QStringLiteral("Exec"));
        clsDbAdo* db = dataDb();
        if (!db) Err::Raise(91, QStringLiteral("no database"));
        const MarkOutcome outcome = SetRecordMark(*db, RecordMark::Exec, mstrTableName, mlngID, lngFlag, UserName);
        switch (outcome) {
        case MarkOutcome::Unsupported: MsgBox(QStringLiteral("不支持执行操作！"), vbExclamation); return;
        case MarkOutcome::NotSaved: MsgBox(QStringLiteral("还未保存不能执行！"), vbExclamation); return;
        // The mark was already set in the database, so the window is brought into line with it
        // before the user is told.
        case MarkOutcome::Already:
            mlngFlagE = 1;
            lblExec->setText(QStringLiteral("已执行"));
            button->setText(QStringLiteral("反执行"));
            MsgBox(QStringLiteral("已经执行不能再执行！"), vbExclamation);
            return;
        // This breaks instead of returning, so the contract totals below are still recalculated;
        // the test after them then ends the method without touching the button.
        case MarkOutcome::Failed: MsgBox(QStringLiteral("无法完成此操作"), vbExclamation); break;
        case MarkOutcome::Done:
            mlngFlagE = lngFlag;
            rereadStoredPrint(mlngID);
            lblExec->setText(lngFlag == 1 ? QStringLiteral("已执行") : QStringLiteral("未执行"));
            MsgBox(lngFlag == 1 ? QStringLiteral("单据执行成功！") : QStringLiteral("单据反执行成功！"), vbInformation);
            break;
        }
        // Executed payment requests count in their contract's totals.
        if (mstrTableName.compare(QLatin1String("ht_fkb"), Qt::CaseInsensitive) == 0 && mlngObjID > 0)
            UpdateHTLR(QStringLiteral("HTB"), mlngObjID, mstrTableName, mlngID);
        // The totals come before this test on purpose of order: moving it up would skip them for a
        // failed mark.
        if (outcome != MarkOutcome::Done) return;
        button->setText(mlngFlagE != 0 ? QStringLiteral("反执行") : QStringLiteral("执行"));
        long row = 0;
        ResumeNext([&] { RefreshCallerRow(row); });
    }, QStringLiteral("cOrder"));
}

// Prepares a print job and hands it to EntryPreview. The checks come first, then the template,
// then the choice of main and detail records; a refusal at any of these steps shows a message and
// opens nothing.
void dlgInputEx::ProcPrintPreview(long lngType, long lngDirect) {
    TrapVoid(WhoOf(this), "ProcPrintPreview", [&] {
        // Must come before the variables are filled: addVar raises an error on a repeated key, so
        // names left from an earlier print would stop this one.
        mdicPrintVar.clear();
        if (CheckOperPerm(mlngMsgID, 7)) return;
        // A record with an approval flow prints only once concluded. The test reads the status
        // label, so the state shown in the window decides, not a fresh read of the row.
        if ((mlngAuthFlag > 0 || mlngNeedAuth == 1) && lblAuthStatus->text() != kAuthConcluded) {
            MsgBox(QStringLiteral("还未办理审结，不能打印！"), vbExclamation);
            return;
        }
        clsDbAdo* db = gDbData.get();
        if (!db) Err::Raise(91, QStringLiteral("no database"));
        auto addVar = [&](const QString& name, const QVariant& value) {
            // Names are lowered and prefixed, so "ProjName" becomes "l_projname". Two names that
            // differ only in case therefore collide, and so does a parent field named like a
            // Sys_Info code; either raises error 457 and the preview is not reached.
            const QString key = QStringLiteral("l_") + name.toLower();
            if (mdicPrintVar.contains(key)) Err::Raise(457, QStringLiteral("This key is already associated with an element of this collection: ") + key);
            mdicPrintVar.insert(key, CStr(value));
        };
        if (RecordsetPtr info = db->OpenRs(QStringLiteral("Select * From Sys_Info ")))
            for (; !info->Eof(); info->MoveNext())
                addVar(CStr(info->Fields(QStringLiteral("Code"))), info->Fields(QStringLiteral("Cont")));

        // The template lies under the report folder; a name that leads elsewhere counts as missing.
        const QString path = TemplatePath();
        const QString base = QFileInfo(path).completeBaseName();
        if (base.isEmpty() || !IsPathInside(DftPathRpt, path) || !QFileInfo(path).isFile()) {
            MsgBox(QStringLiteral("报表文件[") + path + QStringLiteral("]不存在，请在样式设计中选择相应的报表文件！"), vbExclamation);
            return;
        }
        // This one template demands a finished project, and only for type 0, so the report
        // settings command can still open it.
        if (base == QStringLiteral("工程项目财务结算单") && lngType == 0 && mAdoRs) {
            // The recordset may be standing on another row, and the state must be read from the
            // first.
            if (mAdoRs->RecordCount() > 0) mAdoRs->MoveFirst();
            if (CStr(mAdoRs->Fields(QStringLiteral("WGState"))) != QStringLiteral("完工")) {
                MsgBox(QStringLiteral("项目信息还有未完善的部分，具体请查看该项目属性页对应项目结算信息,建议先做完该项目的项目审核工作再打印!"),
                       vbExclamation);
                return;
            }
        }
        const QString id = QString::number(mlngID);
        EntryPrintJob job;
        job.Type = lngType;
        job.Direct = lngDirect;
        job.Template = path;
        // Below 1 the detail is the record itself or its approval steps; otherwise it is read from
        // the sub table.
        if (mlngGridTypeC < 1) {
            // The parent record is the first choice and the window's own record the second. A
            // named view overrides both with its row for the same ID.
            job.Main = mrsParent ? mrsParent : mAdoRs;
            if (!mstrTableView.isEmpty())
                job.Main = db->OpenRs(QStringLiteral("Select * From ") + mstrTableView + QStringLiteral(" Where ID=") + id);
            job.Detail = mAdoRs;
            // With an approval flow the detail lists the steps submitted or passed for this record
            // and flow, leaving out step 0, in ID order.
            if (mlngNeedAuth == 1)
                job.Detail = db->OpenRs(QStringLiteral("select * from OA_AuthStep Where (AuthResult='提交' Or AuthResult='通过' ) And   DBID=") +
                                        QString::number(mlngGridType) + QStringLiteral(" And FlowID=") + QString::number(mlngFlowID) +
                                        QStringLiteral(" and ObjID=") + id + QStringLiteral("  and  stepno<>0 order by ID"));
        } else {
            job.Main = mAdoRs;
            // The parent's fields become print variables here, because the main record is the
            // window's own.
            if (mrsParent && !mrsParent->Eof())
                for (int i = 0; i < mrsParent->FieldCount(); ++i) addVar(mrsParent->Field(i).Name, mrsParent->Fields(i));
            RecordsetPtr joined;
            if (mstrTableName == QLatin1String("Equip_WX") && mlngGridTypeC > 6000 && mlngGridTypeC < 7000)
                joined = db->OpenRs(QStringLiteral("Select M.Code, M.BarCode, M.Name, M.XHType, M.Factory, M.GBCode,M.OriginValue, "
                                                   "M.BuildDate,M.BuyDate,M.EmpMan, M.UseDepartment, M.UseState, M.Address, M.BGMan, "
                                                   "P.* From EquipMent As M Inner Join ") +
                                    mstrTableName + QStringLiteral(" As P On M.ID=P.ObjID Where P.ID=") + id);
            else if (mlngGridType == 4051 || mlngGridType == 4054)
                joined = db->OpenRs(QStringLiteral("Select M.BarCode, P.* From HTB As M Inner Join ") + mstrTableName +
                                    QStringLiteral(" As P On M.Code=P.HTCode Where P.ID=") + id);
            // The join adds the owner's columns to the record's own. When neither case applied, or
            // the query gave no recordset, mAdoRs stays as the main record.
            if (joined) job.Main = joined;
            // The default is written to the member, so it also holds after this print.
            if (mstrTableSubView.isEmpty()) mstrTableSubView = mstrTableSub;
            job.Detail = db->OpenRs(QStringLiteral("Select * From ") + mstrTableSubView + QStringLiteral(" Where ") + mstrRelField +
                                    QStringLiteral("=") + id);
        }
        // This replaces only a missing recordset. One that opened without rows is kept, and the
        // report then has an empty detail.
        if (!job.Detail) job.Detail = job.Main;
        job.Vars = mdicPrintVar;
        if (EntryPreview()) EntryPreview()(*this, job);
        else ShowNotBuilt(QStringLiteral("打印预览"));
    });
}
