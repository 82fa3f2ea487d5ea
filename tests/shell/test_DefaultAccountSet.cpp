// One default account set: the program opens the file the manager list names, and the probe reaches the
// same work folder and the same file as the program, on a fresh installation too.
#include <QDir>
#include <QProcess>

#include "accounts/AccountSets.h"
#include "shell/MainFixture.h"

namespace {

using DefaultAccountSetTest = MainFixture;

QString probeRun(const QStringList& args, int* rc = nullptr, QString* err = nullptr) {
    QProcess p;
    p.start(BinDir() + QStringLiteral("/probe"), args);
    p.waitForFinished(60000);
    if (rc) *rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (err) *err = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The DBList rows of the manager's working file, "DBName|DBSource|IsDft" each.
QStringList managerRows() {
    clsDbAdo m;
    m.DBSource = MngWorkFile();
    QStringList out;
    if (!m.OpenDB()) return out;
    const RecordsetPtr rs = m.OpenRs(QStringLiteral("Select DBName, DBSource, IsDft From DBList Order By ID"));
    for (; rs && !rs->Eof(); rs->MoveNext())
        out << rs->Fields(0).toString() + u'|' + rs->Fields(1).toString() + u'|' + rs->Fields(2).toString();
    return out;
}

} // namespace

TEST_F(DefaultAccountSetTest, ProgramProbeAndListNameTheSameFile) {
    // The probe first, on an installation the program never ran on: it prepares what the program would.
    const QString work = QDir(cfg.path()).filePath(QStringLiteral("岚栩软件/岚栩固定资产管理系统"));
    int rc = -1;
    QString err;
    EXPECT_EQ(probeRun({QStringLiteral("newaccount"), QStringLiteral("lanxu7"), QStringLiteral("第七")}, &rc, &err),
              work + QStringLiteral("/lanxu7.sys\n"));
    EXPECT_EQ(rc, 0) << err.toStdString();
    const QString file = work + QStringLiteral("/lanxuData.sys");
    EXPECT_EQ(probeRun({QStringLiteral("accounts")}).section(u'\t', 2, 2), file);

    // The program opens that file, and the list marks it as the default.
    Start();
    ASSERT_TRUE(gDbData);
    EXPECT_EQ(gDbData->DBSource, file);
    EXPECT_EQ(DftPathWork, work);
    EXPECT_EQ(managerRows(), (QStringList{QStringLiteral("lanxuData|") + file + QStringLiteral("|1"),
                                          QStringLiteral("lanxu7|") + work + QStringLiteral("/lanxu7.sys|0")}));
    ASSERT_TRUE(gDbData->ExecSQL(QStringLiteral("Insert Into Sys_Info (ID, Code, Name) Values (99, 'Mine', 'x')")));

    // The probe without --db reads that same account set.
    EXPECT_EQ(probeRun({QStringLiteral("db"), QStringLiteral("query"), QStringLiteral("Select Code From Sys_Info Where ID=99")})
                  .split(u'\n', Qt::SkipEmptyParts)
                  .value(2),
              QStringLiteral("Mine"));
    EXPECT_EQ(probeRun({QStringLiteral("login"), QStringLiteral("Admin"), QString()}).section(u'\n', 0, 0), QStringLiteral("True"));

    // A new installation over it leaves the account set and its list as they are.
    QString why;
    ASSERT_TRUE(Install::LayOut(home.Path(), Install::StageDir(), false, &why)) << why.toStdString();
    EXPECT_EQ(managerRows().size(), 2);
    EXPECT_EQ(Scalar(QStringLiteral("Select Code From Sys_Info Where ID=99")).toString(), QStringLiteral("Mine"));
}

// A template that is no account set is never copied, and an account-set file that is none stops before the
// login; each message names the file and says what to do, and the error log has it.
TEST_F(DefaultAccountSetTest, ADamagedTemplateOrAccountSetFileIsNamed) {
    Load();
    const QString tmpl = DataFolder() + QStringLiteral("tmpwq.sys");
    const QString file = DefaultAccountFile();
    ASSERT_FALSE(QFileInfo::exists(file));
    const auto spoil = [](const QString& path, const QByteArray& content) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    };
    const auto errLog = [this] {
        QFile f(home.File(QStringLiteral("Log/ErrorOper.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };

    const QByteArray good = [&] {
        QFile f(tmpl);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    spoil(tmpl, QByteArray(8192, 'x'));
    long soft = 0;
    EXPECT_FALSE(main->OpenFile(soft));
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown()[0].startsWith(QStringLiteral("帐套模板文件【") + tmpl + QStringLiteral("】"))) << Shown()[0].toStdString();
    EXPECT_TRUE(Shown()[0].contains(QStringLiteral("请重新安装软件")));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".new~")));
    EXPECT_EQ(logins, 0);
    EXPECT_TRUE(errLog().contains(tmpl));

    // An account-set file cut to nothing.
    spoil(tmpl, good);
    spoil(file, QByteArray());
    MsgBoxSeam::ClearLog();
    soft = 0;
    EXPECT_FALSE(main->OpenFile(soft));
    ASSERT_FALSE(Shown().isEmpty());
    EXPECT_TRUE(Shown()[0].startsWith(QStringLiteral("帐套文件【") + file + QStringLiteral("】"))) << Shown()[0].toStdString();
    EXPECT_FALSE(gDbData);
    EXPECT_EQ(logins, 0);
    EXPECT_TRUE(errLog().contains(QStringLiteral("DBAdoConnect(") + file));
}
