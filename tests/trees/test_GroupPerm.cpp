// Per-user group ticks stored in Sys_Permission, on both engines.
#include "trees/AcctTreeFixture.h"

#include "platform/ui/TreeView.h"
#include "trees/mdlIndex.h"

namespace {

// Pairs a user tree with a ticked group tree and checks what saving and loading leave in
// Sys_Permission. A row is found by user and by kind plus SoftID, so kind 150000 with SoftID 5
// gives RoleID 150005. User 5 is also the logged-in user of AcctTreeTest, which lets the tests
// check the permission services right after a save.
class GroupPermTest : public AcctTreeTest {
protected:
    TreeView users, groups;
    const long kind = 150000; // equip_group

    void SetUp() override {
        AcctTreeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        groups.SetTag(QStringLiteral("equip_group"));
        groups.SetCheckBoxes(true);
        LoadIndexAll(&groups, &db, nullptr, 0);
        QTreeWidgetItem* folder = users.Add(nullptr, QStringLiteral("100K"), QStringLiteral("用户组"));
        users.Add(folder, QStringLiteral("5K"), QStringLiteral("张三"));
        users.Add(folder, QStringLiteral("6K"), QStringLiteral("李四"));
    }
    void SelectUser(const char* key) { users.SetSelected(users.NodeByKey(QString::fromLatin1(key))); }
    // PermString of one row, looked up by the full RoleID, with the soft type already added.
    QVariant Stored(long user, long roleId) {
        return Scalar(QStringLiteral("Select PermString From Sys_Permission Where UserID=%1 And RoleID=%2").arg(user).arg(roleId));
    }
    long Rows(long user) {
        return Scalar(QStringLiteral("Select Count(*) From Sys_Permission Where UserID=%1 And RoleID>=150000").arg(user)).toLongLong();
    }
};
DB_ENGINES(GroupPermTest);

TEST_P(GroupPermTest, SavesAndLoadsTheTickedGroups) {
    // No row: loading unticks everything; saving nothing stores "|" (every group allowed).
    SelectUser("5K");
    // Ticks are set beforehand so that the load has something to clear.
    SetSelectNodeIndex(&groups, QStringLiteral("1,2"));
    LoadUserGroupPerm(&users, &groups, kind, 0);
    EXPECT_EQ(GetSelectNodeIndex(&groups), QString());
    SaveUserGroupPerm(&users, &groups, kind, 0);
    EXPECT_EQ(Stored(5, 150005).toString(), QStringLiteral("|"));
    EXPECT_EQ(Shown(), QStringList{"Information:已经成功保存！"});
    // With "|" stored there is no restriction, hence an empty condition.
    EXPECT_EQ(GetGroupPermSql(QStringLiteral("equip_group"), QStringLiteral("ID")), QString());

    // Whole IDs: |12| ticks 12, not 1 or 2.
    SetSelectNodeIndex(&groups, QStringLiteral("12"));
    SaveUserGroupPerm(&users, &groups, kind, 0);
    EXPECT_EQ(Stored(5, 150005).toString(), QStringLiteral("|12|"));
    // The second save replaced the "|" row instead of adding another.
    EXPECT_EQ(Rows(5), 1);
    // Everything is ticked first, so the load must untick the other groups as well as tick 12.
    SelectTree(&groups, QStringLiteral("selall"));
    LoadUserGroupPerm(&users, &groups, kind, 0);
    EXPECT_EQ(GetSelectNodeIndex(&groups), QStringLiteral("12"));

    // The user's permission services see the list at once, and the cached entry follows.
    EXPECT_EQ(GetGroupPermSql(QStringLiteral("equip_group"), QStringLiteral("ID")), QStringLiteral("ID In (12,0)"));
    EXPECT_EQ(PermDict.value(PermKey(5, 150005)).PermString, QStringLiteral("|12|"));

    // The user argument wins over the selected node.
    SetSelectNodeIndex(&groups, QStringLiteral("511,51"));
    SaveUserGroupPerm(&users, &groups, kind, 6);
    // 12 is still ticked from before, since SetSelectNodeIndex adds to the ticks. The IDs are
    // stored in tree order, not in the order of the argument: 51, its child 511, then 12.
    EXPECT_EQ(Stored(6, 150005).toString(), QStringLiteral("|51|511|12|"));
    EXPECT_EQ(Stored(5, 150005).toString(), QStringLiteral("|12|"));
}

TEST_P(GroupPermTest, SoftTypesKeepTheirOwnRows) {
    SelectUser("5K");
    SetSelectNodeIndex(&groups, QStringLiteral("12"));
    SaveUserGroupPerm(&users, &groups, kind, 0);
    SoftID = 2;
    // Clears the tick on 12, which would otherwise be saved together with 1.
    SelectTree(&groups, QStringLiteral("unselall"));
    SetSelectNodeIndex(&groups, QStringLiteral("1"));
    SaveUserGroupPerm(&users, &groups, kind, 0);
    EXPECT_EQ(Stored(5, 150002).toString(), QStringLiteral("|1|"));
    EXPECT_EQ(Stored(5, 150005).toString(), QStringLiteral("|12|"));
    LoadUserGroupPerm(&users, &groups, kind, 0);
    EXPECT_EQ(GetSelectNodeIndex(&groups), QStringLiteral("1"));
    SoftID = 5;
    LoadUserGroupPerm(&users, &groups, kind, 0);
    EXPECT_EQ(GetSelectNodeIndex(&groups), QStringLiteral("12"));
}

// The first save runs with no user selected, the later calls with a folder. The tick on 2 must
// survive the load, and no row may be written.
TEST_P(GroupPermTest, NeedsOneUserSelected) {
    SetSelectNodeIndex(&groups, QStringLiteral("2"));
    SaveUserGroupPerm(&users, &groups, kind, 0);
    SelectUser("100K"); // a folder of users
    LoadUserGroupPerm(&users, &groups, kind, 0);
    EXPECT_EQ(GetSelectNodeIndex(&groups), QStringLiteral("2"));
    SaveUserGroupPerm(&users, &groups, kind, 0);
    EXPECT_EQ(Shown(), (QStringList{"Exclamation:请选定要保存的用户！", "Exclamation:请选定要授权的用户"}));
    EXPECT_EQ(Rows(100), 0);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Sys_Permission Where RoleID>=150000")).toLongLong(), 0);
}

// A department name is looked up in the given table when the option is on. 计算机 gives 51 in either
// table; the option off, an unknown name, a name with a quote and a missing table each give 0.
TEST_P(GroupPermTest, DefaultGroupIsTheUsersDepartment) {
    struct Case { long option; const char* dept; const char* table; long id; } cases[] = {
        {1, "计算机", "equip_group", 51}, {1, "计算机", "Sys_UGroup", 51}, {0, "计算机", "equip_group", 0},
        {1, "无此部门", "equip_group", 0}, {1, "O'Neil", "equip_group", 0}, {1, "计算机", "no_such_table", 0}};
    for (const auto& c : cases) {
        UseDftDept = c.option;
        UserDept = QString::fromUtf8(c.dept);
        EXPECT_EQ(GetDftDeptID(QString::fromLatin1(c.table)), c.id) << c.dept << " " << c.table;
    }
    // AcctTreeTest does not itself reset UseDftDept, so the test puts it back for those that
    // follow.
    UseDftDept = 0;
    UserDept.clear();
}

} // namespace
