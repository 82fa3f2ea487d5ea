// The category dialog on both engines: set-up and list choice, grid edits written at once, the
// custodian guard, the display choice with its upgrade, ticking lists and choosing an entry.
#include "io/dlgImpData.h"
#include "io/mdlIO.h"
#include "services/LookupFixture.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTreeWidgetItemIterator>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QScopeGuard>
#include <QWindow>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "trees/mdlIndex.h"
#include "util/App.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "support/TextLengths.h"
#include "trees/TypeList.h"
#include "browser/dlgTypeSet.h"
#include "road/RoadDriver.h"
#include "trees/dlgInputDB.h"
#include <QPushButton>

namespace {

class TypeSetTest : public LookupTest {
protected:
    // The user 张三 with the rights perm on the dialog's entry 1246.
    void LoginWithRights(const QString& perm) {
        Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (5, '张三', 100, 0, 0)"));
        UserName = QStringLiteral("张三");
        UserID = 5;
        InitUserPerm();
        clsPerm p;
        p.PermString = perm;
        PermDict.insert(PermKey(PermUserID, 1246), p);
        dlg->SetMsgID(1246);
    }
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    std::unique_ptr<dlgTypeSet> dlg;

    void SetUp() override {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        LoginAdminWithSettings();
        Exec(QStringLiteral("Delete From Pub_TypeDetail Where ObjID In (51, 86)"));
        Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo) Values (901, 51, '01', '财务部', 1)"));
        Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo) Values (902, 51, '02', '行政部', 2)"));
        StrIndex = QStringLiteral("1,5");
    }
    void TearDown() override {
        dlg.reset();
        StrIndex.clear();
        PermDict.clear();
        LookupTest::TearDown();
    }
    dlgTypeSet* Open(const QString& key, bool nav, const QString& table = QStringLiteral("Pub_TypeDetail")) {
        dlg = std::make_unique<dlgTypeSet>();
        dlg->Init(key, &db, table, nav);
        return dlg.get();
    }
    QStringList Rows() const {
        QStringList out;
        GridModel* g = dlg->grid();
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            out << g->TextMatrix(r, g->ColIndex(QStringLiteral("ID"))) + QLatin1Char(':') +
                       g->TextMatrix(r, g->ColIndex(QStringLiteral("Name")));
        return out;
    }
    int RowOf(const QString& id) const {
        GridModel* g = dlg->grid();
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, g->ColIndex(QStringLiteral("ID"))) == id) return r;
        return -1;
    }
    // An edit of a cell ended by the user.
    void Edit(int row, const char* key, const QString& text) {
        GridModel* g = dlg->grid();
        g->MoveTo(row, g->ColIndex(QString::fromLatin1(key)));
        ASSERT_TRUE(g->EditCell());
        g->CommitEdit(text);
    }
    QString Text(const QString& sql) { return Scalar(sql).toString(); }
};
DB_ENGINES(TypeSetTest);

TEST_P(TypeSetTest, OneListOpensItsEntriesAndEditsAreWrittenAtOnce) {
    Open(QStringLiteral("51k"), false)->Form_Load();
    EXPECT_EQ(dlg->ListKey(), QStringLiteral("51k"));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("部门"));
    EXPECT_EQ(dlg->GetGridShowTree(), 0);
    EXPECT_EQ(Rows(), (QStringList{"901:财务部", "902:行政部"}));

    // Name of grid type 12 brings its initials along; a quote is data.
    Edit(RowOf(QStringLiteral("901")), "Name", QStringLiteral("财'务"));
    EXPECT_EQ(Text(QStringLiteral("Select Name From Pub_TypeDetail Where ID=901")), QStringLiteral("财'务"));
    EXPECT_FALSE(Text(QStringLiteral("Select SName From Pub_TypeDetail Where ID=901")).isEmpty());
    // A long integer column takes the number at the start of the text.
    Edit(RowOf(QStringLiteral("902")), "OrderNo", QStringLiteral("12ab"));
    EXPECT_EQ(Text(QStringLiteral("Select OrderNo From Pub_TypeDetail Where ID=902")), QStringLiteral("12"));
    EXPECT_EQ(dlg->grid()->TextMatrix(RowOf(QStringLiteral("902")), dlg->grid()->ColIndex(QStringLiteral("OrderNo"))),
              QStringLiteral("12"));
    // 出库类 is stored as -1, within the list.
    Edit(RowOf(QStringLiteral("902")), "InOutType", QStringLiteral("出库类"));
    EXPECT_EQ(Text(QStringLiteral("Select InOutType From Pub_TypeDetail Where ID=902")), QStringLiteral("-1"));
}

TEST_P(TypeSetTest, AFailedWriteShowsTheOldTextAgain) {
    Open(QStringLiteral("51K"), false)->Form_Load();
    // The table loses the column behind the dialog's back: the write fails.
    const int row = RowOf(QStringLiteral("901"));
    GridModel* g = dlg->grid();
    g->SetColKey(g->ColIndex(QStringLiteral("SName")), QStringLiteral("NoSuchColumn"));
    Edit(row, "NoSuchColumn", QStringLiteral("x"));
    EXPECT_EQ(g->TextMatrix(row, g->ColIndex(QStringLiteral("NoSuchColumn"))), QString());
    ASSERT_FALSE(MsgBoxSeam::Log().isEmpty());
    EXPECT_TRUE(MsgBoxSeam::Log().last().text.startsWith(QStringLiteral("保存失败")));
}

// A name longer than its column is refused with the field and its limit; the cell shows the stored name again.
TEST_P(TypeSetTest, ANameLongerThanItsColumnIsRefused) {
    ScopedTextLengths lengths({{"Pub_TypeDetail", "Name", 100}});
    Open(QStringLiteral("51K"), false)->Form_Load();
    const int row = RowOf(QStringLiteral("901"));
    MsgBoxSeam::ClearLog();
    Edit(row, "Name", QString(10000, u'长'));
    EXPECT_EQ(Text(QStringLiteral("Select Name From Pub_TypeDetail Where ID=901")), QStringLiteral("财务部"));
    EXPECT_EQ(dlg->grid()->TextMatrix(row, dlg->grid()->ColIndex(QStringLiteral("Name"))), QStringLiteral("财务部"));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("保存失败：") + TextTooLongText(QStringLiteral("Name"), 100));
    Edit(row, "Name", QString(100, u'长'));
    EXPECT_EQ(Text(QStringLiteral("Select Name From Pub_TypeDetail Where ID=901")), QString(100, u'长'));
}

TEST_P(TypeSetTest, CustodianGuardTestsEverySelectedRow) {
    Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo) Values (911, 86, '1', '张三', 1)"));
    Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo) Values (912, 86, '2', '李四', 2)"));
    Exec(QStringLiteral("Insert Into EquipMent (ID, GroupID, Code, Name, BGMan) Values (1, 0, 'A1', 'a', '李四')"));
    Exec(QStringLiteral("Delete From Pub_TypeList Where ID=86"));
    Exec(QStringLiteral("Insert Into Pub_TypeList (ID, ParentID, Code, Name, GridType) Values (86, 5, 'BGMan', '保管员', 12)"));
    Open(QStringLiteral("86K"), false)->Form_Load();
    GridModel* g = dlg->grid();
    g->SetSelectionMode(gselListBox);
    g->SetRow(RowOf(QStringLiteral("911")));
    g->SetIsSelected(RowOf(QStringLiteral("911")), true);
    g->SetIsSelected(RowOf(QStringLiteral("912")), true);
    EXPECT_TRUE(dlg->IsNotCanDel(g, 86));
    EXPECT_EQ(MsgBoxSeam::Log().last().text,
              QStringLiteral("保管员【李四】还有在保管的资产，请先把该保管员名下的资产转移给别人保管，再删除该保管员"));
    EXPECT_FALSE(dlg->IsNotCanDel(g, 51));
}

// 增加 gives a blank line; the entry is written with its first finished cell (the list's next order
// number), a code is unique within its list, and a line left empty writes nothing.
TEST_P(TypeSetTest, AnAddedEntryIsWrittenWhenFinishedWithACodeOfItsOwn) {
    Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo) Values (903, 86, '03', '张三', 7)"));
    Open(QStringLiteral("51K"), false)->Form_Load();
    const QString count = QStringLiteral("Select Count(*) From Pub_TypeDetail Where ObjID=51");
    GridModel* g = dlg->grid();
    dlg->tbrTop_ButtonClick(QStringLiteral("Add"));
    EXPECT_EQ(Text(count), QStringLiteral("2"));
    const int row = g->Rows() - 1;
    EXPECT_EQ(row, g->FixedRows() + 2);
    // A second 增加 reuses the blank line.
    dlg->tbrTop_ButtonClick(QStringLiteral("Add"));
    EXPECT_EQ(g->Rows() - 1, row);

    Edit(row, "Code", QStringLiteral("01"));
    EXPECT_EQ(MsgBoxSeam::Log().last().text, QStringLiteral("编码[01]已经存在，请重新输入！"));
    EXPECT_EQ(Text(count), QStringLiteral("2"));
    EXPECT_EQ(g->TextMatrix(row, g->ColIndex(QStringLiteral("Code"))), QString());

    // The code of another list is no clash; the line waits for its name, so no entry stays without one.
    Edit(row, "Code", QStringLiteral("03"));
    EXPECT_EQ(Text(count), QStringLiteral("2"));
    EXPECT_EQ(g->TextMatrix(row, g->ColIndex(QStringLiteral("ID"))), QString());
    EXPECT_EQ(g->TextMatrix(row, g->ColIndex(QStringLiteral("Code"))), QStringLiteral("03"));
    Edit(row, "Name", QStringLiteral("后勤部"));
    EXPECT_EQ(Text(count), QStringLiteral("3"));
    const QString id = g->TextMatrix(row, g->ColIndex(QStringLiteral("ID")));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(Text(QStringLiteral("Select Name From Pub_TypeDetail Where ID=") + id), QStringLiteral("后勤部"));
    EXPECT_EQ(Text(QStringLiteral("Select Code From Pub_TypeDetail Where ID=") + id), QStringLiteral("03"));
    EXPECT_EQ(Text(QStringLiteral("Select OrderNo From Pub_TypeDetail Where ID=") + id), QStringLiteral("3"));
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From Pub_TypeDetail Where ObjID=51 And (Name Is Null Or Name='')")),
              QStringLiteral("0"));

    // A stored entry takes no code another one holds.
    MsgBoxSeam::ClearLog();
    Edit(RowOf(QStringLiteral("901")), "Code", QStringLiteral("02"));
    EXPECT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(Text(QStringLiteral("Select Code From Pub_TypeDetail Where ID=901")), QStringLiteral("01"));

    // A blank line left empty is never stored.
    dlg->tbrTop_ButtonClick(QStringLiteral("Add"));
    Edit(g->Rows() - 1, "Name", QString());
    EXPECT_EQ(Text(count), QStringLiteral("3"));
}

// The dialog's title is the list's name; the lists opened in the list tree show "Code|Name" while 显示编码
// (the tree's menu) is ticked, names alone when not: the choice is kept when the dialog closes.
TEST_P(TypeSetTest, ShowCodesIsKeptAndShowsTheListCodes) {
    SaveRegSetting(QStringLiteral("dlgTypeSetShowCode"), 0);
    const auto listTexts = [&] {
        QStringList texts;
        for (QTreeWidgetItem* n : dlg->treeNavigate->Nodes())
            if (n->parent()) texts << n->text(0);
        return texts;
    };
    for (const bool codes : {false, true, false}) {
        SCOPED_TRACE(codes);
        Open(QStringLiteral("51K"), true)->show();
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("部门"));
        const QStringList texts = listTexts();
        EXPECT_EQ(texts.contains(QStringLiteral("Department|部门")), codes) << texts.join(u' ').toStdString();
        EXPECT_EQ(texts.contains(QStringLiteral("部门")), !codes) << texts.join(u' ').toStdString();
        QTreeWidgetItem* top = dlg->treeNavigate->topLevelItem(0);
        road::ContextCommand(dlg->treeNavigate->viewport(), dlg->treeNavigate->visualItemRect(top).center(),
                             QStringLiteral("显示编码"));
        QCoreApplication::processEvents();
        dlg->close(); // the close box
        EXPECT_FALSE(dlg->isVisible());
        dlg.reset();
    }
}

// A list shown as a tree takes its entries through 增加 (beside the chosen entry) and the tree's 增加下级 (under
// it), each asked by code and name: the plain lists have no entry form. In grid display 增加 is a plain button.
TEST_P(TypeSetTest, TreeDisplayAddsEntriesBesideAndUnderTheChosenOne) {
    ASSERT_TRUE(ProcSetTree(&db, 51, 1));
    QStringList answers{QStringLiteral("03"), QStringLiteral("后勤部"), QStringLiteral("0101"), QStringLiteral("会计组")};
    dlgTypeSet::RunModal() = [&](QDialog* d) {
        auto* ask = qobject_cast<dlgInputDB*>(d);
        if (!ask || answers.size() < 2) return 0;
        ask->show();
        road::TypeInto(ask->txtCode, answers.takeFirst());
        road::TypeInto(ask->txtName, answers.takeFirst());
        road::Click(ask->cmdOK);
        return ask->result();
    };
    const auto restore = qScopeGuard([] { dlgTypeSet::RunModal() = [](QDialog* d) { return d->exec(); }; });
    Open(QStringLiteral("51K"), false)->show();
    ASSERT_EQ(dlg->GetGridShowTree(), 1);
    TreeView* tree = dlg->treeRight;
    const auto choose = [&](const QString& key) {
        QTreeWidgetItem* node = tree->NodeByKey(key);
        ASSERT_TRUE(node) << key.toStdString();
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(node).center());
        ASSERT_EQ(tree->SelectedItem(), node);
    };
    const auto row = [&](const char* code) {
        const RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ObjID, ParentID, Name From Pub_TypeDetail Where Code='%1' And ObjID=51")
                                              .arg(QString::fromLatin1(code)));
        if (!rs || rs->Eof()) return QStringLiteral("<none>");
        return CStr(rs->Fields(0)) + u':' + CStr(rs->Fields(1)) + u':' + CStr(rs->Fields(2));
    };
    choose(QStringLiteral("901K"));
    road::Click(road::ToolButton(dlg->tbrTop, QStringLiteral("Add")));
    EXPECT_EQ(row("03"), QStringLiteral("51:0:后勤部"));
    QTreeWidgetItem* beside = tree->SelectedItem();
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->text(0), QStringLiteral("03|后勤部"));
    EXPECT_EQ(beside->parent(), nullptr);
    EXPECT_EQ(tree->indexOfTopLevelItem(beside), tree->indexOfTopLevelItem(tree->NodeByKey(QStringLiteral("901K"))) + 1);
    EXPECT_FALSE(Text(QStringLiteral("Select SName From Pub_TypeDetail Where Code='03' And ObjID=51")).isEmpty());

    choose(QStringLiteral("901K"));
    road::ContextCommand(tree->viewport(), tree->visualItemRect(tree->SelectedItem()).center(), QStringLiteral("增加下级"));
    ASSERT_TRUE(road::LoopUntil([&] { return answers.isEmpty(); }, 2000));
    EXPECT_EQ(row("0101"), QStringLiteral("51:901:会计组"));
    ASSERT_TRUE(tree->SelectedItem());
    EXPECT_EQ(tree->SelectedItem()->parent(), tree->NodeByKey(QStringLiteral("901K")));
    EXPECT_TRUE(answers.isEmpty());
    dlg->close();

    // Grid display: 增加 offers no menu of the tree's.
    ASSERT_TRUE(ProcSetTree(&db, 51, 0));
    Open(QStringLiteral("51K"), false)->show();
    auto* add = qobject_cast<QToolButton*>(road::ToolButton(dlg->tbrTop, QStringLiteral("Add")));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->menu(), nullptr);
    dlg->close();
}

TEST_P(TypeSetTest, DisplayChoiceAddsOnlyWhatIsMissing) {
    // An older account set: no IsTree, but ParentID values that must survive.
    Exec(QStringLiteral("Update Pub_TypeDetail Set ParentID=901 Where ID=902"));
    Exec(QStringLiteral("alter table Pub_TypeList drop column IsTree"));
    EXPECT_EQ(ReadTypeListDisplay(&db, 51), 0);
    EXPECT_TRUE(ProcSetTree(&db, 51, 1));
    EXPECT_EQ(ReadTypeListDisplay(&db, 51), 1);
    EXPECT_EQ(Text(QStringLiteral("Select ParentID From Pub_TypeDetail Where ID=902")), QStringLiteral("901"));
    EXPECT_EQ(ReadTypeListDisplay(&db, 999999), -1);

    // Tree display: the list's top entries in treeRight.
    Open(QStringLiteral("51K"), false)->Form_Load();
    EXPECT_EQ(dlg->GetGridShowTree(), 1);
    ASSERT_EQ(dlg->treeRight->topLevelItemCount(), 1);
    EXPECT_EQ(TreeView::Key(dlg->treeRight->topLevelItem(0)), QStringLiteral("901K"));
}

TEST_P(TypeSetTest, TickedListsComeBackOnOk) {
    Open(QStringLiteral("1K"), true);
    dlg->SetParm(true, QStringLiteral("51,73"));
    dlg->Form_Load();
    EXPECT_EQ(GetSelectNodeIndex(dlg->treeNavigate), QStringLiteral("51,73"));
    dlg->treeNavigate->SetChecked(dlg->treeNavigate->NodeByKey(QStringLiteral("51K")), false);
    dlg->treeNavigate->SetChecked(dlg->treeNavigate->NodeByKey(QStringLiteral("74K")), true);
    dlg->tbrTop_ButtonClick(QStringLiteral("OK"));
    EXPECT_EQ(dlg->ModalResult, 1);
    EXPECT_EQ(dlg->mstrNavIndex, QStringLiteral("73,74"));
}

// The list pane's width is kept per list: left narrow on one list, it opens narrow again there.
TEST_P(TypeSetTest, ListPaneKeepsItsWidthPerList) {
    Open(QStringLiteral("51K"), true);
    dlg->resize(800, 400);
    dlg->show();
    ASSERT_EQ(dlg->ListKey(), QStringLiteral("51K"));
    dlg->elcMain->setSizes({120, 680});
    const int left = dlg->elcMain->sizes().value(0);
    dlg->close();
    const RecordsetPtr row = gDbSys->OpenRs(QStringLiteral("Select State From RegPostion Where Name='dlgTypeSetelcMain51K'"));
    ASSERT_TRUE(row && !row->Eof());
    EXPECT_EQ(CLng(row->Fields(0)), 1);

    // A window without the list pane writes nothing; the next opening without a key comes back to 51K.
    Open(QStringLiteral("51K"), false);
    dlg->show();
    dlg->close();
    Open(QString(), true);
    dlg->resize(800, 400);
    dlg->show();
    EXPECT_EQ(dlg->ListKey(), QStringLiteral("51K"));
    EXPECT_NEAR(dlg->elcMain->sizes().value(0), left, 2);
    dlg->close();
}

// A column the user widened in the all-lists window is kept for the list's grid type when another list
// is chosen.
TEST_P(TypeSetTest, AResizedColumnIsSavedWhenAnotherListIsChosen) {
    Open(QStringLiteral("51K"), true);
    dlg->resize(800, 400);
    dlg->show();
    QApplication::processEvents();
    const long gridType = dlg->GridType();
    GridModel* g = dlg->grid();
    const int col = g->ColIndex(QStringLiteral("Name"));
    ASSERT_GT(col, 0);
    const int before = g->ColWidth(col);
    QWidget* port = dlg->grdPage->viewport();
    int border = 0;
    for (int c = 0; c <= col; ++c)
        if (!g->ColHidden(c)) border += TwipsToPixels(g->ColWidth(c));
    const auto mouse = [&](QEvent::Type type, int x) {
        QMouseEvent e(type, QPointF(x, 2), port->mapToGlobal(QPointF(x, 2)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &e);
    };
    mouse(QEvent::MouseButtonPress, border);
    mouse(QEvent::MouseMove, border + 40);
    mouse(QEvent::MouseButtonRelease, border + 40);
    const int after = g->ColWidth(col);
    ASSERT_GT(after, before);
    QTreeWidgetItem* other = nullptr;
    for (QTreeWidgetItemIterator it(dlg->treeNavigate); *it && !other; ++it)
        if (TreeView::Key(*it) != QStringLiteral("51K")) other = *it;
    ASSERT_NE(other, nullptr);
    dlg->treeNavigate_NodeClick(other);
    const RecordsetPtr rs = gDbSys->OpenRs(QStringLiteral("Select Width From GridDisp Where GridType=%1 And [Key]='Name'").arg(gridType));
    ASSERT_TRUE(rs && !rs->Eof());
    EXPECT_EQ(CLng(rs->Fields(0)), after);
    dlg->close();
}

// Every road that closes the dialog unloads it: the list it was left on is kept for the next opening and
// the member discount kinds are read again (one added meanwhile is known at once).
TEST_P(TypeSetTest, EveryCloseRoadUnloads) {
    const auto toolButton = [&](const char* key) {
        for (QAction* a : dlg->tbrTop->actions())
            if (a->objectName() == QLatin1String(key)) {
                QWidget* b = dlg->tbrTop->widgetForAction(a);
                ASSERT_TRUE(b && b->isVisible()) << key;
                QTest::mouseClick(b, Qt::LeftButton);
            }
    };
    const std::vector<std::pair<const char*, std::function<void()>>> roads{
        {"Esc", [&] { QTest::keyClick(dlg->focusWidget() ? dlg->focusWidget() : dlg.get(), Qt::Key_Escape); }},
        {"确定 of the ticked lists", [&] { toolButton("OK"); }},
        {"选择 of the chooser", [&] { toolButton("Select"); }},
        {"reject", [&] { dlg->reject(); }},
        {"done", [&] { dlg->done(QDialog::Accepted); }},
        {"close box", [&] {
             QCloseEvent e;
             QApplication::sendEvent(dlg->windowHandle(), &e);
         }},
    };
    int kind = 10;
    for (const auto& [road, close] : roads) {
        SCOPED_TRACE(road);
        SaveRegSetting(QStringLiteral("ObjID"), QString());
        InitYHType();
        Open(QStringLiteral("51K"), false);
        if (QString::fromUtf8(road).startsWith(QStringLiteral("确定"))) dlg->SetParm(true, QStringLiteral("51"));
        if (QString::fromUtf8(road).startsWith(QStringLiteral("选择"))) dlg->SetParentInfo(nullptr, nullptr);
        dlg->setWindowModality(Qt::ApplicationModal);
        dlg->show();
        dlg->resize(1400, 500); // every toolbar button on the bar, none in its overflow
        QApplication::setActiveWindow(dlg.get());
        QApplication::processEvents();
        ASSERT_TRUE(dlg->isVisible());
        const int kinds = YHTypeDict.Count();
        ++kind;
        Exec(QStringLiteral("Insert Into Mem_YHType (ID, Code, Name, Agio, YHType, OrderNo) Values (%1, '%1', '八折%1', 0.8, 1, %1)").arg(kind));
        close();
        QApplication::processEvents();
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(GetRegSetting(QStringLiteral("ObjID"), QString()).toString(), QStringLiteral("51K"));
        EXPECT_EQ(YHTypeDict.Count(), kinds + 1);
    }
}

TEST_P(TypeSetTest, ChooserHandsTheCurrentEntryBack) {
    dlgTypeSet::RunModal() = [](QDialog* d) {
        auto* t = static_cast<dlgTypeSet*>(d);
        t->Form_Load();
        GridModel* g = t->grid();
        g->SetRow(g->FixedRows() + 1);
        t->tbrTop_ButtonClick(QStringLiteral("Select"));
        return 1;
    };
    TypeEntryChoice choice;
    EXPECT_TRUE(ChooseTypeEntry(nullptr, QStringLiteral("51K"), QString(), &choice));
    EXPECT_EQ(choice.ID, 902);
    EXPECT_EQ(choice.Name, QStringLiteral("行政部"));
    dlgTypeSet::RunModal() = [](QDialog* d) { return d->exec(); };
}

// 导入 in grid display opens the import window for the list's entries, after the dialog's add right.
TEST_P(TypeSetTest, ImportOpensTheWindowAfterTheAddRight) {
    Open(QStringLiteral("51K"), false)->Form_Load();
    dlg->tbrTop_ButtonClick(QStringLiteral("Import"));
    dlgImpData* d = OpenImpDataWindow();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ImpType(), 2);
    EXPECT_EQ(d->ParentID(), 51);
    EXPECT_EQ(d->GridType(), dlg->GridType());
    EXPECT_EQ(d->Table(), QStringLiteral("Pub_TypeDetail"));
    EXPECT_EQ(d->OpenerGrid(), dlg->grid());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("导入记录[导入]"));
    d->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A user who may open the list but not add to it.
    LoginWithRights(QStringLiteral("AXAAAAAA"));
    MsgBoxSeam::ClearLog();
    dlg->tbrTop_ButtonClick(QStringLiteral("Import"));
    EXPECT_EQ(OpenImpDataWindow(), nullptr);
    EXPECT_EQ(MsgBoxSeam::Log().size(), 1);
}

// 导出 in grid display exports the entries grid under the dialog's caption, after the export right.
TEST_P(TypeSetTest, ExportShowsTheExportDialogAfterTheExportRight) {
    Open(QStringLiteral("51K"), false)->Form_Load();
    QString seen;
    mdlIOSeam::RunModal() = [&seen](QDialog* d) {
        seen = d->objectName();
        return 0;
    };
    dlg->tbrTop_ButtonClick(QStringLiteral("Export"));
    EXPECT_EQ(seen, QStringLiteral("dlgExport"));

    LoginWithRights(QStringLiteral("AAAAAAXA"));
    seen.clear();
    MsgBoxSeam::ClearLog();
    dlg->tbrTop_ButtonClick(QStringLiteral("Export"));
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(MsgBoxSeam::Log().size(), 1);
    mdlIOSeam::RunModal() = [](QDialog* d) { return d->exec(); };
}

} // namespace
