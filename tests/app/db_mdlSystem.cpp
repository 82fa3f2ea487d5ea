// The account-set connection, the version readers and the group view, on both engines.
#include <QFile>
#include <QRegularExpression>

#include <thread>

#include <unistd.h>

#include "app/AppGlobals.h"
#include "app/SystemSetup.h"
#include "util/mdlFile.h"
#include "platform/db_TestDb.h"
#include "platform/ui/MsgBox.h"
#include "support/BusyTimeout.h"

namespace {

class Connect : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        DBType = db.DBType;
        DBSource = db.DBSource;
        DBName = db.DBName;
        DBUser = db.DBUser;
        DBPwd = db.DBPwd;
        MsgBoxSeam::ClearLog();
    }
    void TearDown() override {
        gDbData.reset();
        DbTest::TearDown();
    }
};
DB_ENGINES(Connect);

TEST_P(Connect, EachCallLeavesOneFreshOpenConnection) {
    if (!Pg()) {
        DBPwd = QStringLiteral("server-secret"); // the file opens whatever the server password
        Apply(QStringLiteral("CREATE TABLE Sys_Users (ID LONG);"), QString()); // what makes the file an account set
    }
    ASSERT_TRUE(DBAdoConnect(gDbData)) << (gDbData ? gDbData->ErrText().toStdString() : "");
    std::weak_ptr<clsDbAdo> first = gDbData;
    ASSERT_TRUE(DBAdoConnect(gDbData));
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(gDbData->IsOpen());
    EXPECT_EQ(gDbData->DBPwd, Pg() ? DBPwd : DataFilePwd());
    if (!Pg()) {
        EXPECT_NE(gDbData->DBPwd, DBPwd);
    }
}

// A read-only account set is said at opening, not at the first save in the engine's English.
TEST_P(Connect, AReadOnlyAccountSetIsSaidAtOpening) {
    if (Pg()) GTEST_SKIP() << "a file's permissions";
    if (::geteuid() == 0) GTEST_SKIP() << "root writes every file";
    Apply(QStringLiteral("CREATE TABLE Sys_Users (ID LONG);"), QString());
    db.CloseDB();
    QFile f(DBSource);
    const auto perms = f.permissions();
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const bool opened = DBAdoConnect(gDbData);
    gDbData.reset();
    f.setPermissions(perms);
    EXPECT_TRUE(opened);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("帐套文件【") + DBSource + QStringLiteral("】") + ReadOnlyAccountText());
    // A writable one says nothing.
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(DBAdoConnect(gDbData));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
}

// The opening only asks for the write lock: the date triggers of every table (a fifth of a start's work) wait
// for the first write, which still finds its dates stored in the ISO form.
TEST_P(Connect, OpeningAFileMakesNoDateTriggersUntilItsFirstWrite) {
    if (Pg()) GTEST_SKIP() << "the file's date triggers";
    Apply(QStringLiteral("CREATE TABLE Sys_Users (ID LONG); CREATE TABLE Dated (ID LONG, BillDate DATETIME);"), QString());
    db.CloseDB();
    ASSERT_TRUE(DBAdoConnect(gDbData));
    const QString triggers = QStringLiteral("Select Count(*) From sqlite_temp_master Where type='trigger'");
    auto count = [&] {
        RecordsetPtr rs = gDbData->OpenRs(triggers);
        return rs && !rs->Eof() ? rs->Fields(0).toInt() : -1;
    };
    EXPECT_EQ(count(), 0);
    ASSERT_TRUE(gDbData->ExecSQL(QStringLiteral("Insert Into Dated (ID, BillDate) Values (1, '2024/5/6')")));
    EXPECT_GT(count(), 0);
    RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select BillDate From Dated"));
    ASSERT_TRUE(rs && !rs->Eof());
    EXPECT_TRUE(rs->Fields(0).toString().startsWith(QStringLiteral("2024-05-06"))) << rs->Fields(0).toString().toStdString();
}

// Another program writing (its write lock held, the file still readable) is met once at opening and said to be
// busy: the start's own writes would each wait as long again without a word.
TEST_P(Connect, AnAccountSetAnotherProgramWritesIsSaidBusyAtOpening) {
    if (Pg()) GTEST_SKIP() << "a file's lock";
    Apply(QStringLiteral("CREATE TABLE Sys_Users (ID LONG);"), QString());
    ScopedBusyTimeout shortWait(200);
    std::unique_ptr<clsDbAdo> writer = Second();
    ASSERT_TRUE(writer->BeginTrans()) << writer->ErrText().toStdString();
    ASSERT_TRUE(writer->ExecSQL(QStringLiteral("INSERT INTO Sys_Users (ID) VALUES (1)"))) << writer->ErrText().toStdString();
    EXPECT_FALSE(DBAdoConnect(gDbData));
    EXPECT_FALSE(gDbData);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text,
              QStringLiteral("帐套文件【") + DBSource + QStringLiteral("】正在被其他程序使用，请稍后再试。连接失败！"));
    ASSERT_TRUE(writer->RollbackTrans());
    MsgBoxSeam::ClearLog();
    EXPECT_TRUE(DBAdoConnect(gDbData));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
}

TEST_P(Connect, FailedOpen) {
    if (Pg()) {
        DBName = QStringLiteral("lanxu_no_such_database");
        EXPECT_FALSE(DBAdoConnect(gDbData));
        ASSERT_TRUE(gDbData); // a server connection stays, with its reason
        EXPECT_FALSE(gDbData->ErrText().isEmpty());
        EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    } else {
        QFile f(dir.filePath(QStringLiteral("damaged.sys")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        DBSource = f.fileName();
        QFile::remove(ErrLogPath());
        EXPECT_FALSE(DBAdoConnect(gDbData));
        EXPECT_FALSE(gDbData);
        ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
        EXPECT_TRUE(MsgBoxSeam::Log()[0].text.endsWith(QStringLiteral("连接失败！")));
        EXPECT_TRUE(MsgBoxSeam::Log()[0].icon.isEmpty());
        // The box is in the user's words only; the engine's reason is in the error log.
        QString told = MsgBoxSeam::Log()[0].text;
        told.remove(f.fileName());
        EXPECT_FALSE(told.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << told.toStdString();
        QFile log(ErrLogPath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(log.readAll().contains("not a database"));
        // An empty file, or a database that is no account set, would open and fail later without a word.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.close();
        for (int round = 0; round < 2; ++round) {
            MsgBoxSeam::ClearLog();
            EXPECT_FALSE(DBAdoConnect(gDbData));
            EXPECT_FALSE(gDbData);
            ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
            EXPECT_TRUE(MsgBoxSeam::Log()[0].text.startsWith(QStringLiteral("帐套文件【") + f.fileName() + QStringLiteral("】")));
            QFile::remove(f.fileName());
            clsDbAdo other;
            other.DBSource = f.fileName();
            ASSERT_TRUE(other.CreateDB()) << other.ErrText().toStdString();
            ASSERT_TRUE(other.ExecSQL(QStringLiteral("Create Table Other (ID int)")));
            other.CloseDB();
        }
    }
}

// Another program holding an account-set file locked: waited for; still locked after the wait the file is
// said to be busy, never damaged, and nothing is offered for deletion.
TEST_P(Connect, ALockedAccountSetIsBusyNotDamaged) {
    if (Pg()) GTEST_SKIP() << "a file's lock";
    Apply(QStringLiteral("CREATE TABLE Sys_Users (ID LONG);"), QString());
    std::unique_ptr<clsDbAdo> holder = Second();
    {
        ScopedBusyTimeout shortWait(200);
        ASSERT_TRUE(holder->ExecSQL(QStringLiteral("BEGIN EXCLUSIVE"))) << holder->ErrText().toStdString();
        bool busy = false;
        EXPECT_EQ(CheckDatabaseFile(DBSource, QStringLiteral("Sys_Users"), &busy), FileBusyText());
        EXPECT_TRUE(busy);
        EXPECT_FALSE(DBAdoConnect(gDbData));
        EXPECT_FALSE(gDbData);
        ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
        EXPECT_EQ(MsgBoxSeam::Log()[0].text,
                  QStringLiteral("帐套文件【") + DBSource + QStringLiteral("】正在被其他程序使用，请稍后再试。连接失败！"));
    }
    // A lock given back within the wait is only waited for.
    MsgBoxSeam::ClearLog();
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder->ExecSQL(QStringLiteral("ROLLBACK"));
    });
    bool busy = true;
    const QString why = CheckDatabaseFile(DBSource, QStringLiteral("Sys_Users"), &busy);
    release.join();
    EXPECT_TRUE(why.isEmpty()) << why.toStdString();
    EXPECT_FALSE(busy);
    EXPECT_TRUE(DBAdoConnect(gDbData));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
}

TEST_P(Connect, DelTableEmptiesInTheConnectionsDialect) {
    Apply(QStringLiteral("CREATE TABLE Work (ID LONG, Name TEXT(10));"),
          QStringLiteral("INSERT INTO Work VALUES (1, 'a');\nINSERT INTO Work VALUES (2, 'b');"));
    DBAdoDelTable(&db, QStringLiteral("Work"));
    EXPECT_TRUE(db.ErrText().isEmpty()) << db.ErrText().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Work")).toInt(), 0);
    DBAdoDelTable(&db, QStringLiteral("NoSuchTable")); // passed over; the reason stays on the connection
    EXPECT_FALSE(db.ErrText().isEmpty());
    DBAdoDelTable(nullptr, QStringLiteral("Work"));
}

TEST_P(Connect, VersionsReadTheHighestRow) {
    UsePermGroup = 0;
    EXPECT_EQ(GetDBVer(&db), 0); // no table
    Apply(QStringLiteral("CREATE TABLE Sys_DBInfo (ID LONG, DBVer LONG);"
                         "CREATE TABLE DBInfo (ID LONG, DBSysVer DOUBLE);"
                         "CREATE TABLE SysVer (ID LONG, ValueF TEXT(10));"));
    EXPECT_EQ(GetDBVer(&db), 0); // empty
    EXPECT_EQ(UsePermGroup, 0);
    const std::pair<const char*, long> cases[] = {{"9, 14", 0}, {"14, 15, 15", 1}};
    for (const auto& [versions, perm] : cases) {
        SCOPED_TRACE(versions);
        UsePermGroup = 0;
        db.ExecSQL(QStringLiteral("DELETE FROM Sys_DBInfo"));
        for (const QString& v : QString::fromLatin1(versions).split(QStringLiteral(", ")))
            ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO Sys_DBInfo VALUES (1, %1)").arg(v)));
        const long expected = QString::fromLatin1(versions).split(QStringLiteral(", ")).last().toLong();
        EXPECT_EQ(GetDBVer(&db), expected);
        EXPECT_EQ(DBVer, expected);
        EXPECT_EQ(UsePermGroup, perm);
    }
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO DBInfo VALUES (1, 1.6)")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO DBInfo VALUES (2, 1.2)")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO SysVer VALUES (1, '3')")));
    EXPECT_EQ(GetDBSysVer(&db), 2);
    EXPECT_EQ(GetSysVer(&db), 3);
    EXPECT_EQ(GetSysVer(nullptr), 0);
}

TEST_P(Connect, GroupViewKeepsMembersWithoutGroupAndIsNeverReplaced) {
    Apply(QStringLiteral("CREATE TABLE Pub_CJGroup (ID LONG PRIMARY KEY, Code TEXT(10), Name TEXT(20));"
                         "CREATE TABLE Pub_CJB (ID LONG PRIMARY KEY, GroupID LONG, Name TEXT(20));"),
          QStringLiteral("INSERT INTO Pub_CJGroup VALUES (1, 'G1', 'Tools');\n"
                         "INSERT INTO Pub_CJB VALUES (10, 1, 'hammer');\n"
                         "INSERT INTO Pub_CJB VALUES (11, 99, 'orphan');"));
    CreateGroupView(&db, QStringLiteral("Pub_CJGroup"), QStringLiteral("Pub_CJB"), QString(), QStringLiteral("GroupID"));
    CreateGroupView(&db, QStringLiteral("Pub_CJGroup"), QStringLiteral("Pub_CJB"), QStringLiteral("v_Pub_CJB"),
                    QStringLiteral("GroupID"));
    ASSERT_TRUE(db.IsExistView(QStringLiteral("v_Pub_CJB"))) << db.ErrText().toStdString();
    auto rs = db.OpenRs(QStringLiteral("SELECT * FROM v_Pub_CJB ORDER BY ID"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->FieldCount(), 5);
    EXPECT_EQ(rs->Fields(QStringLiteral("GroupName")).toString(), QStringLiteral("Tools"));
    rs->MoveNext();
    EXPECT_TRUE(rs->Fields(QStringLiteral("GroupCode")).isNull());
    EXPECT_EQ(rs->Fields(QStringLiteral("Name")).toString(), QStringLiteral("orphan"));

    // A view of that name, whatever it holds, stays as it is.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("DROP VIEW v_Pub_CJB")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("CREATE VIEW v_Pub_CJB AS SELECT ID FROM Pub_CJB")));
    CreateGroupView(&db, QStringLiteral("Pub_CJGroup"), QStringLiteral("Pub_CJB"), QStringLiteral("v_Pub_CJB"),
                    QStringLiteral("GroupID"));
    EXPECT_EQ(db.OpenRs(QStringLiteral("SELECT * FROM v_Pub_CJB"))->FieldCount(), 1);
}

} // namespace
