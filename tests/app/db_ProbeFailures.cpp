// Failures seen from outside: the probe ends with a message and a non-zero status, never with success or
// an uncaught error.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include "app/AcctTest.h"
#include "support/TestEnv.h"
#include "util/vb.h"

namespace {

struct ProbeRun {
    // Stays -1 for a run that did not exit normally.
    int rc = -1;
    QString out, err;
};

// Runs the probe program as a separate process and collects its status and both output streams.
// The environment is copied at each call, so variables set by a test, such as LANXU_CONFIG, reach
// the child only if they are set before the call.
ProbeRun probe(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANXU_MSGBOX_ANSWERS"), QString());
    p.setProcessEnvironment(env);
    p.start(BinDir() + QStringLiteral("/probe"), args);
    p.waitForFinished(60000);
    ProbeRun r;
    // A crash becomes -1, so the checks for 1 or for a status above 0 never take a crash for a
    // reported failure.
    r.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST(ProbeArguments, BadArgumentsGiveAMessageAndAFailureStatus) {
    // 2024 is a leap year, hence 29. This good run comes first to show that the command works and
    // that the failures below are due to their arguments.
    EXPECT_EQ(probe({"lastday", "2024", "2"}).out, QStringLiteral("29\n"));
    // A negative year, a year of five digits, a year that is no number, and a missing month.
    for (const QStringList& args : {QStringList{"lastday", "-1", "2"}, QStringList{"lastday", "10000", "2"},
                                    QStringList{"lastday", "x", "2"}, QStringList{"lastday", "2024"}}) {
        const ProbeRun r = probe(args);
        EXPECT_GT(r.rc, 0) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

// An account set that can be read but not written: the log row and the new user are failures.
class ReadOnlyAccountSet : public AcctTest {
protected:
    // Names the account set under test for the probe: a file by its path, a server database by the
    // connection string with the database name added.
    QStringList Target() {
        if (!Pg()) return {QStringLiteral("--db"), db.DBSource};
        return {QStringLiteral("--pg"), *TestPgConnInfo() + QStringLiteral(" dbname=") + pgName};
    }
};
// The set starts out writable on each engine. The first test takes writing away itself; the second
// needs it, since its last run adds a user.
DB_ENGINES(ReadOnlyAccountSet);

TEST_P(ReadOnlyAccountSet, ProbeReportsTheRowsItCouldNotWrite) {
    if (Pg()) {
        db.CloseDB();
        clsDbAdo admin;
        ASSERT_TRUE(ApplyConnectString(admin, *TestPgConnInfo()));
        admin.DBName = QStringLiteral("master");
        ASSERT_TRUE(admin.OpenDB());
        // PostgreSQL applies this default to sessions started afterwards, so it holds for the
        // probe, which connects anew on each run.
        ASSERT_TRUE(admin.ExecSQL(QStringLiteral("Alter Database ") + pgName +
                                  QStringLiteral(" Set default_transaction_read_only = on")))
            << admin.ErrText().toStdString();
    } else {
        // Root writes to a file whatever its permissions, so the failure could not be brought
        // about.
        if (geteuid() == 0) GTEST_SKIP() << "a write-protected file stops no root";
        db.CloseDB();
        QFile::setPermissions(db.DBSource, QFile::ReadOwner);
    }
    ProbeRun r = probe(Target() + QStringList{"log", "增加", "资产", "A-1"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("log: "))) << r.err.toStdString();
    r = probe(Target() + QStringList{"adduser", "张三", "pw", "100"});
    EXPECT_EQ(r.rc, 1);
    // adduser tells its refusal on standard output, while log uses standard error; both end with
    // status 1.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("增加用户张三失败！"))) << r.out.toStdString();
    // Reading still works.
    r = probe(Target() + QStringList{"login", "Admin", ""});
    EXPECT_EQ(r.out.section(QLatin1Char('\n'), 0, 0), QStringLiteral("True"));
    if (!Pg()) QFile::setPermissions(db.DBSource, QFile::ReadOwner | QFile::WriteOwner);
}

// A user asked for under no user group is refused with the reason, and nothing is written.
TEST_P(ReadOnlyAccountSet, ProbeAddsUsersOnlyUnderAGroup) {
    const long users = CLng(Scalar(QStringLiteral("Select Count(*) From Sys_Users")));
    // 1 is Admin, a row that exists but is a user and not a group.
    for (const char* parent : {"0", "1", "999"}) {
        const ProbeRun r = probe(Target() + QStringList{"adduser", "张三", "pw", QString::fromLatin1(parent)});
        EXPECT_EQ(r.rc, 1) << parent;
        EXPECT_EQ(r.out.trimmed(), QStringLiteral("用户只能增加在用户组下，请先选择一个用户组！")) << parent;
    }
    EXPECT_EQ(CLng(Scalar(QStringLiteral("Select Count(*) From Sys_Users"))), users);
    // The same name and password under group 100 are accepted, so the refusals above came from the
    // parent alone.
    const ProbeRun ok = probe(Target() + QStringList{"adduser", "张三", "pw", "100"});
    EXPECT_EQ(ok.rc, 0) << ok.out.toStdString() << ok.err.toStdString();
    EXPECT_EQ(CLng(Scalar(QStringLiteral("Select Count(*) From Sys_Users"))), users + 1);
}

TEST(ProbeSettings, ValuesTheStoreCannotKeepAreFailures) {
    TempHome home;
    QTemporaryDir cfg;
    // Declared after cfg, so the variable is restored before the directory is removed.
    ScopedEnv cfgEnv("LANXU_CONFIG", cfg.path());
    // A value with a line break is refused, and so is a name with an equals sign below.
    ProbeRun r = probe({"settings", "set", "Note", "two\nlines"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("写入失败："))) << r.err.toStdString();
    r = probe({"settings", "set", "a=b", "1"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(probe({"settings", "set", "Note", ""}).rc, 0);
    // An empty value that was stored is still a value: get prints an empty line and not the
    // default.
    EXPECT_EQ(probe({"settings", "get", "Note", "default"}).out, QStringLiteral("\n"));
}

TEST(ProbeCompact, AFileThatIsNoDatabaseIsRefused) {
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.sys"));
    // The temporary QFile closes at the end of the statement and leaves a file of zero bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    const ProbeRun r = probe({"--db", empty, "compact"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("压缩数据库失败！"))) << r.err.toStdString();
    // SQLite opens a zero-byte file as a new, empty database, so the size is checked to show that
    // the refused compact wrote nothing into it.
    EXPECT_EQ(QFileInfo(empty).size(), 0);
}

} // namespace
