// Group maintenance on both engines: add, rename, delete, hide, the moves, rights, and the drop test.
#include "trees/TreeFixture.h"

#include <QLineEdit>

#include "app/AppGlobals.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/ServiceGlobals.h"
#include "services/clsPerm.h"
#include "support/TextLengths.h"
#include "trees/dlgInputDB.h"

namespace {

// Runs the group commands on the grp tree of TreeTest with scripted dialogs and message boxes. A
// test opens the levels it needs, selects a node, prepares an answer, calls a command, then
// compares database, tree and message log. The dialog runner, the rights and the current list are
// globals, so TearDown puts them back.
class IndexEditTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Member 2 belongs to group 12 but carries the name A1 of group 11. An update that went by
        // name instead of GroupID would therefore change it too, and the rename test would notice.
        Apply(QStringLiteral("CREATE TABLE mem2 (ID LONG PRIMARY KEY, GroupID LONG, GroupName TEXT(50));"),
              QStringLiteral("INSERT INTO mem2 (ID, GroupID, GroupName) VALUES (1, 11, 'A1');"
                             "INSERT INTO mem2 (ID, GroupID, GroupName) VALUES (2, 12, 'A1');"
                             "INSERT INTO mem2 (ID, GroupID, GroupName) VALUES (3, 21, 'B1');"));
        // The shared rows have no RelKey. Groups 1 and 11 get theirs here so that a group added
        // under 11 has a chain to extend.
        db.ExecSQL(QStringLiteral("Update grp Set RelKey='1' Where ID=1"));
        db.ExecSQL(QStringLiteral("Update grp Set RelKey='1,11' Where ID=11"));
        Grant(QStringLiteral("AAAAAAAA"));
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        // A null node reads the top level: 1, 2 and 3. Deeper groups enter the tree when a test
        // opens their parent.
        LoadIndex(&tree, &db, nullptr, 0, false, QString(), QString());
    }
    void TearDown() override {
        PermDict.clear();
        // The runner installed by Answer holds a pointer to this fixture, so it must not stay in
        // place after the test.
        IndexRunModal() = [](QDialog* d) { return d->exec(); };
        // The drag test registers a GridView that is local to its body; the global must not keep
        // pointing at it.
        SetCurGridPage(nullptr);
        TreeTest::TearDown();
    }
    // Replaces all cached rights with one string of letters, one position per operation. An A
    // allows the operation; the rights test puts an X in the third place to refuse rename and
    // move.
    void Grant(const QString& opers) {
        PermDict.clear();
        clsPerm p;
        p.PermString = opers;
        PermDict.insert(PermKey(PermUserID, 1034), p);
    }
    // The code-and-name dialog answered with code and name (cancelled when both are null); what it showed.
    void Answer(const QString& code, const QString& name) {
        // Code and name are captured by value because the dialog opens later, inside the command.
        // The runner stays installed for every later dialog until the next Answer or TearDown.
        IndexRunModal() = [this, code, name](QDialog* d) {
            auto* dlg = qobject_cast<dlgInputDB*>(d);
            shownCode = dlg->txtCode->text();
            shownName = dlg->txtName->text();
            shownCaption = dlg->windowTitle();
            // Counted so that a test can prove a command refused before it asked for anything.
            ++dialogs;
            // Null is not the same as empty here: QString() for both cancels, while blanks such as
            // "   " are typed in and confirmed.
            if (code.isNull() && name.isNull()) {
                dlg->cmdCancel_Click();
                return 0;
            }
            dlg->txtCode->setText(code);
            dlg->txtName->setText(name);
            dlg->cmdOK_Click();
            return 1;
        };
    }
    void Select(const QString& key) {
        QTreeWidgetItem* n = Node(key);
        // On a missing node this leaves Select but not the calling test, which goes on with the
        // old selection and is marked as failed.
        ASSERT_NE(n, nullptr) << key.toStdString();
        tree.SetSelected(n);
    }
    // Expanding fires the handler of TreeTest, which reads the children from the database. Parents
    // must be opened first: 11K is not in the tree until 1K is open.
    void Open(const QString& key) { tree.SetExpanded(Node(key), true); }
    QString Boxes() const {
        QStringList out;
        for (const auto& b : MsgBoxSeam::Log()) out << b.text;
        return out.join(QLatin1Char('|'));
    }
    QString Text(const QString& sql) { return Scalar(sql).toString(); }
    // Keys of the direct children in display order, joined by commas; an empty key lists the top
    // level.
    QString Children(const QString& key) const {
        QStringList out;
        QTreeWidgetItem* n = key.isEmpty() ? nullptr : tree.NodeByKey(key);
        const int count = n ? n->childCount() : tree.topLevelItemCount();
        for (int i = 0; i < count; ++i) out << TreeView::Key(n ? n->child(i) : tree.topLevelItem(i));
        return out.join(QLatin1Char(','));
    }
    QString shownCode, shownName, shownCaption;
    int dialogs = 0;
};
DB_ENGINES(IndexEditTest);

// One add has to fill the row, its RelKey, the order of its level and the tree node. The highest
// ID in the table is 112, so the new group is 113.
TEST_P(IndexEditTest, AddWritesRowRelKeyAndOrderAsOne) {
    Open(QStringLiteral("1K"));
    Open(QStringLiteral("11K"));
    Select(QStringLiteral("111K"));
    Answer(QStringLiteral("010103"), QStringLiteral(" O'Neil "));
    // 0 adds beside the chosen node, so the new group goes under 11, the parent of 111.
    IndexAdd(&tree, &db, 0);
    EXPECT_EQ(shownCaption, QStringLiteral("分组维护"));
    EXPECT_EQ(shownCode, QStringLiteral("0101")) << "the parent's code is offered";
    EXPECT_EQ(Text(QStringLiteral("Select Name From grp Where ID=113")), QStringLiteral("O'Neil"));
    EXPECT_EQ(Text(QStringLiteral("Select ParentID From grp Where ID=113")), QStringLiteral("11"));
    // The parent's RelKey "1,11" with the new ID appended.
    EXPECT_EQ(Text(QStringLiteral("Select RelKey From grp Where ID=113")), QStringLiteral("1,11,113"));
    // The whole level is renumbered, from 0 below the top level: 111 changes from 1 to 0, and 113
    // as the third child gets 2.
    EXPECT_EQ(Text(QStringLiteral("Select OrderNo From grp Where ID=113")), QStringLiteral("2"));
    EXPECT_EQ(Text(QStringLiteral("Select OrderNo From grp Where ID=111")), QStringLiteral("0"));
    EXPECT_EQ(Children(QStringLiteral("11K")), QStringLiteral("111K,112K,113K"));
    EXPECT_EQ(TreeView::Key(tree.SelectedItem()), QStringLiteral("113K"));
    // The tag holds the level, and 113 stands on the third: 1, 11, 113.
    EXPECT_EQ(TreeView::NodeTag(Node(QStringLiteral("113K"))).toLongLong(), 3);

    // A child of the chosen group; a name any row has is refused, also under another parent.
    Select(QStringLiteral("2K"));
    Answer(QStringLiteral("x"), QStringLiteral("A1b"));
    IndexAdd(&tree, &db, 1);
    EXPECT_EQ(Boxes(), QStringLiteral("分组[A1b]已经存在，请重新输入！"));
    Answer(QStringLiteral("x"), QStringLiteral("   "));
    MsgBoxSeam::ClearLog();
    IndexAdd(&tree, &db, 1);
    // The dialog itself refuses an empty name; blanks pass it and are trimmed to nothing.
    EXPECT_EQ(Boxes(), QStringLiteral("分组名称不能为空！"));
    Answer(QString(), QString());
    IndexAdd(&tree, &db, 1);
    // The eight rows of the fixture plus 113: the duplicate, the blank name and the cancelled
    // dialog wrote nothing.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From grp")).toLongLong(), 9);

    // A sibling of a top-level node has no parent to go under.
    Select(QStringLiteral("3K"));
    MsgBoxSeam::ClearLog();
    IndexAdd(&tree, &db, 0);
    EXPECT_EQ(Boxes(), QStringLiteral("该节点为根节点，不能增加同级节点！"));
}

// With no group chosen yet (a list opened on its whole root), every command says so and changes
// nothing; the root itself is not renamed, and says so.
TEST_P(IndexEditTest, CommandsWithoutAChosenGroupSaySo) {
    tree.clearSelection();
    ASSERT_EQ(tree.SelectedItem(), nullptr);
    Answer(QStringLiteral("x"), QStringLiteral("新组"));
    const auto before = Scalar(QStringLiteral("Select Count(*) From grp")).toLongLong();
    // Each command runs with a dialog answer ready, so one that went ahead without a selection
    // would open a dialog or change the row count.
    const std::function<void()> commands[] = {
        [&] { IndexAdd(&tree, &db, 0); },
        [&] { IndexReName(&tree, &db, QString()); },
        [&] { IndexDelete(&tree, &db, QStringLiteral("mem2"), true, false); },
        [&] { IndexMoveUpDown(&tree, &db, 0); },
    };
    for (const auto& command : commands) {
        // Cleared on every round, so the text compared below is that of this command alone.
        MsgBoxSeam::ClearLog();
        command();
        EXPECT_EQ(Boxes(), QStringLiteral("请先在左边的分组中选定一个分组！"));
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From grp")).toLongLong(), before);

    // With table and tree empty, the add creates the root 1K, which the rename then has to refuse.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From grp")));
    tree.ClearNodes();
    IndexAdd(&tree, &db, 1);
    Select(QStringLiteral("1K"));
    MsgBoxSeam::ClearLog();
    IndexReName(&tree, &db, QString());
    EXPECT_EQ(Boxes(), QStringLiteral("根目录不能重命名！"));
    EXPECT_EQ(dialogs, 0);
}

// The first add on an empty table creates the root 所有 with ID 1, parent 0 and an empty code. The
// prepared answer x and y is not used, as no dialog opens.
TEST_P(IndexEditTest, AddOnEmptyTableWritesRootOnly) {
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From grp")));
    tree.ClearNodes();
    Answer(QStringLiteral("x"), QStringLiteral("y"));
    IndexAdd(&tree, &db, 1);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(Dump(), QStringList{QStringLiteral("1K:所有:0")});
    EXPECT_EQ(Text(QStringLiteral("Select Name From grp Where ID=1 And ParentID=0 And Code=''")), QStringLiteral("所有"));
}

TEST_P(IndexEditTest, RightsAreTestedPerOperation) {
    Grant(QStringLiteral("AAXAAAAA")); // no rename or move
    Select(QStringLiteral("2K"));
    Answer(QStringLiteral("02"), QStringLiteral("BB"));
    IndexReName(&tree, &db, QString());
    IndexMoveUpDown(&tree, &db, 0);
    EXPECT_EQ(dialogs, 0);
    const QString hint = QStringLiteral("\n\n管理员可以 单击 【文件】再选择【用户设置】进行操作授权！");
    // Boxes joins the messages with "|", so the second one starts at "|用户". Rename and move are
    // refused in different words: the move also names the right it needs.
    EXPECT_EQ(Boxes(), QStringLiteral("用户") + UserName + QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限！") +
                           hint + QStringLiteral("|用户") + UserName +
                           QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限,需要有分组管理修改权限！") + hint);
    EXPECT_EQ(Children(QString()), QStringLiteral("1K,2K,3K"));
    EXPECT_EQ(Text(QStringLiteral("Select Name From grp Where ID=2")), QStringLiteral("B"));
}

// Renames through both ways in: the dialog, which changes code and name, and the input box, which
// changes the name alone.
TEST_P(IndexEditTest, RenameCarriesNameOnlyIntoThatGroupsMembers) {
    Open(QStringLiteral("1K"));
    Select(QStringLiteral("11K"));
    // Both texts contain a quote, which must reach the table unchanged.
    Answer(QStringLiteral("09'"), QStringLiteral("It's"));
    IndexReName(&tree, &db, QStringLiteral("mem2"));
    EXPECT_EQ(shownCode + QLatin1Char('/') + shownName, QStringLiteral("0101/A1"));
    EXPECT_EQ(Node(QStringLiteral("11K"))->text(0), QStringLiteral("It's"));
    EXPECT_EQ(Text(QStringLiteral("Select Code From grp Where ID=11")), QStringLiteral("09'"));
    EXPECT_EQ(Text(QStringLiteral("Select GroupName From mem2 Where ID=1")), QStringLiteral("It's"));
    EXPECT_EQ(Text(QStringLiteral("Select GroupName From mem2 Where ID=2")), QStringLiteral("A1")) << "another group";

    // The name alone, through the input box, keeping a code prefix of the node's text.
    Node(QStringLiteral("2K"))->setText(0, QStringLiteral("03.Tools"));
    Select(QStringLiteral("2K"));
    MsgBoxSeam::Script({QStringLiteral("New")});
    IndexReNameEx(&tree, &db, QString());
    // The prompt is logged like a message and shows the name without its "03." prefix.
    EXPECT_EQ(Boxes(), QStringLiteral("请输入目录 [Tools] 的新名称："));
    EXPECT_EQ(Node(QStringLiteral("2K"))->text(0), QStringLiteral("03.New"));
    EXPECT_EQ(Text(QStringLiteral("Select Name From grp Where ID=2")), QStringLiteral("New"));
    // The prefix was set on the node alone, so the table still has its own code 02.
    EXPECT_EQ(Text(QStringLiteral("Select Code From grp Where ID=2")), QStringLiteral("02"));
}

// A name or code longer than its column is refused with the field and its limit, added or renamed, the members'
// group name too: nothing is written and the tree keeps its text.
TEST_P(IndexEditTest, TextsLongerThanTheirColumnAreRefused) {
    Apply(QStringLiteral("CREATE TABLE mem3 (ID LONG PRIMARY KEY, GroupID LONG, GroupName TEXT(20));"),
          QStringLiteral("INSERT INTO mem3 (ID, GroupID, GroupName) VALUES (1, 11, 'A1');"));
    // Names the limits for both engines and holds them until the test ends. Columns not listed
    // here are looked up as 0.
    ScopedTextLengths lengths({{"grp", "Name", 50}, {"grp", "Code", 50}, {"mem3", "GroupName", 20}});
    Open(QStringLiteral("1K"));
    // Each case is one character over a single limit: 51 against 50 for Name and Code, 21 against
    // 20 for GroupName. The 21 characters of the last case fit grp.Name, so the refusal comes from
    // the member table alone.
    const struct {
        QString code, name, why;
    } renames[] = {
        {QStringLiteral("0101"), QString(51, u'名'), TextTooLongText(QStringLiteral("Name"), 50)},
        {QString(51, u'9'), QStringLiteral("A1"), TextTooLongText(QStringLiteral("Code"), 50)},
        {QStringLiteral("0101"), QString(21, u'名'), TextTooLongText(QStringLiteral("GroupName"), 20)},
    };
    for (const auto& c : renames) {
        Select(QStringLiteral("11K"));
        Answer(c.code, c.name);
        MsgBoxSeam::ClearLog();
        IndexReName(&tree, &db, QStringLiteral("mem3"));
        EXPECT_EQ(Boxes(), c.why);
    }
    EXPECT_EQ(Node(QStringLiteral("11K"))->text(0), QStringLiteral("A1"));
    // Matters most for the GroupName case: the group's own row must stay as it was although the
    // new name would have fitted there.
    EXPECT_EQ(Text(QStringLiteral("Select Name From grp Where ID=11")), QStringLiteral("A1"));
    EXPECT_EQ(Text(QStringLiteral("Select Code From grp Where ID=11")), QStringLiteral("0101"));
    EXPECT_EQ(Text(QStringLiteral("Select GroupName From mem3 Where ID=1")), QStringLiteral("A1"));
    // What fits is stored.
    Answer(QStringLiteral("0101"), QString(20, u'名'));
    IndexReName(&tree, &db, QStringLiteral("mem3"));
    // Exactly 20 characters pass, so the limit itself is still allowed.
    EXPECT_EQ(Text(QStringLiteral("Select GroupName From mem3 Where ID=1")), QString(20, u'名'));

    Select(QStringLiteral("11K"));
    Answer(QStringLiteral("x"), QString(10000, u'名'));
    MsgBoxSeam::ClearLog();
    IndexAdd(&tree, &db, 1);
    EXPECT_EQ(Boxes(), TextTooLongText(QStringLiteral("Name"), 50));
    // The renames add no row, so the eight groups of the fixture remain after the refused add.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From grp")).toLongLong(), 8);

    Select(QStringLiteral("2K"));
    MsgBoxSeam::Script({QString(51, u'名')});
    MsgBoxSeam::ClearLog();
    IndexReNameEx(&tree, &db, QString());
    // The prompt comes first and the refusal second. The size is asserted because the next line
    // reads the second entry.
    ASSERT_EQ(MsgBoxSeam::Log().size(), 2);
    EXPECT_EQ(MsgBoxSeam::Log()[1].text, TextTooLongText(QStringLiteral("Name"), 50));
    EXPECT_EQ(Text(QStringLiteral("Select Name From grp Where ID=2")), QStringLiteral("B"));
}

TEST_P(IndexEditTest, DeleteChecksThenMovesMembersToZero) {
    Open(QStringLiteral("1K"));
    Select(QStringLiteral("11K")); // its children are not read yet: the placeholder counts
    // A confirmation is waiting, yet the refusal is the sole message: the check for children comes
    // before the question.
    MsgBoxSeam::Script({QStringLiteral("OK")});
    IndexDelete(&tree, &db, QStringLiteral("mem2"), true, false);
    EXPECT_EQ(Boxes(), QStringLiteral("不能删除此目录,请先删除该目录的子目录!\n\n"));
    Select(QStringLiteral("3K"));
    MsgBoxSeam::ClearLog();
    // The last argument decides whether a top-level group may go. Here it is false, so 3 stays; at
    // the end of the test it is true and 3 is deleted.
    IndexDelete(&tree, &db, QStringLiteral("mem2"), true, false);
    EXPECT_EQ(Boxes(), QStringLiteral("根目录不能删除！"));

    // An ID beyond 16 bits is an ID like any other.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update grp Set ID=40000 Where ID=12")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update mem2 Set GroupID=40000 Where ID=2")));
    // Group row, member row and node key must change together, or the delete would look for an ID
    // that one of them does not have.
    tree.SetKey(Node(QStringLiteral("12K")), QStringLiteral("40000K"));
    Select(QStringLiteral("40000K"));
    // Cancelling must leave the node in the tree.
    MsgBoxSeam::Script({QStringLiteral("Cancel")});
    MsgBoxSeam::ClearLog();
    IndexDelete(&tree, &db, QStringLiteral("mem2"), true, false);
    EXPECT_EQ(Boxes(), QStringLiteral("确实要删除分组：\n\nA2吗？删除后该分组所属的信息将会转移到所有分组下！"));
    ASSERT_NE(Node(QStringLiteral("40000K")), nullptr);
    MsgBoxSeam::Script({QStringLiteral("OK")});
    IndexDelete(&tree, &db, QStringLiteral("mem2"), true, false);
    EXPECT_EQ(Node(QStringLiteral("40000K")), nullptr);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From grp Where ID=40000")).toLongLong(), 0);
    // The member of the deleted group moves to group 0, while member 1 in group 11 is untouched.
    EXPECT_EQ(Text(QStringLiteral("Select GroupID From mem2 Where ID=2")), QStringLiteral("0"));
    EXPECT_EQ(Text(QStringLiteral("Select GroupID From mem2 Where ID=1")), QStringLiteral("11"));

    // Allowed at the top level; without a member table no member changes.
    Select(QStringLiteral("3K"));
    MsgBoxSeam::Script({QStringLiteral("OK")});
    IndexDelete(&tree, &db, QString(), true, true);
    EXPECT_EQ(Children(QString()), QStringLiteral("1K,2K"));
}

TEST_P(IndexEditTest, HideRemovesShowKeeps) {
    Open(QStringLiteral("2K"));
    Select(QStringLiteral("21K"));
    // Two answers, one for each of the two calls that follow.
    MsgBoxSeam::Script({QStringLiteral("OK"), QStringLiteral("OK")});
    IndexHide(&tree, &db, QString(), 0);
    EXPECT_NE(Node(QStringLiteral("21K")), nullptr);
    EXPECT_EQ(Text(QStringLiteral("Select IsHide From grp Where ID=21")), QStringLiteral("0"));
    // 1 hides: the node leaves the tree and IsHide becomes 1, but the row stays. The 0 before it
    // left the node in place and IsHide at 0.
    IndexHide(&tree, &db, QString(), 1);
    EXPECT_EQ(Node(QStringLiteral("21K")), nullptr);
    EXPECT_EQ(Text(QStringLiteral("Select IsHide From grp Where ID=21")), QStringLiteral("1"));
    // Unlike a delete, hiding leaves the members in their group.
    EXPECT_EQ(Text(QStringLiteral("Select GroupID From mem2 Where ID=3")), QStringLiteral("21"));
    Select(QStringLiteral("2K"));
    MsgBoxSeam::ClearLog();
    IndexHide(&tree, &db, QString(), 1);
    EXPECT_EQ(Boxes(), QStringLiteral("根目录不能隐藏！"));
}

TEST_P(IndexEditTest, MovesKeepSubtreesAndRewriteOrder) {
    Open(QStringLiteral("1K"));
    Open(QStringLiteral("11K"));
    // In: the first child stays; the second goes under its previous sibling with its children.
    Select(QStringLiteral("11K"));
    // 11 is the first child of 1 and has no previous sibling to go under, so nothing moves.
    IndexMove(&tree, &db, 0);
    EXPECT_EQ(Children(QStringLiteral("1K")), QStringLiteral("11K,12K"));
    Select(QStringLiteral("12K"));
    IndexMove(&tree, &db, 0);
    EXPECT_EQ(Children(QStringLiteral("11K")), QStringLiteral("111K,112K,12K"));
    EXPECT_EQ(Text(QStringLiteral("Select ParentID From grp Where ID=12")), QStringLiteral("11"));
    EXPECT_EQ(TreeView::Key(tree.SelectedItem()), QStringLiteral("12K"));
    // Out, twice: beside the parent, then at the top level with ParentID 0; RelKey stays.
    Select(QStringLiteral("11K"));
    IndexMove(&tree, &db, 1);
    // 11 lands directly after its former parent 1, not at the end of the level.
    EXPECT_EQ(Children(QString()), QStringLiteral("1K,11K,2K,3K"));
    EXPECT_EQ(Children(QStringLiteral("11K")), QStringLiteral("111K,112K,12K"));
    EXPECT_EQ(Text(QStringLiteral("Select ParentID From grp Where ID=11")), QStringLiteral("0"));
    EXPECT_EQ(Text(QStringLiteral("Select RelKey From grp Where ID=11")), QStringLiteral("1,11"));
    EXPECT_EQ(TreeView::NodeTag(Node(QStringLiteral("11K"))).toLongLong(), 1) << "a top-level group again";

    // Up and down renumber the whole level: top level from 1.
    IndexMoveUpDown(&tree, &db, 1);
    // The moved node stays selected, so no new Select is needed. The two steps down take 1,11,2,3
    // to 1,2,11,3 and then to 1,2,3,11.
    IndexMoveUpDown(&tree, &db, 1);
    EXPECT_EQ(Children(QString()), QStringLiteral("1K,2K,3K,11K"));
    QStringList order;
    for (const char* id : {"1", "2", "3", "11"})
        order << Text(QStringLiteral("Select OrderNo From grp Where ID=") + QLatin1String(id));
    // The top level counts from 1, where the children in the add test count from 0.
    EXPECT_EQ(order.join(QLatin1Char(',')), QStringLiteral("1,2,3,4"));
    // Down from the last place fails before anything changes, and is logged.
    IndexMoveUpDown(&tree, &db, 1);
    EXPECT_EQ(Children(QString()), QStringLiteral("1K,2K,3K,11K"));
    EXPECT_TRUE(ErrLog().contains(QStringLiteral("IndexMove")));
}

TEST_P(IndexEditTest, DragOverTakesOnlyListRowsOntoOtherGroups) {
    tree.resize(300, 300);
    // The tree is sized and shown so that its rows have real positions for the coordinates used
    // below.
    tree.show();
    GridView grid;
    grid.grid()->SetRows(3);
    grid.grid()->SetCols(2);
    // Row 0 becomes the header, leaving rows 1 and 2 as list rows that can be dragged.
    grid.grid()->SetFixedRows(1);
    Select(QStringLiteral("1K"));
    const auto over = [&](const QString& key) {
        const QPoint p = tree.visualItemRect(Node(key)).center();
        // Starts at -1, which differs from both the refusal 0 and the acceptance 2, so an
        // untouched effect can be recognised.
        long effect = -1;
        IndexDragOver(&tree, float(p.x()), float(p.y()), effect);
        return effect;
    };
    EXPECT_EQ(over(QStringLiteral("2K")), -1) << "no drag of list rows: untouched";
    // From here on there is a current list, and the row chosen in it decides whether a drag
    // counts.
    SetCurGridPage(&grid);
    grid.grid()->SetRow(0);
    EXPECT_EQ(over(QStringLiteral("2K")), 0) << "header row";
    grid.grid()->SetRow(1);
    EXPECT_EQ(over(QStringLiteral("1K")), 0) << "the chosen group";
    // A refused target must not be highlighted; the accepted 2K below is.
    EXPECT_EQ(tree.DropHighlight(), nullptr);
    EXPECT_EQ(over(QStringLiteral("2K")), 2);
    EXPECT_EQ(tree.DropHighlight(), Node(QStringLiteral("2K")));
    // A node with ID 0 stands for all groups and is refused as a target, although a list row is
    // chosen and it is not the selected node.
    tree.Add(nullptr, QStringLiteral("0K"), QStringLiteral("所有"));
    EXPECT_EQ(over(QStringLiteral("0K")), 0);
}

} // namespace
