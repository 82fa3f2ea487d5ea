// Command dispatch: every command of the main window's bars arrives here, is tested for the user's
// right, runs the main window's own action and is handed on to the module window that was active.
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QStatusBar>

#include "accounts/dlgBackRestore.h"
#include "accounts/dlgDBClear.h"
#include "accounts/dlgPerm.h"
#include "accounts/dlgSysLog.h"
#include "accounts/dlgPwd.h"
#include "designers/dlgTypeSetEx.h"
#include "wages/dlgWzdGZ.h"
#include "shell/dlgSysInfo.h"
#include "app/AppGlobals.h"
#include "app/SystemSetup.h"
#include "shell/ManagerConnection.h"
#include "app/LoginLog.h"
#include "services/SysLog.h"
#include "goods/GoodsWindow.h"
#include "grid/mdlGridEx.h"
#include "input/mdlControl.h"
#include "platform/os/Shell.h"
#include "platform/ui/CommandBars.h"
#include "platform/ui/MsgBox.h"
#include "services/WriteRights.h"
#include "services/mdlSystem.h"
#include "shell/dlgSysSet.h"
#include "shell/frmOption.h"
#include "shell/CategoryWindow.h"
#include "shell/CommandIds.h"
#include "shell/ModuleWindow.h"
#include "records/mdlDoc.h"
#include "platform/ui/NotBuilt.h"
#include "shell/ReportWindow.h"
#include "shell/frmAbout.h"
#include "shell/frmMain.h"
#include "shell/paneDoc.h"
#include "util/Err.h"
#include "vouchers/dlgFindOrder.h"

namespace {

// Commands with an action of the main window's own; every other one is the module window's alone.
const QSet<long>& ownCommands() {
    static const QSet<long> ids{
        ID_POPUP_CLOSE, ID_HELP_SENDEMAIL, ID_HELP_SHOWWEB, ID_HELP_MANUAL, ID_TOOL_CALC, ID_TOOL_QUERYMOBILE,
        ID_TOOL_QUERYIP, ID_TOOL_SETTING, ID_TOOL_QUERYTIME, ID_TOOL_FORUM, ID_PERSON, ID_EDIT_SELECTALL,
        ID_FILE_USERSET, ID_FILE_SAFESET, ID_FILE_PREVIEW, ID_FILE_CONVERTUSER, ID_VIEW_SKIN, ID_VIEW_SHOWBIGICON,
        ID_VIEW_SHOWICONMIDDLE, ID_VIEW_SHOWICONSMALLL, ID_TOOL_QUERYPOSTCODE, ID_HELP_ADVERTISE,
        ID_OBJECT_SHOWREMIND, ID_TOOL_QUERYIDCARD, ID_HOTEL, ID_HOTEL_SPGL, ID_OBJECT_SET, ID_FILE_JBGL,
        ID_FILE_CLEAR, ID_TOOL_NOTEPAD, ID_FILE_BACKUP, ID_FILE_RESTORE, ID_FILE_COMPACT, ID_HOTEL_HYGL,
        ID_TOOL_CORPSET, ID_HOTEL_YGGL, ID_FILE_DBUPDATE, ID_HELP_SHOWWEBB, ID_HOTEL_JSGL, ID_HOTEL_SHOUPGL,
        ID_WAGE_SHEETS, ID_WAGE_MONTHEND, ID_WAGE_ACCOUNTS, ID_OBJECT_FINDORDER, ID_OBJECT_YSGL, ID_OBJECT_YFGL, ID_OBJECT_XMSH,
        ID_OBJECT_WXJH, ID_OBJECT_JXJH, ID_OBJECT_IO, ID_OBJECT_DBGL, ID_OBJECT_SY, ID_OBJECT_WX, ID_OBJECT_HTGL, ID_OBJECT_CRM,
        ID_OBJECT_JZXDT, ID_OBJECT_PD, ID_OA_FLOWSET, ID_OBJECT_ZJJT, 1302, 1651, 1652, 1653, 1654, 1655, 1705, 1906, ID_FILE_OPEN,
        ID_FILE_CLOSE, ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_WINDOW_ARRANGE, ID_WINDOW_CASCADE,
        ID_WINDOW_TILE_HORZ, ID_APP_ABOUT, ID_APP_EXIT, ID_VIEW_STATUS_BAR, ID_VIEW_NAVPANE};
    return ids;
}

// The month sheets, modeless; an opened sheet's name goes to the status bar.
void shellOpenWageSheets(frmMain* main, long mode) {
    auto* dlg = new dlgWzdGZ(main);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->Init(mode);
    // The sheet the status bar names; a window that deletes it clears the name.
    static long shownSheet = 0;
    QObject::connect(dlg, &QDialog::finished, main, [main, dlg] {
        if (dlg->ModalResult == 1 && main->Panel(1)) {
            main->Panel(1)->setText(QStringLiteral("工资表：") + dlg->FileName);
            shownSheet = dlg->mlngGZZTID;
        }
        dlg->deleteLater();
    });
    QObject::connect(dlg, &dlgWzdGZ::SheetsDeleted, main, [main](const QList<long>& ids) {
        if (shownSheet <= 0 || !ids.contains(shownSheet)) return;
        shownSheet = 0;
        if (main->Panel(1) && main->Panel(1)->text().startsWith(QStringLiteral("工资表："))) main->Panel(1)->setText(QString());
    });
    dlg->show();
}

// Commands the module window returns from at once.
bool moduleIgnores(long id) {
    return id == ID_FILE_CLOSE || id == ID_APP_ABOUT || id == ID_APP_EXIT || id == ID_FILE_CONVERTUSER ||
           id == IDR_STANDARD || id == ID_KEY_QUICKSEARCH;
}


// The desktop programs that stand in for the original's calculator and text editor, in order of preference.
QString desktopProgram(long id) {
    static const QStringList calculators{"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk",
                                         "xcalc"};
    static const QStringList editors{"gnome-text-editor", "gedit", "kwrite", "kate", "mousepad", "pluma",
                                     "xed", "featherpad", "leafpad"};
    for (const QString& name : id == ID_TOOL_CALC ? calculators : editors) {
        const QString path = Shell::FindProgram(name);
        if (!path.isEmpty()) return path;
    }
    return QString();
}

} // namespace

// Leaving the program, switching the user, changing one's own password and the About box stay open to
// everyone, whatever rights were cleared; the quick-search key is no function of its own.
bool frmMain::IsCommandFree(long id) {
    return id == ID_FILE_CONVERTUSER || id == ID_FILE_JBGL || id == ID_KEY_QUICKSEARCH || id == ID_FILE_CLOSE ||
           id == ID_APP_EXIT || id == ID_APP_ABOUT || id == ID_FILE_SAFESET;
}

bool frmMain::IsBrowserCommand(long id) const { return !ownCommands().contains(id) && !moduleIgnores(id); }

// The record commands of a list (增加, 复制增加, 修改, 删除, 删除名称为空的记录, 重新编码) are guarded by the right of
// the list in front, which asks it; a module whose rights hold no function of the command's own (the
// asset register's 新增资产 in 合同管理) leaves the test to the list.
bool frmMain::IsListRecordCommand(long id) {
    static const QSet<long> ids{1134, 1135, 1136, 1137, 1138, 1159};
    return ids.contains(id) && !PermOffers(id, 1);
}

void frmMain::ExecuteCommand(long id) {
    if (CommandBarControl* c = CmdBars->FindControl(id)) {
        CmdBars->Execute(c);
        return;
    }
    if (CommandBarControl* c = CmdBars->KeyControl(id)) {
        CmdBars->Execute(c);
        return;
    }
    // A command without a control of its own (the pop-up menu's close, the module commands): a bare one.
    CommandBar* popup = CmdBars->AddPopupBar(QStringLiteral("Popup"));
    CmdBars->Execute(popup->Add(CmdType::Button, id, QString()));
}

void frmMain::CmdBars_Execute(CommandBarControl* control) {
    if (!control) return;
    // The module window active when the command began receives it, whatever the action changes.
    IModuleWindow* doc = GetActiveDoc();
    QPointer<QWidget> docWidget = doc ? doc->Widget() : nullptr;
    const long id = control->Id();
    if (!IsCommandFree(id) && !IsListRecordCommand(id) && CheckOperPerm(id, 1)) return;

    bool passOn = true;
    TrapVoid(WhoOf(this), "CmdBars_Execute", [&] { ownAction(id, control, passOn); }, QString::number(id));

    if (!passOn || closing_ || !docWidget) return;
    if (IModuleWindow* target = ModuleWindowOf(docWidget)) target->WinCmdMsg(id);
}

// The main window's own action for a command; passOn is cleared when the command stops here.
bool frmMain::ownAction(long id, CommandBarControl* control, bool& passOn) {
    const QString caption = control->Caption();
    switch (id) {
    case ID_POPUP_CLOSE:
        if (QMdiSubWindow* sub = mdiArea->currentSubWindow()) sub->close();
        passOn = false;
        return true;
    case ID_HELP_SENDEMAIL: {
        QString mail = Email;
        GoWebURL(mail);
        return true;
    }
    case ID_HELP_SHOWWEB: {
        QString url = URL;
        GoWebURL(url);
        return true;
    }
    case ID_HELP_SHOWWEBB: {
        QString url = URLAdv;
        GoWebURL(url);
        return true;
    }
    case ID_HELP_ADVERTISE: {
        QString url = URLAdv;
        GoWebURL(url);
        return true;
    }
    case ID_HELP_MANUAL:
        ShowHelp(this);
        return true;
    case ID_TOOL_CALC:
    case ID_TOOL_NOTEPAD:
        runDesktopTool(id);
        return true;
    case ID_TOOL_QUERYMOBILE:
    case ID_TOOL_QUERYIP:
    case ID_TOOL_QUERYTIME:
    case ID_TOOL_QUERYPOSTCODE:
    case ID_TOOL_QUERYIDCARD:
        RunWqTool(id);
        return true;
    case ID_EDIT_SELECTALL: {
        // The control that has, or last had, the focus in the active child window.
        QMdiSubWindow* sub = mdiArea->activeSubWindow();
        QWidget* active = sub && sub->widget() ? sub->widget()->focusWidget() : nullptr;
        SelectAllText(active ? active : QApplication::focusWidget());
        return true;
    }
    case ID_EDIT_COPY:
        if (QWidget* active = activeDocControl()) EditCopy(active);
        return true;
    case ID_EDIT_CUT:
        if (QWidget* active = activeDocControl()) EditCut(active);
        return true;
    case ID_EDIT_PASTE:
        if (QWidget* active = activeDocControl()) EditPaste(active);
        return true;
    case ID_FILE_USERSET:
        if (!adminTest()) {
            MsgBox(OperDeniedText(), vbExclamation);
            passOn = false;
            return true;
        }
        {
            dlgPerm perm(this);
            runDialog(&perm);
        }
        return true;
    case ID_FILE_SAFESET: {
        auto* pwd = new dlgPwd(this);
        pwd->setAttribute(Qt::WA_DeleteOnClose);
        pwd->Init(gDbData.get(), UserName, 0);
        runDialog(pwd);
        return true;
    }
    case ID_FILE_CONVERTUSER:
    case ID_FILE_JBGL:
        userSwitch();
        return true;
    case ID_VIEW_SKIN:
        frmOption::ShowFor(this);
        return true;
    case ID_VIEW_SHOWBIGICON:
        SaveToolBarIconSize(this, 2);
        return true;
    case ID_VIEW_SHOWICONMIDDLE:
        SaveToolBarIconSize(this, 1);
        return true;
    case ID_VIEW_SHOWICONSMALLL:
        SaveToolBarIconSize(this, 0);
        return true;
    case ID_HOTEL_HYGL: // the list windows
    case ID_HOTEL_YGGL:
        if (!OpenListDialogFor(id, caption)) ShowNotBuilt(caption);
        passOn = false;
        return true;
    case ID_FILE_PREVIEW:
        if (!OpenReportWindow(-1, true)) ShowNotBuilt(caption);
        passOn = false;
        return true;
    case ID_HOTEL_SPGL: { // goods catalogue, modeless, its rights under 1175
        GoodsWindowCall call;
        call.MsgID = ID_HOTEL_SPGL;
        if (!OpenGoodsWindow(call)) ShowNotBuilt(caption);
        passOn = false;
        return true;
    }
    case ID_HOTEL_JSGL:
        ShowNotBuilt(caption);
        passOn = false;
        return true;
    case ID_FILE_BACKUP:
    case ID_FILE_RESTORE:
        ConfirmRestore(id == ID_FILE_BACKUP ? 0 : 1, 0);
        passOn = false;
        return true;
    case ID_FILE_COMPACT:
        passOn = false;
        if (CheckAccountSetPerm(MsgIDCompact)) return true;
        // Only an open window has to be closed first; without one the file is compacted at once.
        if (mdiArea->currentSubWindow()) {
            if (MsgBox(QStringLiteral("压缩数据库必须关闭当前帐套？单击是关闭"), vbQuestion | vbYesNo) != vbYes) return true;
            UnloadAllFroms();
        }
        CompactDB(gDbData);
        return true;
    case ID_FILE_OPEN:
        if (GetActiveDoc() &&
            MsgBox(QStringLiteral("打开新的帐套必须关闭当前帐套？单击是关闭"), vbQuestion | vbYesNo) != vbYes) {
            passOn = false;
            return true;
        }
        // Every module window belongs to the account set being left, not only the active one.
        UnloadAllFroms();
        ShowWzdFile(true);
        passOn = false;
        return true;
    case ID_OBJECT_SET:
        if (CheckOperPerm(ID_OBJECT_SET, 1)) {
            passOn = false;
            return true;
        }
        if (!OpenCategoryWindow(this)) ShowNotBuilt(caption);
        return true;
    case ID_FILE_CLEAR:
        if (CheckOperPerm(ID_FILE_CLEAR, 2)) {
            passOn = false;
            return true;
        }
        {
            dlgDBClear clear(this);
            clear.Init(gDbData.get());
            if (clear.Form_Load()) runDialog(&clear);
        }
        return true;
    case ID_FILE_DBUPDATE:
        passOn = databaseUpgrade();
        return true;
    case ID_TOOL_CORPSET: {
        auto* info = new dlgSysInfo(this);
        info->setAttribute(Qt::WA_DeleteOnClose);
        if (info->Form_Load()) runDialog(info);
        else info->deleteLater();
        return true;
    }
    case ID_TOOL_SETTING:
        dlgSysSet::ShowFor(this);
        return true;
    case ID_TOOL_FORUM:
        ShowSysLog(this, 110);
        return true;
    case ID_OBJECT_SHOWREMIND:
        if (!OpenTipListWindow()) ShowNotBuilt(caption);
        return true;
    case ID_OBJECT_WXJH: // plans in the report window
    case ID_OBJECT_JXJH:
        if (!OpenPlanWindow(id)) ShowNotBuilt(caption);
        return true;
    case ID_HOTEL_SHOUPGL:
        OpenTypeListEditor(this, 261, 0);
        return true;
    case ID_WAGE_SHEETS:
    case ID_WAGE_MONTHEND:
        shellOpenWageSheets(this, id == ID_WAGE_MONTHEND ? 1 : 0);
        return true;
    case ID_WAGE_ACCOUNTS:
        OpenTypeListEditor(this, 262, 0);
        return true;
    case ID_HOTEL:
    case 1705:
        ShowNotBuilt(caption.isEmpty() ? QString::number(id) : caption);
        return true;
    case ID_OBJECT_IO: // new records through the entry window
        if (caption == QStringLiteral("设备出库"))
            ObjectAddEdit(2, 0, nullptr, 6027, QStringLiteral("Equip_IOM"), QString(), nullptr, QString(), 217338);
        else
            ObjectAddEdit(2, 0, nullptr, 6073, QStringLiteral("Equip_IOM"), QString(), nullptr, QString(), 221338);
        return true;
    case ID_OBJECT_SY:
        ObjectAddEdit(2, 0, nullptr, 6026, QStringLiteral("Equip_SYM"), QString(), nullptr, QString(), 218138);
        return true;
    case ID_OBJECT_WX:
        ObjectAddEdit(2, -1, nullptr, 6003, QStringLiteral("Equip_WX"), QString(), nullptr, QString(), 218038);
        return true;
    case ID_PERSON: // the list windows
    case ID_OBJECT_DBGL: // the transfers of whole assets between departments
    case ID_OBJECT_CRM:
    case ID_OBJECT_PD:
    case ID_OA_FLOWSET:
    case ID_OBJECT_ZJJT:
        if (!OpenListDialogFor(id, caption)) ShowNotBuilt(caption);
        return true;
    case ID_OBJECT_PJRK: // the voucher lists: the module window has nothing to add
    case ID_OBJECT_PJLY:
        if (!OpenListDialogFor(id, caption)) ShowNotBuilt(caption);
        passOn = false;
        return true;
    case ID_OBJECT_YSGL: // the finder's variants, modeless, on the same shared window
    case ID_OBJECT_YFGL:
    case ID_OBJECT_XMSH: {
        dlgFindOrder* finder = dlgFindOrder::Shared();
        const long variant = id == ID_OBJECT_XMSH ? 4089 : id;
        if (finder->isVisible() && finder->mlngMsgID == variant) {
            finder->raise();
            finder->activateWindow();
        } else {
            if (finder->isVisible()) finder->close();
            if (id == ID_OBJECT_XMSH) finder->InitAuth();
            else finder->Init(nullptr, id == ID_OBJECT_YSGL ? 41 : 31);
            finder->SetMsgID(variant);
            finder->LoadAndShow();
        }
        passOn = false;
        return true;
    }
    case ID_OBJECT_FINDORDER: { // the voucher finder, modeless, in find mode; one shared window
        dlgFindOrder* finder = dlgFindOrder::Shared();
        if (finder->isVisible() && finder->mlngMsgID == 0 && finder->mlngAuthMode == 0) {
            finder->raise();
            finder->activateWindow();
        } else {
            if (finder->isVisible()) finder->close(); // another variant
            finder->Init(nullptr, 41);
            finder->LoadAndShow();
        }
        passOn = false;
        return true;
    }
    case ID_OBJECT_HTGL:
        OpenFile(4);
        return true;
    case ID_OBJECT_JZXDT:
        OpenFile(79);
        return true;
    case 1302:
        OpenFile(long(SoftID));
        return true;
    case 1651:
    case 1652:
    case 1653:
    case 1654:
    case 1655:
        RunExternExe(id);
        return true;
    case 1906:
        ShowHideWork(caption);
        control->SetCaption(caption == QStringLiteral("显示工作台") ? QStringLiteral("隐藏工作台")
                                                                  : QStringLiteral("显示工作台"));
        return true;
    case ID_FILE_CLOSE:
    case ID_APP_EXIT:
        close();
        return true;
    case ID_WINDOW_ARRANGE: {
        // Side by side, each the full height.
        const auto windows = mdiArea->subWindowList();
        const int n = int(windows.size());
        const QRect area = mdiArea->viewport()->rect();
        for (int i = 0; i < n; ++i) {
            windows[i]->showNormal();
            windows[i]->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
        }
        return true;
    }
    case ID_WINDOW_TILE_HORZ: {
        // One above the other, each the full width.
        const auto windows = mdiArea->subWindowList();
        const int n = int(windows.size());
        const QRect area = mdiArea->viewport()->rect();
        for (int i = 0; i < n; ++i) {
            windows[i]->showNormal();
            windows[i]->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
        }
        return true;
    }
    case ID_WINDOW_CASCADE:
        mdiArea->cascadeSubWindows();
        return true;
    case ID_APP_ABOUT: {
        auto* about = new frmAbout(this);
        about->setAttribute(Qt::WA_DeleteOnClose);
        runDialog(about);
        return true;
    }
    case ID_VIEW_STATUS_BAR:
        sbStatusBar->setVisible(sbStatusBar->isHidden());
        CmdBars->RecalcLayout();
        return true;
    case ID_VIEW_NAVPANE:
        ShowNavigationPane(!pane2_ || pane2_->isHidden());
        passOn = false;
        return true;
    default:
        return false;
    }
}

void frmMain::runDialog(QDialog* dialog) { ModalRunner()(dialog); }

// Both administrator entries, without a message of their own.
bool frmMain::adminTest() { return !IsOperDenied(ID_FILE_USERSET, 1) && !IsOperDenied(1249, 1); }

void frmMain::userSwitch() {
    const bool child = mdiArea->currentSubWindow() != nullptr;
    // The network edition asks here too: its OpenFile asks nobody.
    if (child || DBType != 0) {
        const QString previous = UserName;
        if (!LoginRunner()(this)) return;
        // The login that ends is the previous user's; the new one gets its own row.
        UpdateLogResult(previous, 0);
        InitUserPerm();
        InitUserRptPermEx(GetGroupPermMsgID(TableGroup), UserID);
        Panel(5)->setText(QStringLiteral("当前用户：") + UserName);
        if (child) {
            closeUnbrowsable();
            AddLoginLog(UserName);
            loggedLogin_ = LoginSerial;
            // Nothing the new user may browse was open: the program's own module takes the window.
            if (mdiArea->subWindowList().isEmpty()) {
                long assets = 5;
                OpenFile(assets);
            }
            return;
        }
    }
    mbLogin = false;
    OpenFile(0);
}

void frmMain::closeUnbrowsable() {
    // The lists the previous user opened stay only where the new user may browse them, as opening asks.
    for (QMdiSubWindow* sub : mdiArea->subWindowList()) {
        IModuleWindow* doc = ModuleWindowOf(sub->widget());
        const long right = doc ? paneDoc::ModuleListRight(doc->SoftID()) : 0;
        if (right != 0 && IsOperDenied(right, 1)) {
            sub->close();
            delete sub;
        }
    }
    FollowActiveModule();
}

bool frmMain::databaseUpgrade() {
    if (!adminTest()) {
        MsgBox(OperDeniedText(), vbExclamation);
        return false;
    }
    const int answer = MsgBox(QStringLiteral("数据库升级可能会导致意外的失败，建议您在升级之前做好数据库备份！") +
                                  QStringLiteral("\r\r") +
                                  QStringLiteral("单击是备份数据库后再升级，单击否则直接升级数据库，取消则退出升级！"),
                              vbQuestion | vbYesNoCancel);
    if (answer == vbCancel) return false;
    if (answer == vbYes) ConfirmRestore(0, 1);
    // The schema upgrade itself runs at start-up; here only the pointer comes back.
    QApplication::restoreOverrideCursor();
    return true;
}

void frmMain::runDesktopTool(long id) {
    const QString program = desktopProgram(id);
    if (program.isEmpty()) {
        MsgBox(QStringLiteral("没有找到") + (id == ID_TOOL_CALC ? QStringLiteral("计算器") : QStringLiteral("记事本")) +
                   QStringLiteral("程序，请先在系统中安装！"),
               vbExclamation);
        return;
    }
    Shell::Start(program);
}

QWidget* frmMain::activeDocControl() const {
    // The control that has, or last had, the focus in the active child window; none without one.
    QMdiSubWindow* sub = mdiArea->activeSubWindow();
    return sub && sub->widget() ? sub->widget()->focusWidget() : nullptr;
}

void RunExternExe(long id) {
    const long n = id - 1650;
    if (n < 1 || n > 5) return;
    const QStringList parts = ExternExe[n].split(QLatin1Char('|'));
    const QString path = parts.value(0).trimmed();
    if (path.isEmpty()) return;
    if (!QFileInfo::exists(path)) {
        MsgBox(QStringLiteral("文件[") + path + QStringLiteral("]丢失，请重装或者修复后再运行！"), vbExclamation);
        return;
    }
    // The path comes from a settings file anyone may edit: ask before running it.
    if (Shell::IsExecutable(path)) {
        if (MsgBox(QStringLiteral("确定要运行程序[") + path + QStringLiteral("]吗？"), vbYesNo | vbQuestion | vbDefaultButton2) !=
            vbYes)
            return;
        Shell::Start(path);
        return;
    }
    Shell::Open(path);
}
