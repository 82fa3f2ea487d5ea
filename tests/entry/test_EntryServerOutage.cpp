// The asset card on a server that goes down and comes back while the window is open (a cluster of the
// test's own): the save says once, in Chinese, that the server cannot be reached, keeps what was typed,
// and saves once the server is back.
#include "entry/EntryFixture.h"

#include "app/SystemSetup.h"
#include "platform/db/ServerLink.h"
#include "settings/clsIniFile.h"
#include "shell/dlgSysSet.h"
#include "support/OwnPgCluster.h"
#include "util/mdlString.h"

namespace {

using EntryOutageTest = OnOwnServer<EntryTest>;
INSTANTIATE_TEST_SUITE_P(Server, EntryOutageTest, ::testing::Values(1L));

} // namespace

TEST_P(EntryOutageTest, ACardSavedWhileTheServerIsDownKeepsWhatWasTypedAndIsSavedWhenItIsBack) {
    const long before = Assets();
    Open(2);
    FillNew(QStringLiteral("甲"));
    ASSERT_TRUE(server->Stop());
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(true));
    const QStringList told = Told();
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told[0].contains(ServerLostText())) << told[0].toStdString();
    EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(T(QStringLiteral("Name")), QStringLiteral("甲"));
    EXPECT_EQ(w->mlngID, 0);

    ASSERT_TRUE(server->Start());
    MsgBoxSeam::ClearLog();
    EXPECT_TRUE(w->SaveData(true)) << Texts().join(u'\n').toStdString();
    EXPECT_EQ(Assets(), before + 1);
    EXPECT_EQ(CStr(Col(w->mlngID, "Name")), QStringLiteral("甲"));
}

// The server's password changed under the running program: a card opened then stays shut and the
// refusal says where the login is changed; after 测试连接 and 确定 of the options the program works on
// with the new password, without a restart and without blaming the account set's tables.
TEST_P(EntryOutageTest, AChangedServerPasswordIsToldWhereToChangeAndTakenWithoutARestart) {
    QFile ini(home.File(QStringLiteral("SysInfo.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[DBSet]\r\nDBType=1\r\nDBSource=" + db.DBSource.toUtf8() + "\r\nDBUser=" + db.DBUser.toUtf8() +
              "\r\nDBPwd=" + EncodePwd(db.DBPwd).toUtf8() + "\r\nDBProj=" + db.DBName.toUtf8() + "\r\n");
    ini.close();
    IniFile().SpecifyIni(home.File(QStringLiteral("SysInfo.ini")), true);
    LoadDBSet();
    const QString newPwd = QStringLiteral("changed-") + server->Password();
    {
        std::unique_ptr<clsDbAdo> other = Second();
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->ExecSQL(QStringLiteral("Alter Role ") + db.DBUser + QStringLiteral(" Password '") + newPwd + u'\''));
        // The running sessions end, as a restart of the server ends them.
        ASSERT_TRUE(other->ExecSQL(QStringLiteral("Select pg_terminate_backend(pid) From pg_stat_activity Where pid <> pg_backend_pid() And datname = '") +
                                   db.DBName.toLower() + u'\''));
    }
    MsgBoxSeam::ClearLog();
    Open(3, 4);
    EXPECT_TRUE(w->isHidden()) << "no empty card behind the refusal";
    QStringList told = Told();
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.last(), LoginRefusedWhileWorkingText());
    EXPECT_TRUE(told.last().contains(QStringLiteral("【系统选项】→【版本设置】"))) << told.last().toStdString();
    w.reset();

    dlgSysSet dlg;
    ASSERT_TRUE(dlg.Form_Load());
    QCoreApplication::processEvents();
    dlg.SetValue("txtPwd", newPwd);
    MsgBoxSeam::ClearLog();
    dlg.cmdTest_Click();
    dlg.cmdOK_Click();
    told = Told();
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("连接服务器和数据库成功"))) << told[0].toStdString();
    EXPECT_EQ(DecodePwd(IniFile().ReadString(QStringLiteral("DBSet"), QStringLiteral("DBPwd"))), newPwd);
    EXPECT_EQ(DBPwd, newPwd);

    MsgBoxSeam::ClearLog();
    Open(3, 4);
    EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(T(QStringLiteral("Name")), QStringLiteral("台式机"));
    EXPECT_EQ(Told(), QStringList());
    // The tear-down logs in with the password it started with.
    EXPECT_TRUE(db.ExecSQL(QStringLiteral("Alter Role ") + db.DBUser + QStringLiteral(" Password '") + server->Password() + u'\''));
}
