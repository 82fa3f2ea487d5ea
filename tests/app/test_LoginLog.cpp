/*
 * Exercises the login rows of Sys_Log on a test database: a run records its login, looks for a
 * later login of the same user from another address, and marks its own row when it is forced out.
 * Every test starts from the same global identity (user, address, start time), set before the
 * first call because the login functions read it from there. The start time is stored as BillCode,
 * so inserted rows count as earlier or later by comparison with 08:00:00. The last tests cover
 * quotes in a user name and the lookup of the user's department.
 */
#include <gtest/gtest.h>

#include "app/AcctTest.h"
#include "app/LoginLog.h"
#include "services/SysLog.h"
#include "support/TestEnv.h"
#include "util/vb.h"

namespace {

class LoginLogTest : public AcctTest {
protected:
    void SetUp() override {
        AcctTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        UserName = QStringLiteral("admin");
        LocalIP = QStringLiteral("10.0.0.1");
        StartTime = QStringLiteral("2026-05-01 08:00:00");
        AutoLog = 1;
    }
    // Another run's login row.
    void OtherLogin(const QString& start, const QString& ip, const QString& result = QStringLiteral("1")) {
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Sys_Log (BillCode, Action, LoginUserName, ComputerIP, Resultion) "
                                              "Values (%1, 'Login', 'admin', %2, %3)")
                                   .arg(SqlQuote(start), SqlQuote(ip), SqlQuote(result))))
            << db.ErrText().toStdString();
    }
};

TEST_P(LoginLogTest, LaterLoginElsewhereEndsThisRun) {
    AddLoginLog(UserName);
    ASSERT_TRUE(UpdateLogResult(UserName, 1));
    OtherLogin(QStringLiteral("2026-05-01 07:59:59"), QStringLiteral("10.0.0.9")); // before this run
    OtherLogin(QStringLiteral("2026-05-01 08:00:05"), QStringLiteral("10.0.0.1")); // same computer
    EXPECT_TRUE(CheckLoginState());
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());

    OtherLogin(QStringLiteral("2026-05-01 08:00:09"), QStringLiteral("10.0.0.2"));
    EXPECT_TRUE(CheckLoginState()) << "only the earliest later login is compared";

    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Sys_Log Set Resultion='0' Where BillCode='2026-05-01 08:00:05'")));
    EXPECT_FALSE(LoginWatchTick());
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log().first().text,
              QStringLiteral("系统检测到用户名【admin】,在IP=[10.0.0.2]上登录！您将被迫下线！"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Resultion From Sys_Log Where BillCode='2026-05-01 08:00:00'")).toString(),
              QStringLiteral("0"));
}

// A user switched to within the run has a login of his own: the minute's sign of life and the marks touch his
// row, never the first user's.
TEST_P(LoginLogTest, ASecondUserOfTheRunKeepsTheFirstUsersRowAsItWas) {
    AddLoginLog(UserName);
    ASSERT_TRUE(UpdateLogResult(UserName, 1));
    // Both users' rows are compared with this known time later: only a row touched by the 09:30
    // check may differ from 08:00.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Sys_Log Set OccurTime=#2026-05-01 08:00:00#")));
    UserName = QStringLiteral("other");
    AddLoginLog(UserName);
    ASSERT_TRUE(UpdateLogResult(QStringLiteral("admin"), 0));
    ASSERT_TRUE(UpdateLogResult(UserName, 1));
    ScopedEnv now("LANXU_NOW", "2026-05-01 09:30:00");
    EXPECT_TRUE(CheckLoginState());
    const auto row = [&](const char* user, const char* column) {
        return Scalar(QStringLiteral("Select %1 From Sys_Log Where Action='Login' And LoginUserName='%2'")
                          .arg(QLatin1String(column), QLatin1String(user)));
    };
    EXPECT_EQ(CDate(row("admin", "OccurTime")), QDateTime(QDate(2026, 5, 1), QTime(8, 0)));
    EXPECT_EQ(CDate(row("other", "OccurTime")), QDateTime(QDate(2026, 5, 1), QTime(9, 30)));
    EXPECT_EQ(row("admin", "Resultion").toString(), QStringLiteral("0"));
    EXPECT_EQ(row("other", "Resultion").toString(), QStringLiteral("1"));
}

TEST_P(LoginLogTest, QuoteInUserNameStaysData) {
    // Unescaped, the quotes would end the literal and turn the rest of the name into a condition
    // that is true for each row.
    EXPECT_TRUE(CheckLoginState(QStringLiteral("x' Or '1'='1"), QStringLiteral("1.2.3.4")));
    LoadUserDept(QStringLiteral("x' Or '1'='1"));
    EXPECT_TRUE(UserDept.isEmpty());
}

TEST_P(LoginLogTest, DepartmentOfTheUser) {
    UserDept.clear();
    UserDeptCode.clear();
    // Set to 1 so that the reset to 0 is visible even when no department is found.
    UseSysUGruopDept = 1;
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into RS_Employee (ID, Name, NewDepartMent) Values (1, 'admin', '财务部')")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From Pub_TypeDetail Where ObjID=51")));
    LoadUserDept(QStringLiteral("admin"));
    EXPECT_TRUE(UserDept.isEmpty()) << "a department missing from the list changes nothing";
    EXPECT_EQ(UseSysUGruopDept, 0);
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name) Values (9001, 51, 'D07', '财务部')")));
    LoadUserDept(QStringLiteral("admin"));
    EXPECT_EQ(UserDept, QStringLiteral("财务部"));
    EXPECT_EQ(UserDeptCode, QStringLiteral("D07"));
    EXPECT_EQ(DftDeptName, UserDept);
}

DB_ENGINES(LoginLogTest);

} // namespace
