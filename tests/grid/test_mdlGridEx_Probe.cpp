// The probe's subcommands of the document-grid helpers, pop-up lists and style files.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "GridTestDb.h"
#include "app/Installation.h"
#include "platform/db/SchemaDdl.h"
#include "support/TestEnv.h"

namespace {

TEST(GridProbe, MarksListsApprovalColumnsCodeListsAndStyleFiles) {
    GridTestDb sys;
    QTemporaryDir cfg;
    // The probe runs as a child process and inherits this environment, so the variable has to be
    // in place before the first start and last until the final run.
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    sys.Exec("CREATE TABLE SoftParm (SoftID INTEGER, TableColor TEXT, ColorObjID INTEGER, StrGridListIndex TEXT)");
    sys.Exec("INSERT INTO SoftParm VALUES (5, 'Sys_Color', 1, '0,5')");
    sys.List(30);
    sys.Disp(30, {"ID:ID:600:3", "Code:编码:800:8", "ZZState:状态:400:3", "CheckFlag:审核:400:3"});
    sys.List(2013);
    sys.Disp(2013, {"Code:编码:800:8", "Name:名称:800:8"});
    QString err;
    ASSERT_TRUE(Install::BuildSqliteFile(sys.Home() + QStringLiteral("/Data/style.grd"),
                                         QStringLiteral(LANXU_SOURCE_DIR "/data/sys"), QStringLiteral("07-grid;21-layouts"),
                                         false, &err))
        << err.toStdString();
    QFile ini(sys.Home() + QStringLiteral("/SysInfo.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[SysInfo]\nRunInfo=0\n");
    ini.close();

    clsDbAdo acct;
    acct.DBSource = sys.Home() + QStringLiteral("/acct.sys");
    ASSERT_TRUE(acct.CreateDB());
    ASSERT_TRUE(ApplySchemaFolder(acct, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) << err.toStdString();
    // The two rows of T hold opposite values in ZZState, CheckFlag and MarkF, so a command that
    // treats both rows alike cannot give the expected output.
    for (const char* sql : {"Create Table T (ID integer, Code varchar(20), ZZState integer, CheckFlag integer, MarkF integer)",
                            "Insert Into T Values (1, 'a', 0, 1, 0)", "Insert Into T Values (2, 'b', 1, 0, 1)",
                            "Insert Into Pub_Customer (ID, Code, Name, SName) Values (1, 'K1', '甲公司', 'j')",
                            "Insert Into Pub_Customer (ID, Code, Name, SName) Values (2, 'K2', '乙公司', 'y')"})
        ASSERT_TRUE(acct.ExecSQL(QString::fromUtf8(sql))) << sql;
    // The probe opens the same file from another process, so this connection is closed before the
    // first run.
    acct.CloseDB();
    // Each call is a new process and sees only what the files hold. Only standard output is
    // compared; a probe that fails to start yields an empty string and fails the expectation.
    auto run = [&](const QStringList& args) {
        QProcess p;
        p.start(BinDir() + QStringLiteral("/probe"), QStringList{"--db", acct.DBSource} + args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    EXPECT_EQ(run({"popgridtype", "PUB_CUSTOMER"}), QStringLiteral("2013\n"));
    EXPECT_EQ(run({"authcols", "30", "0"}), QStringLiteral("@IsLock\t1\n@AuthSubmit\t0\nID\t0\nCode\t0\nZZState\t0\nCheckFlag\t0\n"));
    // Columns without a fixed choice print an empty list. The two flag columns pair each stored
    // number with its text, such as 1 with 已审核.
    EXPECT_EQ(run({"gridcombo", "30"}), QStringLiteral("ID\t\nCode\t\nZZState\t|#1;离职|#0;在职\nCheckFlag\t|#1;已审核|#0;未审核\n"));
    EXPECT_EQ(run({"gridmark", "30", "T", "1,2"}), QStringLiteral("1\t1\n2\t0\n"));
    // The last argument answers the list with its second row. The offered codes are printed first,
    // then the result, code and name; without that argument the next run prints False and the
    // restore text.
    EXPECT_EQ(run({"popcode", "Pub_Customer", "公司", "typed", "2"}), QStringLiteral("K1\nK2\nTrue\tK2\t乙公司\n"));
    EXPECT_EQ(run({"popcode", "Pub_Customer", "公司", "typed"}), QStringLiteral("K1\nK2\nFalse\ttyped\n"));
    const QString file = sys.Home() + QStringLiteral("/out.grd");
    EXPECT_EQ(run({"style", "export", file, "30"}), QStringLiteral("Information\t成功导出！\n"));
    // The file was exported for list 30 only, so the requested style 8 is reported as absent from
    // it.
    EXPECT_EQ(run({"style", "import", file, "30", "0", "8"}),
              QStringLiteral("Exclamation\t样式文件中没有下列样式，未导入：录入界面样式 8\n"));
}

} // namespace
