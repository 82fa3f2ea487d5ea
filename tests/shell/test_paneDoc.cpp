#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QToolButton>
#include <QTreeWidget>

#include <QApplication>
#include <QMouseEvent>

#include "util/App.h"
#include "shell/MainFixture.h"
#include "shell/CommandIds.h"
#include "shell/frmAbout.h"
#include "shell/paneDoc.h"
#include "designers/dlgTypeSetEx.h"

namespace {

using NavigationTest = MainFixture;

QList<long> CheckedItems(const paneDoc* pane) {
    QList<long> ids;
    for (const auto& item : pane->Items())
        if (item.Button->isChecked()) ids << item.Id;
    return ids;
}

TEST_F(NavigationTest, ChoosingAModuleSwitchesTheSoftTypeAndOpensItsWindow) {
    UseFakeDocs();
    Start();
    main->AttachPane(2);
    paneDoc* pane = main->NavigationPane();
    ASSERT_NE(pane, nullptr);
    QStringList captions;
    for (const auto& item : pane->Items()) captions << item.Caption;
    EXPECT_EQ(captions, (QStringList{"客户管理", "会员管理", "合同管理", "资产管理", "设备管理", "人事管理", "工资管理"}));
    EXPECT_EQ(pane->SelectedItem(), 5) << "the asset window opened at start";

    pane->wndShortcutBar_SelectedChanged(4);
    EXPECT_EQ(SoftID, 4);
    EXPECT_EQ(main->GetActiveDocEx(4)->SoftID(), 4);
    EXPECT_EQ(TableGroup, QStringLiteral("ht_group"));
    pane->wndShortcutBar_SelectedChanged(5);
    EXPECT_EQ(SoftID, 5);
    EXPECT_EQ(Children(), 2); // the asset window was open already
}

// 工资管理 keeps no list of records of its own: it opens the wage accounts (the window 操作 › 工资帐套
// opens), with the wage tables as its product row, and no staff list; the asset window stays the module
// worked in.
TEST_F(NavigationTest, TheWageModuleOpensItsWageAccounts) {
    UseFakeDocs();
    Start();
    paneDoc* pane = main->NavigationPane();
    ASSERT_NE(pane, nullptr);
    long shownType = 0;
    QString group;
    auto& run = dlgTypeSetEx::RunModal();
    const auto saved = run;
    run = [&](QDialog* d) {
        if (auto* editor = qobject_cast<dlgTypeSetEx*>(d)) shownType = editor->List().Row.ID;
        group = TableGroup;
        return 0;
    };
    pane->wndShortcutBar_SelectedChanged(8);
    run = saved;
    EXPECT_EQ(shownType, 262) << "the wage accounts";
    EXPECT_EQ(group, QStringLiteral("GZ_ZTB"));
    EXPECT_FALSE(main->GetActiveDocEx(8)) << "no module window lists the staff";
    EXPECT_EQ(Children(), 1);
    EXPECT_EQ(SoftID, 5);
    EXPECT_EQ(CheckedItems(pane), QList<long>{5});
}

// The highlighted module is the one whose window is active: at start, after a switch, after the user
// brings another module's window to the front, and when a module the bar has no item for is open.
TEST_F(NavigationTest, TheHighlightFollowsTheActiveModuleWindow) {
    UseFakeDocs();
    Start();
    paneDoc* pane = main->NavigationPane();
    ASSERT_NE(pane, nullptr);
    const auto checked = [&] { return CheckedItems(pane); };
    EXPECT_EQ(pane->SelectedItem(), 5);
    EXPECT_EQ(checked(), QList<long>{5});

    pane->Items()[2].Button->click(); // 合同管理
    EXPECT_EQ(SoftID, 4);
    EXPECT_EQ(checked(), QList<long>{4});

    QMdiSubWindow* assets = nullptr;
    for (QMdiSubWindow* sub : main->mdiArea->subWindowList())
        if (auto* doc = dynamic_cast<FakeDoc*>(sub->widget()); doc && doc->SoftID() == 5) assets = sub;
    ASSERT_TRUE(assets);
    main->mdiArea->setActiveSubWindow(assets);
    EXPECT_EQ(pane->SelectedItem(), 5);
    EXPECT_EQ(checked(), QList<long>{5});

    long suppliers = 1;
    main->OpenFile(suppliers);
    EXPECT_EQ(checked(), QList<long>{5}) << "no item for that module: the highlight stays";
}

// Choosing a module whose window is open brings that window to the front. The module in front is the
// one the program works in: 统计报表 lists its analyses, also after the user brought its window forward.
TEST_F(NavigationTest, ChoosingAnOpenModuleBringsItsWindowForwardAndReportsFollowTheFront) {
    UseFakeDocs();
    Start();
    paneDoc* pane = main->NavigationPane();
    ASSERT_NE(pane, nullptr);
    const QString assetReports = RptStrIndex;
    pane->Items()[2].Button->click(); // 合同管理
    ASSERT_EQ(main->GetActiveDoc()->SoftID(), 4);
    const QString contractReports = RptStrIndex;
    ASSERT_NE(contractReports, assetReports);

    pane->Items()[3].Button->click(); // 资产管理, open since start
    EXPECT_EQ(Children(), 2);
    ASSERT_TRUE(main->GetActiveDoc());
    EXPECT_EQ(main->GetActiveDoc()->SoftID(), 5) << "the chosen module's window is in front";
    EXPECT_EQ(SoftID, 5);
    EXPECT_EQ(RptStrIndex, assetReports);
    EXPECT_EQ(CheckedItems(pane), QList<long>{5});

    for (QMdiSubWindow* sub : main->mdiArea->subWindowList())
        if (auto* doc = dynamic_cast<FakeDoc*>(sub->widget()); doc && doc->SoftID() == 4) main->mdiArea->setActiveSubWindow(sub);
    EXPECT_EQ(main->GetActiveDoc()->SoftID(), 4);
    EXPECT_EQ(SoftID, 4) << "the window brought forward is the module worked in";
    EXPECT_EQ(RptStrIndex, contractReports) << "统计报表 lists the contracts' analyses";
    EXPECT_EQ(CheckedItems(pane), QList<long>{4});
}

// The module the program starts in is highlighted as soon as the pane exists, before its window opens;
// with every module window closed the module last switched to stays highlighted.
TEST_F(NavigationTest, TheStartingModuleIsHighlightedBeforeItsWindowOpens) {
    UseFakeDocs();
    Load();
    paneDoc* pane = main->NavigationPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(Children(), 0);
    EXPECT_EQ(pane->SelectedItem(), 5);
    EXPECT_EQ(CheckedItems(pane), QList<long>{5});
    main->show();
    long soft = 0;
    ASSERT_TRUE(main->OpenFile(soft));
    EXPECT_EQ(CheckedItems(pane), QList<long>{5});

    pane->wndShortcutBar_SelectedChanged(4);
    main->mdiArea->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Children(), 0);
    EXPECT_EQ(CheckedItems(pane), QList<long>{4});
}

// The trees behind the items carry no nodes: the large buttons take the whole pane, no blank area above
// them, however many are shown; a tree with nodes gets its room above the buttons again.
TEST_F(NavigationTest, TheButtonsFillThePaneWhileTheTreeIsEmpty) {
    paneDoc pane;
    pane.resize(180, 640);
    pane.show();
    const auto span = [&] {
        QCoreApplication::sendPostedEvents();
        pane.layout()->activate();
        pane.wndShortcutBar->layout()->activate();
        int top = pane.height(), bottom = 0;
        for (const auto& item : pane.Items())
            if (item.Button->isVisible()) {
                const QRect r(item.Button->mapTo(&pane, QPoint(0, 0)), item.Button->size());
                top = qMin(top, r.top());
                bottom = qMax(bottom, r.bottom());
            }
        return std::make_pair(top, bottom);
    };
    for (int lines : {9, 3, 1}) {
        SCOPED_TRACE(lines);
        pane.SetExpandedLinesCount(lines);
        const auto [top, bottom] = span();
        EXPECT_LE(top, 4);
        EXPECT_GE(bottom, pane.height() - 5);
    }
    pane.SetExpandedLinesCount(9);
    new QTreeWidgetItem(pane.treeNavigate(pane.Items()[1].Content), QStringList{QStringLiteral("节点")});
    pane.SetSelectedItem(3);
    const auto [top, bottom] = span();
    EXPECT_GE(top, 100) << "the tree stands above the buttons";
    EXPECT_GE(bottom, pane.height() - 5);
}

TEST_F(NavigationTest, ThePaneIsAttachedAtLoadAndTheViewMenuShowsOrHidesItForGood) {
    UseFakeDocs();
    Start();
    ASSERT_NE(main->NavigationPane(), nullptr);
    // Its trees never get nodes, so none is built at start.
    EXPECT_TRUE(main->NavigationPane()->findChildren<QTreeWidget*>().isEmpty());
    auto* dock = main->findChild<QDockWidget*>(QStringLiteral("Pane2"));
    ASSERT_TRUE(dock);
    EXPECT_FALSE(dock->isHidden());
    CommandBar* view = Menu(0, 3);
    ASSERT_TRUE(view && view->FindControl(ID_VIEW_NAVPANE));
    main->CmdBars->UpdateAll();
    EXPECT_TRUE(view->FindControl(ID_VIEW_NAVPANE)->Checked());

    main->ExecuteCommand(ID_VIEW_NAVPANE);
    EXPECT_TRUE(dock->isHidden());
    main->CmdBars->UpdateAll();
    EXPECT_FALSE(view->FindControl(ID_VIEW_NAVPANE)->Checked());
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();

    // The next start keeps the pane hidden until the menu shows it again.
    main->MDIForm_Unload();
    delete main;
    main = nullptr;
    Load();
    dock = main->findChild<QDockWidget*>(QStringLiteral("Pane2"));
    ASSERT_TRUE(dock);
    EXPECT_TRUE(dock->isHidden());
    main->ExecuteCommand(ID_VIEW_NAVPANE);
    EXPECT_FALSE(dock->isHidden());

    // The contracts module from the pane: its soft type, its report index and its window.
    main->show();
    long soft = 0;
    ASSERT_TRUE(main->OpenFile(soft));
    main->NavigationPane()->wndShortcutBar_SelectedChanged(4);
    EXPECT_EQ(SoftID, 4);
    EXPECT_EQ(RptStrIndex, QStringLiteral("4,11"));
    EXPECT_NE(main->GetActiveDocEx(4), nullptr);
}

TEST_F(NavigationTest, OpeningAnotherAccountSetAsksBeforeTheModuleWindowCloses) {
    UseFakeDocs();
    Start();
    ASSERT_EQ(Children(), 1);
    EXPECT_EQ(Menu(0, 1)->Control(1)->Id(), ID_FILE_OPEN);
    MsgBoxSeam::Script({QStringLiteral("No")});
    main->ExecuteCommand(ID_FILE_OPEN);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("打开新的帐套必须关闭当前帐套？单击是关闭")});
    EXPECT_EQ(Children(), 1);
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(FakeDoc::received.isEmpty()) << "the module window is not asked to open anything";
}

TEST_F(NavigationTest, TheBarsMenuShowsMoreOrFewerButtons) {
    paneDoc pane;
    auto enabled = [&](long id) {
        for (const auto& e : pane.ShortcutMenu())
            if (e.id == id) return e.enabled;
        return false;
    };
    EXPECT_FALSE(enabled(300));
    EXPECT_TRUE(enabled(301));
    for (int i = 0; i < 8; ++i) pane.ChooseFromMenu(301);
    EXPECT_EQ(pane.ExpandedLinesCount(), 1);
    EXPECT_TRUE(enabled(300));
    EXPECT_FALSE(enabled(301));
    // The six items that no longer fit are offered in the menu, the first beginning a group.
    const auto menu = pane.ShortcutMenu();
    ASSERT_EQ(menu.size(), 8);
    EXPECT_EQ(menu[2].caption, QStringLiteral("会员管理"));
    EXPECT_TRUE(menu[2].group);
    EXPECT_FALSE(menu[3].group);
    pane.ChooseFromMenu(300);
    EXPECT_EQ(pane.ExpandedLinesCount(), 2);
}

TEST_F(NavigationTest, AboutBoxShowsVersionContactAndMachine) {
    frmAbout about;
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于 ") + App::Title());
    EXPECT_TRUE(about.lblVersion->text().startsWith(QStringLiteral("版本：1.")));
    EXPECT_TRUE(about.lblVersion->text().contains(QStringLiteral("小版本号：")));
    EXPECT_EQ(about.lblTelePhone->text(), QStringLiteral("技术支持电话：") + TelePhone + QStringLiteral(" 手机：") + Mobile);
    EXPECT_EQ(about.lblUrl->text(), URL);
    EXPECT_TRUE(about.lblMachine->text().contains(ComputerName));
    about.lblUrl_MouseDown();
    EXPECT_EQ(ShellSeam::Log(), (QStringList{QStringLiteral("open ") + URL}));
}

// The pointer over the address paints it red and underlined, and it stays so while the pointer moves on
// it; moving over the rest of the box paints it black again.
TEST_F(NavigationTest, AboutBoxAddressLightsUnderThePointer) {
    frmAbout about;
    about.show();
    const auto move = [](QWidget* w) {
        QMouseEvent e(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    move(about.lblUrl);
    EXPECT_TRUE(about.lblUrl->font().underline());
    EXPECT_TRUE(about.lblUrl->styleSheet().contains(QStringLiteral("red")));
    move(&about);
    EXPECT_FALSE(about.lblUrl->font().underline());
    EXPECT_TRUE(about.lblUrl->styleSheet().contains(QStringLiteral("black")));
}

// With the largest control fonts the box is wide enough for its contact line.
TEST_F(NavigationTest, AboutBoxKeepsTheContactWholeInLargeFonts) {
    const QString saved = SysFontSize, mobile = Mobile;
    SysFontSize = QStringLiteral("LargeSize");
    Mobile = QStringLiteral("13800000000");
    frmAbout about;
    about.show();
    SysFontSize = saved;
    Mobile = mobile;
    EXPECT_EQ(about.lblTelePhone->font().pointSize(), 13);
    EXPECT_GE(about.lblTelePhone->width(), about.lblTelePhone->sizeHint().width());
}

} // namespace
