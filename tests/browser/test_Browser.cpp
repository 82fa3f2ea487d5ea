// The browser offscreen on both engines, in both hosts: set-up, the group tree, the list, saved state.
#include "browser/BrowserFixture.h"
#include "support/LanguageFile.h"

#include "assets/clsZJF.h"
#include "assets/mdlRpt.h"
#include "services/mdlJxc.h"
#include "wages/dlgInputDate.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QTabBar>
#include <QTextEdit>
#include <QLabel>
#include <QRegularExpression>
#include <QComboBox>
#include <QPushButton>
#include <QToolBar>

#include "browser/dlgCustomer.h"
#include "browser/frmDocument.h"
#include "designers/dlgDBStyle.h"
#include "grid/dlgGridSet.h"
#include "grid/dlgPropSet.h"
#include "grid/mdlGridEx.h"
#include "platform/ui/grid/GridView.h"
#include "io/mdlIO.h"
#include "records/dlgReCode.h"
#include "platform/os/Shell.h"
#include "settings/FormPos.h"
#include "app/StartupWindows.h"
#include "platform/db/ServerLink.h"
#include "support/OwnPgCluster.h"
#include "road/RoadDriver.h"

namespace {

class BrowserWindowTest : public BrowserTest {
protected:
    std::unique_ptr<QWidget> host;
    Browser* b = nullptr;

    Browser* OpenDocument(long soft = 5) {
        auto* d = MakeDocument(soft);
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        host.reset(d);
        b = d->browser;
        d->show();
        return b;
    }
    Browser* OpenDialog(long soft = 5) {
        auto* d = new dlgCustomer;
        host.reset(d);
        b = d->browser;
        b->Init(soft);
        d->show();
        return b;
    }
    void Close() {
        if (host) host->close();
        host.reset();
        b = nullptr;
    }
    // The run's month box answered by the month given.
    static void AnswerMonthBox(const QString& year, const QString& month) {
        mdlRptSeam::RunModal() = [year, month](QDialog* d) {
            auto* dlg = static_cast<dlgInputDate*>(d);
            dlg->show();
            dlg->txtYear->setText(year);
            dlg->cmbPeriod->setEditText(month);
            dlg->cmdOK->click();
            return dlg->result();
        };
    }
    // The depreciation list's run button, with the month box answered by the month given.
    QAction* RunButtonAnswering(const QString& year, const QString& month) {
        InitToolBarByGridType(5076, b->tbrTop[0], b->tbrTop[1]);
        QAction* run = nullptr;
        for (QAction* a : b->tbrTop[0]->actions())
            if (a->objectName() == QLatin1String("ZCJT")) run = a;
        AnswerMonthBox(year, month);
        return run;
    }
    // The depreciation list (资产折旧) as its command opens it: a list window of its own.
    static dlgCustomer* OpenDepreciationList() {
        if (!OpenListDialog(1230, QStringLiteral("资产折旧"))) return nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<dlgCustomer*>(w); d && d->isVisible()) return d;
        return nullptr;
    }
    void Click(const char* key) {
        QTreeWidgetItem* n = b->treeGroup->NodeByKey(QString::fromLatin1(key));
        ASSERT_TRUE(n) << key;
        b->treeGroup->SetSelected(n);
        b->treeGroup_NodeClick(n);
    }
    static QStringList Sorted(QStringList l) {
        l.sort();
        return l;
    }
    void TearDown() override {
        Close();
        BrowserTest::TearDown();
    }
};
DB_ENGINES(BrowserWindowTest);

TEST_P(BrowserWindowTest, ModuleWindowListsTheChosenGroup) {
    OpenDocument();
    EXPECT_EQ(host->objectName(), QStringLiteral("frmDocument"));
    EXPECT_EQ(host->windowTitle(), QStringLiteral("固定资产管理"));
    EXPECT_EQ(b->treeGroup->Tag(), QStringLiteral("equip_group"));
    EXPECT_EQ(TopKeys(b), (QStringList{"0K", "1K", "2K", "3K", "4K", "5K", "6K"}));
    EXPECT_EQ(b->treeGroup->NodeByKey(QStringLiteral("0K"))->text(0), QStringLiteral("所有"));
    // Nothing saved: group 2 with its loaded subgroups.
    EXPECT_EQ(b->mCurGroupIndex, 2);
    EXPECT_EQ(b->mstrNodeIndexs, QStringLiteral("7,8,2"));
    EXPECT_EQ(Sorted(Ids(b)), (QStringList{"1", "2", "3", "7"}));
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[1]共[1]页：共[4]条记录"));
    EXPECT_EQ(b->txtPageSize->text(), QStringLiteral("600"));
    EXPECT_EQ(b->mlngMsgID, 1133);
    EXPECT_EQ(b->PageGrid()->Row(), b->PageGrid()->FixedRows());
    // The module window shows no top toolbars; its property area is open.
    EXPECT_TRUE(b->TopRowCollapsed());
    EXPECT_FALSE(b->PropAreaCollapsed());
    EXPECT_TRUE(b->IsLoaded());

    // The root lists every row, also of groups not loaded; choosing it again sends nothing.
    Click("0K");
    EXPECT_EQ(b->mCurGroupIndex, 0);
    EXPECT_EQ(b->mstrNodeIndexs, QString());
    EXPECT_EQ(Ids(b).size(), 7);
    const long sent = db.StatementCount();
    Click("0K");
    EXPECT_EQ(db.StatementCount(), sent);

    // A top-level group lists itself and the subgroups loaded so far (set-up opened the first levels).
    Click("4K");
    EXPECT_EQ(b->mstrNodeIndexs, QStringLiteral("12,13,14,9,10,11,4"));
    EXPECT_EQ(Sorted(Ids(b)), (QStringList{"4", "6"}));
    Click("9K");
    EXPECT_EQ(Ids(b), QStringList{"4"});
    Click("12K");
    EXPECT_EQ(b->mstrNodeIndexs, QStringLiteral("12"));
}

TEST_P(BrowserWindowTest, ClosingSavesAndReopeningRestores) {
    OpenDocument();
    b->txtPageSize->setText(QStringLiteral("25"));
    b->chkShowSum->setChecked(true);
    Click("5K");
    Close();
    EXPECT_EQ(CStr(GetRegSetting(QStringLiteral("frmDocumentCurGroupIndex5101"), QString())), QStringLiteral("5"));
    EXPECT_EQ(CStr(GetRegSetting(QStringLiteral("frmDocumentPageSize"), QString())), QStringLiteral("25"));
    EXPECT_EQ(CStr(GetRegSetting(QStringLiteral("frmDocumentchkShowSum"), QString())), QStringLiteral("1"));
    EXPECT_EQ(CStr(GetRegSetting(QStringLiteral("frmDocument5chkShowSelGroup"), QString())), QStringLiteral("0"));
    EXPECT_EQ(CStr(GetRegSetting(QStringLiteral("TabNav5101"), QString())), QStringLiteral("0"));
    for (const char* row : {"frmDocument5101elcMain", "frmDocument5101elcRight", "frmDocument5101elcLeft0N0S"})
        EXPECT_EQ(sys->OpenRs(QStringLiteral("Select * From RegPostion Where Name='%1'").arg(QString::fromLatin1(row)))->RecordCount(), 1)
            << row;

    OpenDocument();
    EXPECT_EQ(b->mCurGroupIndex, 5);
    EXPECT_EQ(b->txtPageSize->text(), QStringLiteral("25"));
    EXPECT_TRUE(b->chkShowSum->isChecked());
    EXPECT_TRUE(b->grdSum->isVisibleTo(host.get()));
    // The root chosen last time is selected again; the module window loads all its rows.
    Click("0K");
    Close();
    OpenDocument();
    EXPECT_EQ(TreeView::Key(b->treeGroup->SelectedItem()), QStringLiteral("0K"));
    EXPECT_EQ(b->mCurGroupIndex, -1);
    EXPECT_EQ(Ids(b).size(), 7);
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[1]共[1]页：共[7]条记录"));
    Close();
    EXPECT_EQ(CStr(GetRegSetting(QStringLiteral("frmDocumentCurGroupIndex5101"), QString())), QStringLiteral("-1"));

    // The dialog keeps its own settings: group 2 by default, top toolbars shown, its property area
    // folded by set-up and opened by the layout pass.
    OpenDialog();
    EXPECT_EQ(host->objectName(), QStringLiteral("dlgCustomer"));
    EXPECT_EQ(b->mCurGroupIndex, 2);
    EXPECT_FALSE(b->TopRowCollapsed());
    EXPECT_EQ(b->txtPageSize->text(), QStringLiteral("600"));
    Close();
    EXPECT_EQ(CStr(GetRegSetting(QStringLiteral("dlgCustomerCurGroupIndex5101"), QString())), QStringLiteral("2"));
    EXPECT_EQ(CStr(GetRegSetting(QStringLiteral("frmDocumentCurGroupIndex5101"), QString())), QStringLiteral("-1"));
}

TEST_P(BrowserWindowTest, GroupRightsLimitTreeAndList) {
    RestrictToGroup4();
    OpenDocument();
    EXPECT_EQ(TopKeys(b), (QStringList{"0K", "4K"}));
    // Group 2 is not the user's: nothing chosen, every row the user may see listed.
    EXPECT_EQ(b->mCurGroupIndex, -1);
    EXPECT_EQ(Sorted(Ids(b)), (QStringList{"4", "5", "6"}));
    Click("4K");
    EXPECT_EQ(b->mstrNodeIndexs, QStringLiteral("12,9,4"));
    EXPECT_EQ(Sorted(Ids(b)), (QStringList{"4", "6"}));
    // The root lists every row the user may see: groups 4, 9, 12 and no group.
    Click("0K");
    EXPECT_EQ(Sorted(Ids(b)), (QStringList{"4", "5", "6"}));
    EXPECT_TRUE(b->LastListSql().contains(QStringLiteral("GroupID In (4,9,12,0)")));
}

TEST_P(BrowserWindowTest, LoadDataConditionsAndFailures) {
    OpenDocument();
    // Access date literals reach either engine; a "#" inside quoted text stays as written.
    Exec(QStringLiteral("Update EquipMent Set Remark='a#b' Where ID=3"));
    EXPECT_TRUE(b->LoadData(QStringLiteral("BuyDate>=#2024-03-01# and Remark='a#b'"), 0));
    EXPECT_EQ(Ids(b), QStringList{"3"});
    EXPECT_TRUE(b->LoadData(QStringLiteral(" and BuyDate>=#2024-04-01#"), 0));
    EXPECT_EQ(Sorted(Ids(b)), (QStringList{"3", "4"}));
    // The newest rows only, of the chosen group.
    EXPECT_TRUE(b->LoadData(QString(), 2));
    EXPECT_EQ(Ids(b), (QStringList{"7", "3"}));
    // A page size below 10 becomes 10.
    b->txtPageSize->setText(QStringLiteral("x"));
    EXPECT_TRUE(b->LoadData(QStringLiteral("ID<0"), 0));
    EXPECT_EQ(b->mlngPageSize, 10);
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[1]共[0]页：共[0]条记录"));

    // A failed load leaves an empty grid and writes the statement to the log.
    EXPECT_FALSE(b->LoadData(QStringLiteral("NoSuchColumn=1"), 0));
    EXPECT_TRUE(Ids(b).isEmpty());
    const QStringList log = LogLines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().contains(QStringLiteral("LoadData")));
    EXPECT_TRUE(log.last().contains(QStringLiteral("NoSuchColumn=1")));
}

// The right-click's 查找编码相同 / 查找名称相同 / 查找条形码相同 list the twins as 检查数据 does, the pager counting
// them; none found is said, and a list without the column says so rather than failing unseen.
TEST_P(BrowserWindowTest, TwinsAreListedThroughThePagerAndNoneIsSaid) {
    for (int id = 1; id <= 7; ++id)
        Exec(QStringLiteral("Update EquipMent Set Code='Z%1', Name='N%1' Where ID=%1").arg(id));
    OpenDocument();
    Click("0K");
    const struct {
        long command;
        const char* column;
        const char* told;
    } finds[] = {{9, "Code", "没有找到编码相同的记录！"}, {10, "Name", "没有找到名称相同的记录！"}, {1152, "Code", "没有找到编码相同的记录！"}};
    for (const auto& f : finds) {
        SCOPED_TRACE(f.command);
        Click("0K");
        MsgBoxSeam::ClearLog();
        b->WinCmdMsg(f.command);
        EXPECT_TRUE(Ids(b).isEmpty());
        EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[1]共[0]页：共[0]条记录"));
        ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
        EXPECT_EQ(MsgBoxSeam::Log().first().text, QString::fromUtf8(f.told));
        Exec(QStringLiteral("Update EquipMent Set %1='同' Where ID In (3,5)").arg(QLatin1String(f.column)));
        MsgBoxSeam::ClearLog();
        b->WinCmdMsg(f.command);
        EXPECT_EQ(Sorted(Ids(b)), (QStringList{"3", "5"}));
        EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[1]共[1]页：共[2]条记录"));
        EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
        Exec(QStringLiteral("Update EquipMent Set %1='甲' Where ID=3").arg(QLatin1String(f.column)));
        Exec(QStringLiteral("Update EquipMent Set %1='乙' Where ID=5").arg(QLatin1String(f.column)));
    }
    Close();
    // The contracts keep no bar codes.
    OpenDocument(4);
    MsgBoxSeam::ClearLog();
    b->WinCmdMsg(11);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log().first().text, QStringLiteral("该列表没有条形码栏目，无法查找条形码相同的记录！"));
    EXPECT_FALSE(LogLines().join(u'\n').contains(QStringLiteral("BarCode")));
}

TEST_P(BrowserWindowTest, ListCommandsReachTheirServices) {
    OpenDocument();
    QStringList shown;
    const auto saved = mdlIOSeam::RunModal();
    mdlIOSeam::RunModal() = [&](QDialog* d) {
        shown << d->objectName();
        return 0;
    };
    b->WinCmdMsg(1075);
    b->WinCmdMsg(1094);
    mdlIOSeam::RunModal() = saved;
    EXPECT_EQ(shown, (QStringList{"dlgExport", "dlgExport"}));

    // 生成拼音码 writes the initials of the listed rows only.
    b->WinCmdMsg(1092);
    EXPECT_EQ(Scalar(QStringLiteral("Select SName From EquipMent Where ID=3")).toString(), QStringLiteral("ZC"));
    EXPECT_TRUE(Scalar(QStringLiteral("Select SName From EquipMent Where ID=6")).toString().isEmpty());
}

TEST_P(BrowserWindowTest, RecordCommandsReachTheRecordOperations) {
    OpenDocument();
    GridModel* g = b->PageGrid();
    const int idCol = g->ColIndex(QStringLiteral("ID"));
    int row = -1;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, idCol) == QStringLiteral("3")) row = r;
    ASSERT_GT(row, 0);
    g->SetRow(row);
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    b->WinCmdMsg(1137);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From EquipMent Where ID=3")).toLongLong(), 0);
    EXPECT_EQ(Sorted(Ids(b)), (QStringList{"1", "2", "7"}));

    // Editing waits for the entry window; re-coding asks for its options first.
    MsgBoxSeam::ClearLog();
    b->WinCmdMsg(1136);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_TRUE(MsgBoxSeam::Log()[0].text.contains(QStringLiteral("尚未完成")));
    QStringList shown;
    dlgReCode::RunModal() = [&](QDialog* d) {
        shown << d->objectName();
        return 0;
    };
    b->WinCmdMsg(1159);
    dlgReCode::RunModal() = [](QDialog* d) { return d->exec(); };
    dlgReCode::Unload();
    EXPECT_EQ(shown, QStringList{"dlgReCode"});
}

// 用户设置's list of logins shows a user's permission group by its name.
TEST_P(BrowserWindowTest, TheUserListShowsThePermissionGroupsName) {
    auto* d = new dlgCustomer;
    host.reset(d);
    b = d->browser;
    SetUpUserRecords(b);
    d->show();
    QCoreApplication::processEvents();
    // Every user is listed at opening, before a department is chosen; one in no permission group (PermID 0,
    // as the built-in 系统用户) shows an empty cell, not the number.
    {
        GridModel* g = b->PageGrid();
        const int name = g->ColIndex(QStringLiteral("Name")), group = g->ColIndex(QStringLiteral("PermID"));
        ASSERT_GE(name, 0);
        ASSERT_GE(group, 0);
        QStringList names, none;
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            names << g->TextMatrix(r, name);
            if (g->TextMatrix(r, group) == QLatin1String("0")) none << g->TextMatrix(r, name) + u':' + g->DisplayText(r, group);
        }
        EXPECT_TRUE(names.contains(QStringLiteral("Admin"))) << names.join(u' ').toStdString();
        EXPECT_TRUE(none.contains(QStringLiteral("系统用户:"))) << none.join(u' ').toStdString();
        EXPECT_TRUE(none.filter(QRegularExpression(QStringLiteral(":.+$"))).isEmpty()) << none.join(u' ').toStdString();
    }
    // All the departments: the group tree's root.
    QTreeWidgetItem* all = b->treeGroup->topLevelItem(0);
    ASSERT_TRUE(all);
    b->treeGroup->SetSelected(all);
    b->treeGroup_NodeClick(all);
    GridModel* g = b->PageGrid();
    const int name = g->ColIndex(QStringLiteral("Name")), group = g->ColIndex(QStringLiteral("PermID"));
    ASSERT_GE(name, 0);
    ASSERT_GE(group, 0);
    QStringList shown;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) shown << g->TextMatrix(r, name) + u':' + g->DisplayText(r, group);
    EXPECT_TRUE(shown.contains(QStringLiteral("Admin:系统管理员"))) << shown.join(u' ').toStdString();
}

// The depreciation list (资产折旧, 1230): the month's run in place of adding, booking the chosen month.
TEST_P(BrowserWindowTest, TheDepreciationListRunsTheMonth) {
    Exec(QStringLiteral("Update EquipMent Set OriginValue=12000, EndValue=0, JRate=0, UseYears=10, "
                        "ZJMethod='平均年限法', BeginDate=#2024-01-01# Where ID=3"));
    dlgCustomer* dlg = OpenDepreciationList();
    ASSERT_TRUE(dlg);
    Browser* list = dlg->browser;
    EXPECT_EQ(list->mlngGridType, 5076);
    EXPECT_EQ(list->mlngMsgID, 1230);
    QAction* run = Browser::Button(list->tbrTop[0], QStringLiteral("ZCJT"));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->text(), QStringLiteral("资产计提"));
    EXPECT_EQ(Browser::Button(list->tbrTop[1], QStringLiteral("Add")), nullptr);
    EXPECT_GE(list->PageGrid()->ColIndex(QStringLiteral("SumZJVal")), 0);
    const auto saved = mdlRptSeam::RunModal();
    AnswerMonthBox(QStringLiteral("2024"), QStringLiteral("3"));
    // The run ends saying what it booked; the same month again says it replaced the earlier run.
    const auto shown = [] {
        QStringList texts;
        for (const auto& s : MsgBoxSeam::Log()) texts << s.icon + u':' + s.text;
        return texts;
    };
    MsgBoxSeam::ClearLog();
    // The asset's earlier months were never booked: the run asks first.
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    list->tbrTop_ButtonClick(0, run);
    ASSERT_EQ(shown().size(), 2);
    EXPECT_TRUE(shown()[0].startsWith(QStringLiteral("Question:"))) << shown()[0].toStdString();
    EXPECT_EQ(shown()[1], QStringLiteral("Information:已计提2024年3月的折旧：1项资产。"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_ZJB Where ZJYear=2024 And ZJMonth=3")).toInt(), 1);
    EXPECT_GT(Scalar(QStringLiteral("Select SumZJVal From EquipMent Where ID=3")).toDouble(), 0);
    // A booked month run again asks once before it replaces the booked figures.
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    list->tbrTop_ButtonClick(0, run);
    mdlRptSeam::RunModal() = saved;
    ASSERT_EQ(shown().size(), 2);
    EXPECT_TRUE(shown()[0].startsWith(QStringLiteral("Question:2024年3月"))) << shown()[0].toStdString();
    EXPECT_EQ(shown()[1], QStringLiteral("Information:2024年3月的折旧已重新计提：1项资产，原计提结果已替换。"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_ZJDetail Where ZJYear=2024 And ZJMonth=3")).toInt(), 1);
    dlg->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A card the run cannot read stops nothing and nobody is left guessing: the run books the others and names it.
// A file keeps a date the calendar lacks as the text it was given; a server's date column cannot hold one, and an
// unknown method stands for what it cannot read.
TEST_P(BrowserWindowTest, ARunOverACardItCannotReadNamesIt) {
    Exec(QStringLiteral("Update EquipMent Set OriginValue=12000, EndValue=0, JRate=0, UseYears=10, "
                        "ZJMethod='平均年限法', BeginDate=#2024-01-01# Where ID=3"));
    const bool file = db.DBType != 1;
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, Amount, OriginValue, EndValue, JRate, UseYears, ZJType, "
                        "ZJMethod, BeginDate, DelFlag, SumZJVal) Values (80, 'BAD1', '坏日期', 1, 6000, 0, 0, 5, 1, '%1', %2, "
                        "0, 0)")
             .arg(file ? QStringLiteral("平均年限法") : QStringLiteral("工作量法"),
                  file ? QStringLiteral("'2024-02-30'") : QStringLiteral("#2024-02-10#")));
    if (file) {
        ASSERT_EQ(Scalar(QStringLiteral("Select BeginDate From EquipMent Where ID=80")).toString(), QStringLiteral("2024-02-30"));
    }
    dlgCustomer* dlg = OpenDepreciationList();
    ASSERT_TRUE(dlg);
    Browser* list = dlg->browser;
    const auto saved = mdlRptSeam::RunModal();
    AnswerMonthBox(QStringLiteral("2024"), QStringLiteral("3"));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes")}); // card 3's February was never booked
    list->tbrTop_ButtonClick(0, Browser::Button(list->tbrTop[0], QStringLiteral("ZCJT")));
    mdlRptSeam::RunModal() = saved;
    ASSERT_FALSE(MsgBoxSeam::Log().isEmpty());
    EXPECT_EQ(MsgBoxSeam::Log().last().text,
              QStringLiteral("已计提2024年3月的折旧：1项资产。\n另有1项资产无法计算折旧，未计提，累计折旧不变（原因已记入错误日志）：BAD1 坏日期"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_ZJDetail Where ObjID=3")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_ZJDetail Where ObjID=80")).toInt(), 0);
    dlg->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The depreciation list's detail grid shows a card's seven-digit figures whole, and any text too wide for
// its column ends visibly cut, never losing its leading digits.
TEST_P(BrowserWindowTest, TheDepreciationDetailShowsLargeFiguresWhole) {
    Exec(QStringLiteral("Update EquipMent Set OriginValue=1162053, EndValue=0, JRate=0, UseYears=10, "
                        "ZJMethod='平均年限法', BeginDate=#2024-01-01# Where ID=3"));
    dlgCustomer* dlg = OpenDepreciationList();
    ASSERT_TRUE(dlg);
    Browser* list = dlg->browser;
    const auto saved = mdlRptSeam::RunModal();
    AnswerMonthBox(QStringLiteral("2024"), QStringLiteral("3"));
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    list->tbrTop_ButtonClick(0, Browser::Button(list->tbrTop[0], QStringLiteral("ZCJT")));
    mdlRptSeam::RunModal() = saved;
    GridModel* page = list->PageGrid();
    const int idCol = page->ColIndex(QStringLiteral("ID"));
    for (int r = page->FixedRows(); r < page->Rows(); ++r)
        if (page->TextMatrix(r, idCol) == QLatin1String("3")) page->SetRow(r);
    QApplication::processEvents();
    GridView* view = list->grdProp;
    GridModel* detail = view->grid();
    ASSERT_EQ(detail->Tag(), QStringLiteral("5077"));
    ASSERT_GT(detail->Rows(), detail->FixedRows());
    const int row = detail->FixedRows();
    EXPECT_EQ(view->ShownText(row, detail->ColIndex(QStringLiteral("OriginValue"))), QStringLiteral("1,162,053.00"));
    for (int c = 0; c < detail->Cols(); ++c) {
        if (detail->ColHidden(c)) continue;
        const QString text = detail->DisplayText(row, c), shown = view->ShownText(row, c);
        EXPECT_TRUE(shown == text || shown.endsWith(QChar(0x2026))) << detail->ColKey(c).toStdString();
    }
    // A column narrowed by the user cuts the figure at its end, with an ellipsis.
    detail->SetColWidth(detail->ColIndex(QStringLiteral("OriginValue")), 600);
    const QString cut = view->ShownText(row, detail->ColIndex(QStringLiteral("OriginValue")));
    EXPECT_TRUE(cut.startsWith(QLatin1Char('1')) && cut.endsWith(QChar(0x2026))) << cut.toStdString();
    dlg->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The depreciation list opens with its first 50 cards of a longer register and says so, and of how many.
TEST_P(BrowserWindowTest, TheDepreciationListSaysItShowsTheFirstOfMore) {
    for (int i = 0; i < 60; ++i)
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, Amount) Values (%1, 'ZD%1', '卡片', 1)").arg(1000 + i));
    dlgCustomer* dlg = OpenDepreciationList();
    ASSERT_TRUE(dlg);
    Browser* list = dlg->browser;
    const QString label = list->lblPageInfo->text();
    const QRegularExpression first(QStringLiteral("共\\[50\\]条记录，只列出前50条，共(\\d+)条$"));
    const QRegularExpressionMatch m = first.match(label);
    ASSERT_TRUE(m.hasMatch()) << label.toStdString();
    EXPECT_GE(m.captured(1).toLong(), 60);
    EXPECT_EQ(list->PageGrid()->Rows() - list->PageGrid()->FixedRows(), 50);
    // A run from the window lists the same first cards again, not the whole register.
    const auto saved = mdlRptSeam::RunModal();
    AnswerMonthBox(QStringLiteral("2024"), QStringLiteral("3"));
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    list->tbrTop_ButtonClick(0, Browser::Button(list->tbrTop[0], QStringLiteral("ZCJT")));
    mdlRptSeam::RunModal() = saved;
    EXPECT_TRUE(first.match(list->lblPageInfo->text()).hasMatch()) << list->lblPageInfo->text().toStdString();
    EXPECT_EQ(list->PageGrid()->Rows() - list->PageGrid()->FixedRows(), 50);
    dlg->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_P(BrowserWindowTest, ListCommandsOpenDialogs) {
    const struct { long id; const char* caption; const char* title; long soft; long msgId; bool prop; } cases[] = {
        // Each list asks the right of its own records, the layout row's (not the opening command's).
        {1043, "Person", "员工资料", 7, 17101, true},
        {1189, "供应商管理", "供应商管理", 1, 11101, false},
        {1189, "会员管理", "会员管理", 3, 13101, false},
        {1192, "员工管理", "员工资料", 7, 17101, false},
        {1213, "客户管理", "客户资料", 2, 12101, true},
        {1213, "签约单位", "签约单位", 2, 12101, true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(OpenListDialog(c.id, QString::fromUtf8(c.caption)));
        dlgCustomer* dlg = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<dlgCustomer*>(w); d && d->isVisible()) dlg = d;
        ASSERT_TRUE(dlg) << c.id;
        EXPECT_FALSE(dlg->isModal());
        EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8(c.title)) << c.id;
        EXPECT_EQ(dlg->browser->SoftID(), c.soft) << c.caption;
        EXPECT_EQ(dlg->browser->mlngMsgID, c.msgId) << c.caption;
        EXPECT_EQ(dlg->browser->mbShowProp, c.prop) << c.caption;
        EXPECT_EQ(dlg->browser->mfrmOwner, nullptr);
        dlg->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(OpenListDialog(1134, QString()));

    // The approval flows, their steps as the property tab; a flow's kind shows by its name, a number no kind
    // has as the number.
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values "
                        "(71, '出库审批', 1, 6027, 'Admin'), (72, '旧流程', 2, 99999, 'Admin')"));
    ASSERT_TRUE(OpenListDialog(1218, QStringLiteral("流程设置")));
    dlgCustomer* flows = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<dlgCustomer*>(w); d && d->isVisible()) flows = d;
    ASSERT_TRUE(flows);
    EXPECT_EQ(flows->windowTitle(), QStringLiteral("审批流程"));
    EXPECT_EQ(flows->browser->mstrTableName, QStringLiteral("OA_FlowList"));
    EXPECT_EQ(flows->browser->mlngMsgID, 1218);
    EXPECT_EQ(flows->browser->mstrPropIDList, QStringLiteral("8165"));
    {
        GridModel* g = flows->browser->PageGrid();
        const int name = g->ColIndex(QStringLiteral("Name")), kind = g->ColIndex(QStringLiteral("DBID"));
        ASSERT_GE(kind, 0);
        QStringList shown;
        for (int r = g->FixedRows(); r < g->Rows(); ++r) shown << g->TextMatrix(r, name) + u':' + g->DisplayText(r, kind);
        EXPECT_TRUE(shown.contains(QStringLiteral("出库审批:设备出库单"))) << shown.join(u' ').toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("旧流程:99999"))) << shown.join(u' ').toStdString();
    }
    flows->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_P(BrowserWindowTest, DepreciationRunAndInformation) {
    // What the card's months booked, not the calculator's figure from its start.
    Exec(QStringLiteral("Update EquipMent Set OriginValue=60000, EndValue=0, JRate=0, UseYears=5, ZJType=1, "
                        "ZJMethod='平均年限法', BeginDate=#2024-01-01#, SumZJVal=18213.43 Where ID=3"));
    OpenDocument();
    GridModel* g = b->PageGrid();
    const int idCol = g->ColIndex(QStringLiteral("ID"));
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, idCol) == QLatin1String("3")) g->SetRow(r);
    MsgBoxSeam::ClearLog();
    b->WinCmdMsg(1154);
    RecordsetPtr rs = OpenRsByID(3, gDbData.get(), QStringLiteral("EquipMent"));
    ASSERT_TRUE(rs && !rs->Eof());
    clsZJF expected;
    expected.Serial(true, *rs);
    expected.LjZjVal = 18213.43;
    expected.CurVal = 41786.57;
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log().first().text, expected.GetMsg());
    EXPECT_TRUE(expected.GetMsg().contains(QStringLiteral("累计折旧:18213.43\r\n净值:41786.57\r\n")));
    // Cleared in March 2024 after two booked months: two months used, not those up to today (May).
    Exec(QStringLiteral("Update EquipMent Set DelFlag=1, DelDate=#2024-03-15#, SumZJVal=2000 Where ID=3"));
    MsgBoxSeam::ClearLog();
    b->WinCmdMsg(1154);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_TRUE(MsgBoxSeam::Log().first().text.contains(QStringLiteral("使用月数:2\r\n"))) << MsgBoxSeam::Log().first().text.toStdString();
    EXPECT_TRUE(MsgBoxSeam::Log().first().text.contains(QStringLiteral("本月折旧:0\r\n")));
    Exec(QStringLiteral("Update EquipMent Set DelFlag=0, DelDate=Null Where ID=3"));
    Exec(QStringLiteral("Update EquipMent Set SumZJVal=0 Where ID=3"));
    EXPECT_EQ(b->mlngCurID, 3);

    // The list of grid type 5076 carries the run's button; it books the chosen month and reloads the list.
    const auto saved = mdlRptSeam::RunModal();
    QAction* run = RunButtonAnswering(QStringLiteral("2024"), QStringLiteral("3"));
    ASSERT_TRUE(run);
    Exec(QStringLiteral("Delete From EquipMent Where ID=7"));
    ASSERT_TRUE(Ids(b).contains(QStringLiteral("7")));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes")}); // the months before were never booked
    b->tbrTop_ButtonClick(0, run);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 2);
    EXPECT_EQ(MsgBoxSeam::Log().last().text, QStringLiteral("已计提2024年3月的折旧：1项资产。"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_ZJB Where ZJYear=2024 And ZJMonth=3")).toInt(), 1);
    EXPECT_GT(Scalar(QStringLiteral("Select CurMonthZJVal From Equip_ZJDetail Where ObjID=3")).toDouble(), 0);
    EXPECT_FALSE(Ids(b).contains(QStringLiteral("7")));

    // Without the list's edit right the run does not start.
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 1081, 'AAXXXXXXXXXXXXX')")); // 资产记录 (1133) without the edit right
    RestrictToGroup4();
    Exec(QStringLiteral("Delete From Equip_ZJB"));
    b->tbrTop_ButtonClick(0, run);
    mdlRptSeam::RunModal() = saved;
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_ZJB")).toInt(), 0);
    EXPECT_EQ(MsgBoxSeam::Log().last().text, OperDeniedText());
}

namespace {
// The list on a server of the test's own, which goes down under the run.
class BrowserOutageTest : public OnOwnServer<BrowserWindowTest> {
protected:
    // The cards a run of February 2024 books, listed.
    void OpenCardsToRun() {
        Exec(QStringLiteral("Update EquipMent Set OriginValue=60000, EndValue=0, JRate=0, UseYears=5, ZJType=1, "
                            "ZJMethod='平均年限法', BeginDate=#2024-01-01#"));
        OpenDocument();
    }
    // The boxes shown but the run's questions.
    QStringList ToldButQuestions() {
        Told();
        QStringList told;
        for (const auto& shown : MsgBoxSeam::Log())
            if (shown.icon != QLatin1String("Question")) told << shown.text;
        return told;
    }
};
INSTANTIATE_TEST_SUITE_P(Server, BrowserOutageTest, ::testing::Values(1L));
} // namespace

// A run cut by an outage tells it once, in its own box. At the window the user reads that box for some
// seconds; a list read again after it met the outage anew and brought the connection notice as a second
// box, so after the run's box nothing goes to the server.
TEST_P(BrowserOutageTest, ARunCutByAnOutageIsToldOnceAndTheListKeepsItsRows) {
    OpenCardsToRun();
    const QStringList rows = Ids(b);
    ASSERT_FALSE(rows.isEmpty());
    const auto savedModal = mdlRptSeam::RunModal();
    QAction* run = RunButtonAnswering(QStringLiteral("2024"), QStringLiteral("2"));
    ASSERT_TRUE(run);
    StartupWindowEntries& steps = StartupWindowSteps();
    const StartupWindowEntries savedSteps = steps;
    bool cut = false;
    long failuresAtItsBox = -1;
    steps.SetProgressValue = [&](int) {
        if (!cut) cut = server->Stop();
    };
    steps.SetProgressOff = [&](const QString&) {
        if (cut && failuresAtItsBox < 0) failuresAtItsBox = ServerLinkFailures();
    };
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes")}); // should the run ask about a month before
    b->tbrTop_ButtonClick(0, run);
    StartupWindowSteps() = savedSteps;
    mdlRptSeam::RunModal() = savedModal;
    ASSERT_TRUE(cut);
    EXPECT_EQ(ServerLinkFailures(), failuresAtItsBox);
    const QStringList told = ToldButQuestions();
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("计提折旧失败：") + ServerLostHead())) << told[0].toStdString();
    EXPECT_EQ(Ids(b), rows);

    ASSERT_TRUE(server->Start());
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_ZJDetail")).toInt(), 0);
}

// A run booked just before the server went down is told as booked; the lists read after it say only that
// they were not refreshed, never that nothing was saved, and keep their rows.
TEST_P(BrowserOutageTest, ARunBookedBeforeAnOutageIsToldAsBookedAndTheListKeepsItsRows) {
    OpenCardsToRun();
    const QStringList rows = Ids(b);
    ASSERT_FALSE(rows.isEmpty());
    const auto savedModal = mdlRptSeam::RunModal();
    QAction* run = RunButtonAnswering(QStringLiteral("2024"), QStringLiteral("2"));
    ASSERT_TRUE(run);
    StartupWindowEntries& steps = StartupWindowSteps();
    const StartupWindowEntries savedSteps = steps;
    bool cut = false;
    // The bar goes off once the run has committed.
    steps.SetProgressOff = [&](const QString&) {
        if (!cut) cut = server->Stop();
    };
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    b->tbrTop_ButtonClick(0, run);
    StartupWindowSteps() = savedSteps;
    mdlRptSeam::RunModal() = savedModal;
    ASSERT_TRUE(cut);
    const QStringList told = ToldButQuestions();
    ASSERT_EQ(told.size(), 2) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("2024年2月"))) << told[0].toStdString();
    EXPECT_EQ(told[1], ServerLostReadText());
    EXPECT_EQ(Ids(b), rows);

    ASSERT_TRUE(server->Start());
    EXPECT_GT(Scalar(QStringLiteral("Select Count(*) From Equip_ZJDetail")).toInt(), 0);
}

// 查询 only reads: with the server down it says the list was not refreshed, never that nothing was saved.
TEST_P(BrowserOutageTest, AQueryWhileTheServerIsDownSaysTheListWasNotRefreshed) {
    OpenCardsToRun();
    const QStringList rows = Ids(b);
    ASSERT_FALSE(rows.isEmpty());
    ASSERT_TRUE(server->Stop());
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(ClickQuery(b));
    const QStringList told = ToldButQuestions();
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_EQ(told[0], ServerLostReadText());
    EXPECT_EQ(Ids(b), rows);
    ASSERT_TRUE(server->Start());
}

// 显示隐藏列, 自定义排列顺序 and 属性页显示设置 open the layout editors on the list; an applied change
// shows in the list at once.
TEST_P(BrowserWindowTest, LayoutCommandsOpenTheEditorsOnTheList) {
    OpenDocument();
    const auto editors = [] {
        QList<dlgGridSet*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<dlgGridSet*>(w); d && d->isVisible()) out << d;
        return out;
    };
    b->WinCmdMsg(1142);
    ASSERT_EQ(editors().size(), 1);
    dlgGridSet* cols = editors().first();
    EXPECT_EQ(cols->CurGridType(), b->mlngGridType);
    EXPECT_FALSE(cols->grid()->ColHidden(cols->grid()->ColIndex("Width")));
    GridModel* list = b->grdPage->grid();
    GridModel* g = cols->grid();
    const int row = g->FixedRows();
    const QString key = g->TextMatrix(row, g->ColIndex("Key"));
    g->MoveTo(row, g->ColIndex("Caption"));
    ASSERT_TRUE(g->EditCell() && g->CommitEdit("It's new"));
    cols->tbrTop_ButtonClick("OK");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(list->TextMatrix(0, list->ColIndex(key)), "It's new");
    EXPECT_TRUE(editors().isEmpty());

    // 排序设置: the list is sorted by name, last first, as soon as the editor says OK.
    b->tbrTop_ButtonClick(0, Browser::Button(b->tbrTop[0], "SearchOrder"));
    ASSERT_EQ(editors().size(), 1);
    dlgGridSet* order = editors().first();
    EXPECT_FALSE(order->grid()->ColHidden(order->grid()->ColIndex("SqlNo")));
    GridModel* s = order->grid();
    for (int r = s->FixedRows(); r < s->Rows(); ++r) {
        const bool name = s->TextMatrix(r, s->ColIndex("Key")) == QLatin1String("Name");
        s->MoveTo(r, s->ColIndex("SqlNo"));
        ASSERT_TRUE(s->EditCell() && s->CommitEdit(name ? "1" : "0"));
        if (!name) continue;
        s->MoveTo(r, s->ColIndex("SortMode"));
        ASSERT_TRUE(s->EditCell() && s->CommitEdit("Desc"));
    }
    order->tbrTop_ButtonClick("OK");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList names;
    for (int r = list->FixedRows(); r < list->Rows(); ++r) names << list->TextMatrix(r, list->ColIndex("Name"));
    ASSERT_GE(names.size(), 2);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return b < a; });
    EXPECT_EQ(names, sorted);

    b->tbrTab_ButtonClick(Browser::Button(b->tbrTab, "Set"));
    ASSERT_TRUE(dlgPropSet::Current());
    RecordsetPtr tabs = gDbSys->OpenRs(QStringLiteral("Select Count(*) From TabPropInfo Where SoftID=5"));
    EXPECT_EQ(dlgPropSet::Current()->grid()->Rows() - dlgPropSet::Current()->grid()->FixedRows(), Val(tabs->Fields(0)));
    dlgPropSet::Current()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A tab hidden in 属性页显示设置 leaves no gap in the list's tab strip: the tabs after it move up at once.
TEST_P(BrowserWindowTest, AHiddenTabLeavesNoGapInTheStrip) {
    OpenDocument();
    QTabBar* bar = b->TabPropEx;
    QApplication::processEvents();
    ASSERT_GE(bar->count(), 4);
    ASSERT_TRUE(bar->isTabVisible(1) && bar->isTabVisible(2));
    const int left = bar->tabRect(1).left();
    b->tbrTab_ButtonClick(Browser::Button(b->tbrTab, "Set"));
    dlgPropSet* set = dlgPropSet::Current();
    ASSERT_TRUE(set);
    GridModel* g = set->grid();
    g->MoveTo(g->FixedRows() + 1, g->ColIndex("TabVisible"));
    ASSERT_TRUE(g->EditCell() && g->CommitEdit("0"));
    set->tbrTop_ButtonClick("OK");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_FALSE(bar->isTabVisible(1));
    EXPECT_EQ(bar->tabRect(2).left(), left) << "the next tab takes the hidden one's place";
    EXPECT_EQ(bar->tabAt(QPoint(left + 2, bar->tabRect(2).center().y())), 2);
}

// In the second language the group tree's bar keeps both its buttons in sight at the window's first size
// (下级 is not folded away behind the bar's arrow).
TEST_P(BrowserWindowTest, TheTreeBarKeepsItsButtonsInTheSecondLanguage) {
    SecondLanguageOn english;
    QString err;
    ASSERT_TRUE(OpenLanguageFile(home.File(QStringLiteral("wqLan.sys")), {"09-trees-en.rows.sql", "10-browser-en.rows.sql"}, &err))
        << err.toStdString();
    OpenDocument();
    host->resize(1400, 860);
    QApplication::processEvents();
    for (const char* key : {"GroupAdd", "GroupAddChild"}) {
        QAction* a = Browser::Button(b->tbrGroup, QString::fromLatin1(key));
        ASSERT_TRUE(a) << key;
        QWidget* button = b->tbrGroup->widgetForAction(a);
        ASSERT_TRUE(button) << key;
        EXPECT_TRUE(button->isVisible()) << key << " " << a->text().toStdString();
    }
    EXPECT_EQ(Browser::Button(b->tbrGroup, QStringLiteral("GroupAddChild"))->text(), QStringLiteral("Child"));
}

// The member list's lower pane has its tabs: the member's details and the remark; no 增加 is offered there
// that would do nothing.
TEST_P(BrowserWindowTest, TheMemberListHasItsTabs) {
    SoftID = 3;
    Exec(QStringLiteral("Insert Into Member (ID, GroupID, Code, Name, Mobile) Values (31, 0, 'M31', '会员甲', '13900000000')"));
    OpenDocument(3);
    QApplication::processEvents();
    QStringList captions;
    for (int i = 0; i < b->TabPropEx->count(); ++i) captions << b->TabPropEx->tabText(i);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("会员信息"), QStringLiteral("备注")}));
    ASSERT_TRUE(b->grdPage->grid()->HasDataRows());
    b->TabPropEx->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_TRUE(b->txtDetail->toPlainText().contains(QStringLiteral("会员甲"))) << b->txtDetail->toPlainText().toStdString();
    for (int i = 0; i < b->TabPropEx->count(); ++i) {
        b->TabPropEx->setCurrentIndex(i);
        QApplication::processEvents();
        QAction* add = Browser::Button(b->tbrPropEx, QStringLiteral("Add"));
        EXPECT_FALSE(add && add->isVisible() && b->elcPropTools->isVisible()) << captions.value(i).toStdString();
    }
    SoftID = 5;
}

TEST_P(BrowserWindowTest, AGroupGetsTheEntryLayoutChosenInTheDesigner) {
    OpenDocument();
    Click("4K");
    // The designer in group mode: a new type is added and confirmed.
    QString prompt;
    long listed = 0;
    dlgDBStyle::RunModal() = [&](QDialog* d) {
        auto* s = qobject_cast<dlgDBStyle*>(d);
        if (!s) return 0;
        prompt = s->lblMsg->text();
        listed = s->page()->Rows() - s->page()->FixedRows();
        s->CmdBars_Execute(6);
        s->tbrToolBar_ButtonClick(QStringLiteral("OK"));
        return 1;
    };
    b->WinCmdMsg(1903);
    EXPECT_EQ(prompt, QStringLiteral("请为分组【电子设备】选择录入界面格式【5101】"));
    EXPECT_EQ(listed, 1);
    const auto layouts = [&] {
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ID, GridType From equip_group Where ID In (4, 9, 12, 1) Order By ID"));
        QStringList out;
        for (; rs && !rs->Eof(); rs->MoveNext()) out << CStr(rs->Fields(0)) + u'=' + CStr(rs->Fields(1));
        return out.join(u',');
    };
    EXPECT_EQ(layouts(), QStringLiteral("1=5101,4=510101,9=5101,12=5101"));
    // 1904 on the group gives its subgroups the chosen layout; here the new type stays chosen.
    dlgDBStyle::RunModal() = [&](QDialog* d) {
        auto* s = qobject_cast<dlgDBStyle*>(d);
        if (!s) return 0;
        prompt = s->lblMsg->text();
        s->tbrToolBar_ButtonClick(QStringLiteral("OK"));
        return 1;
    };
    b->WinCmdMsg(1904);
    EXPECT_EQ(prompt, QStringLiteral("请为分组【电子设备】选择录入界面格式【510101】"));
    EXPECT_EQ(layouts(), QStringLiteral("1=5101,4=510101,9=510101,12=510101"));
    // Closing the designer stores nothing.
    Click("1K");
    dlgDBStyle::RunModal() = [](QDialog* d) {
        if (auto* s = qobject_cast<dlgDBStyle*>(d)) s->tbrToolBar_ButtonClick(QStringLiteral("Close"));
        return 0;
    };
    b->WinCmdMsg(1903);
    EXPECT_EQ(layouts(), QStringLiteral("1=5101,4=510101,9=510101,12=510101"));
    dlgDBStyle::RunModal() = [](QDialog* d) { return d->exec(); };
    GridDispDict().remove(GridDispKey(510101));
}

TEST_P(BrowserWindowTest, ListRowsTakeTheColoursOfTheirListEntries) {
    // The shipped layout colours asset rows by use state; 完好 has a colour of its own.
    Exec(QStringLiteral("Update EquipMent Set UseState='完好' Where ID=3"));
    OpenDocument();
    GridModel* g = b->PageGrid();
    const int idCol = g->ColIndex(QStringLiteral("ID")), nameCol = g->ColIndex(QStringLiteral("Name"));
    ASSERT_GE(nameCol, 0);
    quint32 coloured = 0, plain = 0;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        if (g->TextMatrix(r, idCol) == QLatin1String("3")) coloured = g->CellBackColor(r, nameCol);
        if (g->TextMatrix(r, idCol) == QLatin1String("1")) plain = g->CellBackColor(r, nameCol);
    }
    EXPECT_EQ(coloured, 13434828u);
    EXPECT_NE(plain, 13434828u);

    // Every page the list turns to is coloured as its first: asset 13 on the second of two pages.
    for (int id = 8; id <= 13; ++id)
        Exec(QStringLiteral("Insert Into EquipMent (ID, GroupID, Code, Name, UseState) Values (%1, 7, 'A%1', '车%1', '%2')")
                 .arg(id)
                 .arg(id == 13 ? QStringLiteral("完好") : QStringLiteral("在用")));
    b->txtPageSize->setText(QStringLiteral("10"));
    b->LoadData(QStringLiteral("1=1"), 0);
    ASSERT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[1]共[2]页：共[13]条记录"));
    road::Click(road::ToolButton(b->tbrPage, QStringLiteral("Next")));
    ASSERT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[2]共[2]页：共[13]条记录"));
    coloured = 0;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, idCol) == QLatin1String("13")) coloured = g->CellBackColor(r, nameCol);
    EXPECT_EQ(coloured, 13434828u);
}

} // namespace
