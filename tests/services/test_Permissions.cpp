/*
 * Checks which operations, reports, groups and records a user may reach, from the clsPerm strings
 * up to the SQL filters built from them. A function has a default right, which a Sys_Permission
 * row replaces; the row belongs to the user, the permission group or the template user that
 * PermUserID names. Operation rights are held in memory after login, so a test that stores new
 * ones calls InitUserPerm before it asks again. IsOperDenied only answers, while CheckOperPerm and
 * CheckRptPerm also show a message on refusal.
 */
#include <gtest/gtest.h>

#include "accounts/AcctFixture.h"
#include "services/mdlUsers.h"
#include "services/clsPerm.h"
#include "accounts/AccountUpgrade.h"
#include "services/mdlSystem.h"

namespace {

TEST(clsPermTest, OperationAndListStrings) {
    clsPerm p;
    p.UserID = 7;
    p.MsgID = 1134;
    EXPECT_EQ(p.Key(), QStringLiteral("7K1134"));
    p.PermString = QStringLiteral("AAXXXXXXXXXXXXX");
    // Operation numbers count from 1 into the string, and A grants. Position 20 lies past the end,
    // 0 and -1 before the start; all three are refused.
    struct { long oper; bool granted; } ops[] = {{1, true}, {2, true}, {3, false}, {15, false}, {20, false}, {0, false}, {-1, false}};
    for (const auto& c : ops) EXPECT_EQ(p.IsValidOper(c.oper), c.granted) << c.oper;
    // Here the number behind K is the operation, not the message ID that Key() puts there.
    EXPECT_TRUE(p.IsValidOperByKey(QStringLiteral("7K2")));
    EXPECT_FALSE(p.IsValidOperByKey(QStringLiteral("7K3")));

    // The bars belong to the match: 5 occurs inside 15 and 25 but is not in the list.
    p.PermString = QStringLiteral("|15|25|");
    EXPECT_FALSE(p.IsValidRpt(5));
    EXPECT_TRUE(p.IsValidRpt(25));
    p.PermString = QStringLiteral("|5|15|");
    EXPECT_TRUE(p.IsValidRpt(5));
}

class PermTest : public AcctFixture {};

TEST_F(PermTest, AdministratorHoldsStoredRightsAndReachesFunctionsWithoutRows) {
    LoginAs(QStringLiteral("Admin"));
    EXPECT_EQ(PermUserID, 1); // the administrators' permission group
    EXPECT_TRUE(IsAdministrator());
    EXPECT_FALSE(IsOperDenied(MsgIDUserSet, 1));
    EXPECT_FALSE(IsOperDenied(MsgIDUserSet, 2));
    EXPECT_TRUE(IsOperDenied(1074, 2)); // "S": the operation does not apply
    // 99999 has no rights entry. The administrator passes there, whereas a plain user is refused,
    // as UnknownFunctionsAreRefusedWithTheMessage shows.
    EXPECT_FALSE(IsOperDenied(99999, 1));
    // CheckOperPerm returns true when the operation is refused, the opposite of CheckRptPerm,
    // where true means allowed.
    EXPECT_FALSE(CheckOperPerm(99999, 1));
    EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(PermTest, PlainUserWorksWithDefaultsAndOverrides) {
    AddPlainUser(5, QStringLiteral("张三"));
    LoginAs(QStringLiteral("张三"));
    EXPECT_EQ(PermUserID, 5);
    EXPECT_FALSE(IsAdministrator());
    EXPECT_FALSE(IsOperDenied(1074, 1)); // default "A"
    EXPECT_TRUE(IsOperDenied(MsgIDUserSet, 1)); // default "X"

    // Stored strings replace the defaults; a null one denies everything.
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 1003, 'XXXX')"));
    // RoleID is the ID of a Sys_Roles row, while the checks take its Code: row 1001 stands for
    // MsgIDUserSet and row 1003 for 1074.
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 1001, 'AA')"));
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 1004, NULL)"));
    // The inserts go past the rights already loaded, so they take effect only after this.
    InitUserPerm();
    EXPECT_TRUE(IsOperDenied(1074, 1));
    EXPECT_FALSE(IsOperDenied(MsgIDUserSet, 2));
    EXPECT_TRUE(IsOperDenied(MsgIDUserSet, 3)); // beyond the end of a short string
    EXPECT_TRUE(IsOperDenied(1076, 1));
}

TEST_F(PermTest, UnknownFunctionsAreRefusedWithTheMessage) {
    AddPlainUser(5, QStringLiteral("O'Brien"));
    LoginAs(QStringLiteral("O'Brien"));
    EXPECT_TRUE(IsOperDenied(99999, 1));
    EXPECT_FALSE(IsOperDenied(0, 1)); // no function guards ID 0
    EXPECT_FALSE(CheckOperPerm(1074, 1));
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_TRUE(CheckOperPerm(99999, 1));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].icon, QStringLiteral("Exclamation"));
    EXPECT_EQ(Shown()[0], QStringLiteral("用户O'Brien没有对该操作的权限，请联系管理员为您开通权限！\n\n"
                                         "管理员可以 单击 【文件】再选择【用户设置】进行操作授权！"));
}

TEST_F(PermTest, NothingIsAllowedBeforeTheFirstRebuild) {
    // No login has happened, so no rights are loaded and the checks below refuse.
    EXPECT_TRUE(IsOperDenied(1074, 1));
    EXPECT_FALSE(IsAdministrator());
    EXPECT_FALSE(CheckRptPerm(12));
    EXPECT_TRUE(Shown()[0].contains(QStringLiteral("没有对该报表查询的权限")));
}

TEST_F(PermTest, OwnerRules) {
    AddPlainUser(5, QStringLiteral("模板"));
    // Group 2 and template user 5; UsePermGroup decides which of the two supplies the rights.
    AddPlainUser(6, QStringLiteral("李四"), 2, 5);
    AddPlainUser(7, QStringLiteral("王五"), 0, 0);
    long isTemp = -1;
    QString owner;
    EXPECT_EQ(GetUserPermID(6, &isTemp, &owner), 2); // permission group mode: the group
    EXPECT_EQ(owner, QStringLiteral("普通用户"));
    EXPECT_EQ(GetUserPermID(7), 7);
    EXPECT_EQ(GetUserPermID(999), 999);
    UsePermGroup = 0;
    EXPECT_EQ(GetUserPermID(6, &isTemp, &owner), 5); // template mode: the template user
    EXPECT_EQ(owner, QStringLiteral("模板"));
    EXPECT_EQ(isTemp, 0);
    // At version 13 the template is not followed and the user's own ID comes back, so 15 is set
    // below before the template's rows are tested.
    DBVer = 13;
    EXPECT_EQ(GetUserPermID(6), 6);

    // The template's stored rows are found through the owner ID.
    DBVer = 15;
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 1001, 'A')"));
    LoginAs(QStringLiteral("李四"));
    EXPECT_EQ(PermUserID, 5);
    EXPECT_FALSE(IsOperDenied(MsgIDUserSet, 1));
}

TEST_F(PermTest, ReportsAndDirectChecks) {
    AddPlainUser(5, QStringLiteral("张三"));
    LoginAs(QStringLiteral("张三"));
    EXPECT_FALSE(CheckRptPerm(12)); // the module's default list is "|"
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 100005, '|12|15|')"));
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 1003, 'AX')"));
    InitUserPerm();
    // The refused check above left a message in the log; without clearing it the count of one
    // below would be two.
    MsgBoxSeam::ClearLog();
    EXPECT_TRUE(CheckRptPerm(12));
    EXPECT_FALSE(CheckRptPerm(1));
    EXPECT_EQ(Shown().size(), 1);
    // From the stored rows only: the default of 1073 is not consulted.
    EXPECT_TRUE(IsOperPermByCode(5, 1074, 1));
    EXPECT_FALSE(IsOperPermByCode(5, 1074, 2));
    EXPECT_FALSE(IsOperPermByCode(5, 1073, 1));
}

TEST_F(PermTest, MessageIdMappings) {
    struct { const char* table; long base; } tables[] = {
        {"JXC_CK", 102000}, {"Pub_CJB", 105000}, {"Sys_UGroup", 130000}, {"EquipMent", 150000},
        {"yl_sp", 2740000}, {"Sys_Users", 0}};
    for (const auto& t : tables) EXPECT_EQ(GetGroupPermMsgID(QString::fromLatin1(t.table)), t.base) << t.table;
    EXPECT_EQ(GetMsgIDByOrderType(48), 1084);
    EXPECT_EQ(GetMsgIDByOrderType(4704), 1424);
    EXPECT_EQ(GetMsgIDByOrderType(5), 0);
    struct Tab { long ID, ControlType, GridType; };
    // 10000 + 6082 gives 16082. The same tab with ControlType 1 gives 0, and SoftID 82 moves it to
    // another number.
    EXPECT_EQ(GetPropMsgID(Tab{3, 5, 6082}), 16082);
    EXPECT_EQ(GetPropMsgID(Tab{3, 1, 6082}), 0);
    SoftID = 82;
    EXPECT_EQ(GetPropMsgID(Tab{3, 5, 6082}), 200382);
}

// Every voucher kind the program offers has rights of its own that the administrator holds and may grant
// on a fresh installation, and an older account set gets them on opening.
TEST_F(PermTest, EveryVoucherKindHasRightsTheAdministratorHolds) {
    const long kinds[] = {1, 2, 9, 31, 33, 35, 36, 41, 42, 43, 44, 45, 51, 52, 53, 54, 55, 56, 57, 58, 71, 81};
    auto check = [&](const char* at) {
        // Logging in again on each call loads the rights afresh, so the second pass sees what the
        // upgrade wrote.
        LoginAs(QStringLiteral("Admin"));
        for (long kind : kinds) {
            const long msgId = GetMsgIDByOrderType(kind);
            for (long oper : {1L, 2L, 3L, 4L})
                EXPECT_FALSE(IsOperDenied(msgId, oper)) << at << " kind " << kind << " oper " << oper;
            // A right of its own: no command shares the row.
            RecordsetPtr rs = db->OpenRsParams(QStringLiteral("Select Count(*) From Sys_Roles Where Code=?"),
                                               {QString::number(msgId)});
            ASSERT_TRUE(rs && !rs->Eof());
            // The denial checks alone would pass for a kind that is missing: the administrator
            // gets through where no entry exists, and ID 0 guards nothing. Exactly one Sys_Roles
            // row proves the entry is there and is not shared.
            EXPECT_EQ(rs->Fields(0).toInt(), 1) << at << " kind " << kind;
        }
    };
    check("fresh");
    // The rows and both Pub_ParmSet entries are removed to imitate an older account set; the
    // upgrade has to put the rights back, or the second check fails.
    ASSERT_TRUE(db->ExecSQL(QStringLiteral("Delete From Sys_Permission Where RoleID In (7314, 7315) Or RoleID Between 7340 And 7348")));
    ASSERT_TRUE(db->ExecSQL(QStringLiteral("Delete From Sys_Roles Where ID In (7314, 7315) Or ID Between 7340 And 7348")));
    ASSERT_TRUE(db->ExecSQL(QStringLiteral("Delete From Pub_ParmSet Where Code In ('ShippedRowsKnown', 'ShippedDataStamp')")));
    ASSERT_TRUE(AccountSets::UpgradeAccountSet(*db));
    check("upgraded");
}

TEST_F(PermTest, GroupAndDepartmentFilters) {
    AddPlainUser(5, QStringLiteral("张三"));
    Exec(QStringLiteral("Insert Into Sys_UGroup (ID, ParentID, Code, Name) Values (31, 3, '0301', '设备一科')"));
    LoginAs(QStringLiteral("张三"));
    // No stored list: every group. Unlisted tables give nothing.
    EXPECT_EQ(GetGroupPermSql(QStringLiteral("Equip_Group"), QStringLiteral("GroupID")), QString());
    EXPECT_EQ(GetGroupPermSql(QStringLiteral("Sys_Log"), QStringLiteral("ID")), QString());

    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 150005, '|5|')"));
    // Row 150005 is the base 150000 plus 5. It counts without InitUserPerm, so group lists are
    // read when asked for. 0 is added to the listed IDs.
    EXPECT_EQ(GetGroupPermSql(QStringLiteral("Equip_Group"), QStringLiteral("GroupID")), QStringLiteral("GroupID In (5,0)"));
    EXPECT_EQ(GetUserGroupPerm(150000), QStringLiteral("5"));
    Exec(QStringLiteral("Update Sys_Permission Set PermString='' Where UserID=5 And RoleID=150005"));
    // An emptied list lifts the filter, unlike a null operation string, which denies.
    EXPECT_EQ(GetUserGroupPerm(150000), QStringLiteral("all"));

    // Department rule: entry 1811 denies operation 5 by default.
    UserDept = QStringLiteral("设备一科");
    EXPECT_EQ(GetGroupPermSql(QStringLiteral("sys_ugroup"), QStringLiteral("ID")), QStringLiteral("ID In (31,0)"));
    // The last argument adds the parent department 3; for 设备部 below it does not add the child 31.
    EXPECT_EQ(GetGroupPermSql(QStringLiteral("Sys_UGroup"), QStringLiteral("ID"), 0, 1), QStringLiteral("ID In (3,31,0)"));
    UserDept = QStringLiteral("设备部");
    EXPECT_EQ(GetGroupPermSql(QStringLiteral("Sys_UGroup"), QStringLiteral("ID"), 0, 1), QStringLiteral("ID In (3,0)"));
    // Read as SQL, this name would match every department and give an ID list; taken as plain text
    // it matches none and the result is empty.
    UserDept = QStringLiteral("x' Or '1'='1");
    EXPECT_EQ(GetGroupPermSql(QStringLiteral("Sys_UGroup"), QStringLiteral("ID")), QString());
    // A permitted-group list of the department table wins over the rule.
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 130005, '|1|2|')"));
    EXPECT_EQ(GetGroupPermSql(QStringLiteral("Sys_UGroup"), QStringLiteral("ID")), QStringLiteral("ID In (1,2,0)"));

    // Granting 1811 operation 5 lifts the rule.
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, %1, 'SSSSASS')")
             .arg(CLng(Scalar(QStringLiteral("Select ID From Sys_Roles Where Code='1811'")))));
    // The fifth letter of SSSSASS is the A for operation 5. Operation rights come from memory, so
    // this rebuild is needed, unlike for the group lists above.
    InitUserPerm();
    UserDept = QStringLiteral("设备部");
    EXPECT_EQ(GetGroupPermSql(QStringLiteral("v_equipmentex"), QStringLiteral("DeptID")), QString());
}

TEST_F(PermTest, OwnRecordsAndStores) {
    AddPlainUser(5, QStringLiteral("O'Brien"));
    LoginAs(QStringLiteral("O'Brien"));
    EXPECT_EQ(UserCKList, QString());
    EXPECT_EQ(GetBillManSql(1134), QStringLiteral("billman = 'O''Brien'")); // 1134 denies audit by default
    EXPECT_EQ(GetBillManSql(1074), QStringLiteral("billman = 'O''Brien'"));

    Exec(QStringLiteral("Delete From JXC_CK"));
    Exec(QStringLiteral("Insert Into JXC_CK (ID, Name, OrderNo) Values (1, 'B', 2), (2, 'A', 1), (3, 'C''s', 3), (4, 'D', 4)"));
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 102005, '|1|2|3|')"));
    InitUserPerm();
    // The names follow OrderNo, not ID, and the quote in C's is doubled for use in SQL; store 4 is
    // not among the permitted IDs.
    EXPECT_EQ(UserCKList, QStringLiteral("'A','B','C''s'"));
}

TEST_F(PermTest, ConfirmationPasswordCheck) {
    ASSERT_NE(AddUser(*db, QStringLiteral("审核员"), QStringLiteral("pw1"), 100), 0);
    const long id = IdOf(QStringLiteral("审核员"));
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (%1, 1001, 'A')").arg(id));
    bool has = false;
    EXPECT_TRUE(CheckUserPwd(QStringLiteral("审核员"), QStringLiteral("pw1"), 1073, 1, &has));
    EXPECT_TRUE(has);
    // The password is case-sensitive. This failure and the one with SQL in the name each show a
    // message, which makes the two counted below.
    EXPECT_FALSE(CheckUserPwd(QStringLiteral("审核员"), QStringLiteral("PW1"), 1073, 1, &has));
    EXPECT_FALSE(CheckUserPwd(QStringLiteral("x' Union Select * From Sys_Users --"), QString(), 0, 1));
    ASSERT_EQ(Shown().size(), 2);
    EXPECT_EQ(Shown()[0], QStringLiteral("用户审核员不存在或者密码错误！请重新输入"));
}

} // namespace
