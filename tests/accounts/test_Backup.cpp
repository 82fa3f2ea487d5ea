// Backup, restore and compaction of account sets, on SQLite files and on the test server.
#include "accounts/AccountSets.h"
#include "accounts/AccountsFixture.h"
#include "accounts/dlgBackRestore.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/AppGlobals.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "util/mdlFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString scalar(clsDbAdo& db, const QString& sql) {
    const RecordsetPtr rs = db.OpenRs(sql);
    return rs && !rs->Eof() ? rs->Fields(0).toString() : QStringLiteral("<none>");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const QString kMark = QStringLiteral("Select Cont From Sys_Info Where Code='Mobile'");
QString setMark(const QString& v) { return QStringLiteral("Update Sys_Info Set Cont='%1' Where Code='Mobile'").arg(v); }

} // namespace

TEST(BackupFile, BackupAndRestoreWhileTheAccountSetIsOpen) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    QString path;
    ASSERT_EQ(AccountSets::CreateFile(QStringLiteral("a1"), &path), QString());
    auto db = env.File(path);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->ExecSQL(setMark(QStringLiteral("before"))));

    const QString bak = env.home.File(QStringLiteral("a1.bak"));
    ASSERT_EQ(DBBackupDatabase(bak, QString(), db.get(), false), QString());
    ASSERT_TRUE(db->ExecSQL(setMark(QStringLiteral("after"))));

    // The open connection reads the restored data at once.
    ASSERT_EQ(RestoreDbFile(bak, path), QString());
    EXPECT_EQ(scalar(*db, kMark), QStringLiteral("before"));
    // A restore into a missing file makes it.
    const QString copy = env.home.File(QStringLiteral("copy.sys"));
    ASSERT_EQ(RestoreDbFile(bak, copy), QString());
    EXPECT_EQ(scalar(*env.File(copy), kMark), QStringLiteral("before"));
}

TEST(BackupFile, RestoreThatFailsLeavesTheAccountSetIntact) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    QString path;
    ASSERT_EQ(AccountSets::CreateFile(QStringLiteral("a1"), &path), QString());
    ASSERT_TRUE(env.File(path)->ExecSQL(setMark(QStringLiteral("kept"))));

    const QString garbage = env.home.File(QStringLiteral("garbage.bak"));
    writeBytes(garbage, QByteArray(8192, 'x'));
    const QString foreign = env.home.File(QStringLiteral("foreign.bak"));
    {
        clsDbAdo f;
        f.DBSource = foreign;
        ASSERT_TRUE(f.CreateDB());
        ASSERT_TRUE(f.ExecSQL(QStringLiteral("Create Table T (A Long)")));
    }
    const QString truncated = env.home.File(QStringLiteral("truncated.bak"));
    {
        QFile whole(path);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        writeBytes(truncated, whole.read(whole.size() / 2));
    }
    for (const QString& bad : {garbage, foreign, truncated, env.home.File(QStringLiteral("missing.bak"))}) {
        EXPECT_NE(RestoreDbFile(bad, path), QString()) << bad.toStdString();
        EXPECT_EQ(scalar(*env.File(path), kMark), QStringLiteral("kept")) << bad.toStdString();
    }
    // No temporary copy stays behind.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList({QStringLiteral("*~")}, QDir::Files), QStringList());
}

TEST(BackupFile, FailedBackupKeepsTheOlderFile) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    const QString bak = env.home.File(QStringLiteral("old.bak"));
    writeBytes(bak, "older backup");
    clsDbAdo gone;
    gone.DBSource = env.home.File(QStringLiteral("nothere.sys"));
    EXPECT_NE(DBBackupDatabase(bak, QString(), &gone, false), QString());
    QFile f(bak);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("older backup"));
    // A missing folder, or a folder named as the file, is said in the program's words.
    EXPECT_EQ(DBBackupDatabase(env.home.File(QStringLiteral("no/such/folder/x.bak")), QString(),
                               env.File(MngTemplateFile()).get(), false),
              QStringLiteral("备份文件夹[") + env.home.File(QStringLiteral("no/such/folder")) +
                  QStringLiteral("]不存在，请重新选择！"));
    EXPECT_EQ(DBBackupDatabase(env.home.Path(), QString(), env.File(MngTemplateFile()).get(), false),
              QStringLiteral("[") + env.home.Path() + QStringLiteral("]是文件夹，请输入备份文件名！"));
}

// Work files of a backup or restore killed midway are removed by the next one; those of a run still
// going (locked) and files of other names stay.
TEST(BackupFile, LeftoversOfKilledRunsAreRemoved) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    QString path;
    ASSERT_EQ(AccountSets::CreateFile(QStringLiteral("a1"), &path), QString());
    const QString setDir = QFileInfo(path).absolutePath();
    const QString bakDir = env.home.File(QStringLiteral("bak"));
    ASSERT_TRUE(QDir().mkpath(bakDir));
    auto put = [](const QString& dir, const QString& name) { writeBytes(dir + u'/' + name, QByteArray(4096, 'x')); };
    for (const char* n : {"a1.bak1f2e~", "a1.bak1f2e~-journal", "old.bak9~-wal", "a1.bakabc~", "notes~", "a1.bakxyz~"})
        put(bakDir, QLatin1String(n));
    for (const char* n : {"a1.sys.rst3c~", "a1.sys.rst3c~-journal"}) put(setDir, QLatin1String(n));
    // a backup running now holds its work file locked
    const int running = ::open(QFile::encodeName(bakDir + QStringLiteral("/a1.bakabc~")).constData(), O_RDONLY);
    ASSERT_GE(running, 0);
    ASSERT_EQ(::flock(running, LOCK_EX), 0);

    auto db = env.File(path);
    ASSERT_TRUE(db);
    ASSERT_EQ(DBBackupDatabase(bakDir + QStringLiteral("/a1.bak"), QString(), db.get(), false), QString());
    const QStringList others{QStringLiteral("*~*")};
    EXPECT_EQ(QDir(bakDir).entryList(others, QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("a1.bakabc~"), QStringLiteral("a1.bakxyz~"), QStringLiteral("notes~")}));
    ASSERT_EQ(RestoreDbFile(bakDir + QStringLiteral("/a1.bak"), path), QString());
    EXPECT_EQ(QDir(setDir).entryList(others, QDir::Files), QStringList());

    ::close(running); // that run ended without cleaning up: the next start-up's sweep takes it
    RemoveBackupLeftovers({bakDir});
    EXPECT_EQ(QDir(bakDir).entryList(others, QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("a1.bakxyz~"), QStringLiteral("notes~")}));

    // The start sweeps the folders of the account sets too: a killed restore's copy beside the live set,
    // and one beside the set the installation opens, go with the next start.
    for (const char* n : {"a1.sys.rst9d~", "a1.sys.rst9d~-journal"}) put(setDir, QLatin1String(n));
    put(QFileInfo(DefaultAccountFile()).absolutePath(), QFileInfo(DefaultAccountFile()).fileName() + QStringLiteral(".rst7~"));
    RemoveBackupLeftovers(BackupLeftoverFolders());
    EXPECT_EQ(QDir(setDir).entryList(others, QDir::Files), QStringList());
    EXPECT_EQ(QDir(QFileInfo(DefaultAccountFile()).absolutePath()).entryList(others, QDir::Files), QStringList());
}

TEST(CompactFile, ReportsTheOutcomeAndLeavesTheConnectionUsable) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    QString path;
    ASSERT_EQ(AccountSets::CreateFile(QStringLiteral("a1"), &path), QString());
    auto db = env.File(path);
    ASSERT_TRUE(db);
    EXPECT_TRUE(CompactDB(db));
    EXPECT_EQ(MsgBoxSeam::Log().last().text, QStringLiteral("已经成功压缩数据库了！"));
    EXPECT_NE(scalar(*db, QStringLiteral("Select Count(*) From Sys_Users")), QStringLiteral("<none>"));

    // Another connection holding a write lock makes compaction fail: that is said, and work goes on.
    auto other = env.File(path);
    ASSERT_TRUE(other->BeginTrans());
    ASSERT_TRUE(other->ExecSQL(setMark(QStringLiteral("locked"))));
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(CompactDB(db));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_TRUE(MsgBoxSeam::Log().first().text.startsWith(QStringLiteral("压缩数据库失败！")));
    other->RollbackTrans();
    EXPECT_TRUE(db->IsOpen());
    EXPECT_TRUE(db->ExecSQL(setMark(QStringLiteral("usable"))));
}

// SQLite takes an empty file for an empty database: compaction must not turn such a file, or any file
// that is no database, into one and call it done.
TEST(CompactFile, RefusesAFileThatIsNoDatabase) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    for (const QByteArray& bytes : {QByteArray(), QByteArray("just some text, no database at all\n")}) {
        const QString path = env.home.File(QStringLiteral("broken.sys"));
        writeBytes(path, bytes);
        auto db = std::make_shared<clsDbAdo>();
        db->DBSource = path;
        MsgBoxSeam::ClearLog();
        EXPECT_FALSE(CompactDB(db));
        ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
        EXPECT_TRUE(MsgBoxSeam::Log().first().text.startsWith(QStringLiteral("压缩数据库失败！")));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes);
    }
}

TEST(BackupServer, CreateOpenBackUpAndRestoreUnderAnotherNameWhileInUse) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    if (!env.UseServer()) GTEST_SKIP() << "no test PostgreSQL";
    ASSERT_TRUE(env.ServerManager());

    const QString code = env.Name(QStringLiteral("acct"));
    ASSERT_EQ(AccountSets::NewAccountSet(*gDbMng, code, QStringLiteral("测试")), QString());
    EXPECT_TRUE(AccountSets::IsListed(*gDbMng, code));
    auto open = env.Server(code);
    ASSERT_TRUE(open);
    EXPECT_EQ(scalar(*open, QStringLiteral("Select Name From Sys_Users Where ID=1")), QStringLiteral("Admin"));
    ASSERT_TRUE(open->ExecSQL(setMark(QStringLiteral("backed-up"))));

    const QString bak = env.home.File(code + QStringLiteral(".bak"));
    ASSERT_EQ(DBBackupDatabase(bak, code, open.get(), false), QString());
    ASSERT_TRUE(open->ExecSQL(setMark(QStringLiteral("later"))));

    const QString copy = env.Name(QStringLiteral("copy"));
    ASSERT_EQ(DBRestoreDatabase(bak, copy), QString());
    EXPECT_EQ(scalar(*env.Server(copy), kMark), QStringLiteral("backed-up"));
    // The account set itself and its open session were not touched.
    EXPECT_EQ(scalar(*open, kMark), QStringLiteral("later"));
    EXPECT_EQ(DBRestoreDatabase(bak, copy, QString(), 1, false), QStringLiteral("数据库已经存在!"));

    // Restoring over the account set in use ends its sessions and swaps the backup in.
    ASSERT_EQ(DBRestoreDatabase(bak, code), QString());
    EXPECT_EQ(scalar(*env.Server(code), kMark), QStringLiteral("backed-up"));
    EXPECT_TRUE(open->OpenDB());
    EXPECT_EQ(scalar(*open, kMark), QStringLiteral("backed-up"));
}

TEST(BackupServer, FailedRestoreKeepsTheOldDatabaseAndLeavesNothingBehind) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    if (!env.UseServer()) GTEST_SKIP() << "no test PostgreSQL";
    ASSERT_TRUE(env.ServerManager());
    const QString code = env.Name(QStringLiteral("acct"));
    ASSERT_EQ(AccountSets::CreateServer(*gDbMng, code), QString());
    ASSERT_TRUE(env.Server(code)->ExecSQL(setMark(QStringLiteral("kept"))));

    const QString bad = env.home.File(QStringLiteral("bad.bak"));
    writeBytes(bad, "PGDMP this is no archive");
    const QString badScript = env.home.File(QStringLiteral("bad.sql"));
    writeBytes(badScript, "CREATE TABLE t (a int);\nTHIS IS NOT SQL;\n");
    for (const QString& file : {bad, badScript}) {
        EXPECT_NE(DBRestoreDatabase(file, code), QString());
        EXPECT_EQ(scalar(*env.Server(code), kMark), QStringLiteral("kept"));
    }
    EXPECT_NE(DBRestoreDatabase(bad, QStringLiteral("x; drop database postgres")), QString());
    // what a killed restore left is dropped by the next restore of that account set
    ASSERT_TRUE(env.admin->ExecSQL(QStringLiteral("Create Database [") + code.left(40) + QStringLiteral("~rst1a2b]")));
    ASSERT_TRUE(env.admin->ExecSQL(QStringLiteral("Create Database [") + code.left(40) + QStringLiteral("~old3c]")));
    EXPECT_NE(DBRestoreDatabase(bad, code), QString());
    const RecordsetPtr left = env.admin->OpenRsParams(
        QStringLiteral("Select datname From pg_database Where datname Like ? Or datname Like ?"),
        {code.left(40) + QStringLiteral("\\_%"), code.left(40).toLower() + QStringLiteral("~%")});
    ASSERT_TRUE(left);
    EXPECT_EQ(left->RecordCount(), 0);
}

TEST(BackupServer, CreationCopiesATemplateDatabaseWhenThereIsOne) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    if (!env.UseServer()) GTEST_SKIP() << "no test PostgreSQL";
    ASSERT_TRUE(env.ServerManager());
    const QString tpl = env.Name(QStringLiteral("tpl"));
    ASSERT_EQ(DBRestoreDatabase(AccountServerScript(), tpl), QString());
    ASSERT_TRUE(env.Server(tpl)->ExecSQL(QStringLiteral("Update Sys_Users Set Name='FromTemplate' Where ID=1")));

    const QString code = env.Name(QStringLiteral("acct"));
    ASSERT_EQ(AccountSets::CreateServer(*gDbMng, code, tpl), QString());
    EXPECT_EQ(scalar(*env.Server(code), QStringLiteral("Select Name From Sys_Users Where ID=1")), QStringLiteral("FromTemplate"));
    // Someone working in the template: the script makes the account set instead.
    auto busy = env.Server(tpl);
    const QString second = env.Name(QStringLiteral("acct"));
    ASSERT_EQ(AccountSets::CreateServer(*gDbMng, second, tpl), QString());
    EXPECT_EQ(scalar(*env.Server(second), QStringLiteral("Select Name From Sys_Users Where ID=1")), QStringLiteral("Admin"));
}

TEST(BackupServer, DroppingEndsOnlyThatDatabasesSessions) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    if (!env.UseServer()) GTEST_SKIP() << "no test PostgreSQL";
    ASSERT_TRUE(env.ServerManager());
    const QString code = env.Name(QStringLiteral("acct"));
    ASSERT_EQ(AccountSets::CreateServer(*gDbMng, code), QString());
    auto inside = env.Server(code);
    ASSERT_TRUE(inside);
    ASSERT_EQ(AccountSets::DropServer(*gDbMng, code), QString());
    EXPECT_FALSE(env.admin->IsExistDB(code));
    // The manager's own session and the server's maintenance session live on.
    EXPECT_NE(scalar(*gDbMng, QStringLiteral("Select Count(*) From DBList")), QStringLiteral("<none>"));
    EXPECT_NE(scalar(*env.admin, QStringLiteral("Select 1")), QStringLiteral("<none>"));
}

TEST(BackRestoreWindow, BacksUpIntoTheChosenFolderAndRefusesABadBackup) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    QString path;
    ASSERT_EQ(AccountSets::CreateFile(QStringLiteral("a1"), &path), QString());
    auto db = env.File(path);
    ASSERT_TRUE(db->ExecSQL(setMark(QStringLiteral("mine"))));
    // The administrator at work: backup and restore test the user's rights.
    gDbData = db;
    UserName = QStringLiteral("Admin");
    UserID = 1;
    InitUserPerm();
    struct LogOut {
        ~LogOut() {
            PermDict.clear();
            UserName.clear();
            UserID = 0;
            gDbData.reset();
        }
    } logOut;

    dlgBackRestore backup;
    backup.Init(db.get(), 0);
    backup.show();
    EXPECT_TRUE(backup.optDbType[0]->isChecked());
    EXPECT_FALSE(backup.cmdRestore->isVisible());
    EXPECT_EQ(backup.cmbFilePath->currentText(), DftPathBackup);
    EXPECT_TRUE(backup.txtFileName->text().startsWith(QStringLiteral("a1.sys")));
    // Without a file name, or into a folder that is not there: said at once, nothing asked or written.
    const QString proposed = backup.txtFileName->text();
    MsgBoxSeam::ClearLog();
    backup.txtFileName->setText(QStringLiteral("  "));
    backup.cmdBackup_Click();
    backup.txtFileName->setText(proposed);
    backup.cmbFilePath->setEditText(env.home.File(QStringLiteral("gone")));
    backup.cmdBackup_Click();
    ASSERT_EQ(MsgBoxSeam::Log().size(), 2);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("请输入备份文件名！"));
    EXPECT_EQ(MsgBoxSeam::Log()[1].text,
              QStringLiteral("备份文件夹[") + env.home.File(QStringLiteral("gone")) + QStringLiteral("]不存在，请重新选择！"));
    EXPECT_FALSE(QFileInfo::exists(env.home.File(QStringLiteral("gone"))));
    backup.cmbFilePath->setCurrentIndex(0);
    backup.cmbFilePath->setEditText(DftPathBackup);

    backup.cmdBackup_Click();
    const QString bak = JoinPath(DftPathBackup, backup.txtFileName->text());
    EXPECT_TRUE(QFileInfo::exists(bak));
    EXPECT_TRUE(db->IsOpen()); // the backup leaves the account set open

    dlgBackRestore restore;
    restore.Init(db.get(), 1);
    restore.show();
    EXPECT_FALSE(restore.cmdBackup->isVisible());
    const QString bad = env.home.File(QStringLiteral("bad.bak"));
    writeBytes(bad, "not a backup");
    MsgBoxSeam::ClearLog();
    restore.cmdRestore_Click();
    restore.txtFileName->setText(bad);
    restore.cmdRestore_Click();
    // The restore says first that it ends the program; answered yes, the bad file fails.
    ASSERT_EQ(MsgBoxSeam::Log().size(), 3);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("请选需要恢复的库！"));
    EXPECT_EQ(MsgBoxSeam::Log()[1].text, dlgBackRestore::RestoreQuestion(restore.cmbDB->currentText()));
    EXPECT_TRUE(MsgBoxSeam::Log()[2].text.startsWith(QStringLiteral("恢复数据库失败")));
    // In the user's words: the engine's English stays in the error log.
    EXPECT_TRUE(MsgBoxSeam::Log()[2].text.endsWith(QStringLiteral("文件不是有效的数据库文件或已经损坏。")))
        << MsgBoxSeam::Log()[2].text.toStdString();
    // Answered no, nothing is replaced and the program goes on.
    restore.txtFileName->setText(bak);
    MsgBoxSeam::Script({QStringLiteral("No")});
    restore.cmdRestore_Click();
    EXPECT_EQ(scalar(*db, kMark), QStringLiteral("mine"));
    EXPECT_EQ(scalar(*db, kMark), QStringLiteral("mine"));

    ASSERT_TRUE(db->ExecSQL(setMark(QStringLiteral("changed"))));
    restore.txtFileName->setText(bak);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            restore.cmdRestore_Click();
            std::exit(9);
        },
        ::testing::ExitedWithCode(3), "");
}
