#include <QDialog>
#include <QScopeGuard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QComboBox>
#include <QTest>
#include <QToolBar>

#include "accounts/frmLogin.h"

#include "grid/mdlColor.h"
#include "util/App.h"
#include "platform/ui/grid/GridView.h"
#include "shell/CommandIds.h"
#include "shell/MainFixture.h"
#include "platform/ui/NotBuilt.h"
#include "services/SysLog.h"
#include "shell/ModuleWindow.h"
#include "shell/ReportWindow.h"
#include "shell/frmAbout.h"
#include "settings/SettingsGlobals.h"
#include "support/LanguageFile.h"
#include "platform/ui/grid/GridModel.h"
#include "wages/dlgWzdGZ.h"

namespace {

using MainWindowTest = MainFixture;

TEST_F(MainWindowTest, MenusToolbarAndStatusAfterStartUp) {
    Start();
    CommandBar* menu = main->CmdBars->ActiveMenuBar();
    QStringList tops;
    for (CommandBarControl* c : menu->Controls()) tops << c->Caption();
    EXPECT_EQ(tops, (QStringList{"文件(&F)", "编辑(&E)", "视图(&V)", "操作", "工具(&T)", "窗口(&W)", "帮助(&H)"}));

    EXPECT_EQ(Ids(Menu(0, 1)),
              (QList<long>{57601, 1078, 1073, 1074, 1076, 1075, 1186, 1187, 1188, 1193, 1184, 57602}));
    EXPECT_EQ(Menu(0, 1)->FindControl(ID_FILE_OPEN)->Caption(), QStringLiteral("打开帐套"));
    EXPECT_EQ(Ids(Menu(ID_ADDRESS)), (QList<long>{1035, 1036, 1037, 1038, 1041, 1042, 1903, 1904, 1134, 1135, 1136, 1151, 1230, 1206, 1205, 1203, 1204, 1210, 1211, 1406, 1404, 1405,
                                                   4089, 1218, 1138, 1156, 1159, 1092, 1031, 8101, 8102, 8103, 1175}));
    EXPECT_TRUE(Menu(ID_ADDRESS)->FindControl(ID_WAGE_SHEETS)->BeginGroup());
    // The goods catalogue, carried by no menu of the product, stands at the end of 操作.
    EXPECT_TRUE(Menu(ID_ADDRESS)->FindControl(ID_HOTEL_SPGL)->BeginGroup());
    // The companion-tool commands are gone; the calendar stays but is hidden; no user tools are set.
    EXPECT_EQ(Ids(Menu(ID_TOOL)), (QList<long>{1026, 1185, 1030, 1191, 1029}));
    EXPECT_EQ(Menu(ID_TOOL)->FindControl(1191)->Caption(), QStringLiteral("单位资料"));
    main->CmdBars->UpdateAll();
    EXPECT_FALSE(Menu(ID_TOOL)->FindControl(1030)->Visible());
    EXPECT_FALSE(Menu(0, 7)->FindControl(1023)->Visible());
    EXPECT_EQ(main->CmdBars->FindControl(ID_EDIT_COPY)->ShortcutText(), QStringLiteral("Ctrl+C"));

    CommandBar* tb = main->CmdBars->Item(2);
    EXPECT_EQ(Ids(tb), (QList<long>{1029, 1182, 1191, 1134, 1135, 1136, 1151, 1076, 1075, 1077, 1159, 57664}));
    QStringList groups;
    for (CommandBarControl* c : tb->Controls())
        if (c->BeginGroup()) groups << c->Caption();
    EXPECT_EQ(groups, (QStringList{"资产变更", "重新编码"}));
    EXPECT_EQ(tb->BarID(), IDR_STANDARD);
    EXPECT_EQ(tb->ToolBar()->iconSize(), QSize(24, 24)); // ShowIconSize 1

    // The account set is open: edition, file, user, caption and the asset module's document.
    EXPECT_EQ(main->Panel(3)->text(), QStringLiteral("单机版"));
    EXPECT_EQ(main->Panel(4)->text(), DBSource);
    EXPECT_EQ(main->Panel(5)->text(), QStringLiteral("当前用户：Admin"));
    EXPECT_EQ(main->Panel(2)->text(), QStringLiteral("技术支持电话：") + Mobile + QStringLiteral(" QQ:") + QQ);
    // The maximised document adds its own title after the window's.
    // The account set's name, when it has one, stands apart from the title.
    EXPECT_TRUE(main->windowTitle().startsWith(DBChineseName.isEmpty() ? App::Title()
                                                                       : App::Title() + QStringLiteral(" - ") + DBChineseName))
        << main->windowTitle().toStdString();
    EXPECT_TRUE(QFileInfo::exists(DftPathWork + QStringLiteral("/lanxuData.sys")));
    ASSERT_EQ(Children(), 1);
    QWidget* doc = main->mdiArea->subWindowList().first()->widget();
    EXPECT_EQ(doc->objectName(), QStringLiteral("frmDocument"));
    EXPECT_EQ(doc->windowTitle(), ModuleCaption(5));
    EXPECT_EQ(main->GetActiveDoc()->SoftID(), 5);
    EXPECT_TRUE(main->timUpdate->isActive());
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(CLng(Scalar("Select Count(*) From Sys_Log Where Action='Login'")), 1);
}

// The record commands on the toolbar and under 操作 say what they do in the active module; a command the
// module has not is not shown there, and comes back with the module that has it.
TEST_F(MainWindowTest, RecordCommandsTakeTheActiveModulesCaptions) {
    FakeDoc::captions[5] = {{1134, "新增资产"}, {1135, "复制增加"}, {1136, "资产变更"}, {1151, "资产清理"}};
    FakeDoc::captions[2] = {{1134, "增加"}, {1135, "复制增加"}, {1136, "修改"}};
    UseFakeDocs();
    Start();
    long customers = 2;
    ASSERT_TRUE(main->OpenFile(customers));
    auto shown = [&](long id) {
        QStringList out;
        for (CommandBarControl* c : main->CmdBars->FindControls(id)) out << (c->Visible() ? c->Caption() : QString());
        return out;
    };
    EXPECT_EQ(shown(1134), (QStringList{"增加", "增加"}));
    EXPECT_EQ(shown(1136), (QStringList{"修改", "修改"}));
    EXPECT_EQ(shown(1151), (QStringList{"", ""}));
    main->mdiArea->setActiveSubWindow(main->mdiArea->subWindowList().first());
    ASSERT_EQ(main->GetActiveDoc()->SoftID(), 5);
    EXPECT_EQ(shown(1134), (QStringList{"新增资产", "新增资产"}));
    EXPECT_EQ(shown(1151), (QStringList{"资产清理", "资产清理"}));
}

TEST_F(MainWindowTest, UserToolsFromSettings) {
    ExternExe[2] = QStringLiteral("/bin/true|我的工具|x");
    ExternExe[3] = QStringLiteral("/bin/true");  // no caption
    ExternExe[4] = QStringLiteral("/bin/true|"); // empty caption
    Load();
    ExternExe[2] = ExternExe[3] = ExternExe[4] = QString();
    EXPECT_EQ(Ids(Menu(ID_TOOL)), (QList<long>{1026, 1185, 1030, 1191, 1029, 1652}));
    EXPECT_EQ(Menu(ID_TOOL)->FindControl(1652)->Caption(), QStringLiteral("我的工具"));
}

// Opening again (a module switched to, the same account set) is no login: the log holds the one row of the
// login until the user logs in again.
TEST_F(MainWindowTest, SecondOpenKeepsOneWindowAndLogsOnlyTheLogin) {
    UseFakeDocs();
    Start();
    // An open module window only comes to the front, whatever RunInfo says.
    for (long runInfo : {0L, 1L}) {
        RunInfo = runInfo;
        long soft = 0;
        EXPECT_FALSE(main->OpenFile(soft));
        EXPECT_EQ(soft, 5);
        EXPECT_EQ(Children(), 1);
    }
    RunInfo = 0;
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(CLng(Scalar("Select Count(*) From Sys_Log Where Action='Login'")), 1);
    // A soft type without a module window starts the minute timer; it is no login either.
    long soft = 22;
    EXPECT_TRUE(main->OpenFile(soft));
    EXPECT_EQ(Children(), 1);
    EXPECT_EQ(CLng(Scalar("Select Count(*) From Sys_Log Where Action='Login'")), 1);
    ++LoginSerial; // the login window answered again (切换用户)
    soft = 22;
    EXPECT_TRUE(main->OpenFile(soft));
    EXPECT_EQ(CLng(Scalar("Select Count(*) From Sys_Log Where Action='Login'")), 2);
}

TEST_F(MainWindowTest, OpeningAnAccountSetLoadsTheRowColours) {
    UseFakeDocs();
    for (int i = ColorIndexFirst; i <= ColorIndexLast; ++i) BackColors(i) = 7;
    Start();
    EXPECT_EQ(BackColors(3), 13434828u);
    EXPECT_EQ(BackColors(ObjBackColorIndex), sysColorWindow);
}

TEST_F(MainWindowTest, CommandStates) {
    Load();
    // Before the login: no module window yet.
    auto c = [&](long id) { return main->CmdBars->FindControl(id); };
    main->CmdBars->UpdateAll();
    EXPECT_EQ(c(1078)->Caption(), QStringLiteral("用户登录"));
    int ticked = 0;
    for (long id : {1097L, 1100L, 1103L}) ticked += c(id)->Checked();
    EXPECT_EQ(ticked, 1);
    EXPECT_TRUE(c(1100)->Checked());
    EXPECT_TRUE(c(1188)->Visible());
    EXPECT_EQ(c(1193)->Visible(), ShowDebug == 1);
    EXPECT_TRUE(c(59393)->Checked());
    EXPECT_EQ(c(1029)->ToolTipText(), c(1029)->Caption());

    const long soft = SoftID, dbType = DBType, debug = ShowDebug;
    SoftID = 22;
    DBType = 1;
    ShowDebug = 1;
    main->CmdBars->UpdateAll();
    EXPECT_FALSE(c(1142)->Visible());
    EXPECT_FALSE(c(1158)->Visible());
    EXPECT_FALSE(c(1076)->Visible());
    EXPECT_FALSE(c(1188)->Visible());
    EXPECT_TRUE(c(1193)->Visible());
    EXPECT_TRUE(c(1078)->Visible());
    main->show();
    QMdiSubWindow* sub = main->mdiArea->addSubWindow(new QWidget);
    sub->show();
    main->mdiArea->setActiveSubWindow(sub);
    main->CmdBars->UpdateAll();
    EXPECT_FALSE(c(1078)->Visible());
    SoftID = soft;
    DBType = dbType;
    ShowDebug = debug;
    c(1078)->SetVisible(true);
    main->CmdBars->UpdateAll();
    EXPECT_EQ(c(1078)->Caption(), QStringLiteral("切换用户"));

    long soft0 = 0;
    main->OpenFile(soft0); // logged in: the commands may run
    main->ExecuteCommand(ID_VIEW_STATUS_BAR);
    main->CmdBars->UpdateAll();
    EXPECT_FALSE(c(59393)->Checked());
    EXPECT_TRUE(main->sbStatusBar->isHidden());
}

// 资产折旧 and 流程设置 of the 操作 menu open their list windows and nothing answers them as not built.
TEST_F(MainWindowTest, ListWindowsOfTheOperateMenuOpenWithoutANotBuiltAnswer) {
    UseFakeDocs();
    Start();
    QList<long> opened;
    SetListDialogOpener([&](long id, const QString&) {
        opened << id;
        return true;
    });
    main->ExecuteCommand(ID_OBJECT_ZJJT);
    main->ExecuteCommand(ID_OA_FLOWSET);
    SetListDialogOpener({});
    EXPECT_EQ(opened, (QList<long>{ID_OBJECT_ZJJT, ID_OA_FLOWSET}));
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("|").toStdString();
    // The object browser leaves them to the main window.
    EXPECT_FALSE(main->IsBrowserCommand(ID_OBJECT_ZJJT));
    EXPECT_FALSE(main->IsBrowserCommand(ID_OA_FLOWSET));
}

// 维修计划 and 检修计划 stand in 操作 and open the plan lists (which refresh the plan states first).
TEST_F(MainWindowTest, ThePlanCommandsAreOnTheOperateMenu) {
    UseFakeDocs();
    Start();
    QList<long> opened;
    SetReportOpeners({{}, {}, {}, [&](long id) { opened << id; }});
    for (long id : {ID_OBJECT_WXJH, ID_OBJECT_JXJH}) {
        CommandBarControl* c = Menu(ID_ADDRESS)->FindControl(id);
        ASSERT_NE(c, nullptr) << id;
        main->CmdBars->Execute(c);
    }
    SetReportOpeners({});
    EXPECT_EQ(Menu(ID_ADDRESS)->FindControl(ID_OBJECT_WXJH)->Caption(), QStringLiteral("维修计划"));
    EXPECT_EQ(opened, (QList<long>{ID_OBJECT_WXJH, ID_OBJECT_JXJH}));
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("|").toStdString();
}

TEST_F(MainWindowTest, DispatchPassesOnAsTheTableSays) {
    UseFakeDocs();
    Start();
    main->ExecuteCommand(ID_GROUP_ADD); // the module window's alone
    main->ExecuteCommand(ID_APP_ABOUT); // own action, then passed on
    main->ExecuteCommand(ID_FILE_PREVIEW); // not passed on
    main->ExecuteCommand(ID_GROUP_SETGRIDTYPEALL); // the group layouts: the browser's
    EXPECT_EQ(FakeDoc::received, (QList<long>{ID_GROUP_ADD, ID_APP_ABOUT, ID_GROUP_SETGRIDTYPEALL}));
    EXPECT_EQ(dialogs, (QStringList{"frmAbout"}));
    // The report window is not part of this version: one clear message.
    EXPECT_EQ(Shown(), (QStringList{NotBuiltText(QStringLiteral("统计报表"))}));

    // 1906 toggles its own caption; 3 closes the active window and passes nothing on.
    CommandBar* popup = main->CmdBars->AddPopupBar(QStringLiteral("Popup"));
    CommandBarControl* work = popup->Add(CmdType::Button, 1906, QStringLiteral("显示工作台"));
    main->CmdBars->Execute(work);
    EXPECT_EQ(Shown().size(), 1) << Shown().join("|").toStdString();
    EXPECT_EQ(work->Caption(), QStringLiteral("隐藏工作台"));
    FakeDoc::received.clear();
    main->ExecuteCommand(ID_POPUP_CLOSE);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Children(), 0);
    EXPECT_TRUE(FakeDoc::received.isEmpty());
    // Without a module window nothing is passed on, own actions still run.
    main->ExecuteCommand(ID_APP_ABOUT);
    EXPECT_EQ(dialogs.size(), 2);
    EXPECT_TRUE(FakeDoc::received.isEmpty());
}

TEST_F(MainWindowTest, SelectAllTakesTheActiveControlOfTheActiveChild) {
    UseFakeDocs();
    Start();
    auto* doc = new QWidget;
    auto* view = new GridView(doc);
    auto* other = new QLineEdit(QStringLiteral("abc"), doc);
    GridModel* g = view->grid();
    g->SetCols(3);
    g->SetRows(4);
    g->SetFixedRows(1);
    g->SetFixedCols(1);
    QMdiSubWindow* sub = main->mdiArea->addSubWindow(doc);
    sub->show();
    main->mdiArea->setActiveSubWindow(sub);
    view->setFocus();
    main->ExecuteCommand(ID_EDIT_SELECTALL);
    EXPECT_EQ(g->SelectedRows(), 3);
    EXPECT_TRUE(g->IsCellSelected(3, 2));
    EXPECT_TRUE(other->selectedText().isEmpty());
    other->setFocus();
    main->ExecuteCommand(ID_EDIT_SELECTALL);
    EXPECT_EQ(other->selectedText(), QStringLiteral("abc"));
}

TEST_F(MainWindowTest, CutCopyPasteActOnTheActiveControlOfTheActiveChild) {
    UseFakeDocs();
    Start();
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    main->ExecuteCommand(ID_EDIT_COPY); // no child window: nothing
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("old"));
    auto* doc = new QWidget;
    auto* box = new QLineEdit(QStringLiteral("abcdef"), doc);
    auto* locked = new QLineEdit(QStringLiteral("xyz"), doc);
    locked->setReadOnly(true);
    auto* view = new GridView(doc);
    GridModel* g = view->grid();
    g->SetCols(2);
    g->SetRows(2);
    g->SetFixedRows(1);
    g->SetTextMatrix(1, 1, QStringLiteral("格"));
    g->Select(1, 1, 1, 1);
    QMdiSubWindow* sub = main->mdiArea->addSubWindow(doc);
    sub->show();
    main->mdiArea->setActiveSubWindow(sub);
    box->setFocus();
    box->setSelection(0, 3);
    main->ExecuteCommand(ID_EDIT_CUT);
    EXPECT_EQ(box->text(), QStringLiteral("def"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
    locked->setFocus();
    locked->selectAll();
    main->ExecuteCommand(ID_EDIT_CUT); // read-only: nothing
    EXPECT_EQ(locked->text(), QStringLiteral("xyz"));
    main->ExecuteCommand(ID_EDIT_COPY);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("xyz"));
    view->setFocus();
    main->ExecuteCommand(ID_EDIT_PASTE);
    EXPECT_EQ(g->TextMatrix(1, 1), QStringLiteral("xyz"));
}

// The administrator's windows: user settings and data clearing modal, the system log modeless and once.
TEST_F(MainWindowTest, AdministratorWindowsOpenFromTheirCommands) {
    UseFakeDocs();
    Start();
    main->ExecuteCommand(ID_FILE_USERSET);
    main->ExecuteCommand(ID_FILE_CLEAR);
    EXPECT_EQ(dialogs, (QStringList{"dlgPerm", "dlgDBClear"}));
    main->ExecuteCommand(ID_TOOL_FORUM);
    main->ExecuteCommand(ID_TOOL_FORUM);
    const auto logs = main->findChildren<QDialog*>(QStringLiteral("dlgSysLog"));
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs.first()->isVisible());
    EXPECT_FALSE(logs.first()->isModal());
    logs.first()->close();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("|").toStdString();
}

// 工资表 and 月末处理 open the month sheets modeless; an opened sheet is named in the status bar.
TEST_F(MainWindowTest, WageSheetsOpenModelessAndNameTheOpenedSheet) {
    UseFakeDocs();
    Start();
    gDbData->ExecSQL("Insert Into GZ_ZTB (ID, Code, Name, OrderNo) Values (1, '01', 'A', 1)");
    gDbData->ExecSQL("Insert Into GZ_GZZT (ID, ZTID, Name, GZYear, GZMonth) Values (3, 1, '2024年5月', 2024, 5)");
    main->ExecuteCommand(ID_WAGE_MONTHEND);
    auto sheets = main->findChildren<dlgWzdGZ*>();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_TRUE(sheets.first()->isVisible());
    EXPECT_FALSE(sheets.first()->isModal());
    EXPECT_EQ(sheets.first()->windowTitle(), QStringLiteral("月末处理"));
    sheets.first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main->ExecuteCommand(ID_WAGE_SHEETS);
    sheets = main->findChildren<dlgWzdGZ*>();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets.first()->Mode(), 0);
    sheets.first()->Grid()->SetRow(sheets.first()->Grid()->FixedRows());
    sheets.first()->ProcOpenFile();
    EXPECT_EQ(main->Panel(1)->text(), QStringLiteral("工资表：2024年5月"));

    // Deleting the opened sheet in a window opened later: the status bar no longer names it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main->ExecuteCommand(ID_WAGE_SHEETS);
    sheets = main->findChildren<dlgWzdGZ*>();
    ASSERT_EQ(sheets.size(), 1);
    GridModel* g = sheets.first()->Grid();
    g->SetRow(g->FixedRows());
    g->SetIsSelected(g->FixedRows(), true);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    sheets.first()->tbrTop_ButtonClick(QStringLiteral("Delete"));
    EXPECT_EQ(CLng(Scalar(QStringLiteral("Select Count(*) From GZ_GZZT"))), 0);
    EXPECT_EQ(main->Panel(1)->text(), QString());
    sheets.first()->close();
}

TEST_F(MainWindowTest, RefusedCommandDoesNothing) {
    UseFakeDocs();
    Start();
    // A user of the users' group with no rights of its own.
    gDbData->ExecSQL("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (50, 'Plain', 100, 0, 0)");
    UserName = QStringLiteral("Plain");
    UserID = 50;
    InitUserPerm();
    MsgBoxSeam::ClearLog();
    FakeDoc::received.clear();

    main->ExecuteCommand(ID_FILE_CLEAR);
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown().first().startsWith(QStringLiteral("用户Plain没有对该操作的权限")));
    EXPECT_TRUE(FakeDoc::received.isEmpty());
    // The refusal names the road to the rights as the menus give it: the first menu and its command.
    QStringList road;
    static const QRegularExpression bracket(QStringLiteral("【(.+?)】"));
    for (auto it = bracket.globalMatch(Shown().first()); it.hasNext();) road << it.next().captured(1);
    ASSERT_EQ(road.size(), 2) << Shown().first().toStdString();
    EXPECT_TRUE(main->CmdBars->ActiveMenuBar()->Controls().first()->Caption().startsWith(road[0]));
    ASSERT_TRUE(Menu(0, 1)->FindControl(ID_FILE_USERSET));
    EXPECT_EQ(Menu(0, 1)->FindControl(ID_FILE_USERSET)->Caption(), road[1]);

    // User settings need both administrator rights; refused with this window's own message.
    MsgBoxSeam::ClearLog();
    main->ExecuteCommand(ID_FILE_USERSET);
    EXPECT_EQ(Shown().size(), 1);
    EXPECT_TRUE(FakeDoc::received.isEmpty());

    // Switching the user is never refused: the login window is asked (cancelled here) and the id passed on.
    MsgBoxSeam::ClearLog();
    loginAnswer = false;
    main->ExecuteCommand(ID_FILE_CONVERTUSER);
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(logins, 2);
    EXPECT_EQ(UserName, QStringLiteral("Plain"));
    EXPECT_EQ(FakeDoc::received, (QList<long>{ID_FILE_CONVERTUSER}));
}

// After 全清 the user keeps what needs no right: the About box, his own password and leaving by either
// command (each asks as usual); a command he has no right to stays refused.
TEST_F(MainWindowTest, LeavingAboutAndOwnPasswordNeedNoRight) {
    UseFakeDocs();
    Start();
    gDbData->ExecSQL("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (52, 'Cleared', 100, 0, 0)");
    for (const char* code : {"57665", "57664", "1074", "1142"})
        gDbData->ExecSQL(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) "
                                        "Select 52, ID, 'XXXXXXXXXXXXXXX', 0, 0 From Sys_Roles Where Code='%1'")
                             .arg(QLatin1String(code)));
    UserName = QStringLiteral("Cleared");
    UserID = 52;
    InitUserPerm();
    const QString refused = QStringLiteral("用户Cleared没有对该操作的权限");
    struct Case {
        long id;
        bool free;
    } cases[] = {{ID_APP_ABOUT, true}, {ID_FILE_SAFESET, true}, {ID_APP_EXIT, true}, {ID_FILE_CLOSE, true},
                 {ID_OBJECT_SHOWHIDECOL, false}};
    for (const Case& c : cases) {
        MsgBoxSeam::ClearLog();
        MsgBoxSeam::Script({"Cancel"}); // the exit question
        dialogs.clear();
        main->ExecuteCommand(c.id);
        EXPECT_EQ(Shown().join(u'|').contains(refused), !c.free) << c.id << " " << Shown().join(u'|').toStdString();
    }
    EXPECT_TRUE(main->isVisible());
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({"OK"});
    main->ExecuteCommand(ID_APP_EXIT);
    EXPECT_EQ(Shown(), (QStringList{"确定要退出系统吗？"}));
    main = nullptr; // deleted on close
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(MainForm(), nullptr);
}

// In 合同管理 the toolbar's 增加, 修改 and 删除 are the contract list's: the module holds no asset functions, so
// the list in front asks its own right (合同记录) rather than the main window refusing them unheard.
TEST_F(MainWindowTest, AListsRecordCommandsReachTheListInAModuleWithoutTheirFunction) {
    UseFakeDocs();
    Start();
    const QString roles = RoleStrIndex;
    const long soft = SoftID;
    gDbData->ExecSQL("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (53, 'Contracts', 100, 0, 0)");
    gDbData->ExecSQL("Insert Into Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) Values (53, 4101, 'AAXAXXXXXXXXXXX', 0, 53)");
    SoftID = 4;
    RoleStrIndex = QStringLiteral("1,4");
    UserName = QStringLiteral("Contracts");
    UserID = 53;
    InitUserPerm();
    for (long id : {1134L, 1136L, 1137L}) {
        MsgBoxSeam::ClearLog();
        FakeDoc::received.clear();
        main->ExecuteCommand(id);
        EXPECT_TRUE(Shown().isEmpty()) << id << ' ' << Shown().join(u'|').toStdString();
        EXPECT_EQ(FakeDoc::received, QList<long>{id});
    }
    // Where the module holds the function, its 浏览 is asked first as before.
    SoftID = 5;
    RoleStrIndex = QStringLiteral("1,5");
    gDbData->ExecSQL("Insert Into Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) Values (53, 1082, 'XSSSSSSXXSXXXXX', 0, 53)");
    InitUserPerm();
    MsgBoxSeam::ClearLog();
    FakeDoc::received.clear();
    main->ExecuteCommand(1134);
    EXPECT_EQ(Shown().size(), 1);
    EXPECT_TRUE(FakeDoc::received.isEmpty());
    SoftID = soft;
    RoleStrIndex = roles;
}

TEST_F(MainWindowTest, SwitchUserTakesTheNewUser) {
    UseFakeDocs();
    Start();
    gDbData->ExecSQL("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (51, 'Other', 100, 0, 0)");
    loginUser = QStringLiteral("Other");
    main->ExecuteCommand(ID_FILE_CONVERTUSER);
    EXPECT_EQ(UserName, QStringLiteral("Other"));
    EXPECT_EQ(UserID, 51);
    EXPECT_EQ(main->Panel(5)->text(), QStringLiteral("当前用户：Other"));
    // The first user's login is marked ended, and the new user's login has a row of its own.
    EXPECT_EQ(CStr(Scalar("Select Resultion From Sys_Log Where Action='Login' And LoginUserName='Admin'")), QStringLiteral("0"));
    EXPECT_EQ(Scalar("Select Count(*) From Sys_Log Where Action='Login' And LoginUserName='Other'").toLongLong(), 1);
}

// A login marks its own row only: back to a user the run had already, that user's earlier login stays ended.
TEST_F(MainWindowTest, ALoginMarksOnlyItsOwnRowOnline) {
    UseFakeDocs();
    Start();
    gDbData->ExecSQL("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (51, 'Other', 100, 0, 0)");
    frmMain::LoginRunner() = [this](QWidget*) {
        frmLogin login;
        login.Form_Load();
        login.cmbUserID->setEditText(loginUser);
        login.txtPwd->clear();
        QTest::mouseClick(login.cmdOK, Qt::LeftButton);
        if (login.Modal != 1) return false;
        UserName = loginUser;
        UserID = CLng(Scalar(QStringLiteral("Select ID From Sys_Users Where Name='") + loginUser + "'"));
        return true;
    };
    for (const char* who : {"Other", "Admin"}) {
        loginUser = QString::fromLatin1(who);
        main->ExecuteCommand(ID_FILE_CONVERTUSER);
        ASSERT_EQ(UserName, loginUser);
    }
    QStringList marks;
    RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select LoginUserName, Resultion From Sys_Log Where Action='Login' Order By ID"));
    for (; rs && !rs->Eof(); rs->MoveNext()) marks << CStr(rs->Fields(0)) + u' ' + CStr(rs->Fields(1));
    EXPECT_EQ(marks, (QStringList{QStringLiteral("Admin 0"), QStringLiteral("Other 0"), QStringLiteral("Admin 1")}));
}

// 压缩数据 asks to close the open window (No keeps it and compacts nothing); with none open it compacts at once.
TEST_F(MainWindowTest, CompactionAsksOnlyWhileAWindowIsOpen) {
    UseFakeDocs();
    Start();
    ASSERT_EQ(Children(), 1);
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({"No"});
    main->ExecuteCommand(ID_FILE_COMPACT);
    EXPECT_EQ(Shown(), (QStringList{"压缩数据库必须关闭当前帐套？单击是关闭"}));
    EXPECT_EQ(Children(), 1);

    main->mdiArea->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Children(), 0);
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({});
    main->ExecuteCommand(ID_FILE_COMPACT);
    EXPECT_EQ(Shown(), (QStringList{"已经成功压缩数据库了！"}));
    EXPECT_TRUE(gDbData->IsOpen());
}

// The About box takes the second language as it restores its place; its own lines stay as they are written.
TEST_F(MainWindowTest, AboutBoxSpeaksTheSecondLanguage) {
    QTemporaryDir lanDir;
    QString err;
    ASSERT_TRUE(OpenLanguageFile(lanDir.filePath(QStringLiteral("wqLan.sys")), {"05-about-en.rows.sql"}, &err))
        << err.toStdString();
    LanKind = 1;
    LanMul = 1;
    frmAbout about;
    about.show();
    LanKind = 0;
    LanMul = 0;
    gDbLan.reset();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about.cmdClose->text(), QStringLiteral("OK"));
    EXPECT_TRUE(about.lblVersion->text().startsWith(QStringLiteral("版本：")));
}

TEST_F(MainWindowTest, ExitAsksThenLogsAndSavesTheToolbar) {
    Start();
    MsgBoxSeam::Script({"Cancel"});
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(CLng(Scalar("Select Count(*) From Sys_Log Where BillCode='LoginOut'")), 0);
    EXPECT_EQ(Children(), 1);
    ASSERT_EQ(Shown(), (QStringList{"确定要退出系统吗？"}));

    // A button the user hid is written with its visible digit 0.
    main->CmdBars->Item(2)->FindControl(1075)->SetHideFlags(CommandBarControl::HideCustomize);
    MsgBoxSeam::Script({"OK"});
    EXPECT_TRUE(main->close());
    main = nullptr; // deleted on close
    EXPECT_EQ(CLng(Scalar("Select Count(*) From Sys_Log Where BillCode='LoginOut' And Action='退出'")), 1);
    EXPECT_EQ(CStr(Scalar("Select Resultion From Sys_Log Where Action='Login'")), QStringLiteral("0"));

    clsIniFile ini;
    ini.SpecifyIni(home.File(QStringLiteral("SysInfo.ini")));
    EXPECT_EQ(ini.ReadString("ToolBar", "ToolBarCount"), QStringLiteral("12"));
    EXPECT_EQ(ini.ReadString("ToolBar", "ToolBar6"), QStringLiteral("1136|1_1{资产变更"));
    EXPECT_EQ(ini.ReadString("ToolBar", "ToolBar9"), QStringLiteral("1075|0_0{导出"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(MainForm(), nullptr);
}

// A run in the second language stores none of its words: the layout keeps the captions the file held (or
// the buttons' own), so switching the language off finds them as they were.
TEST_F(MainWindowTest, TheSecondLanguageLeavesTheToolbarCaptionsStoredAsTheyWere) {
    Start();
    IniFile().WriteString("ToolBar", "ToolBarCount", "1");
    IniFile().WriteString("ToolBar", "ToolBar1", "1075|0_1{导出数据");
    LanMul = 1;
    LanKind = 1;
    const auto off = qScopeGuard([] { LanMul = LanKind = 0; });
    CommandBar* tb = main->CmdBars->Item(2);
    tb->FindControl(1136)->SetCaption(QStringLiteral("Edit"));
    tb->FindControl(1075)->SetCaption(QStringLiteral("Export"));
    MsgBoxSeam::Script({"OK"});
    EXPECT_TRUE(main->close());
    main = nullptr;
    clsIniFile ini;
    ini.SpecifyIni(home.File(QStringLiteral("SysInfo.ini")));
    QStringList stored;
    for (int i = 1; i <= ini.ReadString("ToolBar", "ToolBarCount").toInt(); ++i) stored << ini.ReadString("ToolBar", "ToolBar" + QString::number(i));
    EXPECT_TRUE(stored.contains(QStringLiteral("1136|1_1{资产变更"))) << stored.join(u' ').toStdString();
    EXPECT_TRUE(stored.filter(QStringLiteral("1075|")).value(0).endsWith(QStringLiteral("{导出数据"))) << stored.join(u' ').toStdString();
    EXPECT_TRUE(stored.filter(QStringLiteral("Edit")).isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MainWindowTest, SavedToolbarLayoutComesBackOnlyWhenAsked) {
    Load();
    clsIniFile& ini = IniFile();
    ini.WriteString("ToolBar", "ToolBarCount", "4");
    ini.WriteString("ToolBar", "ToolBar1", "1029|1_1{选项");  // already there: moves to the end
    ini.WriteString("ToolBar", "ToolBar2", "garbage");        // no id: skipped
    ini.WriteString("ToolBar", "ToolBar3", "57601|0_0{打开");  // comes back hidden
    main->LoadToolBarLayout(main->CmdBars);
    CommandBar* tb = main->CmdBars->Item(2);
    EXPECT_EQ(Ids(tb).mid(Ids(tb).size() - 2), (QList<long>{1029, 57601}));
    EXPECT_EQ(Ids(tb).count(1029), 1);
    EXPECT_EQ(tb->FindControl(1029)->Caption(), QStringLiteral("选项"));
    EXPECT_TRUE(tb->FindControl(1029)->BeginGroup());
    CommandBarControl* hidden = tb->FindControl(57601);
    EXPECT_TRUE(hidden->Visible());
    EXPECT_EQ(hidden->HideFlags(), CommandBarControl::HideCustomize);
    EXPECT_FALSE(hidden->Action()->isVisible());

    // With SkinSaveToolBar 0 a new window does not apply it.
    delete main;
    SkinSaveToolBar = 0;
    Load();
    EXPECT_EQ(main->CmdBars->Item(2)->Control(1)->Id(), 1029);
    EXPECT_EQ(main->CmdBars->Item(2)->FindControl(57601), nullptr);
    SkinSaveToolBar = 1;
    delete main;
    Load();
    EXPECT_NE(main->CmdBars->Item(2)->FindControl(57601), nullptr);
    SkinSaveToolBar = 0;
}

TEST_F(MainWindowTest, ProgressBounds) {
    Load();
    main->show();
    main->sbStatusBar->hide();
    main->SetProgressOn(QStringLiteral("正在计算折旧费"));
    EXPECT_TRUE(main->sbStatusBar->isVisible());
    EXPECT_TRUE(main->pgbProgress->isVisible());
    EXPECT_EQ(main->Panel(1)->text(), QStringLiteral("正在计算折旧费"));
    EXPECT_EQ(main->pgbProgress->geometry().left(), main->Panel(2)->geometry().left());
    const struct {
        const char* step;
        long arg;
        long expect;
    } cases[] = {{"value", 99, 99}, {"value", 250, 100}, {"value", -5, 100}, {"value", 80, 80},
                 {"step", 30, 100},  {"value", 10, 10},   {"step", 5, 15}};
    for (const auto& c : cases) {
        if (QLatin1String(c.step) == QLatin1String("value"))
            main->SetProgressValue(c.arg);
        else
            main->SetProgressStep(c.arg);
        EXPECT_EQ(main->GetProgressValue(), c.expect) << c.step << " " << c.arg;
    }
    main->SetProgressOff(QStringLiteral("ignored"));
    EXPECT_EQ(main->Panel(1)->text(), QString());
    EXPECT_FALSE(main->pgbProgress->isVisible());
    EXPECT_TRUE(main->sbStatusBar->isVisible());
    EXPECT_EQ(main->GetProgressValue(), 15);
    main->SetProgressOn(QStringLiteral("一"));
    main->SetProgressValue(40);
    main->SetProgressOn(QStringLiteral("二"));
    EXPECT_EQ(main->GetProgressValue(), 0);
    EXPECT_EQ(main->Panel(1)->text(), QStringLiteral("二"));
}

TEST_F(MainWindowTest, WindowLookUps) {
    UseFakeDocs();
    Start();
    long four = 4;
    main->OpenFile(four);
    ASSERT_EQ(Children(), 2);
    EXPECT_EQ(main->GetActiveDocEx(4)->SoftID(), 4);
    EXPECT_EQ(main->GetActiveDocEx(9), nullptr); // message ID 0 compares soft types only
    static_cast<FakeDoc*>(main->GetActiveDocEx(4)->Widget())->msgId = 777;
    EXPECT_EQ(main->GetActiveDocEx(9, 777)->SoftID(), 4);
    // 1550 names a user-defined object type by its soft type: its message ID is that type + 10000.
    static_cast<FakeDoc*>(main->GetActiveDocEx(4)->Widget())->msgId = 10089;
    EXPECT_EQ(main->GetActiveDocEx(9, 1550, 0, 89)->SoftID(), 4);
    EXPECT_NE(main->GetActiveFormByName("frmDocument"), nullptr);
    EXPECT_EQ(main->GetActiveFormByName("frmdocument"), nullptr);
    EXPECT_EQ(main->Forms().first(), main);

    auto* report = new QDialog(main);
    report->setObjectName(QStringLiteral("frmReport"));
    report->show();
    main->UnloadDlg(QStringLiteral("frmReport"));
    EXPECT_TRUE(report->isVisible());
    main->UnloadAllFroms();
    EXPECT_FALSE(report->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Children(), 0);
    EXPECT_EQ(main->GetActiveFormByName("frmMain"), main);
}

TEST_F(MainWindowTest, UserToolAsksBeforeRunning) {
    QFile tool(home.File(QStringLiteral("tool.sh")));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\n");
    tool.close();
    tool.setPermissions(tool.permissions() | QFile::ExeOwner);
    ExternExe[1] = tool.fileName() + QStringLiteral("|工具");
    MsgBoxSeam::Script({"No", "Yes"});
    RunExternExe(1651);
    EXPECT_TRUE(ShellSeam::Log().isEmpty());
    RunExternExe(1651);
    EXPECT_EQ(ShellSeam::Log(), (QStringList{QStringLiteral("start ") + tool.fileName()}));
    ASSERT_EQ(Shown().size(), 2);
    EXPECT_TRUE(Shown().first().contains(tool.fileName()));
    ExternExe[1] = QStringLiteral("/no/such/program|工具");
    RunExternExe(1651);
    EXPECT_TRUE(Shown().last().contains(QStringLiteral("丢失")));
    ExternExe[1].clear();
    RunExternExe(1651); // nothing set: nothing happens
    EXPECT_EQ(Shown().size(), 3);
}

// The help menu's links say so when the desktop has no program for them, as the notepad command does.
TEST_F(MainWindowTest, LinksWithoutADesktopProgramAreNamed) {
    Start();
    ShellSeam::SetNoDesktopProgram(true);
    main->ExecuteCommand(ID_HELP_SENDEMAIL);
    main->ExecuteCommand(ID_HELP_SHOWWEB);
    main->ExecuteCommand(ID_HELP_ADVERTISE);
    ShellSeam::SetNoDesktopProgram(false);
    EXPECT_EQ(Shown(), (QStringList{NoDesktopProgramText(Email), NoDesktopProgramText(URL.trimmed()),
                                    NoDesktopProgramText(URLAdv.trimmed())}));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 3);
    EXPECT_EQ(MsgBoxSeam::Log()[0].icon, QStringLiteral("Exclamation"));
    main->ExecuteCommand(ID_HELP_SHOWWEB);
    EXPECT_EQ(Shown().size(), 3);
    EXPECT_EQ(ShellSeam::Log(), QStringList{QStringLiteral("open ") + URL.trimmed()});
}

// The once-a-day look at the product's site is nobody's command: where nothing opens it, nothing is said.
TEST_F(MainWindowTest, TheDailySiteLookSaysNothingWhereNothingOpensIt) {
    Start();
    ShellSeam::SetNoDesktopProgram(true);
    MsgBoxSeam::ClearLog();
    main->mMinutes = 2;
    main->timUpdate_Timer();
    ShellSeam::SetNoDesktopProgram(false);
    EXPECT_EQ(main->mMinutes, 3);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
}

TEST_F(MainWindowTest, ScreenshotAfterStartUp) {
    Start();
    main->resize(1280, 800);
    main->show();
    QCoreApplication::processEvents();
    const QString dir = BinDir() + QStringLiteral("/../artifacts");
    QDir().mkpath(dir);
    EXPECT_TRUE(main->grab().save(dir + QStringLiteral("/mainwindow.png")));
}

} // namespace
