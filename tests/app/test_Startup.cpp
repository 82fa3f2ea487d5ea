// Whole start-ups of the program, each as a child process on a temporary installation.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocalSocket>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "platform/db/clsDbAdo.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/ProgramEnd.h"
#include "support/TestEnv.h"

namespace {

struct Box {
    QString icon, title, text;
};

struct Outcome {
    int exitCode = -1;
    QList<Box> boxes;
    QString errLog;

    // For failure messages: what the run ended with and said.
    std::string Describe() const {
        QString s = QStringLiteral("exit %1; boxes:").arg(exitCode);
        for (const Box& b : boxes) s += QStringLiteral(" [%1 %2]").arg(b.icon, b.text);
        s += QStringLiteral("; log: ") + errLog.right(2000) + QStringLiteral("; ");
        return s.toStdString();
    }
};

// A temporary installation laid out by probe, with its own per-user configuration folder.
class Installation {
public:
    // besideData: the data folder beside the program folder (RunInfo=1), as a shipped installation has it.
    explicit Installation(bool besideData = false) {
        home_ = besideData ? root_.filePath(QStringLiteral("bin")) : root_.path();
        QProcess probe;
        probe.start(BinDir() + QStringLiteral("/probe"), {QStringLiteral("install"), home_});
        probe.waitForFinished(120000);
        ok_ = probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
        if (ok_ && besideData) {
            ok_ = QDir().rename(home_ + QStringLiteral("/Data"), root_.filePath(QStringLiteral("Data")));
            SetIni(QStringLiteral("RunInfo"), QStringLiteral("1"));
        }
    }
    bool Ok() const { return ok_; }
    QString Home() const { return home_; }
    QString File(const QString& name) const { return home_ + QLatin1Char('/') + name; }
    QString DataFile(const QString& name) const {
        return QFileInfo::exists(home_ + QStringLiteral("/Data")) ? File(QStringLiteral("Data/") + name)
                                                                   : root_.filePath(QStringLiteral("Data/") + name);
    }

    // Writes one key of section SysInfo (or another) by hand, as an installer would.
    void SetIni(const QString& key, const QString& value, const QString& section = QStringLiteral("SysInfo")) {
        QFile f(File(QStringLiteral("SysInfo.ini")));
        f.open(QIODevice::ReadOnly);
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        f.close();
        QString current;
        int sectionEnd = -1;
        bool done = false;
        for (int i = 0; i < lines.size() && !done; ++i) {
            const QString t = lines[i].trimmed();
            if (t.startsWith(QLatin1Char('['))) {
                if (current.compare(section, Qt::CaseInsensitive) == 0) break;
                current = t.mid(1, t.size() - 2);
                if (current.compare(section, Qt::CaseInsensitive) == 0) sectionEnd = i + 1;
                continue;
            }
            if (current.compare(section, Qt::CaseInsensitive) != 0) continue;
            sectionEnd = i + 1;
            if (t.section(QLatin1Char('='), 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
                lines[i] = key + QLatin1Char('=') + value;
                done = true;
            }
        }
        if (!done) {
            if (sectionEnd < 0) {
                lines << QLatin1Char('[') + section + QLatin1Char(']');
                sectionEnd = lines.size();
            }
            lines.insert(sectionEnd, key + QLatin1Char('=') + value);
        }
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(lines.join(QLatin1Char('\n')).toUtf8());
    }
    QString IniText() const {
        QFile f(File(QStringLiteral("SysInfo.ini")));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

    // Statements run straight on the system database.
    void ExecSys(const QStringList& statements) const {
        clsDbAdo db;
        db.DBSource = DataFile(QStringLiteral("wqcfg.sys"));
        ASSERT_TRUE(db.OpenDB()) << db.ErrText().toStdString();
        for (const QString& sql : statements) ASSERT_TRUE(db.ExecSQL(sql)) << sql.toStdString() << db.ErrText().toStdString();
        db.CloseDB();
    }
    QVariant QuerySys(const QString& sql) const {
        clsDbAdo db;
        db.DBSource = DataFile(QStringLiteral("wqcfg.sys"));
        if (!db.OpenDB()) return QVariant();
        const RecordsetPtr rs = db.OpenRs(sql);
        const QVariant v = rs && !rs->Eof() ? rs->Fields(0) : QVariant();
        db.CloseDB();
        return v;
    }

    QProcess* Launch(const QStringList& answers = {}, int quitAfterMs = 0) {
        auto* p = new QProcess;
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("LANXU_MSGBOX_ANSWERS"), answers.join(QLatin1Char(',')));
        env.insert(QStringLiteral("LANXU_QUIT_AFTER_START"), QString::number(quitAfterMs));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(BinDir() + QStringLiteral("/lanxu"), QStringList());
        return p;
    }

    // The probe on this installation, in the program's environment; its standard output.
    QString Probe(const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(Environment());
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(BinDir() + QStringLiteral("/probe"), args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QString ConfigFile(const QString& name) const { return config_.filePath(name); }

    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANXU_HOME"), home_);
        env.insert(QStringLiteral("LANXU_CONFIG"), config_.path());
        env.insert(QStringLiteral("HOME"), config_.path());
        env.insert(QStringLiteral("LANXU_MSGBOX_LOG"), config_.filePath(QStringLiteral("boxes.log")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (auto it = extraEnv.cbegin(); it != extraEnv.cend(); ++it) env.insert(it.key(), it.value());
        return env;
    }

    Outcome Start(const QStringList& answers = {}, int quitAfterMs = 0) {
        QFile::remove(config_.filePath(QStringLiteral("boxes.log")));
        QFile::remove(File(QStringLiteral("Log/ErrorOper.log")));
        std::unique_ptr<QProcess> p(Launch(answers, quitAfterMs));
        Outcome r;
        if (!p->waitForFinished(60000)) {
            p->kill();
            p->waitForFinished();
        } else if (p->exitStatus() == QProcess::NormalExit) {
            r.exitCode = p->exitCode();
        }
        r.boxes = Boxes();
        QFile log(File(QStringLiteral("Log/ErrorOper.log")));
        if (log.open(QIODevice::ReadOnly)) r.errLog = QString::fromUtf8(log.readAll());
        return r;
    }

    QList<Box> Boxes() const {
        QList<Box> boxes;
        QFile f(config_.filePath(QStringLiteral("boxes.log")));
        if (!f.open(QIODevice::ReadOnly)) return boxes;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(QLatin1Char('\t'));
            boxes.append({parts.value(0), parts.value(1), parts.value(2)});
        }
        return boxes;
    }

    // Further environment of the runs.
    QMap<QString, QString> extraEnv;

private:
    QTemporaryDir root_;
    QTemporaryDir config_;
    QString home_;
    bool ok_ = false;
};

#define REQUIRE_INSTALL(inst) ASSERT_TRUE((inst).Ok()) << "probe install failed"

const QString kTitle = QStringLiteral("岚栩固定资产管理系统");

} // namespace

TEST(Startup, DefaultInstallationRunsThroughSilently) {
    Installation inst;
    REQUIRE_INSTALL(inst);
    const Outcome r = inst.Start();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.boxes.isEmpty()) << r.boxes.value(0).text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(inst.File(QStringLiteral("web.ini"))));
}

// A whole run answers the login from outside and reaches the main window; the answer passes the same
// check as typed names, so a group or a wrong password still ends the run at the login.
TEST(Startup, LoginAnsweredFromOutsideReachesTheMainWindow) {
    Installation inst;
    REQUIRE_INSTALL(inst);
    inst.extraEnv.insert(QStringLiteral("LANXU_LOGIN_ANSWER"), QStringLiteral("Admin:"));
    Outcome r = inst.Start({}, 3000);
    EXPECT_EQ(r.exitCode, 0) << r.errLog.toStdString();
    // The empty password's request is put off: no box stops the run.
    EXPECT_TRUE(r.boxes.isEmpty());

    for (const QString& refused : {QStringLiteral("Admin:wrong"), QStringLiteral("系统用户:")}) {
        inst.extraEnv.insert(QStringLiteral("LANXU_LOGIN_ANSWER"), refused);
        r = inst.Start({}, 3000);
        EXPECT_EQ(r.exitCode, ProgramEndStatus) << refused.toStdString();
        ASSERT_EQ(r.boxes.size(), 1) << refused.toStdString();
        EXPECT_EQ(r.boxes[0].icon, QStringLiteral("Exclamation"));
    }
}

// A start to the login window loads no library it draws nothing with: not the picture-format plug-ins
// (Qt's first reading of a picture file by its name loads them all, to ask each about the format) nor
// the conversion module of the Chinese encoding (an empty database password is plain ASCII).
TEST(Startup, AStartToTheLoginLoadsNoPictureFormatOrEncodingModules) {
    Installation inst;
    REQUIRE_INSTALL(inst);
    QTemporaryDir trace;
    inst.extraEnv.insert(QStringLiteral("LANXU_LOGIN_ANSWER"), QStringLiteral("no-such-user:"));
    inst.extraEnv.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    inst.extraEnv.insert(QStringLiteral("LD_DEBUG_OUTPUT"), trace.filePath(QStringLiteral("ld")));
    const Outcome r = inst.Start({}, 60000);
    EXPECT_EQ(r.exitCode, ProgramEndStatus) << r.errLog.toStdString();
    QString loaded;
    for (const QString& name : QDir(trace.path()).entryList(QDir::Files)) {
        QFile f(trace.filePath(name));
        if (f.open(QIODevice::ReadOnly)) loaded += QString::fromUtf8(f.readAll());
    }
    ASSERT_TRUE(loaded.contains(QStringLiteral("libQt6Widgets"))) << "no trace of the libraries loaded";
    EXPECT_FALSE(loaded.contains(QStringLiteral("/imageformats/")));
    EXPECT_FALSE(loaded.contains(QStringLiteral("/gconv/")));
}

TEST(Startup, FirstRunEndsAfterItsMessagesAndTheNextStartRunsThrough) {
    Installation inst;
    REQUIRE_INSTALL(inst);
    inst.SetIni(QStringLiteral("FirstRun"), QStringLiteral("1"));

    Outcome r = inst.Start();
    EXPECT_EQ(r.exitCode, ProgramEndStatus);
    ASSERT_EQ(r.boxes.size(), 2);
    EXPECT_EQ(r.boxes[0].icon, QStringLiteral("Information"));
    EXPECT_TRUE(r.boxes[0].text.startsWith(QStringLiteral("系统正在初始化配置控件")));
    EXPECT_FALSE(r.boxes[0].text.contains(QStringLiteral("杀毒软件")));
    EXPECT_EQ(r.boxes[1].text, QStringLiteral("系统检测到您这是第一次运行系统，将做一些初始化的操作，请稍后重新启动程序！"));
    EXPECT_EQ(r.boxes[1].title, kTitle);
    EXPECT_TRUE(inst.IniText().contains(QStringLiteral("FirstRun=0")));
    EXPECT_TRUE(inst.IniText().contains(QStringLiteral("RegTimes=1")));

    r = inst.Start();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.boxes.isEmpty());

    // A second repair on the same installation ends inside the repair, before the first-run message.
    inst.SetIni(QStringLiteral("FirstRun"), QStringLiteral("1"));
    r = inst.Start();
    EXPECT_EQ(r.exitCode, ProgramEndStatus);
    ASSERT_EQ(r.boxes.size(), 2);
    EXPECT_TRUE(r.boxes[1].text.startsWith(QStringLiteral("系统检测到您的操作系统是[")));
    EXPECT_TRUE(inst.IniText().contains(QStringLiteral("RegTimes=2")));
}

// A missing or empty SysInfo.ini is made anew with the data folder where it lies, said and logged.
TEST(Startup, MissingOrEmptySysInfoIsRebuiltForTheDataFolderItFinds) {
    for (bool besideData : {true, false}) {
        SCOPED_TRACE(besideData);
        Installation inst(besideData);
        REQUIRE_INSTALL(inst);
        const QString path = inst.File(QStringLiteral("SysInfo.ini"));
        ASSERT_TRUE(QFile::remove(path));
        Outcome r = inst.Start();
        EXPECT_EQ(r.exitCode, 0);
        ASSERT_EQ(r.boxes.size(), 1);
        EXPECT_EQ(r.boxes[0].icon, QStringLiteral("Exclamation"));
        EXPECT_TRUE(r.boxes[0].text.startsWith(QStringLiteral("系统文件 SysInfo.ini 丢失,程序将不能正常运行!")));
        EXPECT_TRUE(r.boxes[0].text.contains(path));
        EXPECT_TRUE(r.errLog.contains(QStringLiteral("mdlSystemInitIniInfo(") + path));
        EXPECT_TRUE(inst.IniText().contains(besideData ? QStringLiteral("RunInfo=1") : QStringLiteral("RunInfo=0")));

        // Emptied by hand: said once, and the next start runs through.
        QFile(path).open(QIODevice::WriteOnly | QIODevice::Truncate);
        r = inst.Start();
        EXPECT_EQ(r.exitCode, 0);
        ASSERT_EQ(r.boxes.size(), 1);
        EXPECT_TRUE(r.boxes[0].text.contains(QStringLiteral("是空的")));
        EXPECT_TRUE(r.boxes[0].text.contains(path));
        r = inst.Start();
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.boxes.isEmpty()) << r.boxes.value(0).text.toStdString();
    }
}

TEST(Startup, AnEmptyOrForeignSystemDatabaseEndsNamingIt) {
    Installation inst;
    REQUIRE_INSTALL(inst);
    const QString path = inst.DataFile(QStringLiteral("wqcfg.sys"));
    for (const QByteArray& content : {QByteArray(), QByteArray(5000, 'x')}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        const Outcome r = inst.Start();
        EXPECT_EQ(r.exitCode, ProgramEndStatus);
        ASSERT_EQ(r.boxes.size(), 1);
        EXPECT_TRUE(r.boxes[0].text.startsWith(QStringLiteral("系统文件【") + path + QStringLiteral("】"))) << r.boxes[0].text.toStdString();
        EXPECT_TRUE(r.boxes[0].text.contains(QStringLiteral("请重新安装软件")));
        EXPECT_TRUE(r.errLog.contains(QStringLiteral("mdlSystemOpenDbSys(") + path));
    }
}

TEST(Startup, UnwritableSysInfoEndsAfterTheCheckAndALogLine) {
    Installation inst;
    REQUIRE_INSTALL(inst);
    // A link into a folder that does not exist: the file can be neither found nor made.
    QFile::remove(inst.File(QStringLiteral("SysInfo.ini")));
    ASSERT_TRUE(QFile::link(inst.File(QStringLiteral("gone/SysInfo.ini")), inst.File(QStringLiteral("SysInfo.ini"))));
    const Outcome r = inst.Start();
    EXPECT_EQ(r.exitCode, ProgramEndStatus);
    ASSERT_EQ(r.boxes.size(), 2);
    EXPECT_TRUE(r.boxes[1].text.startsWith(QStringLiteral("系统正在初始化配置控件")));
    EXPECT_TRUE(r.errLog.contains(QStringLiteral("mdlSystemInitIniInfo(")));
}

TEST(Startup, MissingSystemDatabaseEndsWithItsPath) {
    Installation inst;
    REQUIRE_INSTALL(inst);
    const QString path = inst.DataFile(QStringLiteral("wqcfg.sys"));
    ASSERT_TRUE(QFile::remove(path));
    const Outcome r = inst.Start();
    EXPECT_EQ(r.exitCode, ProgramEndStatus);
    ASSERT_EQ(r.boxes.size(), 1);
    EXPECT_EQ(r.boxes[0].icon, QStringLiteral("Exclamation"));
    EXPECT_EQ(r.boxes[0].text, QStringLiteral("系统文件丢失【") + path + QStringLiteral("】，请重新安装软件！"));
}

TEST(Startup, SystemDatabaseThatDoesNotOpenEnds) {
    Installation inst;
    REQUIRE_INSTALL(inst);
    const QString path = inst.DataFile(QStringLiteral("wqcfg.sys"));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    const Outcome r = inst.Start();
    EXPECT_EQ(r.exitCode, ProgramEndStatus);
    ASSERT_FALSE(r.boxes.isEmpty());
    EXPECT_EQ(r.boxes.last().text, QStringLiteral("初始化系统文件失败，请修复系统!"));
}

TEST(Startup, SystemDatabaseThatCannotBeMadeWritableEndsAfterTheCheck) {
    Installation inst;
    REQUIRE_INSTALL(inst);
    const QString path = inst.DataFile(QStringLiteral("wqcfg.sys"));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // Even root cannot change an immutable file; where the file system has no such flag the case is skipped.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) != 0)
        GTEST_SKIP() << "chattr +i not available here";
    const Outcome r = inst.Start();
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    EXPECT_EQ(r.exitCode, ProgramEndStatus);
    ASSERT_EQ(r.boxes.size(), 1);
    EXPECT_TRUE(r.boxes[0].text.startsWith(QStringLiteral("系统正在初始化配置控件")));
    EXPECT_TRUE(r.errLog.contains(QStringLiteral("mdlSystemOpenDbSys(") + path));
}

TEST(Startup, MissingProductRowEndsSilentlyWithALogLineAndAMissingTableNamesTheFile) {
    Installation inst;
    REQUIRE_INSTALL(inst);
    inst.ExecSys({QStringLiteral("Delete From SoftParm Where SoftID=5")});
    Outcome r = inst.Start();
    EXPECT_EQ(r.exitCode, ProgramEndStatus);
    EXPECT_TRUE(r.boxes.isEmpty());
    EXPECT_TRUE(r.errLog.contains(QStringLiteral("mdlSoftPramInitSoftParm")));
    EXPECT_TRUE(r.errLog.contains(QStringLiteral("无法读取软件配置信息")));

    // Without the table the file is no system database: that is said, with the file.
    inst.ExecSys({QStringLiteral("Drop Table SoftParm")});
    r = inst.Start();
    EXPECT_EQ(r.exitCode, ProgramEndStatus);
    ASSERT_EQ(r.boxes.size(), 1);
    EXPECT_TRUE(r.boxes[0].text.contains(inst.DataFile(QStringLiteral("wqcfg.sys")) + QStringLiteral("】缺少数据表 SoftParm")));
    EXPECT_TRUE(r.errLog.contains(QStringLiteral("mdlSystemOpenDbSys(")));
}

// Another program holding the system database locked: past the wait the start-up ends saying the file is
// busy, never that it is damaged; a lock given back within the wait is only waited for.
TEST(Startup, ASystemDatabaseLockedByAnotherProgramIsBusyNotDamaged) {
    Installation inst;
    REQUIRE_INSTALL(inst);
    const QString path = inst.DataFile(QStringLiteral("wqcfg.sys"));
    clsDbAdo holder;
    holder.DBSource = path;
    ASSERT_TRUE(holder.OpenDB()) << holder.ErrText().toStdString();
    ASSERT_TRUE(holder.ExecSQL(QStringLiteral("BEGIN EXCLUSIVE"))) << holder.ErrText().toStdString();
    inst.extraEnv.insert(QStringLiteral("LANXU_BUSY_TIMEOUT"), QStringLiteral("30000"));
    std::unique_ptr<QProcess> p(inst.Launch());
    ASSERT_TRUE(p->waitForStarted());
    QThread::msleep(1000);
    EXPECT_TRUE(holder.ExecSQL(QStringLiteral("ROLLBACK"))) << holder.ErrText().toStdString();
    ASSERT_TRUE(p->waitForFinished(60000));
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_TRUE(inst.Boxes().isEmpty()) << inst.Boxes().value(0).text.toStdString();

    ASSERT_TRUE(holder.ExecSQL(QStringLiteral("BEGIN EXCLUSIVE"))) << holder.ErrText().toStdString();
    inst.extraEnv.insert(QStringLiteral("LANXU_BUSY_TIMEOUT"), QStringLiteral("300"));
    const Outcome r = inst.Start();
    holder.ExecSQL(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(r.exitCode, ProgramEndStatus) << r.Describe();
    ASSERT_EQ(r.boxes.size(), 1) << r.Describe();
    EXPECT_EQ(r.boxes[0].text, QStringLiteral("系统文件【") + path + QStringLiteral("】正在被其他程序使用，请稍后再试。"));
}

TEST(Startup, AnEditionThatIsNoneEndsNamingTheLineToMend) {
    Installation inst;
    REQUIRE_INSTALL(inst);
    for (const char* value : {"abc", "2"}) {
        inst.SetIni(QStringLiteral("DBType"), QLatin1String(value), QStringLiteral("DBSet"));
        const Outcome r = inst.Start();
        EXPECT_EQ(r.exitCode, ProgramEndStatus);
        ASSERT_EQ(r.boxes.size(), 1);
        EXPECT_TRUE(r.boxes[0].text.contains(inst.File(QStringLiteral("SysInfo.ini"))));
        EXPECT_TRUE(r.boxes[0].text.contains(QStringLiteral("DBType=") + QLatin1String(value)));
        EXPECT_TRUE(r.errLog.contains(QStringLiteral("mdlSystemLoadDBSet(")));
    }
}

TEST(Startup, SecondInstanceShowsItsMessageAndEnds) {
    Installation inst;
    REQUIRE_INSTALL(inst);
    // The first instance keeps its own box log: whatever it says while starting is not the second's.
    QTemporaryDir firstLog;
    const QString firstBoxes = firstLog.filePath(QStringLiteral("boxes.log"));
    inst.extraEnv.insert(QStringLiteral("LANXU_MSGBOX_LOG"), firstBoxes);
    std::unique_ptr<QProcess> first(inst.Launch({}, 120000));
    inst.extraEnv.remove(QStringLiteral("LANXU_MSGBOX_LOG"));
    ASSERT_TRUE(first->waitForStarted());
    const auto firstSaid = [&] {
        QFile f(firstBoxes);
        const QString boxes = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        return QStringLiteral("first instance: state %1, exit %2, boxes [%3]")
            .arg(first->state())
            .arg(first->exitCode())
            .arg(boxes)
            .toStdString();
    };
    // Wait until the first instance listens.
    const QString server = SingleInstance(inst.Home()).ServerName();
    bool up = false;
    for (int i = 0; i < 600 && !up && first->state() == QProcess::Running; ++i) {
        QLocalSocket s;
        s.connectToServer(server);
        up = s.waitForConnected(100);
        if (!up) QThread::msleep(100);
    }
    ASSERT_TRUE(up) << "first instance never started; " << firstSaid();

    const Outcome r = inst.Start();
    EXPECT_EQ(r.exitCode, ProgramEndStatus) << r.Describe() << firstSaid();
    ASSERT_EQ(r.boxes.size(), 1) << r.Describe() << firstSaid();
    EXPECT_EQ(r.boxes[0].icon, QStringLiteral("Critical"));
    EXPECT_EQ(r.boxes[0].text, QStringLiteral("程序lanxu 已经运行！"));
    EXPECT_EQ(first->state(), QProcess::Running) << firstSaid();

    first->terminate();
    EXPECT_TRUE(first->waitForFinished(30000)) << firstSaid();
    // Once the first has gone (its lock can be taken, and is given back at once), the installation starts again.
    bool gone = false;
    for (int i = 0; i < 300 && !gone; ++i) {
        gone = SingleInstance(inst.Home()).Acquire();
        if (!gone) QThread::msleep(100);
    }
    ASSERT_TRUE(gone) << firstSaid();
    const Outcome again = inst.Start();
    EXPECT_EQ(again.exitCode, 0) << again.Describe();
}

TEST(Startup, SchemaUpgradeCopiesCaptionsOnTheSecondStart) {
    Installation inst;
    REQUIRE_INSTALL(inst);
    inst.ExecSys({QStringLiteral("Update DBInfo Set DBSysVer=1"), QStringLiteral("Alter Table GridDisp Drop Column Name")});

    ASSERT_EQ(inst.Start().exitCode, 0);
    EXPECT_EQ(inst.QuerySys(QStringLiteral("Select Max(DBSysVer) From DBInfo")).toInt(), 1);
    EXPECT_EQ(inst.QuerySys(QStringLiteral("Select Count(*) From GridDisp Where Name Is Not Null")).toInt(), 0);

    ASSERT_EQ(inst.Start().exitCode, 0);
    EXPECT_EQ(inst.QuerySys(QStringLiteral("Select Max(DBSysVer) From DBInfo")).toInt(), 2);
    EXPECT_GT(inst.QuerySys(QStringLiteral("Select Count(*) From GridDisp")).toInt(), 0);
    EXPECT_EQ(inst.QuerySys(QStringLiteral("Select Count(*) From GridDisp Where Name Is Null Or Name<>Caption")).toInt(), 0);
}

TEST(Startup, SchemaVersionZeroGivesAnalysesTheirHiddenFlag) {
    Installation inst;
    REQUIRE_INSTALL(inst);
    inst.ExecSys({QStringLiteral("Update DBInfo Set DBSysVer=0"), QStringLiteral("Alter Table AnlyList Drop Column IsHide")});
    ASSERT_EQ(inst.Start().exitCode, 0);
    EXPECT_GT(inst.QuerySys(QStringLiteral("Select Count(*) From AnlyList")).toInt(), 0);
    EXPECT_EQ(inst.QuerySys(QStringLiteral("Select Count(*) From AnlyList Where IsHide Is Null Or IsHide<>0")).toInt(), 0);
    EXPECT_EQ(inst.QuerySys(QStringLiteral("Select Max(DBSysVer) From DBInfo")).toInt(), 0);
}

// The probe starts as the program does: after a whole run of the program has logged in, a probe run on
// the same installation holds the same start-up values (system-database version, product parameters,
// audit captions, settings and position stores, user settings, start lists, rights, parameters).
TEST(Startup, ProbeStartsWithTheValuesOfTheProgram) {
    Installation inst;
    REQUIRE_INSTALL(inst);
    const QString file = inst.ConfigFile(QStringLiteral("start-values.txt"));
    inst.extraEnv.insert(QStringLiteral("LANXU_LOGIN_ANSWER"), QStringLiteral("Admin:"));
    inst.extraEnv.insert(QStringLiteral("LANXU_START_VALUES"), file);
    const Outcome r = inst.Start({}, 3000);
    ASSERT_EQ(r.exitCode, 0) << r.Describe();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the program wrote no start-up values";
    const QString program = QString::fromUtf8(f.readAll());
    f.close();
    inst.extraEnv.remove(QStringLiteral("LANXU_START_VALUES"));
    const QString probe = inst.Probe({QStringLiteral("startvalues")});

    const auto values = [](const QString& text) {
        QMap<QString, QString> m;
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            m.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        return m;
    };
    const QMap<QString, QString> p = values(program), q = values(probe);
    ASSERT_FALSE(p.isEmpty());
    EXPECT_EQ(p.keys(), q.keys());
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        EXPECT_EQ(q.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
    // What the probe lacked before it started as the program does.
    EXPECT_NE(p.value(QStringLiteral("SysVerNo")), QStringLiteral("0"));
    EXPECT_FALSE(p.value(QStringLiteral("CheckList")).isEmpty());
    EXPECT_EQ(p.value(QStringLiteral("AuditText")), QStringLiteral("审核"));
    EXPECT_EQ(p.value(QStringLiteral("PositionTable")), QStringLiteral("1"));
    EXPECT_EQ(p.value(QStringLiteral("UserName")), QStringLiteral("Admin"));
}

namespace {
// The account set the program's first start made under the installation's home folder.
QString FirstAccountSet(const QString& home) {
    QDirIterator it(home, {QStringLiteral("lanxuData.sys")}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}
} // namespace

// What the probe shows is what the program's user gets: an asset's attached items on its sub-record page,
// an audited kind's audit command, which audits and then takes the audit back, the advanced query's kept
// tick and the export dialog's close box. (A
// fresh account set holds no record 1 of either kind: there the probe opens an empty window and refuses
// the press, as the program would.)
TEST(Startup, ProbeShowsSubRecordsAndAuditsAsTheProgram) {
    Installation inst;
    REQUIRE_INSTALL(inst);
    inst.extraEnv.insert(QStringLiteral("LANXU_LOGIN_ANSWER"), QStringLiteral("Admin:"));
    const Outcome r = inst.Start({}, 3000);
    ASSERT_EQ(r.exitCode, 0) << r.Describe();
    const QString file = FirstAccountSet(inst.ConfigFile(QString()));
    ASSERT_FALSE(file.isEmpty());
    clsDbAdo db;
    db.DBSource = file;
    ASSERT_TRUE(db.OpenDB()) << db.ErrText().toStdString();
    for (const char* sql : {"Insert Into EquipMent (ID, Code, Name, Amount) Values (1, 'ZC1', '车床', 1)",
                            "Insert Into Equip_FS (ID, PID, ObjID, Code, Name, Amount) Values (1, 1, 1, 'FS1', '卡盘', 2)",
                            "Insert Into Equip_FS (ID, PID, ObjID, Code, Name, Amount) Values (2, 1, 1, 'FS2', '尾座', 1)",
                            "Insert Into Equip_IOM (ID, BillCode, BillDate, CheckFlag) Values (1, 'CK1', '2026-01-05', 0)"})
        ASSERT_TRUE(db.ExecSQL(QString::fromUtf8(sql))) << sql << db.ErrText().toStdString();
    db.CloseDB();
    const auto lines = [&](const QStringList& args) {
        return inst.Probe(QStringList{QStringLiteral("entry")} + args).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    const auto checkFlag = [&] {
        clsDbAdo d;
        d.DBSource = file;
        if (!d.OpenDB()) return QVariant();
        const RecordsetPtr rs = d.OpenRs(QStringLiteral("Select CheckFlag From Equip_IOM Where ID=1"));
        return rs && !rs->Eof() ? rs->Fields(0) : QVariant();
    };

    const QStringList card = lines({QStringLiteral("5106"), QStringLiteral("3"), QStringLiteral("1")});
    EXPECT_TRUE(card.contains(QStringLiteral("cell\t1\tName\t卡盘"))) << card.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(card.contains(QStringLiteral("cell\t2\tName\t尾座")));
    EXPECT_TRUE(card.contains(QStringLiteral("cell\t1\tAmount\t2")));

    const QStringList audit = {QStringLiteral("6027"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("--press"),
                               QStringLiteral("Audit")};
    QStringList out = lines(audit);
    EXPECT_FALSE(out.contains(QStringLiteral("refused\tAudit"))) << out.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("button\tAudit\t反审\t1\t1")));
    EXPECT_TRUE(out.contains(QStringLiteral("label\tlblFlag\t已审核\t1")));
    EXPECT_EQ(checkFlag().toInt(), 1);
    out = lines(audit);
    EXPECT_TRUE(out.contains(QStringLiteral("button\tAudit\t审核\t1\t1"))) << out.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(checkFlag().toInt(), 0);
    // The advanced query keeps its fuzzy tick in the settings store from one run to the next, and the
    // export dialog's close box answers as the window's does.
    inst.Probe({QStringLiteral("advsql"), QStringLiteral("5101"), QStringLiteral("EquipMent"), QStringLiteral("--fuzzy"),
                QStringLiteral("Name=x")});
    const QString again = inst.Probe({QStringLiteral("advsql"), QStringLiteral("5101"), QStringLiteral("EquipMent"),
                                      QStringLiteral("Name=x")});
    EXPECT_TRUE(again.contains(QStringLiteral("like '%x%'"))) << again.toStdString();
    const QString closed = inst.Probe({QStringLiteral("exportdlg"), QStringLiteral("标题"), QStringLiteral("close")});
    EXPECT_TRUE(closed.contains(QStringLiteral("mRet=2\n"))) << closed.toStdString();
}
