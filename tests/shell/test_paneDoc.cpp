#include <QLabel>
#include <QToolButton>

#include "util/App.h"
#include "shell/MainFixture.h"
#include "shell/frmAbout.h"
#include "shell/paneDoc.h"

namespace {

using NavigationTest = MainFixture;

TEST_F(NavigationTest, ChoosingAModuleSwitchesTheSoftTypeAndOpensItsWindow) {
    UseFakeDocs();
    Start();
    main->AttachPane(2);
    paneDoc* pane = main->NavigationPane();
    ASSERT_NE(pane, nullptr);
    QStringList captions;
    for (const auto& item : pane->Items()) captions << item.Caption;
    EXPECT_EQ(captions, (QStringList{"客户管理", "会员管理", "合同管理", "资产管理", "设备管理", "人事管理", "工资管理"}));
    EXPECT_EQ(pane->SelectedItem(), 3);

    pane->wndShortcutBar_SelectedChanged(4);
    EXPECT_EQ(SoftID, 4);
    EXPECT_EQ(main->GetActiveDocEx(4)->SoftID(), 4);
    EXPECT_EQ(TableGroup, QStringLiteral("ht_group"));
    pane->wndShortcutBar_SelectedChanged(5);
    EXPECT_EQ(SoftID, 5);
    EXPECT_EQ(Children(), 2); // the asset window was open already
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

} // namespace
