// Group trees on both engines: lazy levels, the other loaders, ticks, finding groups, and the IDs.
#include "trees/TreeFixture.h"

#include "app/AppGlobals.h"

namespace {

class LoadIndexTest : public TreeTest {};
DB_ENGINES(LoadIndexTest);

TEST_P(LoadIndexTest, ReadsEachLevelOnceWhenItOpens) {
    LoadIndex(&tree, &db, nullptr, 0, false, QString(), QString());
    EXPECT_EQ(Dump(), (QStringList{"1K:A:1", "1K~", "2K:B:1", "2K~", "3K:C:1"}));
    EXPECT_EQ(TreeView::Image(Node("1K")), 1);
    EXPECT_EQ(TreeView::SelectedImage(Node("1K")), 0);

    const long before = db.StatementCount();
    tree.SetExpanded(Node("1K"), true); // the owner's handler reads the level at once
    EXPECT_EQ(db.StatementCount() - before, 3); // the level and one probe per child
    EXPECT_EQ(Dump(), (QStringList{"1K:A:1", "2K:B:1", "2K~", "3K:C:1", "11K:A1:2", "11K~", "12K:A2:2"}));
    EXPECT_EQ(TreeView::SelectedImage(Node("11K")), 2);
    EXPECT_TRUE(tree.Expanded(Node("1K")));

    // Opening it again, or calling the loader again, reads nothing.
    tree.SetExpanded(Node("1K"), false);
    tree.SetExpanded(Node("1K"), true);
    LoadIndex(&tree, &db, Node("1K"), 0, false, QString(), QString());
    EXPECT_EQ(db.StatementCount() - before, 3);

    tree.SetExpanded(Node("11K"), true);
    EXPECT_EQ(TreeView::NodeTag(Node("111K")).toLongLong(), 3);
    EXPECT_TRUE(ErrLog().isEmpty());
}

TEST_P(LoadIndexTest, ExtraConditionIdListAndOneGroup) {
    // Children all filtered out: the button stays until the group is opened, then nothing shows.
    extra = QStringLiteral("  and ID <> 11 And ID <> 12");
    LoadIndex(&tree, &db, nullptr, 0, false, QString(), QStringLiteral("ID In (1,2,0)"));
    EXPECT_EQ(Dump(), (QStringList{"1K:A:1", "1K~", "2K:B:1", "2K~"}));
    tree.SetExpanded(Node("1K"), true);
    EXPECT_EQ(Node("1K")->childCount(), 0);

    // The ID list limits the level; a group ID shows that group alone at the top.
    ClearTreeNodes(&tree);
    EXPECT_EQ(tree.Count(), 0);
    extra.clear();
    LoadIndex(&tree, &db, nullptr, 0, false, QStringLiteral("2,3"), QString());
    EXPECT_EQ(Dump(), (QStringList{"2K:B:1", "2K~", "3K:C:1"}));
    ClearTreeNodes(&tree);
    LoadIndex(&tree, &db, nullptr, 11, true, QStringLiteral("2,3"), QString());
    EXPECT_EQ(Dump(), (QStringList{"11K:0101|A1:1", "11K~"}));
    tree.SetExpanded(Node("11K"), true);
    EXPECT_EQ(Dump(), (QStringList{"11K:0101|A1:1", "111K:A1a:2", "112K:A1b:2"}));
    EXPECT_TRUE(ErrLog().isEmpty());
}

TEST_P(LoadIndexTest, RootRowCodesAndFailures) {
    // A root row 0 lists the top level again under itself: those keys are skipped.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into grp (ID, ParentID, Code, Name, OrderNo) Values (0, 0, '', '所有', 0)")));
    LoadIndex(&tree, &db, nullptr, 0, false, QString(), QString());
    tree.SetExpanded(Node("0K"), true);
    EXPECT_EQ(Dump().mid(0, 2), (QStringList{"0K:所有:1", "1K:A:1"}));
    EXPECT_EQ(Node("0K")->childCount(), 0);
    // With codes shown, the root, which has none, shows its name alone.
    TreeView coded;
    coded.SetTag(tree.Tag());
    LoadIndex(&coded, &db, nullptr, 0, true, QString(), QString());
    EXPECT_EQ(coded.NodeByKey(QStringLiteral("0K"))->text(0), QStringLiteral("所有"));
    EXPECT_EQ(coded.NodeByKey(QStringLiteral("1K"))->text(0), QStringLiteral("01|A"));
    EXPECT_EQ(tree.Count(), 6);
    // So in a tree whose groups all show the button: opening the root takes its placeholder and adds nothing.
    TreeView exTree;
    exTree.SetTag(tree.Tag());
    LoadIndexEx(&exTree, &db, nullptr, 0, false, QString());
    ASSERT_EQ(exTree.Count(), 8);
    LoadIndexEx(&exTree, &db, exTree.NodeByKey(QStringLiteral("0K")), 0, false, QString());
    EXPECT_EQ(exTree.NodeByKey(QStringLiteral("0K"))->childCount(), 0);
    EXPECT_EQ(exTree.Count(), 7);

    // Codes asked of a table without them: names, and no log line.
    TreeView plain;
    plain.SetTag(QStringLiteral("nocode"));
    LoadIndex(&plain, &db, nullptr, 0, true, QString(), QString());
    ASSERT_EQ(plain.Count(), 1);
    EXPECT_EQ(plain.NodeAt(1)->text(0), QStringLiteral("N1"));
    EXPECT_TRUE(ErrLog().isEmpty());

    // An unreadable table: the tree stays empty and one line names the statement.
    TreeView broken;
    broken.SetTag(QStringLiteral("no_such_table"));
    LoadIndex(&broken, &db, nullptr, 0, false, QString(), QString());
    LoadIndexEx(&broken, &db, nullptr, 0, false, QString());
    EXPECT_EQ(broken.Count(), 0);
    const QString log = ErrLog();
    EXPECT_TRUE(log.contains(QStringLiteral("mdlIndexLoadIndex(ndParent strTableName=no_such_tablestrSql: Select * From "
                                            "no_such_table Where ParentID = 0 Order By OrderNo)")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("mdlIndexLoadIndexEx(ndParent)"))) << log.toStdString();
}

TEST_P(LoadIndexTest, ExTreesShowMembersBesideSubgroups) {
    ex = true;
    LoadIndexEx(&tree, &db, nullptr, 0, true, QString());
    EXPECT_EQ(Dump(), (QStringList{"1K:01|A:0", "1K~", "2K:02|B:0", "2K~", "3K:03|C:0", "3K~"}));
    tree.SetExpanded(Node("3K"), true); // a group without subgroups keeps no child
    EXPECT_EQ(Node("3K")->childCount(), 0);

    // The member tree's order: members first while the placeholder is there, then the subgroups.
    tree.SetExpanded(Node("1K"), true);
    QTreeWidgetItem* a1 = Node("11K");
    ASSERT_TRUE(a1);
    EXPECT_EQ(TreeView::NodeTag(a1).toLongLong(), 11);
    LoadIndexChild(&tree, &db, QStringLiteral("member"), QStringLiteral("GroupID"), a1, false, QStringLiteral("Name"),
                   QStringLiteral("Code"));
    LoadIndexChild(&tree, &db, QStringLiteral("member"), QStringLiteral("GroupID"), a1, false, QStringLiteral("Name"));
    tree.SetExpanded(a1, true);
    QStringList kids;
    for (int i = 0; i < a1->childCount(); ++i) kids << TreeView::Key(a1->child(i)) + QLatin1Char('=') + a1->child(i)->text(0);
    EXPECT_EQ(kids, (QStringList{"11K8C=m eight[M8]", "11K7C=m seven[M7]", "111K=A1a", "112K=A1b"}));
    EXPECT_EQ(TreeView::NodeTag(Node("11K7C")).toString(), QStringLiteral("M7"));
    EXPECT_EQ(GetNodeChildIndexS(a1), QStringLiteral("11,11,111,111,112,112,11"));

    // A whole query is used as given.
    LoadIndexChild(&tree, &db, QStringLiteral("Select * From member Where ID=7"), QString(), Node("12K"), true, QString());
    EXPECT_EQ(Node("12K7C")->text(0), QStringLiteral("M7|m seven"));
}

TEST_P(LoadIndexTest, WholeTreesTicksAndChildLists) {
    LoadIndexAll(&tree, &db, nullptr, 0, true);
    EXPECT_EQ(Dump(), (QStringList{"1K:01|A:0", "11K:A1:11", "111K:A1a:111", "112K:A1b:112", "12K:A2:12", "2K:02|B:0",
                                   "21K:B1:21", "3K:03|C:0"}));
    EXPECT_EQ(GetNodeChildIndexS(Node("1K")), QStringLiteral("111,112,11,12,1"));
    EXPECT_EQ(GetNodeChildIndexS(Node("12K")), QStringLiteral("12"));

    SetSelectNodeIndex(&tree, QStringLiteral("1,12"));
    EXPECT_EQ(GetSelectNodeIndex(&tree), QStringLiteral("1,12")); // not 2, nor 11 or 112
    SetSelectNodeIndex(&tree, QStringLiteral("3"));
    EXPECT_EQ(GetSelectNodeIndex(&tree), QStringLiteral("1,12,3")); // never unticks
    SelectTree(&tree, QStringLiteral("UNSEL"));
    EXPECT_EQ(GetSelectNodeIndex(&tree), QStringLiteral("11,111,112,2,21"));
    SelectTree(&tree, QStringLiteral("whatever"));
    EXPECT_EQ(GetSelectNodeIndex(&tree), QStringLiteral("11,111,112,2,21"));
    SelectTree(&tree, QStringLiteral("SelAll"));
    SelectTree(&tree, QStringLiteral("unsel"));
    EXPECT_EQ(GetSelectNodeIndex(&tree), QString());
    tree.SetCheckBoxes(true);
    SelectTree(&tree, QStringLiteral("selall"));
    EXPECT_EQ(Node("21K")->checkState(0), Qt::Checked);
    SelectTree(&tree, QStringLiteral("unselall"));
    EXPECT_EQ(GetSelectNodeIndex(&tree), QString());

    // An unread group lists its ID twice (its placeholder carries it).
    TreeView lazy;
    lazy.SetTag(QStringLiteral("grp"));
    LoadIndex(&lazy, &db, nullptr, 2, false, QString(), QString());
    EXPECT_EQ(GetNodeChildIndexS(lazy.NodeByKey(QStringLiteral("2K"))), QStringLiteral("2,2"));
}

TEST_P(LoadIndexTest, ExpandCollapseAndClear) {
    LoadIndex(&tree, &db, nullptr, 0, false, QString(), QString());
    ExpandNode(&tree); // visits the first five positions, whichever nodes stand there by then
    EXPECT_TRUE(tree.Expanded(Node("2K")));
    EXPECT_TRUE(tree.Expanded(Node("11K"))); // moved up to position 4
    EXPECT_TRUE(Node("111K"));
    EXPECT_FALSE(tree.Expanded(Node("21K"))); // position 7
    EXPECT_FALSE(tree.Expanded(Node("111K")));
    ExpandNodeAll(&tree);
    EXPECT_TRUE(tree.Expanded(Node("111K")));
    ColapseNode(&tree);
    for (QTreeWidgetItem* n : tree.Nodes()) EXPECT_FALSE(tree.Expanded(n));
    ClearTreeNodes(&tree);
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_TRUE(ErrLog().isEmpty());
}

TEST_P(LoadIndexTest, FindsGroupsThroughTheirAncestors) {
    EXPECT_EQ(GetParentIDList(&db, 1, QStringLiteral("grp")), QString());
    EXPECT_EQ(GetParentIDList(&db, 112, QStringLiteral("grp")), QStringLiteral("11,1"));
    EXPECT_EQ(GetParentIDList(&db, 999, QStringLiteral("grp")), QString());
    QString name = QStringLiteral("kept");
    EXPECT_FALSE(GetParentIDAndName(&db, 999, QStringLiteral("grp"), name).isValid());
    EXPECT_EQ(name, QStringLiteral("kept"));
    EXPECT_EQ(GetParentIDAndName(&db, 11, QStringLiteral("grp"), name).toLongLong(), 1);
    EXPECT_EQ(name, QStringLiteral("A1"));

    LoadIndex(&tree, &db, nullptr, 0, false, QString(), QString());
    const long before = db.StatementCount();
    QTreeWidgetItem* found = FindNodeByDB(&db, &tree, 112, QString(), 0);
    ASSERT_TRUE(found);
    EXPECT_EQ(TreeView::Key(found), QStringLiteral("112K"));
    EXPECT_EQ(tree.SelectedItem(), found);
    EXPECT_TRUE(tree.Expanded(Node("1K")));
    EXPECT_TRUE(tree.Expanded(Node("11K")));
    EXPECT_FALSE(Node("21K")); // other levels stay unread
    const long used = db.StatementCount() - before;
    EXPECT_EQ(FindNodeByDB(&db, &tree, 112, QString(), 0), found);
    EXPECT_EQ(db.StatementCount() - before, used); // found in the tree: no query

    EXPECT_EQ(FindNodeByDB(&db, &tree, 999, QString(), 0), nullptr);
    EXPECT_EQ(FindNode(&tree, 999), nullptr);

    // An ancestor the restriction leaves out cannot be passed.
    ClearTreeNodes(&tree);
    LoadIndex(&tree, &db, nullptr, 0, false, QString(), QStringLiteral("ID In (2,111,0)"));
    EXPECT_EQ(FindNodeByDB(&db, &tree, 111, QStringLiteral("ID In (2,111,0)"), 0), nullptr);

    // Mode 1 reads the levels with LoadIndexEx.
    TreeView exTree;
    exTree.SetTag(QStringLiteral("grp"));
    LoadIndexEx(&exTree, &db, nullptr, 0, false, QString());
    ASSERT_TRUE(FindNodeByDB(&db, &exTree, 111, QString(), 1));
    EXPECT_EQ(TreeView::NodeTag(exTree.NodeByKey(QStringLiteral("11K"))).toLongLong(), 11);
}

TEST_P(LoadIndexTest, ParentCycleEnds) {
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update grp Set ParentID=112 Where ID=1")));
    EXPECT_EQ(GetParentIDList(&db, 112, QStringLiteral("grp")), QStringLiteral("11,1"));
    EXPECT_EQ(GetParentIDList(&db, 11, QStringLiteral("grp")), QStringLiteral("1,112"));
    TreeView all;
    all.SetTag(QStringLiteral("grp"));
    LoadIndexAll(&all, &db, nullptr, 11); // the loop meets its own key and stops
    EXPECT_EQ(all.Count(), 4);
}

class MaxIDTest : public TreeTest {};
DB_ENGINES(MaxIDTest);

TEST_P(MaxIDTest, NextIDsAndExtremes) {
    Apply(QStringLiteral("CREATE TABLE ids (ID LONG PRIMARY KEY, Qty LONG, BillDate DATETIME);"));
    struct Case { const char* table; const char* field; long max, value, min; } empty[] = {
        {"ids", "", 1, 0, 0}, {"no_such_table", "", 1, 0, 0}, {"ids", "NoSuchColumn", 1, 0, 0}};
    for (const auto& c : empty) {
        EXPECT_EQ(GetMaxID(&db, c.table, c.field), c.max) << c.table << c.field;
        EXPECT_EQ(GetMaxValue(&db, c.table, c.field), c.value) << c.table;
        EXPECT_EQ(GetMinID(&db, c.table, c.field), c.min) << c.table;
        EXPECT_EQ(GetMaxIDOfMonth(&db, c.table, c.field), 1) << c.table;
    }
    EXPECT_TRUE(ErrLog().isEmpty());

    ScopedEnv now("LANXU_NOW", QStringLiteral("2026-03-15 10:00:00"));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into ids (ID, Qty, BillDate) Values (1, 40, '2026-03-01'), "
                                          "(2, -3, '2026-02-28 23:00:00'), (7, 5, '2025-03-02')")));
    EXPECT_EQ(GetMaxID(&db, QStringLiteral("ids")), 8); // gaps are never filled
    EXPECT_EQ(GetMaxValue(&db, QStringLiteral("ids"), QString()), 7);
    EXPECT_EQ(GetMinID(&db, QStringLiteral("ids")), 1);
    EXPECT_EQ(GetMaxID(&db, QStringLiteral("ids"), QStringLiteral("Qty")), 41);
    EXPECT_EQ(GetMinID(&db, QStringLiteral("ids"), QStringLiteral("Qty")), -3);
    EXPECT_EQ(GetMaxIDOfMonth(&db, QStringLiteral("ids")), 2); // March of the clock's year
    CurYear = 2026;
    CurMonth = 2;
    EXPECT_EQ(GetMaxIDOfMonth(&db, QStringLiteral("ids")), 3);
    CurYear = 2024;
    EXPECT_EQ(GetMaxIDOfMonth(&db, QStringLiteral("ids")), 1);
    CurYear = CurMonth = 0;

    // The next ID beyond 32 bits fails the conversion.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into ids (ID) Values (2147483647)")));
    EXPECT_EQ(GetMaxID(&db, QStringLiteral("ids")), 0);
    EXPECT_EQ(GetMaxValue(&db, QStringLiteral("ids")), 2147483647);
}

} // namespace
