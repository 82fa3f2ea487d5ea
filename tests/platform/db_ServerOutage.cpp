// A server connection when its server goes away and comes back, on a cluster of the test's own: the
// link is made anew at the next statement, a transaction the outage broke fails to its end and leaves
// nothing, and every failure names its cause in Chinese while the driver's text goes to the error log.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/db/clsDbAdo.h"
#include "support/OwnPgCluster.h"
#include "support/TestEnv.h"
#include "util/mdlFile.h"

namespace {

struct OutageNotices {
    QStringList told;
    OutageNotices() {
        SetConnectionNotice([this](const QString& text) { told << text; });
    }
    ~OutageNotices() { SetConnectionNotice({}); }
};

QString outageErrLog() {
    QFile f(ErrLogPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

long outageCards(clsDbAdo& db) {
    const RecordsetPtr rs = db.OpenRs(QStringLiteral("Select Count(*) From Cards"));
    return rs && !rs->Eof() ? long(rs->Fields(0).toLongLong()) : -1;
}

} // namespace

TEST(ServerOutage, ReconnectsAfterARestartAndRollsBackWhatTheOutageBroke) {
    OwnPgCluster server;
    REQUIRE_OWN_PG(server);
    TempHome home;
    OutageNotices notices;
    clsDbAdo db;
    ASSERT_TRUE(ApplyConnectString(db, server.ConnInfo()));
    db.DBName = QStringLiteral("outage");
    ASSERT_TRUE(db.CreateDB()) << db.ErrText().toStdString();
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Create Table Cards (ID int Primary Key, Name varchar(20))")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Cards Values (1, 'a')")));

    // Restarted while the program stood idle: the next statement finds a new link, nobody is bothered.
    ASSERT_TRUE(server.Stop());
    ASSERT_TRUE(server.Start());
    EXPECT_EQ(outageCards(db), 1) << db.ErrText().toStdString();
    EXPECT_EQ(notices.told, QStringList());

    // Down: each statement fails with the cause in Chinese, the user is told, the driver's text is logged.
    ASSERT_TRUE(server.Stop());
    EXPECT_FALSE(db.ExecSQL(QStringLiteral("Insert Into Cards Values (2, 'b')")));
    EXPECT_EQ(db.ErrText(), ServerLostText());
    EXPECT_EQ(outageCards(db), -1);
    EXPECT_EQ(db.ErrText(), ServerLostText());
    ASSERT_EQ(notices.told.size(), 2);
    EXPECT_EQ(notices.told[0], ServerLostText());
    EXPECT_TRUE(outageErrLog().contains(QLatin1String("clsDbAdo."))) << outageErrLog().toStdString();
    EXPECT_FALSE(outageErrLog().contains(ServerLostText()));

    // Back: the next statement reconnects.
    ASSERT_TRUE(server.Start());
    EXPECT_EQ(outageCards(db), 1) << db.ErrText().toStdString();

    // Down in the middle of a transaction: it fails to its end, its rollback succeeds, nothing of it stays.
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Cards Values (3, 'c')")));
    ASSERT_TRUE(server.Stop());
    ASSERT_TRUE(server.Start());
    EXPECT_FALSE(db.ExecSQL(QStringLiteral("Insert Into Cards Values (4, 'd')")));
    EXPECT_EQ(db.ErrText(), ServerLostText());
    // Still inside the broken transaction: no statement may run outside it as if it belonged to it.
    EXPECT_FALSE(db.ExecSQL(QStringLiteral("Insert Into Cards Values (5, 'e')")));
    EXPECT_FALSE(db.CommitTrans());
    EXPECT_EQ(db.ErrText(), ServerLostText());
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Cards Values (6, 'f')")));
    ASSERT_TRUE(server.Stop());
    EXPECT_FALSE(db.ExecSQL(QStringLiteral("Insert Into Cards Values (7, 'g')")));
    EXPECT_TRUE(db.RollbackTrans());
    EXPECT_EQ(db.ErrText(), ServerLostText()) << "the reason stays for the caller's message";
    ASSERT_TRUE(server.Start());
    EXPECT_EQ(outageCards(db), 1) << db.ErrText().toStdString();
    EXPECT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Cards Values (8, 'h')")));
    EXPECT_EQ(outageCards(db), 2);
    db.CloseDB();
}

TEST(ServerOutage, ConnectionFailuresNameTheirCause) {
    OwnPgCluster server;
    REQUIRE_OWN_PG(server);
    TempHome home;
    const struct {
        const char* what;
        QString source, user, password, database;
        QString expected;
    } cases[] = {
        {"wrong password", server.Source(), server.User(), QStringLiteral("wrong"), QStringLiteral("master"),
         QStringLiteral("PostgreSQL数据库服务器拒绝登录：用户名或密码不正确！")},
        {"unknown user", server.Source(), QStringLiteral("nobody"), QStringLiteral("x"), QStringLiteral("master"),
         QStringLiteral("PostgreSQL数据库服务器拒绝登录：用户名或密码不正确！")},
        {"missing database", server.Source(), server.User(), server.Password(), QStringLiteral("no_such_db"),
         QStringLiteral("PostgreSQL数据库服务器上没有数据库【no_such_db】！")},
        {"nothing listening", QStringLiteral("127.0.0.1:1"), server.User(), server.Password(), QStringLiteral("master"),
         QStringLiteral("无法连接PostgreSQL数据库服务器，请确定服务器已经开启、服务器地址和端口正确、网络连接正常！")},
    };
    for (const auto& c : cases) {
        clsDbAdo db;
        db.DBType = 1;
        db.DBSource = c.source;
        db.DBUser = c.user;
        db.DBPwd = c.password;
        db.DBName = c.database;
        EXPECT_FALSE(db.OpenDB()) << c.what;
        EXPECT_EQ(db.ErrText(), c.expected) << c.what;
    }
    // The driver's own words are kept for whoever reads the log.
    EXPECT_TRUE(outageErrLog().contains(QLatin1String("password authentication failed"))) << outageErrLog().toStdString();
    EXPECT_TRUE(outageErrLog().contains(QLatin1String("no_such_db")));
}
