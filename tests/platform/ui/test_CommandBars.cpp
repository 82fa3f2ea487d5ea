/*
 * Builds a small menu and toolbar through CommandBars and checks that the Qt widgets follow each
 * change made to the controls. The tests change a control by its id, then read the actions of the
 * real QMenu or QToolBar to see captions, order and separators. Commands and updates come back as
 * signals that carry the control, and the tests collect the ids in the order received.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

#include "platform/ui/CommandBars.h"

namespace {

// Each test gets a fresh fixture, so controls deleted or added in one do not show in another. The
// host is declared before the bars that take its address, and so outlives them.
struct BarsTest : ::testing::Test {
    QMainWindow host;
    CommandBars bars{&host};
    QList<long> executed;

    // Id 11 is put both in the menu and on the toolbar, so that lookups by id have two controls to
    // choose from.
    void SetUp() override {
        QObject::connect(&bars, &CommandBars::ExecuteCommand, [this](CommandBarControl* c) { executed << c->Id(); });
        CommandBarControl* file = bars.ActiveMenuBar()->Add(CmdType::Popup, 0, QStringLiteral("文件"));
        file->SubBar()->Add(CmdType::Button, 10, QStringLiteral("打开"));
        file->SubBar()->Add(CmdType::Button, 11, QStringLiteral("保存"))->SetBeginGroup(true);
        CommandBar* tb = bars.AddToolBar(QStringLiteral("标准"), 143);
        tb->Add(CmdType::Button, 11, QStringLiteral("保存"));
        tb->Add(CmdType::Button, 12, QStringLiteral("关于"));
    }
    // What the widget shows: captions, "|" for a separator.
    static QStringList drawn(QWidget* w) {
        // Hidden actions are listed too, since only the separator flag and the text are read.
        QStringList out;
        for (QAction* a : w->actions()) out << (a->isSeparator() ? QStringLiteral("|") : a->text());
        return out;
    }
};

TEST_F(BarsTest, ControlsAreFoundAndChangedByIdAndTheWidgetsFollow) {
    // The menu bar and the toolbar count, the popup's own bar does not. Items are numbered from 1,
    // so the toolbar is item 2.
    EXPECT_EQ(bars.Count(), 2);
    EXPECT_EQ(bars.Item(2)->BarID(), 143);
    EXPECT_EQ(bars.FindControls(11).size(), 2);
    EXPECT_EQ(bars.ActiveMenuBar()->FindControl(10), nullptr); // own controls only
    CommandBarControl* open = bars.FindControl(10);
    ASSERT_NE(open, nullptr);
    QMenu* menu = open->Parent()->Menu();
    EXPECT_EQ(drawn(menu), (QStringList{"打开", "|", "保存"}));

    open->SetCaption(QStringLiteral("打开帐套"));
    open->SetChecked(true);
    EXPECT_EQ(open->Action()->text(), QStringLiteral("打开帐套"));
    EXPECT_TRUE(open->Action()->isChecked());
    // Of the two controls with id 11 this removes the one in the menu, and its separator goes with
    // it. The toolbar keeps its own, as the drawing below shows.
    bars.FindControl(11)->Delete();
    EXPECT_EQ(drawn(menu), (QStringList{"打开帐套"}));

    // Inserting before a position, and a button hidden by customising stays on the bar but out of sight.
    CommandBar* tb = bars.Item(2);
    tb->Add(CmdType::Button, 13, QStringLiteral("导出"), 2)->SetBeginGroup(true);
    EXPECT_EQ(drawn(tb->ToolBar()), (QStringList{"保存", "|", "导出", "关于"}));
    CommandBarControl* about = tb->FindControl(12);
    about->SetHideFlags(CommandBarControl::HideCustomize);
    // Visible() is the control's own setting and stays true; IsShown() also takes the hide flags
    // into account, and the action follows that.
    EXPECT_TRUE(about->Visible());
    EXPECT_FALSE(about->IsShown());
    EXPECT_FALSE(about->Action()->isVisible());
}

// A control added, inserted, grouped or deleted leaves the other buttons of a toolbar as they are: the
// bar draws only what changed (the main window adds some forty controls at start).
TEST_F(BarsTest, ChangingAToolbarKeepsTheButtonsOfTheOtherControls) {
    CommandBar* tb = bars.Item(2);
    QToolBar* widget = tb->ToolBar();
    // A QPointer turns null when its widget is destroyed, so a button that was deleted and built
    // anew cannot pass for the old one, even at the same address.
    const auto buttons = [&] {
        QList<QPointer<QWidget>> out;
        for (CommandBarControl* c : tb->Controls()) out << QPointer<QWidget>(widget->widgetForAction(c->Action()));
        return out;
    };
    const QList<QPointer<QWidget>> before = buttons();
    ASSERT_EQ(before.size(), 2);
    ASSERT_TRUE(before[0] && before[1]);
    // Looks only for the two buttons in the first snapshot; controls added later may come and go.
    const auto kept = [&](const char* step) {
        const QList<QPointer<QWidget>> now = buttons();
        for (const QPointer<QWidget>& b : before)
            EXPECT_TRUE(b && now.contains(b)) << step;
    };
    tb->Add(CmdType::Button, 13, QStringLiteral("导出"));
    kept("added at the end");
    tb->Add(CmdType::Button, 14, QStringLiteral("打印"), 2)->SetBeginGroup(true);
    kept("inserted with a separator");
    EXPECT_EQ(drawn(widget), (QStringList{"保存", "|", "打印", "关于", "导出"}));
    tb->FindControl(14)->SetBeginGroup(false);
    tb->FindControl(13)->SetBeginGroup(true);
    kept("groups changed");
    EXPECT_EQ(drawn(widget), (QStringList{"保存", "打印", "关于", "|", "导出"}));
    tb->FindControl(14)->Delete();
    kept("deleted");
    EXPECT_EQ(drawn(widget), (QStringList{"保存", "关于", "|", "导出"}));
    // The first control draws no separator, also when it becomes the first.
    tb->FindControl(13)->Delete();
    // The new control takes position 1 and draws no separator despite its group flag. 保存 is now
    // second, so its flag does draw one, until deleting 15 makes it first again.
    tb->Add(CmdType::Button, 15, QStringLiteral("新增"), 1)->SetBeginGroup(true);
    tb->FindControl(11)->SetBeginGroup(true);
    EXPECT_EQ(drawn(widget), (QStringList{"新增", "|", "保存", "关于"}));
    tb->FindControl(15)->Delete();
    EXPECT_EQ(drawn(widget), (QStringList{"保存", "关于"}));
}

TEST_F(BarsTest, ChoosingACommandOrAKeyExecutesItOnce) {
    bars.FindControl(10)->Action()->trigger();
    bars.Item(2)->FindControl(12)->Action()->trigger();
    bars.AddKeyBinding(QKeySequence(Qt::Key_F3), 65532);
    // Id 65532 sits on no bar; its control exists through the key binding and is executed
    // directly, without a key press.
    bars.Execute(bars.KeyControl(65532));
    CommandBar* popup = bars.AddPopupBar(QStringLiteral("Popup"));
    popup->Add(CmdType::Button, 3, QStringLiteral("关闭"))->Action()->trigger();
    EXPECT_EQ(executed, (QList<long>{10, 12, 65532, 3}));
}

TEST_F(BarsTest, UpdateReachesEveryControl) {
    QList<long> updated;
    QObject::connect(&bars, &CommandBars::UpdateCommand, [&](CommandBarControl* c) { updated << c->Id(); });
    bars.UpdateAll();
    // The popup (0) comes before its buttons, then the toolbar follows. Id 11 appears twice
    // because the update goes to each control, not to each id.
    EXPECT_EQ(updated, (QList<long>{0, 10, 11, 11, 12}));
}

} // namespace
