// The group tree picker offscreen on both engines: restriction, refusal, opening position, results.
#include "trees/AcctTreeFixture.h"

#include <QAction>
#include <QToolBar>

#include "platform/ui/PickOwner.h"
#include "platform/ui/TreeView.h"
#include "settings/FormPos.h"
#include "trees/TreePick.h"
#include "trees/dlgTree.h"
#include "trees/mdlIndex.h"

namespace {

// Runs the tree picker against a test database and records what it hands to its owner. Open builds
// a dialog for a table and a current group, the helpers call its double-click and toolbar handlers
// directly, and the picks arrive in Opener::calls as code|text|id. The tests compare those calls
// with the node keys on show, the messages raised and whether the window is still open. One opener
// serves all dialogs of a test, so its calls add up across several Opens.
struct Opener : PickOwner {
    QStringList calls;
    void SetControlText(const QString& code, const QString& text, long id) override {
        calls << code + QLatin1Char('|') + text + QLatin1Char('|') + QString::number(id);
    }
};

// IDs are compared whole: 2 is not found inside 12, nor 1 inside 31. The 0 that ends the list does
// not allow group 0, and an empty restriction allows the group.
TEST(TreePickTest, WholeIdsBeforeTheClosingZero) {
    struct { const char* restriction; long id; bool allowed; } cases[] = {
        {"", 2, true},          {"ID In (5,12,0)", 2, false}, {"ID In (5,12,0)", 12, true},
        {"ID In (5,12,0)", 0, false}, {"ID In (3,31,0)", 31, true}, {"ID In (3,31,0)", 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(TreePickAllowed(QString::fromLatin1(c.restriction), c.id), c.allowed) << c.restriction << ' ' << c.id;
    EXPECT_EQ(TreePickRefusal(QStringLiteral("电子")), QStringLiteral("用户无法操作分组[电子],请选择该分组子节点，重试！"));
}

class dlgTreeTest : public AcctTreeTest {
protected:
    Opener opener;
    // Declared after opener and so destroyed before it, because the dialog is given the opener's
    // address.
    std::unique_ptr<dlgTree> dlg;

    dlgTree* Open(const QString& table, long current, long msgId = 0, bool all = false) {
        dlg = std::make_unique<dlgTree>();
        dlg->Init(&db, &opener, table, msgId, current);
        // The flag is set after Init and before the window is first shown, so it is in place by
        // the time a test looks at the tree.
        if (all) dlg->SetAllRight(1);
        dlg->show();
        return dlg.get();
    }
    // An unread group holds a placeholder child whose key is the group's key, a carriage return
    // and T. The return is written as ~ to keep the expected lists readable, as in 5K~T.
    QStringList Keys() const {
        QStringList keys;
        for (QTreeWidgetItem* n : dlg->treeGroup->Nodes()) keys << TreeView::Key(n).replace(QLatin1Char('\r'), QLatin1Char('~'));
        return keys;
    }
    QString Selected() const { return TreeView::Key(dlg->treeGroup->SelectedItem()); }
    void DoubleClick(const char* key) {
        QTreeWidgetItem* n = dlg->treeGroup->NodeByKey(QString::fromLatin1(key));
        // A failed ASSERT leaves this helper but not the calling test, which goes on to its own
        // checks.
        ASSERT_TRUE(n) << key;
        // The handler takes no node, so the node has to be selected before it is called.
        dlg->treeGroup->SetSelected(n);
        dlg->treeGroup_DblClick();
    }
    void Press(const char* key) { dlg->tbrGroup_ButtonClick(dlg->tbrGroup->findChild<QAction*>(QString::fromLatin1(key))); }
};
DB_ENGINES(dlgTreeTest);

TEST_P(dlgTreeTest, OpensOnTheCurrentGroupAndHandsThePickBack) {
    // Group 511 lies two levels down, under 5 and 51, so both have to be opened before it can be
    // selected.
    Open(QStringLiteral("equip_group"), 511);
    EXPECT_EQ(dlg->objectName(), QStringLiteral("dlgTree"));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("树形选择"));
    QStringList shown;
    for (QAction* a : dlg->tbrGroup->actions())
        if (a->isVisible()) shown << a->objectName() + QLatin1Char('=') + a->text();
    EXPECT_EQ(shown, (QStringList{"Sel=选择", "Exit=退出"}));
    EXPECT_EQ(dlg->treeGroup->Tag(), QStringLiteral("equip_group"));
    EXPECT_EQ(Selected(), QStringLiteral("511K"));
    EXPECT_TRUE(dlg->treeGroup->Expanded(dlg->treeGroup->NodeByKey(QStringLiteral("5K"))));
    EXPECT_TRUE(dlg->treeGroup->Expanded(dlg->treeGroup->NodeByKey(QStringLiteral("51K"))));

    // Every group shown and allowed without rows; the pick goes to the opener and closes the window.
    DoubleClick("51K");
    EXPECT_EQ(opener.calls, QStringList{"|计算机|51"});
    EXPECT_EQ(dlg->CurrentID(), 51);
    EXPECT_FALSE(dlg->isVisible());

    // A group that is not in the table selects nothing; 退出 hands back nothing.
    Open(QStringLiteral("equip_group"), 999);
    // Of the top groups just 5 has a placeholder, and it is still unread because no path had to be
    // opened.
    EXPECT_EQ(Keys(), (QStringList{"1K", "2K", "5K", "5K~T", "12K"}));
    EXPECT_EQ(dlg->treeGroup->SelectedItem(), nullptr);
    Press("Sel"); // nothing selected: group 0 with an empty text
    EXPECT_EQ(opener.calls.last(), QStringLiteral("||0"));
    Open(QStringLiteral("equip_group"), 2);
    Press("Exit");
    EXPECT_FALSE(dlg->isVisible());
    // The two calls are the pick of 51 and the empty pick from Sel; Exit added none.
    EXPECT_EQ(opener.calls.size(), 2);
    EXPECT_TRUE(Shown().isEmpty());
}

TEST_P(dlgTreeTest, KeepsTheUserToHisGroups) {
    // The permission string lists 5 and 12, so the other top groups, 1 and 2, must disappear.
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 150005, '|5|12|')"));
    Open(QStringLiteral("equip_group"), 0);
    EXPECT_EQ(Keys(), (QStringList{"5K", "5K~T", "12K"}));
    // Group 5 shows a placeholder although its child is not permitted. Opening it removes the
    // placeholder and adds nothing.
    dlg->treeGroup->SetExpanded(dlg->treeGroup->NodeByKey(QStringLiteral("5K")), true);
    EXPECT_EQ(Keys(), (QStringList{"5K", "12K"})); // 51 is not his
    DoubleClick("12K");
    EXPECT_EQ(opener.calls, QStringList{"|其他|12"});

    // The all-groups flag lifts it, the root row included.
    Exec(QStringLiteral("Insert Into equip_group (ID, ParentID, Code, Name, OrderNo) Values (0, 0, '', '所有', 0)"));
    Open(QStringLiteral("equip_group"), 0, 0, true);
    EXPECT_EQ(Keys().first(), QStringLiteral("0K"));
    EXPECT_TRUE(dlg->treeGroup->NodeByKey(QStringLiteral("2K")));
    // Picking the root also hands back ID 0, but with its name, which tells it from the empty pick
    // "||0".
    DoubleClick("0K");
    EXPECT_EQ(opener.calls.last(), QStringLiteral("|所有|0"));
}

TEST_P(dlgTreeTest, DepartmentPathShownButOnlyTheDepartmentPicked) {
    // The department's name matches group 51. Its parent 5 is shown so that 51 can be reached,
    // while the other top groups are left out.
    UserDept = QStringLiteral("计算机");
    Open(QStringLiteral("Sys_UGroup"), 51);
    EXPECT_EQ(Selected(), QStringLiteral("51K"));
    EXPECT_EQ(Keys(), (QStringList{"5K", "51K", "51K~T"}));
    DoubleClick("5K");
    // The refused pick raises the message, keeps the window open and does not reach the opener.
    EXPECT_EQ(Shown(), QStringList{"Exclamation:用户无法操作分组[电子],请选择该分组子节点，重试！"});
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(opener.calls.isEmpty());
    DoubleClick("51K");
    EXPECT_EQ(opener.calls, QStringList{"|计算机|51"});
}

TEST_P(dlgTreeTest, ReopensWhereItWasForTheSameMessageId) {
    Open(QStringLiteral("equip_group"), 0, 7);
    dlg->setGeometry(QRect(120, 90, 330, 440));
    Press("Exit");
    // This is a new dialog object, so the rectangle can only come from what was stored outside the
    // first one under message ID 7.
    Open(QStringLiteral("equip_group"), 0, 7);
    EXPECT_EQ(dlg->geometry(), QRect(120, 90, 330, 440));
    Press("Exit");
    // Another message ID must not pick up that position, which shows that places are kept per ID
    // and not per table.
    Open(QStringLiteral("equip_group"), 0, 8);
    EXPECT_NE(dlg->geometry(), QRect(120, 90, 330, 440));
}

} // namespace
