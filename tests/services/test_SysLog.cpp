/*
 * Writes rows to Sys_Log through AddLoginLog, AddLogInfoEx and AddLogInfo and reads them back to
 * check what was stored. The functions take much of a row from globals such as UserName, LocalIP,
 * AutoLog and DBVer, so SetUp gives these known values and a test changes the one it is about
 * before logging. Other cases cover text wider than its column, a table with few columns, and an
 * address or account name that must be looked up first.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include "app/AcctTest.h"
#include "platform/os/MachineInfo.h"
#include "support/TestEnv.h"
#include "services/SysLog.h"
#include "support/TextLengths.h"

namespace {

class SysLogTest : public AcctTest {
protected:
    void SetUp() override {
        AcctTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        UserName = QStringLiteral("张三");
        ComputerName = QStringLiteral("pc1");
        LocalIP = QStringLiteral("10.1.1.1");
        WinUserName = QStringLiteral("zs");
        StartTime = QStringLiteral("2026-05-01 08:00:00");
        AutoLog = 1;
        DBVer = 15;
    }
    long Rows() { return Scalar(QStringLiteral("Select Count(*) From Sys_Log")).toLongLong(); }
};

TEST_P(SysLogTest, AutoLogOffWritesOnlyForcedRows) {
    AutoLog = 0;
    AddLoginLog(UserName);
    AddLogInfoEx(QStringLiteral("LoginOut"), QStringLiteral("退出登陆"), QStringLiteral("退出"));
    EXPECT_EQ(Rows(), 0);
    // The last argument, 1, forces the row in although AutoLog is 0; the two calls above wrote
    // nothing.
    AddLogInfoEx(QStringLiteral("ZC001"), QStringLiteral("删除"), QStringLiteral("删除ZC001 桌子"), 1);
    EXPECT_EQ(Rows(), 1);
}

TEST_P(SysLogTest, FlagsByActionAndVersion) {
    AddLoginLog(UserName);
    AddLogInfoEx(QStringLiteral("LoginOut"), QStringLiteral("退出登陆"), QStringLiteral("退出"));
    AddLogInfoEx(QStringLiteral("ZC001"), QStringLiteral("资产"), QStringLiteral("修改操作"));
    // Ordering by ID keeps the order of writing: login, logout, then the change to an asset.
    auto rs = db.OpenRs(QStringLiteral("Select * From Sys_Log Order By ID"));
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->Fields("BillCode").toString(), StartTime);
    EXPECT_EQ(rs->Fields("Operation").toString(), QStringLiteral("登陆"));
    EXPECT_EQ(rs->Fields("FlagL").toInt(), 1);
    EXPECT_TRUE(rs->Fields("FlagO").isNull());
    EXPECT_EQ(rs->Fields("Resultion").toString(), QStringLiteral("1")) << "the login watch relies on the default";
    EXPECT_EQ(rs->Fields("ComputerIP").toString(), LocalIP);
    EXPECT_FALSE(rs->Fields("OccurTime").isNull()) << "the database stamps the row";
    rs->MoveNext();
    // A logout carries neither flag; FlagL belongs to the login row and FlagO to the operation
    // row.
    EXPECT_TRUE(rs->Fields("FlagL").isNull());
    EXPECT_TRUE(rs->Fields("FlagO").isNull());
    rs->MoveNext();
    EXPECT_EQ(rs->Fields("FlagO").toInt(), 1);
    EXPECT_EQ(rs->Fields("LoginUserName").toString(), UserName);

    // The database version decides which columns are filled: at 12 TJYear stays null.
    DBVer = 12;
    AddLogInfoEx(QStringLiteral("ZC002"), QStringLiteral("资产"), QStringLiteral("增加操作"));
    EXPECT_TRUE(Scalar(QStringLiteral("Select TJYear From Sys_Log Where BillCode='ZC002'")).isNull());
}

// Start-up no longer asks the resolver: the first line logged after it still names the machine's address.
TEST_P(SysLogTest, TheAddressIsAskedWhenTheFirstLineIsWritten) {
    LocalIP.clear();
    AddLoginLog(UserName);
    EXPECT_FALSE(LocalIP.isEmpty());
    EXPECT_EQ(Scalar(QStringLiteral("Select ComputerIP From Sys_Log")).toString(), GetLocalIP(QString()));
}

// A description longer than its column is cut to it: the line is kept, never lost to the column's limit.
TEST_P(SysLogTest, ALongDescriptionIsCutToItsColumn) {
    // Sets the column widths for this test: the 300 characters of Action must come back as 250 and
    // the 60 of BillCode as 50.
    ScopedTextLengths lengths({{"Sys_Log", "Action", 250}, {"Sys_Log", "BillCode", 50}});
    QString err;
    EXPECT_TRUE(AddLogInfoEx(QString(60, u'码'), QStringLiteral("资产"), QString(300, u'改'), 1, &err)) << err.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select Action From Sys_Log")).toString(), QString(250, u'改'));
    EXPECT_EQ(Scalar(QStringLiteral("Select BillCode From Sys_Log")).toString(), QString(50, u'码'));
}

TEST_P(SysLogTest, MissingColumnIsPassedOver) {
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Drop Table Sys_Log")));
    // The table now has just three columns. The row must still be written with the values that
    // have a place, instead of failing on the others.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Create Table Sys_Log (ID Integer, BillCode Text(50), Action Text(50))")));
    // A local type is enough for AddLogInfo, which shows that it asks for members and not for a
    // particular order class.
    struct Order {
        QString Code = QStringLiteral("CG001");
        QString OrderCaption = QStringLiteral("采购单");
    } order;
    AddLogInfo(order, QStringLiteral("增加操作"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Action From Sys_Log Where BillCode='CG001'")).toString(),
              QStringLiteral("增加操作"));
}

// Started without the login shell's variables, the log still names the operating-system account.
TEST_P(SysLogTest, ComputerUserFallsBackToTheAccountsName) {
    ScopedEnv user("USER", QString()), logname("LOGNAME", QString()), name("USERNAME", QString());
    // The entry lies in static storage that a later getpwuid call may overwrite, so look up no
    // other account before the last comparison.
    const passwd* pw = getpwuid(geteuid());
    ASSERT_TRUE(pw && pw->pw_name);
    WinUserName = GetWinUserName();
    AddLoginLog(UserName);
    EXPECT_EQ(Scalar(QStringLiteral("Select ComputerUser From Sys_Log")).toString(), QString::fromLocal8Bit(pw->pw_name));
}

DB_ENGINES(SysLogTest);

} // namespace
