// The permission editor on both engines: what the grid shows and stores, who may change anything, and
// which owners may be deleted.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolBar>

#include "accounts/AdminFixture.h"
#include "accounts/PermGrid.h"
#include "accounts/dlgPerm.h"
#include "platform/ui/TreeView.h"
#include "services/mdlJxc.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridView.h"
#include "trees/dlgInputDB.h"
#include "trees/mdlIndex.h"
#include "util/mdlFile.h"

namespace {

class PermTest : public AdminTest {
protected:
    QString Stored(long owner, long msgId) {
        const long role =
            Num(QStringLiteral("Select ID From Sys_Roles Where Code=") + SqlQuote(QString::number(msgId)));
        return CStr(
            Nz(Scalar(QStringLiteral("Select PermString From Sys_Permission Where UserID=%1 And RoleID=%2")
                          .arg(owner)
                          .arg(role)),
               QString()));
    }
    QString Default(long msgId) {
        return CStr(Scalar(QStringLiteral("Select PermString From Sys_Roles Where Code=") +
                           SqlQuote(QString::number(msgId))));
    }
    long PermRows(long owner) {
        return Num(QStringLiteral("Select Count(*) From Sys_Permission Where UserID=%1").arg(owner));
    }
    // The code-and-name dialog answered with code and name.
    static void AnswerCodeName(const QString& code, const QString& name) {
        IndexRunModal() = [code, name](QDialog* d) {
            auto* ask = qobject_cast<dlgInputDB*>(d);
            ask->txtCode->setText(code);
            ask->txtName->setText(name);
            ask->cmdOK_Click();
            return 1;
        };
    }
    static QString RowString(dlgPerm& dlg, long msgId) {
        const int row = FindPermRow(dlg.grid(), msgId);
        return row < 0 ? QString() : PermRowString(dlg.grid(), row);
    }
};
DB_ENGINES(PermTest);

TEST(PermGridTest, ReportListsAndTheEditRules) {
    EXPECT_EQ(PermReportList({12, 15}), QStringLiteral("|12|15|"));
    EXPECT_EQ(PermReportList({}), QStringLiteral("|"));

    GridModel g;
    InitPermGrid(&g, 5);
    EXPECT_FALSE(g.ColHidden(g.ColIndex(QStringLiteral("R5"))));
    EXPECT_FALSE(PermCellEditable(&g, g.ColIndex(QStringLiteral("Name"))));
    EXPECT_TRUE(PermCellEditable(&g, g.ColIndex(QStringLiteral("R9"))));
    GridModel noAudit;
    InitPermGrid(&noAudit, 21);
    EXPECT_TRUE(noAudit.ColHidden(noAudit.ColIndex(QStringLiteral("R5"))));
    EXPECT_TRUE(noAudit.ColHidden(noAudit.ColIndex(QStringLiteral("R6"))));

    // Without a current data row "selrow" does nothing.
    EXPECT_FALSE(SelectPermCells(&g, QStringLiteral("selrow")));
}

// An owner without stored rows sees each function's default, so saving what is shown keeps it.
TEST_P(PermTest, AnOwnerWithoutRowsSeesAndKeepsTheDefaults) {
    dlgPerm dlg;
    dlg.Form_Load();
    ASSERT_TRUE(dlg.ClickOwner(2));
    EXPECT_EQ(RowString(dlg, 1073), Default(1073));
    EXPECT_EQ(RowString(dlg, 1133), Default(1133));
    const int row = FindPermRow(dlg.grid(), 1073);
    const int r5 = dlg.grid()->ColIndex(QStringLiteral("R5"));
    EXPECT_EQ(dlg.grid()->CellBackColor(row, r5), kPermNotApplicable);
    // Marked quietly: a light grey (stored as 0xBBGGRR), not a colour that reads as a fault.
    const quint32 na = kPermNotApplicable;
    const int red = int(na & 0xFF), green = int((na >> 8) & 0xFF), blue = int((na >> 16) & 0xFF);
    EXPECT_EQ(red, green);
    EXPECT_EQ(green, blue);
    EXPECT_GE(red, 0xC0);
    EXPECT_EQ(dlg.grid()->TextMatrix(dlg.grid()->FixedRows(), 1), QStringLiteral("全选列"));
    EXPECT_EQ(FindPermRow(dlg.grid(), 100005), -1);

    MsgBoxSeam::Script({});
    ASSERT_TRUE(dlg.SavePermission()) << dlg.LastMessage.toStdString();
    EXPECT_EQ(dlg.LastMessage, QStringLiteral("已经成功保存！"));
    EXPECT_EQ(Stored(2, 1073), Default(1073));
    EXPECT_EQ(Stored(2, 1133), Default(1133));
    EXPECT_EQ(CStr(Scalar(
                  QStringLiteral("Select PermString From Sys_Permission Where UserID=2 And RoleID=100005"))),
              QStringLiteral("|"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Sys_Permission Where PermID<>UserID")), 0);
}

TEST_P(PermTest, TicksSpreadAndSaveAsShown) {
    dlgPerm dlg;
    dlg.Form_Load();
    ASSERT_TRUE(dlg.ClickOwner(2));
    GridModel* g = dlg.grid();
    const int row = FindPermRow(g, 1133);
    const int r9 = g->ColIndex(QStringLiteral("R9")), r1 = g->ColIndex(QStringLiteral("R1"));
    // "全选" of one row ticks its right columns; "S" positions stay "S".
    g->SetTextMatrix(row, r9, QStringLiteral("True"));
    PermAfterEdit(g, row, r9);
    EXPECT_EQ(PermRowString(g, row), QStringLiteral("AAAAAAAXAAXXXXX"));
    // A column of the "全选列" row reaches every function row.
    g->SetTextMatrix(g->FixedRows(), r1, QStringLiteral("False"));
    PermAfterEdit(g, g->FixedRows(), r1);
    EXPECT_EQ(RowString(dlg, 1133).left(1), QStringLiteral("X"));
    EXPECT_EQ(RowString(dlg, 1186).left(1), QStringLiteral("X"));
    dlg.SelectPerm(QStringLiteral("unsel"));
    EXPECT_EQ(RowString(dlg, 1186), QStringLiteral("ASSSSASXASXXXXX"));
    ASSERT_TRUE(dlg.SavePermission()) << dlg.LastMessage.toStdString();
    EXPECT_EQ(Stored(2, 1186), QStringLiteral("ASSSSASXASXXXXX"));
    // The stored rows load back as saved.
    ASSERT_TRUE(dlg.ClickOwner(1));
    ASSERT_TRUE(dlg.ClickOwner(2));
    EXPECT_EQ(RowString(dlg, 1186), QStringLiteral("ASSSSASXASXXXXX"));
}

// Ticks not saved are not dropped unasked when another owner or function is clicked: 取消 stays with them,
// 否 drops them, 是 stores them first.
TEST_P(PermTest, UnsavedTicksAreAskedAboutBeforeAnotherNodeShows) {
    dlgPerm dlg;
    dlg.Form_Load();
    ASSERT_TRUE(dlg.ClickOwner(2));
    GridModel* g = dlg.grid();
    const int r2 = g->ColIndex(QStringLiteral("R2"));
    const QString stored = RowString(dlg, 1133);
    const auto toggle = [&] {
        const int row = FindPermRow(g, 1133);
        g->SetTextMatrix(row, r2, RowString(dlg, 1133).at(1) == u'A' ? QStringLiteral("False") : QStringLiteral("True"));
        emit g->AfterEdit(row, r2);
        ASSERT_NE(RowString(dlg, 1133), stored);
    };
    const QString question = QStringLiteral("权限设置已经改变，是否保存？");
    const QString storedBefore = Stored(2, 1133);
    toggle();
    const QString ticked = RowString(dlg, 1133);
    for (const char* answer : {"Cancel", "No"}) {
        SCOPED_TRACE(answer);
        MsgBoxSeam::Script({QString::fromLatin1(answer)});
        MsgBoxSeam::ClearLog();
        dlg.ClickOwner(1);
        ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
        EXPECT_EQ(MsgBoxSeam::Log().first().text, question);
        EXPECT_EQ(Stored(2, 1133), storedBefore);
        if (QLatin1String(answer) == QLatin1String("Cancel")) {
            EXPECT_EQ(dlg.CurrentOwner(), 2);
            EXPECT_EQ(RowString(dlg, 1133), ticked);
        }
    }
    EXPECT_EQ(dlg.CurrentOwner(), 1);
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(dlg.ClickOwner(2));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty()) << "nothing unsaved, nothing asked";
    EXPECT_EQ(RowString(dlg, 1133), stored) << "否 dropped the tick";
    toggle();
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    dlg.ClickOwner(1);
    EXPECT_EQ(dlg.CurrentOwner(), 1);
    EXPECT_EQ(Stored(2, 1133), ticked) << "是 stored the tick";
}

// 退出 (and the window's close box) asks about unsaved ticks as a click on another owner does.
TEST_P(PermTest, LeavingWithUnsavedTicksAsksFirst) {
    const QString storedBefore = Stored(2, 1133);
    for (const char* answer : {"Cancel", "No", "Yes"}) {
        SCOPED_TRACE(answer);
        dlgPerm dlg;
        dlg.show();
        ASSERT_TRUE(dlg.ClickOwner(2));
        GridModel* g = dlg.grid();
        const int row = FindPermRow(g, 1133), r2 = g->ColIndex(QStringLiteral("R2"));
        const bool on = RowString(dlg, 1133).at(1) != u'A';
        g->SetTextMatrix(row, r2, on ? QStringLiteral("True") : QStringLiteral("False"));
        emit g->AfterEdit(row, r2);
        const QString ticked = RowString(dlg, 1133);
        MsgBoxSeam::Script({QString::fromLatin1(answer)});
        MsgBoxSeam::ClearLog();
        dlg.tblSel_ButtonClick(QStringLiteral("Exit"));
        ASSERT_FALSE(MsgBoxSeam::Log().isEmpty());
        EXPECT_EQ(MsgBoxSeam::Log().first().text, QStringLiteral("权限设置已经改变，是否保存？"));
        const bool yes = QLatin1String(answer) == QLatin1String("Yes");
        EXPECT_EQ(dlg.isVisible(), QLatin1String(answer) == QLatin1String("Cancel"));
        EXPECT_EQ(Stored(2, 1133), yes ? ticked : storedBefore);
        if (dlg.isVisible()) {
            EXPECT_EQ(RowString(dlg, 1133), ticked) << "取消 keeps the ticks in front";
            MsgBoxSeam::Script({QStringLiteral("No")});
            dlg.close();
        }
    }
    // Nothing changed, nothing asked.
    dlgPerm dlg;
    dlg.show();
    ASSERT_TRUE(dlg.ClickOwner(2));
    MsgBoxSeam::ClearLog();
    dlg.tblSel_ButtonClick(QStringLiteral("Exit"));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    EXPECT_FALSE(dlg.isVisible());
}

// Each row offers the operations (浏览 to 打印) that its commands ask, and only those: the lists' export asks
// 打印, the goods catalogue every operation, the finder's desks their settling, audit and export, the cost
// columns audit (the goods list) and execute (every other list); a command that only opens asks 浏览.
TEST_P(PermTest, EachRowOffersTheOperationsItsCommandsAsk) {
    const struct {
        long msgId;
        const char* asked; // positions 1 to 7
    } rows[] = {{1133, "1234567"}, {1134, "1"},   {1135, "1"},   {1175, "1234567"}, {1381, "1234567"},
                {1210, "1"},       {1211, "1"},   {1073, "12347"}, {1218, "12347"}, {1245, "156"},
                {4089, "157"},     {1404, "127"}, {1405, "127"}, {1142, "13"},      {1186, "16"}};
    for (const auto& r : rows) {
        const QString def = Default(r.msgId);
        ASSERT_GE(def.size(), 7) << r.msgId;
        QString offered;
        for (int pos = 1; pos <= 7; ++pos)
            if (def.at(pos - 1) != u'S') offered += QString::number(pos);
        EXPECT_EQ(offered, QLatin1String(r.asked)) << r.msgId << " " << def.toStdString();
    }
}

// Rows reached through a variable offer what the window behind it asks: a page listing vouchers is their kind's
// row and opens the voucher window (every operation), as does every kind the finder starts; a page whose
// records have an entry layout opens the entry window (every operation); the picture page adds, renames,
// deletes and exports files; a page listing other documents' lines is opened and exported only. Every page and
// kind has a row of its own.
TEST_P(PermTest, EachPageAndVoucherKindRowOffersWhatItsWindowAsks) {
    const auto offered = [&](long msgId) {
        const QString def = Default(msgId);
        QString out;
        for (int pos = 1; pos <= 7 && pos <= def.size(); ++pos)
            if (def.at(pos - 1) != u'S') out += QString::number(pos);
        return out;
    };
    const auto sysRows = [&](const QString& sql) {
        RecordsetPtr rs = gDbSys->OpenRs(sql);
        EXPECT_TRUE(rs) << sql.toStdString();
        return rs;
    };
    int pages = 0;
    for (RecordsetPtr rs = sysRows(QStringLiteral("Select ID, ControlType, GridType, OrderType, TabCaption From TabPropInfo "
                                                  "Where ControlType In (5, 6)"));
         rs && !rs->Eof(); rs->MoveNext()) {
        const long controlType = CLng(Val(rs->Fields(1))), gridType = CLng(Val(rs->Fields(2))), kind = CLng(Val(rs->Fields(3)));
        const long msgId = GetPropMsgIDOf(CLng(Val(rs->Fields(0))), controlType, gridType, kind);
        const bool entry = !sysRows(QStringLiteral("Select ID From DBTblList Where ID=%1").arg(gridType))->Eof();
        const char* asked = kind != 0 || (controlType == 5 && entry) ? "1234567" : controlType == 6 ? "12347" : "17";
        EXPECT_EQ(offered(msgId), QLatin1String(asked)) << CStr(rs->Fields(4)).toStdString() << " " << msgId;
        ++pages;
    }
    EXPECT_GT(pages, 20);
    int kinds = 0;
    for (RecordsetPtr rs = sysRows(QStringLiteral("Select ID, Name From OrderList Where ") + StartableOrderKindsWhere()); rs && !rs->Eof();
         rs->MoveNext(), ++kinds)
        EXPECT_EQ(offered(GetMsgIDByOrderType(CLng(Val(rs->Fields(0))))), QLatin1String("1234567")) << CStr(rs->Fields(1)).toStdString();
    EXPECT_GT(kinds, 10);
}

// What a cell offers is the function's definition, not the owner's string: a string stored under an older
// definition neither greys an operation offered since (修改 on 采购入库单) nor offers one withdrawn (新增 on
// 新增资产); a grey cell takes no tick, by itself or spread.
TEST_P(PermTest, TheDefinitionGreysAndAnOldStringDoesNot) {
    Exec(QStringLiteral("Delete From Sys_Permission Where UserID=2"));
    for (const auto& [msgId, old] : {std::pair{1381L, "ASSSSSSXXSXXXXX"}, std::pair{1134L, "AAAAXAAXXXXXXXX"}})
        Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) Select 2, ID, '%1', 0, 2 "
                            "From Sys_Roles Where Code='%2'")
                 .arg(QLatin1String(old))
                 .arg(msgId));
    dlgPerm dlg;
    dlg.Form_Load();
    ASSERT_TRUE(dlg.ClickOwner(2));
    GridModel* g = dlg.grid();
    const int receipts = FindPermRow(g, 1381), adds = FindPermRow(g, 1134);
    ASSERT_GT(receipts, 0);
    ASSERT_GT(adds, 0);
    const int r2 = g->ColIndex(QStringLiteral("R2")), r3 = g->ColIndex(QStringLiteral("R3"));
    EXPECT_NE(g->CellBackColor(receipts, r3), kPermNotApplicable);
    EXPECT_EQ(g->CellBackColor(adds, r2), kPermNotApplicable);
    EXPECT_EQ(g->TextMatrix(adds, r2), QStringLiteral("False")) << "an old tick on a withdrawn operation is not shown";

    g->SetTextMatrix(receipts, r3, QStringLiteral("True"));
    PermAfterEdit(g, receipts, r3);
    g->SetTextMatrix(adds, r2, QStringLiteral("True"));
    PermAfterEdit(g, adds, r2);
    EXPECT_EQ(g->TextMatrix(adds, r2), QStringLiteral("False"));
    g->SetTextMatrix(g->FixedRows(), r2, QStringLiteral("True"));
    PermAfterEdit(g, g->FixedRows(), r2);
    EXPECT_EQ(g->TextMatrix(adds, r2), QStringLiteral("False")) << "nor by the 全选列 row";
    ASSERT_TRUE(dlg.SavePermission()) << dlg.LastMessage.toStdString();
    EXPECT_EQ(Stored(2, 1381), QStringLiteral("AAAXXXXXXSXXXXX"));
    EXPECT_EQ(Stored(2, 1134), Default(1134));
}

TEST_P(PermTest, ASaveThatLeavesNoAdministratorStoresNothing) {
    dlgPerm dlg;
    dlg.Form_Load();
    ASSERT_TRUE(dlg.ClickOwner(1));
    const QString before = Stored(1, 1073);
    const int row = FindPermRow(dlg.grid(), 1073);
    SetPermRowTicks(dlg.grid(), row, {2, 3, 4});
    const int rpt = FindPermRow(dlg.grid(), 1186);
    SetPermRowTicks(dlg.grid(), rpt, {});
    EXPECT_FALSE(dlg.SavePermission());
    EXPECT_EQ(dlg.LastMessage, NoAdministratorLeftText());
    EXPECT_EQ(Stored(1, 1073), before);
    EXPECT_EQ(Stored(1, 1186), QStringLiteral("ASSSSASXASXXXXX"));

    // With a second administrator the same save goes through.
    Exec(QStringLiteral(
        "Insert Into Sys_PermGroup (ID, ParentID, Code, Name, OrderNo) Values (3, 0, '03', '管理员二', 3)"));
    AddUserRow(7, QStringLiteral("boss"), 3);
    Grant(3, MsgIDUserSet, QStringLiteral("AAAASSSXXSXXXXX"));
    Grant(3, MsgIDSysAdmin, QStringLiteral("ASSSSSSXXSXXXXX"));
    EXPECT_TRUE(dlg.SavePermission()) << dlg.LastMessage.toStdString();
    const QString after = Stored(1, 1073);
    EXPECT_EQ(after.left(4), QStringLiteral("XAAA"));
    EXPECT_EQ(after.mid(8, 1), QStringLiteral("X"));
}

TEST_P(PermTest, AFailingSaveStoresNothing) {
    if (Pg()) {
        Exec(QStringLiteral(
            "Create Function perm_refuse() Returns trigger As $$ Begin Raise Exception 'refused'; End $$ "
            "Language plpgsql"));
        Exec(QStringLiteral("Create Trigger perm_refuse Before Insert On Sys_Permission For Each Row When "
                            "(NEW.RoleID = 100005) "
                            "Execute Function perm_refuse()"));
    } else {
        Exec(QStringLiteral(
            "Create Trigger perm_refuse Before Insert On Sys_Permission When NEW.RoleID = 100005 "
            "Begin Select Raise(Abort, 'refused'); End"));
    }
    dlgPerm dlg;
    dlg.Form_Load();
    ASSERT_TRUE(dlg.ClickOwner(2));
    EXPECT_FALSE(dlg.SavePermission());
    // In the user's words; the engine's text is in the error log.
    EXPECT_EQ(dlg.LastMessage, QStringLiteral("保存权限失败，没有保存任何设置！数据库操作失败，详细原因已写入错误日志。"));
    QFile log(ErrLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("refused")));
    EXPECT_EQ(PermRows(2), 0);
}

// Only the administrator changes anything, whoever opened the window.
TEST_P(PermTest, OthersChangeNothing) {
    AddUserRow(5, QStringLiteral("clerk"), 2);
    LoginAs(QStringLiteral("clerk"));
    dlgPerm dlg;
    dlg.Form_Load();
    ASSERT_TRUE(dlg.ClickOwner(2));
    EXPECT_FALSE(dlg.SavePermission());
    EXPECT_EQ(dlg.LastMessage, OperDeniedText());
    EXPECT_EQ(PermRows(2), 0);

    dlg.chkUserPermGorup->setChecked(false);
    dlg.chkUserPermGorup_Click();
    EXPECT_EQ(UsePermGroup, 1);
    EXPECT_TRUE(dlg.chkUserPermGorup->isChecked());

    MsgBoxSeam::Script({QStringLiteral("OK")});
    EXPECT_FALSE(dlg.UserDel(dlg.treeUser, &db, QString(), true));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Sys_PermGroup Where ID=2")), 1);
    MsgBoxSeam::ClearLog();
    dlg.tbrTop_ButtonClick(QStringLiteral("EditPwd"));
    EXPECT_EQ(Shown(), (QStringList{OperDeniedText()}));
}

TEST_P(PermTest, DeletingAnOwnerTakesItsRightsAndSparesTheAdministrators) {
    Grant(2, 1133, QStringLiteral("AAAAXAAXXXXXXXX"));
    dlgPerm dlg;
    dlg.Form_Load();
    // The group holding the logged-in administrator's rights.
    ASSERT_TRUE(dlg.ClickOwner(1));
    MsgBoxSeam::Script({QStringLiteral("OK")});
    EXPECT_FALSE(dlg.UserDel(dlg.treeUser, &db, QString(), true));
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("系统管理员不能删除!\r\r")}));
    // Cancelled, then confirmed.
    ASSERT_TRUE(dlg.ClickOwner(2));
    MsgBoxSeam::Script({QStringLiteral("Cancel")});
    EXPECT_FALSE(dlg.UserDel(dlg.treeUser, &db, QString(), true));
    MsgBoxSeam::Script({QStringLiteral("OK")});
    EXPECT_TRUE(dlg.UserDel(dlg.treeUser, &db, QString(), true));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Sys_PermGroup Where ID=2")), 0);
    EXPECT_EQ(PermRows(2), 0);
    EXPECT_EQ(dlg.treeUser->NodeByKey(QStringLiteral("2K")), nullptr);
}

// Permission groups are kept from the window's own commands: renamed and moved from the tree's menu, deleted from
// the toolbar (asked by their kind), a deleted group taking its rights and its users' links along.
TEST_P(PermTest, PermissionGroupsAreRenamedMovedAndDeleted) {
    Grant(2, 1133, QStringLiteral("AAAAXAAXXXXXXXX"));
    Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (50, 'Clerk', 100, 2, 0)"));
    dlgPerm dlg;
    dlg.Form_Load();
    ASSERT_TRUE(dlg.ClickOwner(2));
    AnswerCodeName(QStringLiteral("09"), QStringLiteral("仓管"));
    MsgBoxSeam::ClearLog();
    dlg.CmdBars_Execute(1038);
    IndexRunModal() = [](QDialog* d) { return d->exec(); };
    EXPECT_EQ(Shown(), QStringList());
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Name From Sys_PermGroup Where ID=2"))), QStringLiteral("仓管"));
    EXPECT_EQ(dlg.treeUser->NodeByKey(QStringLiteral("2K"))->text(0), QStringLiteral("仓管"));
    dlg.CmdBars_Execute(1041);
    EXPECT_EQ(TreeView::Key(dlg.treeUser->topLevelItem(0)), QStringLiteral("2K"));
    EXPECT_LT(Num(QStringLiteral("Select OrderNo From Sys_PermGroup Where ID=2")),
              Num(QStringLiteral("Select OrderNo From Sys_PermGroup Where ID=1")));
    MsgBoxSeam::Script({QStringLiteral("OK")});
    MsgBoxSeam::ClearLog();
    dlg.tbrTop_ButtonClick(QStringLiteral("DelPerm"));
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("确实要删除权限组：\r\r仓管")}));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Sys_PermGroup Where ID=2")), 0);
    EXPECT_EQ(PermRows(2), 0);
    EXPECT_EQ(Num(QStringLiteral("Select PermID From Sys_Users Where ID=50")), 0);
    EXPECT_EQ(dlg.treeUser->NodeByKey(QStringLiteral("2K")), nullptr);
    // The group of the administrator's own rights stays.
    ASSERT_TRUE(dlg.ClickOwner(1));
    MsgBoxSeam::ClearLog();
    dlg.tbrTop_ButtonClick(QStringLiteral("DelPerm"));
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("系统管理员不能删除!\r\r")}));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Sys_PermGroup Where ID=1")), 1);
}

// 增加权限 makes a permission group beside the others, whichever group is chosen.
TEST_P(PermTest, AddPermMakesANewPermissionGroup) {
    dlgPerm dlg;
    dlg.Form_Load();
    ASSERT_TRUE(dlg.ClickOwner(2));
    AnswerCodeName(QStringLiteral("03"), QStringLiteral("仓管员"));
    MsgBoxSeam::ClearLog();
    dlg.tbrTop_ButtonClick(QStringLiteral("AddPerm"));
    IndexRunModal() = [](QDialog* d) { return d->exec(); };
    EXPECT_EQ(Shown(), QStringList());
    const long id = Num(QStringLiteral("Select ID From Sys_PermGroup Where Name='仓管员'"));
    ASSERT_GT(id, 2);
    EXPECT_EQ(Num(QStringLiteral("Select ParentID From Sys_PermGroup Where ID=%1").arg(id)), 0);
    QTreeWidgetItem* node = dlg.treeUser->NodeByKey(QString::number(id) + QLatin1Char('K'));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->parent(), nullptr);
    EXPECT_EQ(node->text(0), QStringLiteral("仓管员"));

    // The grid now holds the new group's rights: what is ticked next is saved for it.
    EXPECT_EQ(dlg.mlngCurUserID, id);
    SetPermRowTicks(dlg.grid(), FindPermRow(dlg.grid(), 1133), {1, 2});
    ASSERT_TRUE(dlg.SavePermission()) << dlg.LastMessage.toStdString();
    EXPECT_EQ(Stored(id, 1133).left(2), QStringLiteral("AA"));
    // A node selected without its rights in the grid is not saved silently.
    dlg.treeUser->SetSelected(dlg.treeUser->NodeByKey(QStringLiteral("2K")));
    const long before = PermRows(2);
    EXPECT_FALSE(dlg.SavePermission());
    EXPECT_TRUE(dlg.LastMessage.contains(QStringLiteral("请先单击"))) << dlg.LastMessage.toStdString();
    EXPECT_EQ(PermRows(2), before);
}

// The editor's first size gives the rights grid all its columns beside the three trees (it opened at
// 1000 pixels with two and a half of them).
TEST_P(PermTest, TheFirstSizeShowsEveryRightsColumn) {
    dlgPerm dlg;
    int columns = 0;
    for (int c = 0; c < dlg.grid()->Cols(); ++c)
        if (!dlg.grid()->ColHidden(c)) columns += TwipsToPixels(dlg.grid()->ColWidth(c));
    EXPECT_GE(dlg.width(), columns + TwipsToPixels(3500) + TwipsToPixels(2700) + TwipsToPixels(3300));
    // The reports' names are whole: the narrow pane scrolls to the longest instead of cutting it.
    dlg.Form_Load();
    dlg.show();
    ASSERT_GT(dlg.treeRpt->topLevelItemCount(), 0);
    const QAbstractItemView* reports = dlg.treeRpt;
    EXPECT_GE(dlg.treeRpt->columnWidth(0), reports->sizeHintForColumn(0));
    EXPECT_GT(reports->sizeHintForColumn(0), dlg.treeRpt->viewport()->width());
}

TEST_P(PermTest, UserOwnersOfAnyIdWidth) {
    UsePermGroup = 0;
    AddUserRow(40000, QStringLiteral("wide"));
    Grant(40000, 1133, QStringLiteral("AAAAXAAXXXXXXXX"));
    InitUserPerm();
    dlgPerm dlg;
    dlg.Form_Load();
    EXPECT_EQ(dlg.treeUser->Tag(), QStringLiteral("Sys_Users"));
    ASSERT_TRUE(dlg.ClickOwner(40000));
    EXPECT_EQ(RowString(dlg, 1133), QStringLiteral("AAAAXAAXXXXXXXX"));
    MsgBoxSeam::Script({QStringLiteral("OK")});
    EXPECT_TRUE(dlg.UserDel(dlg.treeUser, &db, QString(), true));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Sys_Users Where ID=40000")), 0);
    EXPECT_EQ(PermRows(40000), 0);
    // Admin by name, and the users' group with members, stay.
    ASSERT_TRUE(dlg.ClickOwner(1));
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(dlg.UserDel(dlg.treeUser, &db, QString(), true));
    ASSERT_TRUE(dlg.ClickOwner(100));
    EXPECT_FALSE(dlg.UserDel(dlg.treeUser, &db, QString(), true));
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("系统管理员不能删除!\r\r"),
                                    QStringLiteral("不能删除管理员分组,请先删除该分组的用户!\r\r")}));
}

// Group-rights mode: the list's groups take the reports' place, and only the administrator stores them.
TEST_P(PermTest, GroupRightsModeTicksAndStoresTheGroups) {
    dlgPerm dlg;
    dlg.SetGroupSet(QStringLiteral("equip_group"));
    dlg.Form_Load();
    EXPECT_EQ(dlg.treeRpt->Tag(), QStringLiteral("equip_group"));
    EXPECT_TRUE(dlg.Label1->text().startsWith(QStringLiteral("分组权限设置")));
    ASSERT_NE(dlg.treeRpt->NodeByKey(QStringLiteral("2K")), nullptr);
    ASSERT_TRUE(dlg.ClickOwner(2));
    dlg.SetReportTicks({1, 3});
    MsgBoxSeam::Script({});
    dlg.tblSel_ButtonClick(QStringLiteral("Save"));
    const long kind = GetGroupPermMsgID(QStringLiteral("equip_group")) + SoftID;
    EXPECT_EQ(
        CStr(Scalar(
            QStringLiteral("Select PermString From Sys_Permission Where UserID=2 And RoleID=%1").arg(kind))),
        QStringLiteral("|1|3|"));
    // Clicking another owner and back shows what was stored.
    ASSERT_TRUE(dlg.ClickOwner(1));
    ASSERT_TRUE(dlg.ClickOwner(2));
    EXPECT_EQ(dlg.ReportList(), QStringLiteral("|1|3|"));

    AddUserRow(5, QStringLiteral("clerk"), 2);
    LoginAs(QStringLiteral("clerk"));
    dlg.SetReportTicks({2});
    MsgBoxSeam::ClearLog();
    dlg.tblSel_ButtonClick(QStringLiteral("Save"));
    EXPECT_EQ(Shown(), (QStringList{OperDeniedText()}));
    EXPECT_EQ(
        CStr(Scalar(
            QStringLiteral("Select PermString From Sys_Permission Where UserID=2 And RoleID=%1").arg(kind))),
        QStringLiteral("|1|3|"));
    dlg.Form_Unload();
    EXPECT_EQ(dlg.mlngGroupSet, 0);
}

// ---- ticks and buttons by the user's own clicks ----

// A left click where the user's mouse would give it.
void ClickAt(QWidget* w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at); }

// The tool button of a toolbar's command, by its caption.
QWidget* ToolOf(QToolBar* bar, const QString& caption) {
    for (QAction* a : bar->actions())
        if (a->text() == caption && a->isVisible()) return bar->widgetForAction(a);
    return nullptr;
}

// Where a node's tick box is drawn, and where its text.
QPoint TickOf(QTreeWidget* tree, QTreeWidgetItem* node) {
    tree->scrollToItem(node);
    QStyleOptionViewItem opt;
    opt.initFrom(tree->viewport());
    opt.rect = tree->visualItemRect(node);
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opt.text = node->text(0);
    return tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, tree).center();
}
QPoint TextOf(QTreeWidget* tree, QTreeWidgetItem* node) {
    tree->scrollToItem(node);
    const QRect r = tree->visualItemRect(node);
    return QPoint(r.left() + r.width() * 2 / 3, r.center().y());
}

QList<QTreeWidgetItem*> Under(QTreeWidgetItem* node) {
    QList<QTreeWidgetItem*> out;
    for (int i = 0; i < node->childCount(); ++i) out << node->child(i) << Under(node->child(i));
    return out;
}

// A folder's tick reaches every node under it, grandchildren too, and the save stores them all; choosing
// another node afterwards changes nothing, so 退出 right after the save asks nothing.
TEST_P(PermTest, AFoldersTickReachesEveryNodeUnderItAndASaveLeavesNothingUnsaved) {
    RptStrIndex = QStringLiteral("5,38");
    dlgPerm dlg;
    dlg.show();
    ASSERT_TRUE(dlg.ClickOwner(2));
    TreeView* tree = dlg.treeRpt;
    TreeView::Node* plans = tree->NodeByKey(QStringLiteral("38K"));
    ASSERT_TRUE(plans);
    const QList<QTreeWidgetItem*> under = Under(plans);
    QList<long> ids;
    for (QTreeWidgetItem* n : under) ids << GetNodeID(n);
    for (long id : {6041L, 6045L, 6051L, 6055L}) EXPECT_TRUE(ids.contains(id)) << id;
    ASSERT_FALSE(tree->Checked(plans));
    ClickAt(tree->viewport(), TickOf(tree, plans));
    ASSERT_TRUE(tree->Checked(plans)) << "the click missed the tick box";
    for (QTreeWidgetItem* n : under) EXPECT_TRUE(tree->Checked(n)) << n->text(0).toStdString();

    MsgBoxSeam::Script({QStringLiteral("OK")});
    ClickAt(ToolOf(dlg.tblSel, QStringLiteral("保存")), QPoint(5, 5));
    const QString stored = CStr(Scalar(QStringLiteral("Select PermString From Sys_Permission Where UserID=2 And RoleID=") +
                                       QString::number(SoftID + 100000)));
    for (long id : ids) EXPECT_TRUE(stored.contains(u'|' + QString::number(id) + u'|')) << id;

    // Another node chosen by its text: its tick, and those under it, stay as they are.
    TreeView::Node* other = tree->topLevelItem(0) == plans ? tree->topLevelItem(1) : tree->topLevelItem(0);
    ASSERT_TRUE(other);
    const bool otherTicked = tree->Checked(other);
    ClickAt(tree->viewport(), TextOf(tree, under.first()));
    ClickAt(tree->viewport(), TextOf(tree, other));
    EXPECT_EQ(tree->Checked(other), otherTicked);
    for (QTreeWidgetItem* n : under) EXPECT_TRUE(tree->Checked(n)) << n->text(0).toStdString();
    MsgBoxSeam::ClearLog();
    ClickAt(ToolOf(dlg.tblSel, QStringLiteral("退出")), QPoint(5, 5));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty()) << MsgBoxSeam::Log().first().text.toStdString();
    EXPECT_FALSE(dlg.isVisible());
}

// 全清 reaches the functions of the modules its caption names, and the caption and its tool tip name every
// entry of another module it reaches (those under 系统管理 › 其他模块).
TEST_P(PermTest, ClearingAllNamesEveryModuleItReaches) {
    RoleStrIndex = QStringLiteral("1,4");
    Exec(QStringLiteral("Delete From Sys_Permission Where UserID=2"));
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) Values (2, 1070, "
                        "'AXXXXXXXXXXXXXX', 0, 2)"));
    dlgPerm dlg;
    dlg.show();
    ASSERT_TRUE(dlg.ClickOwner(2));
    // The long caption folds into lines: it asks for no more width than the window has (it widened the
    // window past the screen, cutting off its buttons).
    EXPECT_LE(dlg.Label2->minimumSizeHint().width(), dlg.width());
    QWidget* clear = ToolOf(dlg.tblSel, QStringLiteral("全清"));
    ASSERT_TRUE(clear);
    for (const char* entry : {"合同管理", "客户管理", "会员管理", "员工管理", "工资表", "月末处理", "工资帐套"}) {
        EXPECT_TRUE(dlg.Label2->text().contains(QStringLiteral("其他模块：")) && dlg.Label2->text().contains(QString::fromUtf8(entry)))
            << entry << ' ' << dlg.Label2->text().toStdString();
        EXPECT_TRUE(clear->toolTip().contains(QString::fromUtf8(entry))) << entry;
    }
    // What it says it reaches, it reaches.
    ClickAt(clear, QPoint(5, 5));
    MsgBoxSeam::Script({QStringLiteral("OK")});
    ClickAt(ToolOf(dlg.tblSel, QStringLiteral("保存")), QPoint(5, 5));
    EXPECT_EQ(Stored(2, 1213).left(1), QStringLiteral("X"));
    MsgBoxSeam::Script({QStringLiteral("No")});
    dlg.close();
}

} // namespace
