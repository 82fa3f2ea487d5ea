#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "settings/clsPrint.h"
#include "app/AppGlobals.h"
#include "app/mdlMain.h"
#include "util/App.h"
#include "platform/ui/MsgBox.h"
#include "settings/mdlReg.h"
#include "support/TestEnv.h"

namespace {

QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A program folder, a home folder and a registry of their own, the store pointed as start-up points it.
class UserSettingsTest : public ::testing::Test {
protected:
    TempHome prog;
    QTemporaryDir user;
    QTemporaryDir cfg;
    ScopedEnv homeEnv{"HOME", user.path()};
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    QString corp = user.filePath(SoftDirName);
    QString work = corp + QLatin1Char('/') + App::Title();

    void SetUp() override {
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(prog.File(QStringLiteral("Config.ini")));
        DftPathWork.clear();
        MsgBoxSeam::ClearLog();
    }
    void writeConfig(const QByteArray& entries) {
        QFile f(prog.File(QStringLiteral("Config.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[SOFTWARE\\Norvik\\lanxu\\Setting]\r\n" + entries);
    }
    QString errLog() { return readText(prog.File(QStringLiteral("Log/ErrorOper.log"))); }
};

} // namespace

TEST_F(UserSettingsTest, FreshStartMakesTheWorkFolders) {
    LoadSysSetting();
    for (const char* sub : {"", "/Data", "/Image", "/Price", "/Output", "/Backup"})
        EXPECT_TRUE(QDir(work + QLatin1String(sub)).exists()) << sub;
    EXPECT_TRUE(QDir(prog.File(QStringLiteral("Log"))).exists());
    EXPECT_FALSE(QDir(prog.File(QStringLiteral("Report"))).exists());
    EXPECT_EQ(DftPathWork, work);
    EXPECT_EQ(DftPathPhoto, work + QStringLiteral("/Image"));
    EXPECT_EQ(DftPathLog, prog.File(QStringLiteral("Log")));
    EXPECT_EQ(DftPathRpt, prog.File(QStringLiteral("Report")));
    EXPECT_EQ(RemindMinutes, 10);
    EXPECT_EQ(SkinType, 0);
    EXPECT_EQ(SkinColor, QStringLiteral("Blue"));
    EXPECT_EQ(VisualTheme, 2);
    EXPECT_EQ(AutoLog, 1);
    EXPECT_EQ(ImgBrowMode, 1);
    EXPECT_EQ(errLog(), QString());
    // Reading writes nothing to the store.
    EXPECT_FALSE(QFile::exists(prog.File(QStringLiteral("Config.ini"))));
}

// An export killed half-way left its passing file in the output folder: the next start removes it.
TEST_F(UserSettingsTest, StartRemovesWhatAKilledExportLeft) {
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/Output")));
    QFile left(work + QStringLiteral("/Output/资产.xlsx.~tmp"));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("PK");
    left.flush();
    ASSERT_TRUE(left.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    left.close();
    LoadSysSetting();
    EXPECT_EQ(DftPathOutput, work + QStringLiteral("/Output"));
    EXPECT_FALSE(QFileInfo::exists(left.fileName()));
}

// Stored values of each kind, as a user or an older version may have left them.
TEST_F(UserSettingsTest, StoredValuesByKind) {
    SoftID = 5;
    KeyEnter = 3;
    writeConfig("RemindMinutes5=2.5\r\nShowRemind5=1\r\nRemindMinutes7=99\r\nKeyEnter=abc\r\n"
                "SysFontSize=LargeSize\r\nAutoLog=3.5 days\r\nDftPriceType=x\r\nImgBrowMode=0\r\n");
    LoadSysSetting();
    EXPECT_EQ(RemindMinutes, 2); // halves go to the even number
    EXPECT_EQ(ShowRemindOn, 1);
    EXPECT_EQ(KeyEnter, 3);      // not a number: the previous value stays
    EXPECT_EQ(SysFontSize, QStringLiteral("LargeSize"));
    EXPECT_EQ(AutoLog, 4);
    EXPECT_EQ(DftPriceType, 0);
    EXPECT_EQ(ImgBrowMode, 0);
    // The failed read leaves one line in the error log and no message.
    const QString log = errLog();
    EXPECT_EQ(log.count(QLatin1Char('\n')), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("mdlMain.LoadSysSetting() Err(13)"))) << log.toStdString();
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
}

// Cleared values are values (a printer left unchosen stays so), but a folder needs a name: an empty
// work or backup folder means the default one.
TEST_F(UserSettingsTest, ClearedValuesStayClearedAndClearedFoldersAreTheDefaults) {
    writeConfig("DftPathWork=\r\nDftPathBackup= \r\nPrinterDftNamePre=\r\nSkinColor=\r\n");
    LoadSysSetting();
    EXPECT_EQ(DftPathWork, work);
    EXPECT_EQ(DftPathBackup, work + QStringLiteral("/Backup"));
    EXPECT_EQ(PrinterDftNamePre, QString());
    EXPECT_EQ(PrinterDftName(false), QString());
    // A printer setting never stored is the default printer, asked for when it is first read.
    EXPECT_EQ(PrinterDftName(true), PrintHelper().GetDftPrintName());
    EXPECT_EQ(SkinColor, QString());
}

TEST_F(UserSettingsTest, WorkFolderUnderAMissingParentIsNotMade) {
    const QString stored = user.filePath(QStringLiteral("gone/work"));
    writeConfig("DftPathWork=" + stored.toUtf8() + "\r\n");
    LoadSysSetting();
    EXPECT_EQ(DftPathWork, stored);
    EXPECT_EQ(DftPathBackup, stored + QStringLiteral("/Backup"));
    EXPECT_FALSE(QDir(user.filePath(QStringLiteral("gone"))).exists());
    EXPECT_TRUE(errLog().contains(QStringLiteral("Err(76)")));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
}

TEST_F(UserSettingsTest, ReloadAfterTheCorpFolderWentAway) {
    const QString elsewhere = user.filePath(QStringLiteral("elsewhere"));
    writeConfig("DftPathWork=" + elsewhere.toUtf8() + "\r\n");
    LoadSysSetting();
    ASSERT_TRUE(QDir(elsewhere).exists());
    // The folder is deleted while the program runs, and the stored work folder is lost with the file.
    ASSERT_TRUE(QDir(corp).removeRecursively());
    QFile::remove(prog.File(QStringLiteral("Config.ini")));
    LoadSysSetting();
    EXPECT_TRUE(QDir(corp).exists());
    EXPECT_EQ(GetRegSetting(QStringLiteral("DftPathWork"), QString()), QVariant(elsewhere));
    EXPECT_EQ(DftPathWork, elsewhere);
}

// A setting written by one run of the program is read by the next.
TEST(UserSettingsAcrossRuns, ProbeChildProcesses) {
    QTemporaryDir prog, user, cfg;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANXU_HOME"), prog.path());
    env.insert(QStringLiteral("LANXU_CONFIG"), cfg.path());
    env.insert(QStringLiteral("HOME"), user.path());
    const auto probe = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(BinDir() + QStringLiteral("/probe"), args);
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    EXPECT_EQ(probe({QStringLiteral("settings"), QStringLiteral("get"), QStringLiteral("SysFontSize"),
                     QStringLiteral("NormalSize")}),
              QStringLiteral("NormalSize\n"));
    probe({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("SysFontSize"),
           QStringLiteral("LargeSize")});
    probe({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("DftCK"), QStringLiteral("总仓 1")});
    EXPECT_EQ(probe({QStringLiteral("settings"), QStringLiteral("get"), QStringLiteral("SysFontSize"),
                     QStringLiteral("NormalSize")}),
              QStringLiteral("LargeSize\n"));
    const QStringList lines = probe({QStringLiteral("loadsyssetting")}).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("SysFontSize=LargeSize")));
    EXPECT_TRUE(lines.contains(QStringLiteral("DftCK=总仓 1")));
    // The probe starts with the program's constants, so it names the program's work folder.
    EXPECT_TRUE(lines.contains(QStringLiteral("DftPathWork=") + user.path() + QStringLiteral("/岚栩软件/岚栩固定资产管理系统")));
    EXPECT_EQ(lines.size(), 34); // 33 working values and the final line end
}
