// An account set of an older version opened by this one: missing tables, views, columns and rights definitions
// come back; what the user changed stays.
#include "app/AcctTest.h"

#include "accounts/AccountUpgrade.h"

namespace {

class AccountUpgradeTest : public AcctTest {};
DB_ENGINES(AccountUpgradeTest);

TEST_P(AccountUpgradeTest, BringsAnOlderAccountSetUpToTheShippedSchema) {
    // As an older version left it: a table and a column missing, a right not yet defined, one changed.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Drop Table Equip_Days")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Drop View v_Equip_IODOut")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From Sys_Roles Where ID=1082")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Sys_Roles Set PermString='AXXXXXXXXXXXXXX' Where ID=1001")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Sys_Roles (ID, ParentID, Code, Name) Values (99001, 0, '99001', 'own')")));
    const long roles = Scalar(QStringLiteral("Select Count(*) From Sys_Roles")).toLongLong();
    ASSERT_FALSE(db.IsExistTable(QStringLiteral("Equip_Days")));

    AccountSets::UpgradeAccountSet(db);
    EXPECT_TRUE(db.IsExistTable(QStringLiteral("Equip_Days")));
    EXPECT_TRUE(db.IsExistView(QStringLiteral("v_Equip_IODOut")));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Sys_Roles")).toLongLong(), roles + 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select Code From Sys_Roles Where ID=1082")).toString(), QStringLiteral("1134"));
    EXPECT_EQ(Scalar(QStringLiteral("Select PermString From Sys_Roles Where ID=1001")).toString(),
              QStringLiteral("AXXXXXXXXXXXXXX"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Sys_Roles Where ID=99001")).toString(), QStringLiteral("own"));

    // A second opening finds nothing to do.
    AccountSets::UpgradeAccountSet(db);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Sys_Roles")).toLongLong(), roles + 1);
}

} // namespace
