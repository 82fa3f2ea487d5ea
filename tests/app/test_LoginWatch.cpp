// Two runs of one user on one server account set: the later login from another address ends the
// earlier run at its next watch tick.
#include <gtest/gtest.h>

#include <QProcess>

#include "platform/db_TestDb.h"
#include "support/TestEnv.h"

namespace {

class LoginWatch : public DbTest {};

// Starts the probe without waiting for it; the caller owns the returned process. The clock and the
// message log are set per child, so two runs can log in at different times and keep their messages
// apart.
QProcess* startProbe(const QString& conninfo, const QString& now, const QStringList& args, const QString& log) {
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANXU_NOW"), now);
    env.insert(QStringLiteral("LANXU_MSGBOX_LOG"), log);
    env.insert(QStringLiteral("LANXU_MSGBOX_ANSWERS"), QString());
    p->setProcessEnvironment(env);
    p->start(BinDir() + QStringLiteral("/probe"), QStringList{QStringLiteral("--pg"), conninfo} + args);
    return p;
}

TEST_P(LoginWatch, LaterLoginFromAnotherAddressEndsTheEarlierRun) {
    if (!Pg()) GTEST_SKIP() << "the watch runs in the network edition";
    QString err;
    ASSERT_TRUE(ApplySchemaFolder(db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) << err.toStdString();
    // The children must open the very database this test has just filled with the schema, so its
    // name is added to the server's connection string.
    const QString conninfo = *TestPgConnInfo() + QStringLiteral(" dbname=") + pgName;
    QTemporaryDir tmp;
    const QString logA = tmp.filePath(QStringLiteral("a.log"));

    std::unique_ptr<QProcess> first(
        startProbe(conninfo, QStringLiteral("2026-06-01 09:00:00"),
                   {QStringLiteral("loginwatch"), QStringLiteral("10.0.0.1"), QStringLiteral("100"), QStringLiteral("100")},
                   logA));
    // The first output is taken as the sign that the login is done. Without this wait the second
    // run could write its row first, and the order under test would be left to chance.
    ASSERT_TRUE(first->waitForReadyRead(30000)) << "the first run logs in";
    std::unique_ptr<QProcess> second(
        startProbe(conninfo, QStringLiteral("2026-06-01 09:05:00"),
                   {QStringLiteral("loginwatch"), QStringLiteral("10.0.0.2"), QStringLiteral("1"), QStringLiteral("1")},
                   tmp.filePath(QStringLiteral("b.log"))));
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();

    // Nothing stops the first run from here: it has to notice the 09:05 login by itself and end
    // with status 3, while the second ended with 0.
    ASSERT_TRUE(first->waitForFinished(30000));
    EXPECT_EQ(first->exitCode(), 3) << first->readAllStandardOutput().toStdString();
    QFile f(logA);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("在IP=[10.0.0.2]上登录！您将被迫下线！")));
    // The earlier run's row, keyed by its 09:00 start, must also be marked as ended.
    EXPECT_EQ(Scalar(QStringLiteral("Select Resultion From Sys_Log Where BillCode='2026-06-01 09:00:00'")).toString(),
              QStringLiteral("0"));
}

DB_ENGINES(LoginWatch);

} // namespace
