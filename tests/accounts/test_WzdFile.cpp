// The account-set chooser, the server connection window and the manager connection, driven through
// their handlers with the modal windows scripted.
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "accounts/AccountSets.h"
#include "accounts/AccountsFixture.h"
#include "accounts/dlgAddUser.h"
#include "accounts/dlgBackRestore.h"
#include "accounts/dlgWzdFile.h"
#include "accounts/frmLogin.h"
#include "accounts/frmLoginDB.h"
#include "app/SystemSetup.h"
#include "platform/db/PgLink.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "settings/SettingsGlobals.h"
#include "util/App.h"
#include "platform/ui/grid/GridView.h"
#include "shell/ManagerConnection.h"
#include "trees/dlgInputDB.h"
#include "util/mdlString.h"

namespace {

// Scripted modal windows: the code-and-name dialog answers with code and name (or is cancelled when
// code is empty), every other dialog is handed to a callback.
struct Modals {
    Modals() : run(AccountSets::RunModal()), login(AccountSets::Login()), open(AccountSets::OpenFile()) {
        AccountSets::RunModal() = [this](QDialog* d) {
            shown << d->objectName();
            if (auto* input = qobject_cast<dlgInputDB*>(d)) {
                proposed << input->mstrCode;
                proposedNames << input->mstrName;
                if (codes.isEmpty() || codes.first().isEmpty()) {
                    if (!codes.isEmpty()) codes.removeFirst();
                    input->cmdCancel_Click();
                    return 0;
                }
                input->txtCode->setText(codes.takeFirst());
                input->txtName->setText(names.isEmpty() ? QStringLiteral("帐套") : names.takeFirst());
                input->cmdOK_Click();
                return 1;
            }
            if (other) return other(d);
            return 0;
        };
        AccountSets::Login() = [this](QWidget*) {
            ++logins;
            if (!loginOk) return false;
            UserName = QStringLiteral("Admin");
            UserID = 1;
            return true;
        };
        AccountSets::OpenFile() = [this] {
            ++opened;
            return true;
        };
    }
    ~Modals() {
        AccountSets::RunModal() = run;
        AccountSets::Login() = login;
        AccountSets::OpenFile() = open;
    }
    std::function<int(QDialog*)> run;
    std::function<bool(QWidget*)> login;
    std::function<bool()> open;
    QStringList codes, names, shown, proposed, proposedNames;
    std::function<int(QDialog*)> other;
    bool loginOk = true;
    int logins = 0;
    int opened = 0;
};

int rowOf(dlgWzdFile& w, const QString& code) {
    const int c = w.grid()->ColIndex(QStringLiteral("DBName"));
    for (int r = w.grid()->FixedRows(); r < w.grid()->Rows(); ++r)
        if (w.grid()->TextMatrix(r, c) == code) return r;
    return -1;
}

QStringList listed(clsDbAdo& mng, const QString& field) {
    QStringList out;
    const RecordsetPtr rs = mng.OpenRs(QStringLiteral("Select * From DBList Order By DBName"));
    for (; rs && !rs->Eof(); rs->MoveNext()) out << rs->Fields(field).toString();
    return out;
}

QStringList texts() {
    QStringList out;
    for (const auto& s : MsgBoxSeam::Log())
        if (s.kind == QLatin1String("msgbox")) out << s.text;
    return out;
}

} // namespace

TEST(WzdFile, CreatesASecondAccountSetSwitchesToItAndMarksTheDefault) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    env.FileManager();
    Modals m;
    m.codes = {QStringLiteral("lanxu1")};
    m.names = {QStringLiteral("第二帐套")};

    dlgWzdFile w;
    w.show();
    ASSERT_EQ(w.grid()->Rows() - w.grid()->FixedRows(), 1); // the installation's account set
    EXPECT_FALSE(w.Button(QStringLiteral("Set"))->isVisible());

    w.tbrTop_ButtonClick(QStringLiteral("Add"));
    EXPECT_EQ(m.proposed, QStringList{App::EXEName() + QStringLiteral("1")});
    EXPECT_EQ(m.proposedNames, QStringList{QStringLiteral("帐套1")}) << "a name comes with the code";
    const QString file = AccountSets::FilePath(QStringLiteral("lanxu1"));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(listed(*gDbMng, QStringLiteral("DBName")), (QStringList{QStringLiteral("lanxu1"), App::EXEName() + QStringLiteral("Data")}));
    const int row = rowOf(w, QStringLiteral("lanxu1"));
    ASSERT_GT(row, 0);
    EXPECT_EQ(w.grid()->TextMatrix(row, w.grid()->ColIndex(QStringLiteral("ChineseName"))), QStringLiteral("第二帐套"));
    EXPECT_EQ(w.grid()->TextMatrix(row, 0), QString::number(row - w.grid()->FixedRows() + 1)) << "the new row is numbered";

    // Only the default mark can be edited; ticking one clears every other.
    bool cancel = false;
    w.grdPage_BeforeEdit(row, w.grid()->ColIndex(QStringLiteral("DBName")), cancel);
    EXPECT_TRUE(cancel);
    const int dft = w.grid()->ColIndex(QStringLiteral("IsDft"));
    w.grid()->SetTextMatrix(row, dft, QStringLiteral("1"));
    w.grdPage_AfterEdit(row, dft);
    EXPECT_EQ(listed(*gDbMng, QStringLiteral("IsDft")), (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
    EXPECT_EQ(w.grid()->TextMatrix(rowOf(w, App::EXEName() + QStringLiteral("Data")), dft), QStringLiteral("0"));

    // A cancelled login keeps the window open; a confirmed one opens the new account set.
    w.grid()->SetRow(row);
    m.loginOk = false;
    w.tbrTop_ButtonClick(QStringLiteral("OK"));
    EXPECT_EQ(w.ModalResult, 0);
    m.loginOk = true;
    w.grdPage_DblClick();
    EXPECT_EQ(w.ModalResult, 2);
    ASSERT_TRUE(gDbData);
    EXPECT_EQ(gDbData->DBSource, file);
    EXPECT_EQ(DBChineseName, QStringLiteral("第二帐套"));
}

// Without a layout row in the system database the window's own columns serve: the name fills its
// column (not the row numbers'), and opening takes that name for the title.
TEST(WzdFile, WithoutALayoutTheNameFillsItsOwnColumn) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    env.FileManager();
    Modals m;
    const auto sys = gDbSys;
    gDbSys.reset();
    dlgWzdFile w;
    w.show();
    gDbSys = sys;
    const QString name = listed(*gDbMng, QStringLiteral("ChineseName")).value(0);
    ASSERT_FALSE(name.isEmpty());
    const int row = w.grid()->FixedRows();
    ASSERT_LT(row, w.grid()->Rows());
    EXPECT_EQ(w.grid()->TextMatrix(row, w.grid()->ColIndex(QStringLiteral("ChineseName"))), name);
    EXPECT_EQ(w.grid()->TextMatrix(row, 0), QStringLiteral("1"));
    w.grid()->SetRow(row);
    DBChineseName.clear();
    w.ProcOpenFile();
    EXPECT_EQ(DBChineseName, name);
}

// An account set that cannot be opened is told in one box that says why and what to do.
TEST(WzdFile, AnAccountSetThatDoesNotOpenIsToldInOneBox) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    env.FileManager();
    Modals m;
    dlgWzdFile w;
    w.show();
    const int first = w.grid()->FixedRows();
    ASSERT_LT(first, w.grid()->Rows());
    const QString path = w.grid()->TextMatrix(first, w.grid()->ColIndex(QStringLiteral("DBSource")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(4096, 'x'));
    f.close();
    w.grid()->SetRow(first);
    MsgBoxSeam::ClearLog();
    w.ProcOpenFile();
    ASSERT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_TRUE(texts()[0].contains(QStringLiteral("请用备份恢复该帐套"))) << texts()[0].toStdString();
    EXPECT_EQ(m.logins, 0);
}

TEST(WzdFile, AServerThatRefusesTheAccountSetIsToldInOneBox) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    if (!env.UseServer()) GTEST_SKIP() << "no test PostgreSQL";
    ASSERT_TRUE(env.ServerManager());
    const QString code = env.Name(QStringLiteral("refused"));
    ASSERT_EQ(AccountSets::NewAccountSet(*gDbMng, code, QStringLiteral("拒绝登录")), QString());
    Modals m;
    dlgWzdFile w;
    w.show();
    const int row = rowOf(w, code);
    ASSERT_GE(row, 0);
    const QString advice = QStringLiteral("请确定服务器已经开启，并在【工具】→【系统选项】→【版本设置】中检查服务器地址、用户名和密码"
                                          "（【测试连接】成功后再打开帐套）。");
    // The account set's own login refused.
    const QString user = DBUser;
    DBUser = QStringLiteral("lanxu_no_such_role");
    w.grid()->SetRow(row);
    MsgBoxSeam::ClearLog();
    w.ProcOpenFile();
    DBUser = user;
    EXPECT_EQ(texts(), QStringList{QStringLiteral("连接帐套数据库【") + code + QStringLiteral("】失败：") +
                                   DbCauseText(DbCause::Auth, QString()) + QStringLiteral("\n") + advice});
    // The server not answering at all is not told as a database that is gone.
    const auto mng = gDbMng;
    auto away = std::make_shared<clsDbAdo>();
    away->DBType = 1;
    away->DBSource = QStringLiteral("127.0.0.1:1");
    away->DBUser = DBUser;
    gDbMng = away;
    w.grid()->SetRow(row);
    MsgBoxSeam::ClearLog();
    w.ProcOpenFile();
    gDbMng = mng;
    EXPECT_EQ(texts(), QStringList{QStringLiteral("连接数据库服务器失败：") + DbCauseText(DbCause::Unreachable, QString()) +
                                   QStringLiteral("\n") + advice});
    EXPECT_EQ(m.logins, 0);
}

TEST(WzdFile, RefusesWhatItCannotDo) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    env.FileManager();
    Modals m;
    dlgWzdFile w;
    w.show();
    const int first = w.grid()->FixedRows();

    // A code whose file exists is refused with the full path; nothing is listed.
    QString existing;
    ASSERT_EQ(AccountSets::CreateFile(QStringLiteral("taken"), &existing), QString());
    m.codes = {QStringLiteral("taken"), QStringLiteral("../escape"), QString()};
    MsgBoxSeam::ClearLog();
    w.ProcAddDelFile(2);
    w.ProcAddDelFile(2);
    w.ProcAddDelFile(2); // cancelled
    EXPECT_EQ(texts().value(0), QStringLiteral("帐套") + existing + QStringLiteral(" 已经存在,请重新输入!"));
    EXPECT_EQ(MsgBoxSeam::Log().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(env.home.File(QStringLiteral("escape.sys"))));
    EXPECT_EQ(w.grid()->Rows() - first, 1);

    // A name longer than the list's column is refused and asked again, never stored cut; so is a new name.
    const QString tooLong(10000, QChar(0x540D));
    const QString told = QStringLiteral("帐套名称最多 100 个字符，现在有 10000 个，请删减！");
    m.codes = {QStringLiteral("longname"), QString()};
    m.names = {tooLong};
    MsgBoxSeam::ClearLog();
    w.ProcAddDelFile(2);
    EXPECT_EQ(texts(), QStringList{told});
    EXPECT_FALSE(listed(*gDbMng, QStringLiteral("DBName")).contains(QStringLiteral("longname")));
    EXPECT_EQ(w.grid()->Rows() - first, 1);
    w.grid()->SetRow(first);
    const QStringList names = listed(*gDbMng, QStringLiteral("ChineseName"));
    MsgBoxSeam::Script({tooLong});
    MsgBoxSeam::ClearLog();
    w.RenameDB();
    EXPECT_EQ(MsgBoxSeam::Log().last().text, told);
    EXPECT_EQ(listed(*gDbMng, QStringLiteral("ChineseName")), names);
    MsgBoxSeam::Script({});

    // Nothing selected; a listed file that is gone.
    w.grid()->SetRow(0);
    MsgBoxSeam::ClearLog();
    w.ProcOpenFile();
    w.RenameDB();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("请选定要打开的帐套！"), QStringLiteral("请选定要修改的帐套！")}));
    const QString path = w.grid()->TextMatrix(first, w.grid()->ColIndex(QStringLiteral("DBSource")));
    QFile::remove(path);
    w.grid()->SetRow(first);
    MsgBoxSeam::ClearLog();
    w.ProcOpenFile();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("文件") + path + QStringLiteral("不存在！请选中该行后单击【删除】把它从帐套列表中去掉，再单击【增加】新建一个帐套或【导入】一个备份。")});
    EXPECT_EQ(m.logins, 0);

    // Deleting an entry whose file is gone removes it after the row confirmation (one box says why first).
    MsgBoxSeam::Script({QStringLiteral("OK"), QStringLiteral("Yes")});
    w.ProcAddDelFile(4);
    EXPECT_EQ(w.grid()->Rows(), first);
    EXPECT_EQ(listed(*gDbMng, QStringLiteral("DBName")), QStringList());

    // An entry whose file is no account set loses its entry alone: the file stays.
    const QString stray = env.home.File(QStringLiteral("stray.sys"));
    {
        QFile f(stray);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    ASSERT_TRUE(AccountSets::AddEntry(*gDbMng, QStringLiteral("stray"), QString(), stray));
    w.LoadDbList();
    w.grid()->SetRow(rowOf(w, QStringLiteral("stray")));
    MsgBoxSeam::Script({QStringLiteral("OK"), QStringLiteral("Yes")});
    MsgBoxSeam::ClearLog();
    w.ProcAddDelFile(4);
    EXPECT_TRUE(texts().value(0).startsWith(QStringLiteral("文件") + stray + QStringLiteral("：不是有效的数据库文件"))) << texts().value(0).toStdString();
    EXPECT_EQ(listed(*gDbMng, QStringLiteral("DBName")), QStringList());
    EXPECT_TRUE(QFileInfo::exists(stray));
}

TEST(WzdFile, ImportsAnAccountSetFileAndRefusesAForeignOne) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    env.FileManager();
    Modals m;
    dlgWzdFile w;
    w.show();
    const QString outside = env.home.File(QStringLiteral("elsewhere.sys"));
    ASSERT_TRUE(QFile::copy(DataFolder() + QStringLiteral("tmpwq.sys"), outside));
    const QString foreign = env.home.File(QStringLiteral("foreign.sys"));
    {
        clsDbAdo f;
        f.DBSource = foreign;
        ASSERT_TRUE(f.CreateDB());
        f.ExecSQL(QStringLiteral("Create Table T (A Long)"));
    }
    MsgBoxSeam::Script({foreign});
    MsgBoxSeam::ClearLog();
    w.ProcImportDB();
    EXPECT_TRUE(texts().value(0).startsWith(QStringLiteral("数据库foreign.sys 不是"))) << texts().value(0).toStdString();

    MsgBoxSeam::Script({outside});
    w.ProcImportDB();
    const QString code = App::EXEName() + QStringLiteral("1");
    EXPECT_TRUE(QFileInfo::exists(AccountSets::FilePath(code)));
    const int row = rowOf(w, code);
    ASSERT_GT(row, 0);
    EXPECT_EQ(w.grid()->TextMatrix(row, w.grid()->ColIndex(QStringLiteral("ChineseName"))), QString());
    EXPECT_TRUE(AccountSets::IsListed(*gDbMng, code));
    EXPECT_EQ(texts().last(), QStringLiteral("帐套") + code + QStringLiteral("导入成功"));
}

// The program's own backup of a file account set (.bak, a copy of the file) imports like the file itself; a
// .bak that is no database is refused naming it.
TEST(WzdFile, ImportsTheProgramsOwnBackupAndNamesAFileItRefuses) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    env.FileManager();
    Modals m;
    dlgWzdFile w;
    w.show();
    const QString set = env.home.File(QStringLiteral("own.sys"));
    ASSERT_TRUE(QFile::copy(DataFolder() + QStringLiteral("tmpwq.sys"), set));
    const QString bak = env.home.File(QStringLiteral("own20260101120000.bak"));
    {
        clsDbAdo own;
        own.DBType = 0;
        own.DBSource = set;
        ASSERT_TRUE(own.OpenDB()) << own.ErrText().toStdString();
        ASSERT_EQ(DBBackupDatabase(bak, QString(), &own, false), QString());
    }
    const QString broken = env.home.File(QStringLiteral("broken.bak"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    MsgBoxSeam::Script({broken});
    MsgBoxSeam::ClearLog();
    w.ProcImportDB();
    EXPECT_TRUE(texts().value(0).startsWith(QStringLiteral("数据库broken.bak 不是"))) << texts().value(0).toStdString();

    const QStringList before = listed(*gDbMng, QStringLiteral("DBName"));
    MsgBoxSeam::Script({bak});
    MsgBoxSeam::ClearLog();
    w.ProcImportDB();
    ASSERT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_TRUE(texts().first().endsWith(QStringLiteral("导入成功"))) << texts().first().toStdString();
    EXPECT_EQ(listed(*gDbMng, QStringLiteral("DBName")).size(), before.size() + 1);
}

TEST(WzdFile, DeletesAnAccountSetAfterTheAdministratorsLogin) {
    // The backup window keeps its folders in the user's registry: a registry of this test's own.
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    env.FileManager();
    ASSERT_EQ(AccountSets::NewAccountSet(*gDbMng, QStringLiteral("gone1"), QStringLiteral("删除")), QString());
    Modals m;
    // The backup offered is the window of 备份数据: its kept folders, the folder chosen there, its 备份 button.
    const QString kept = env.home.File(QStringLiteral("kept"));
    ASSERT_TRUE(QDir().mkpath(kept));
    QStringList offered;
    QString bak;
    m.other = [&](QDialog* d) {
        auto* backup = qobject_cast<dlgBackRestore*>(d);
        if (!backup) return 0;
        backup->show();
        for (int i = 0; i < backup->cmbFilePath->count(); ++i) offered << backup->cmbFilePath->itemText(i);
        backup->cmbFilePath->setEditText(kept);
        bak = JoinPath(kept, backup->txtFileName->text());
        QTest::mouseClick(backup->cmdBackup, Qt::LeftButton);
        QTest::mouseClick(backup->cmdClose, Qt::LeftButton);
        return 0;
    };
    dlgWzdFile w;
    w.show();
    w.grid()->SetRow(rowOf(w, QStringLiteral("gone1")));
    // The set's administrator is asked first: a refused login leaves no backup behind.
    m.loginOk = false;
    MsgBoxSeam::Script({QStringLiteral("Yes"), QStringLiteral("OK")});
    w.ProcAddDelFile(4);
    EXPECT_EQ(m.logins, 1);
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_TRUE(AccountSets::IsListed(*gDbMng, QStringLiteral("gone1")));
    m.loginOk = true;
    // Question, login, notice, the backup window (its success box), row confirmation.
    MsgBoxSeam::Script({QStringLiteral("Yes"), QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("Yes")});
    w.ProcAddDelFile(4);
    EXPECT_EQ(m.logins, 2);
    // The kept folders are offered: the default one while none is kept yet.
    EXPECT_EQ(offered, QStringList{DftPathBackup});
    EXPECT_TRUE(bak.contains(QStringLiteral("gone1.sys"))) << bak.toStdString();
    EXPECT_TRUE(QFileInfo::exists(bak)) << bak.toStdString();
    EXPECT_FALSE(QFileInfo::exists(AccountSets::FilePath(QStringLiteral("gone1"))));
    EXPECT_FALSE(AccountSets::IsListed(*gDbMng, QStringLiteral("gone1")));
    EXPECT_EQ(rowOf(w, QStringLiteral("gone1")), -1);
    QStringList shown;
    for (const auto& b : MsgBoxSeam::Log()) shown << b.text;
    EXPECT_TRUE(shown.contains(QStringLiteral("数据库") + AccountSets::FilePath(QStringLiteral("gone1")) + QStringLiteral("备份成功！")))
        << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.last().startsWith(QStringLiteral("删除下列行：") + QString(25, u' ') + QStringLiteral("\r\r")))
        << shown.join(QLatin1Char('|')).toStdString();
    // The folder used is kept: the next backup window offers it first.
    dlgBackRestore next;
    next.Init(nullptr, 0);
    next.Form_Load();
    ASSERT_GE(next.cmbFilePath->count(), 2);
    EXPECT_EQ(next.cmbFilePath->itemText(0), kept);
    EXPECT_EQ(next.cmbFilePath->currentText(), kept);
    next.Form_Unload();
}

// Account sets are the administrator's: a user logged in without administration is refused before any
// question, file dialog or backup, and neither the manager's list nor the folder changes.
TEST(WzdFile, AUserWithoutAdministrationIsRefusedFirst) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    env.FileManager();
    Modals m;
    dlgWzdFile w;
    w.show();
    w.grid()->SetRow(w.grid()->FixedRows());
    const QString savedUser = UserName;
    UserName = QStringLiteral("只看用户");
    PermDict.clear();
    clsPerm view;
    view.PermString = QStringLiteral("AXXXXXXXXX");
    PermDict.insert(PermKey(PermUserID, 1133), view);
    const QStringList before = listed(*gDbMng, QStringLiteral("DBName"));
    const QStringList files = QDir(DataFolder()).entryList(QDir::Files);
    for (const char* key : {"Add", "Import", "Delete"}) {
        SCOPED_TRACE(key);
        MsgBoxSeam::Script({QStringLiteral("Yes"), QStringLiteral("OK"), env.home.File(QStringLiteral("x.sys"))});
        MsgBoxSeam::ClearLog();
        w.tbrTop_ButtonClick(QString::fromLatin1(key));
        ASSERT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
        EXPECT_TRUE(texts().first().contains(QStringLiteral("没有对该操作的权限")));
    }
    MsgBoxSeam::ClearLog();
    w.RenameDB();
    EXPECT_EQ(texts().size(), 1);
    EXPECT_TRUE(m.shown.isEmpty());
    EXPECT_EQ(m.logins, 0);
    EXPECT_EQ(listed(*gDbMng, QStringLiteral("DBName")), before);
    EXPECT_EQ(QDir(DataFolder()).entryList(QDir::Files), files);
    PermDict.clear();
    UserName = savedUser;
}

// A server database without the account set's tables is no account set: creation refuses it with why,
// opening says so, and deleting its entry (or one whose database is gone) leaves the database alone.
TEST(WzdFile, ServerDatabaseThatIsNoAccountSetIsRefusedAndItsEntryRemovedAlone) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    if (!env.UseServer()) GTEST_SKIP() << "no test PostgreSQL";
    ASSERT_TRUE(env.ServerManager());
    const QString foreign = env.Name(QStringLiteral("exist"));
    ASSERT_TRUE(env.admin->ExecSQL(QStringLiteral("Create Database [") + foreign + u']'));
    {
        std::shared_ptr<clsDbAdo> f = env.Server(foreign);
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->ExecSQL(QStringLiteral("Create Table Theirs (A int)")));
    }
    Modals m;
    dlgWzdFile w;
    MsgBoxSeam::Script({QStringLiteral("Cancel")}); // the empty list's offer
    w.show();
    // The refusal asks again with the code typed; the second answer cancels.
    m.codes = {foreign, QString()};
    MsgBoxSeam::ClearLog();
    w.ProcAddDelFile(2);
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith(QStringLiteral("数据库[") + foreign + QStringLiteral("]已经存在，但它不是帐套（缺少帐套的数据表 Sys_Users、Sys_DBInfo）")))
        << texts()[0].toStdString();
    EXPECT_EQ(m.proposed.value(1), foreign);
    EXPECT_FALSE(AccountSets::IsListed(*gDbMng, foreign));
    // Importing a backup under that code is refused the same way (it is no account set) and asks again.
    const QString bak = env.home.File(QStringLiteral("some.bak"));
    {
        QFile f(bak);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("backup");
    }
    m.proposed.clear();
    m.codes = {foreign, QString()};
    MsgBoxSeam::Script({bak, QStringLiteral("OK")});
    MsgBoxSeam::ClearLog();
    w.ProcImportDB();
    ASSERT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_TRUE(texts()[0].contains(QStringLiteral("它不是帐套"))) << texts()[0].toStdString();
    EXPECT_EQ(m.proposed.value(1), foreign);
    EXPECT_FALSE(AccountSets::IsListed(*gDbMng, foreign));

    // Entries an earlier release listed: the foreign database and one that is gone.
    const QString gone = env.Name(QStringLiteral("gone"));
    ASSERT_TRUE(AccountSets::AddEntry(*gDbMng, foreign, QStringLiteral("别人的"), DBSource));
    ASSERT_TRUE(AccountSets::AddEntry(*gDbMng, gone, QStringLiteral("没了"), DBSource));
    w.LoadDbList();
    w.grid()->SetRow(rowOf(w, foreign));
    MsgBoxSeam::ClearLog();
    w.ProcOpenFile();
    EXPECT_TRUE(texts().value(0).startsWith(QStringLiteral("数据库") + foreign + QStringLiteral("：缺少帐套的数据表"))) << texts().value(0).toStdString();
    EXPECT_EQ(m.logins, 0);
    for (const QString& code : {foreign, gone}) {
        w.grid()->SetRow(rowOf(w, code));
        MsgBoxSeam::Script({QStringLiteral("OK"), QStringLiteral("Yes")}); // why, then the row confirmation
        MsgBoxSeam::ClearLog();
        w.ProcAddDelFile(4);
        EXPECT_TRUE(texts().value(0).contains(QStringLiteral("只从帐套列表中删除该行"))) << texts().value(0).toStdString();
        EXPECT_EQ(rowOf(w, code), -1);
        EXPECT_FALSE(AccountSets::IsListed(*gDbMng, code));
    }
    EXPECT_EQ(m.logins, 0);
    EXPECT_TRUE(gDbMng->IsExistDB(foreign));
    EXPECT_TRUE(env.Server(foreign)->IsExistTable(QStringLiteral("Theirs")));
}

namespace {

// An entry whose storage is gone, between two that work: opening it points at the 删除 beside it, and
// removing it leaves every other row in place, numbered in order, with a question that reads as text.
void removeGoneEntry(AccountsEnv& env, bool server) {
    const QString first = server ? env.Name(QStringLiteral("one")) : QStringLiteral("lanxu1");
    const QString gone = server ? env.Name(QStringLiteral("gone")) : QStringLiteral("lanxu2");
    const QString last = server ? env.Name(QStringLiteral("three")) : QStringLiteral("lanxu3");
    ASSERT_EQ(AccountSets::NewAccountSet(*gDbMng, first, QStringLiteral("一号")), QString());
    ASSERT_TRUE(AccountSets::AddEntry(*gDbMng, gone, QStringLiteral("没了"),
                                      server ? DBSource : AccountSets::FilePath(gone)));
    ASSERT_EQ(AccountSets::NewAccountSet(*gDbMng, last, QStringLiteral("三号")), QString());
    Modals m;
    dlgWzdFile w;
    w.show();
    GridModel* g = w.grid();
    const int before = g->Rows();
    ASSERT_GE(rowOf(w, gone), g->FixedRows());

    // As at the window: the row opened first, then removed.
    g->SetRow(rowOf(w, gone));
    MsgBoxSeam::ClearLog();
    w.grdPage_DblClick();
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].contains(QStringLiteral("【删除】"))) << texts()[0].toStdString();
    EXPECT_FALSE(texts()[0].contains(QStringLiteral("系统管理员"))) << texts()[0].toStdString();

    MsgBoxSeam::Script({QStringLiteral("OK"), QStringLiteral("Yes")}); // why, then the row confirmation
    MsgBoxSeam::ClearLog();
    w.tbrTop_ButtonClick(QStringLiteral("Delete"));
    ASSERT_EQ(texts().size(), 2) << texts().join(u'|').toStdString();
    EXPECT_TRUE(texts()[1].contains(QStringLiteral("没了")) && texts()[1].contains(gone)) << texts()[1].toStdString();
    EXPECT_FALSE(texts()[1].contains(u'\t')) << texts()[1].toStdString();
    EXPECT_FALSE(AccountSets::IsListed(*gDbMng, gone));
    EXPECT_EQ(rowOf(w, gone), -1);
    ASSERT_EQ(g->Rows(), before - 1);
    for (const QString& code : {first, last}) EXPECT_GE(rowOf(w, code), g->FixedRows()) << code.toStdString();
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        EXPECT_EQ(g->TextMatrix(r, 0), QString::number(r - g->FixedRows() + 1)) << "row " << r;
    EXPECT_EQ(m.logins, 0);
}

} // namespace

TEST(WzdFile, RemovingAGoneEntryKeepsEveryOtherRowNumberedInOrder) {
    {
        AccountsEnv env;
        ASSERT_TRUE(env.ok);
        env.FileManager();
        removeGoneEntry(env, false);
    }
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    if (!env.UseServer()) GTEST_SKIP() << "no test PostgreSQL";
    ASSERT_TRUE(env.ServerManager());
    removeGoneEntry(env, true);
}

TEST(LoginDB, SavesTheSettingsTrimmedWithThePasswordScrambled) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    frmLoginDB d;
    clsDbAdo start;
    start.DBSource = QStringLiteral("db.example");
    start.DBUser = QStringLiteral("sa");
    start.DBPwd = QStringLiteral("old");
    start.DBName = QStringLiteral("lanxu_mgr");
    d.Init(&start);
    EXPECT_EQ(d.txtServer->text(), QStringLiteral("db.example"));
    EXPECT_EQ(d.txtDBName->text(), QStringLiteral("lanxu_mgr"));

    d.txtServer->setText(QStringLiteral(" host:5433 "));
    d.txtUserName->setText(QStringLiteral(" u "));
    d.txtPwd->setText(QStringLiteral(" p w "));
    d.txtDBName->setText(QStringLiteral(" mgr "));
    d.cmdApply_Click();
    d.cmdCancel_Click(); // what was applied stays
    EXPECT_EQ(d.Modal, 2);
    IniFile().SpecifyIni(env.home.File(QStringLiteral("SysInfo.ini")), true);
    EXPECT_EQ(IniFile().ReadString(QStringLiteral("DBSet"), QStringLiteral("DBSource")), QStringLiteral("host:5433"));
    const QString stored = IniFile().ReadString(QStringLiteral("DBSet"), QStringLiteral("DBPwd"));
    EXPECT_NE(stored, QStringLiteral("p w"));
    EXPECT_EQ(DecodePwd(stored), QStringLiteral("p w"));
    EXPECT_EQ(DBPwd, QStringLiteral("p w"));
    EXPECT_EQ(DBUser, QStringLiteral("u"));
    EXPECT_EQ(DBProj, QStringLiteral("mgr"));

    // The port has a box of its own beside the server; a server saved as host:port comes back split.
    start.DBSource = QStringLiteral("host:5433");
    d.Init(&start);
    EXPECT_EQ(d.txtServer->text(), QStringLiteral("host"));
    EXPECT_EQ(d.txtPort->text(), QStringLiteral("5433"));
    d.txtPort->setText(QStringLiteral("5444"));
    EXPECT_EQ(d.ServerText(), QStringLiteral("host:5444"));
    d.txtPort->clear();
    EXPECT_EQ(d.ServerText(), QStringLiteral("host"));
    d.txtServer->setText(QStringLiteral("host:5433"));
    // The window says when its settings apply, and why it opened when start-up could not connect.
    EXPECT_FALSE(d.lblReason->isVisibleTo(&d));
    EXPECT_TRUE(d.lblApply->text().contains(QStringLiteral("下次启动")));
    d.SetReason(QStringLiteral("原因"));
    EXPECT_TRUE(d.lblReason->isVisibleTo(&d));
    EXPECT_TRUE(d.lblApply->text().contains(QStringLiteral("立即")));

    d.txtPwd->setText(QString());
    d.cmdOK_Click();
    EXPECT_EQ(d.Modal, 1);
    EXPECT_EQ(IniFile().ReadString(QStringLiteral("DBSet"), QStringLiteral("DBPwd")), QString());
    EXPECT_EQ(IniFile().ReadString(QStringLiteral("DBSet"), QStringLiteral("DBSource")), QStringLiteral("host:5433"));

    // A server that cannot be reached is reported by the test button.
    d.txtServer->setText(QStringLiteral("127.0.0.1"));
    d.txtPort->setText(QStringLiteral("1"));
    MsgBoxSeam::ClearLog();
    d.cmdTest_Click();
    EXPECT_TRUE(texts().value(0).startsWith(QStringLiteral("连接PostgreSQL数据库服务器失败！")));
}

// The chooser's 设置 twice: the second showing has what the first OK stored, and its OK keeps it; the
// window is tall enough for every field and the test button.
TEST(WzdFile, SettingsWindowShowsWhatItsLastOKStored) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    env.FileManager();
    Modals m;
    DBUser = QStringLiteral("lanxu");
    QStringList seen;
    m.other = [&](QDialog* d) {
        auto* login = qobject_cast<frmLoginDB*>(d);
        if (!login) return 0;
        login->show();
        seen << login->txtUserName->text();
        EXPECT_GE(login->height(), login->layout()->totalHeightForWidth(login->width()));
        const QRect test = login->cmdTest->geometry(), frame = login->Frame1->geometry();
        EXPECT_LE(test.bottom(), frame.height());
        EXPECT_LE(frame.bottom(), login->height());
        if (seen.size() == 1) login->txtUserName->setText(QStringLiteral("lanxu_x"));
        login->cmdOK_Click();
        return 1;
    };
    dlgWzdFile w;
    w.show();
    for (const char* key : {"OK", "Cancel", "Add", "Delete", "Import", "Set"})
        EXPECT_FALSE(w.Button(QLatin1String(key))->icon().isNull()) << key << " shows its picture";
    w.tbrTop_ButtonClick(QStringLiteral("Set"));
    w.tbrTop_ButtonClick(QStringLiteral("Set"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("lanxu"), QStringLiteral("lanxu_x")}));
    EXPECT_EQ(IniFile().ReadString(QStringLiteral("DBSet"), QStringLiteral("DBUser")), QStringLiteral("lanxu_x"));
    EXPECT_EQ(DBUser, QStringLiteral("lanxu_x"));
}

// A server address as the settings keep it, apart into host and port and back.
TEST(LoginDB, ServerAddressesSplitAndJoinBackWithIPv6) {
    const struct {
        const char* stored;
        const char* host;
        const char* port;
        const char* joined; // the form written back
    } cases[] = {
        {"db.example", "db.example", "", "db.example"},
        {" db.example:5433 ", "db.example", "5433", "db.example:5433"},
        {"10.0.0.5:5432", "10.0.0.5", "5432", "10.0.0.5:5432"},
        {"::1", "::1", "", "::1"}, // an IPv6 address alone is a host without a port
        {"fe80::1:2", "fe80::1:2", "", "fe80::1:2"},
        {"[::1]:5432", "::1", "5432", "[::1]:5432"},
        {"[2001:db8::7]", "2001:db8::7", "", "2001:db8::7"},
        // No port after the colon: the text stays whole as the host.
        {"db.example:abc", "db.example:abc", "", "db.example:abc"},
        {"db.example:70000", "db.example:70000", "", "db.example:70000"},
        {"[::1]:x", "[::1]:x", "", "[::1]:x"},
    };
    for (const auto& c : cases) {
        QString host, port;
        SplitServerAddress(QString::fromLatin1(c.stored), &host, &port);
        EXPECT_EQ(host, QString::fromLatin1(c.host)) << c.stored;
        EXPECT_EQ(port, QString::fromLatin1(c.port)) << c.stored;
        EXPECT_EQ(JoinServerAddress(host, port), QString::fromLatin1(c.joined)) << c.stored;
    }

    // Through the connection window: an IPv6 server comes back in the boxes and is saved in the same form.
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    frmLoginDB d;
    for (const char* stored : {"[::1]:5432", "::1", "[2001:db8::7]:6543"}) {
        clsDbAdo start;
        start.DBSource = QString::fromLatin1(stored);
        d.Init(&start);
        EXPECT_FALSE(d.txtServer->text().contains(u'[')) << stored;
        EXPECT_EQ(d.ServerText(), QString::fromLatin1(stored));
    }
    d.txtServer->setText(QStringLiteral("::1"));
    d.txtPort->setText(QStringLiteral("5433"));
    EXPECT_EQ(d.ServerText(), QStringLiteral("[::1]:5433"));
    d.txtPort->clear();
    EXPECT_EQ(d.ServerText(), QStringLiteral("::1"));
}

TEST(ShowWzdFile, SingleUserOpensTheCurrentAccountSetAtStartAndReportsAMissingManager) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    Modals m;
    EXPECT_TRUE(ShowWzdFile(false));
    EXPECT_EQ(m.opened, 1);
    EXPECT_TRUE(QFileInfo::exists(MngWorkFile()));
    EXPECT_EQ(m.shown, QStringList()); // no chooser at start

    QFile::remove(MngWorkFile());
    QFile::remove(MngTemplateFile());
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(ShowWzdFile(true));
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith(MngWorkFile() + QStringLiteral(" 文件丢失，请修复或重新安装！")));
    EXPECT_TRUE(texts()[0].contains(MngTemplateFile()));
}

TEST(ShowWzdFileDeath, ClosingTheChooserEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            AccountsEnv env;
            Modals m;
            m.other = [](QDialog*) { return 0; };
            ShowWzdFile(true);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST(ShowWzdFileDeath, UnreachableServerOffersTheSingleUserEditionOrTheEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto unreachable = [](const QString& answer) {
        AccountsEnv env;
        Modals m;
        DBType = 1;
        DBSource = QStringLiteral("127.0.0.1:1");
        DBUser = QStringLiteral("sa");
        DBPwd = QStringLiteral("pw");
        DBProj = QStringLiteral("the_mgr");
        QString seen;
        m.other = [&](QDialog* d) {
            if (auto* login = qobject_cast<frmLoginDB*>(d)) {
                seen = login->ServerText() + u'|' + login->txtPwd->text() + u'|' + login->txtDBName->text();
                // The window says why it opened.
                if (!login->lblReason->text().contains(QStringLiteral("无法连接PostgreSQL数据库服务器"))) seen.clear();
                login->cmdCancel_Click();
            }
            return 0;
        };
        MsgBoxSeam::Script({QStringLiteral("OK"), answer});
        const bool opened = ShowWzdFile(false);
        // Yes: the single-user edition for this run, which opens the current account set.
        if (seen == QStringLiteral("127.0.0.1:1|pw|the_mgr") && opened && DBType == 0 && m.opened == 1) std::exit(7);
        std::exit(9);
    };
    EXPECT_EXIT(unreachable(QStringLiteral("No")), ::testing::ExitedWithCode(3), "");
    EXPECT_EXIT(unreachable(QStringLiteral("Yes")), ::testing::ExitedWithCode(7), "");
}

TEST(ShowWzdFile, NetworkEditionCreatesTheManagerDatabaseAndOpensAnAccountSet) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    if (!env.UseServer()) GTEST_SKIP() << "no test PostgreSQL";
    Modals m;
    const QString mgr = env.Name(QStringLiteral("mgr"));
    const QString code = env.Name(QStringLiteral("acct"));
    DBProj = QStringLiteral("not_this_one");
    m.codes = {mgr, code};
    m.names = {QStringLiteral("项目库"), QStringLiteral("服务器帐套")};
    m.other = [&](QDialog* d) {
        auto* w = qobject_cast<dlgWzdFile*>(d);
        if (!w) return 0;
        w->show();
        EXPECT_TRUE(w->Button(QStringLiteral("Set"))->isVisible());
        w->ProcAddDelFile(2);
        w->grid()->SetRow(rowOf(*w, code));
        w->ProcOpenFile();
        return 1;
    };
    // Create the manager database; the empty list offers the automatic creation.
    MsgBoxSeam::Script({QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("OK")});
    EXPECT_TRUE(ShowWzdFile(false));
    EXPECT_EQ(m.opened, 1);
    EXPECT_EQ(DBProj, mgr);
    EXPECT_EQ(IniFile().ReadString(QStringLiteral("DBSet"), QStringLiteral("DBProj")), mgr);
    ASSERT_TRUE(gDbData);
    EXPECT_EQ(gDbData->DBName, code);
    EXPECT_TRUE(gDbData->IsOpen());
    EXPECT_EQ(listed(*gDbMng, QStringLiteral("ChineseName")), QStringList{QStringLiteral("服务器帐套")});
    EXPECT_EQ(DBChineseName, QStringLiteral("服务器帐套"));
}

// The account set ticked 默认 opens at start with its login alone; the command that opens an account set
// still shows the list.
TEST(ShowWzdFile, AtStartTheDefaultAccountSetOpensWithoutTheList) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    if (!env.UseServer()) GTEST_SKIP() << "no test PostgreSQL";
    ASSERT_TRUE(env.ServerManager());
    const QString code = env.Name(QStringLiteral("dft"));
    ASSERT_EQ(AccountSets::NewAccountSet(*gDbMng, code, QStringLiteral("默认帐套")), QString());
    ASSERT_TRUE(gDbMng->ExecSQLParams(QStringLiteral("Update DBList Set IsDft=1 Where DBName=?"), {code}));
    Modals m;
    int lists = 0;
    m.other = [&](QDialog* d) {
        auto* w = qobject_cast<dlgWzdFile*>(d);
        if (!w) return 0;
        ++lists;
        w->show();
        w->grid()->SetRow(rowOf(*w, code));
        w->ProcOpenFile();
        return 1;
    };
    EXPECT_TRUE(ShowWzdFile(false));
    EXPECT_EQ(lists, 0);
    EXPECT_EQ(m.logins, 1);
    ASSERT_TRUE(gDbData);
    EXPECT_EQ(gDbData->DBName, code);
    EXPECT_EQ(DBChineseName, QStringLiteral("默认帐套"));

    EXPECT_TRUE(ShowWzdFile(true));
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(m.logins, 2);
}

// The chooser comes back where and as large as it was left, and its toolbar speaks the second language when
// that is on.
// The shipped language file in use with the second language on, for the test's length.
struct SecondLanguage {
    explicit SecondLanguage(AccountsEnv& env) {
        gDbLan = env.File(DataFolder() + QStringLiteral("wqLan.sys"));
        LanKind = 1;
        LanMul = 1;
    }
    ~SecondLanguage() {
        LanKind = 0;
        LanMul = 0;
        gDbLan.reset();
    }
};

TEST(WzdFile, KeepsItsPlaceAndSpeaksTheSecondLanguage) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    env.FileManager();
    Modals m;
    SecondLanguage english(env);
    ASSERT_TRUE(gDbLan);
    QSize left;
    {
        dlgWzdFile w;
        w.show();
        for (const auto& [key, caption] : {std::pair{"OK", "OK"}, {"Cancel", "Cancel"}, {"Add", "Add"}, {"Delete", "Delete"},
                                           {"Import", "Import"}, {"Set", "Settings"}})
            EXPECT_EQ(w.Button(QString::fromLatin1(key))->text(), QString::fromLatin1(caption)) << key;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Account sets"));
        w.resize(660, 460); // within the offscreen screen, which a kept place is fitted into
        left = w.size();
        w.tbrTop_ButtonClick(QStringLiteral("Cancel"));
    }
    dlgWzdFile again;
    again.show();
    EXPECT_EQ(again.size(), left);
}

// The small dialogs around the account sets speak the second language too, and those that keep a place keep it.
TEST(WzdFile, SmallDialogsSpeakTheSecondLanguageAndKeepTheirPlace) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    env.FileManager();
    Modals m;
    SecondLanguage english(env);
    ASSERT_TRUE(gDbLan);
    const struct {
        std::function<QDialog*()> make;
        const char* control;
        const char* english;
        bool keepsPlace;
    } cases[] = {
        {[] { return new frmLogin; }, "lblUser", "User:", false},
        {[] { auto* d = new frmLoginDB; d->Init(gDbMng.get()); return d; }, "lblDBName", "Database:", false},
        {[] { auto* d = new dlgAddUser; d->Init(0); return d; }, "lblPwdCheck", "Confirm", true},
        {[] { auto* d = new dlgInputDB; d->Init(QStringLiteral("新建帐套"), QStringLiteral("A1")); return d; }, "lblName", "Name",
         true},
        {[] { auto* d = new dlgBackRestore; d->Init(nullptr, 0); return d; }, "lblDB", "Database:", false},
        {[] { auto* d = new dlgBackRestore; d->Init(nullptr, 1); return d; }, "cmdRestore", "&Restore", false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QDialog> d(c.make());
        d->show();
        auto* control = d->findChild<QWidget*>(QLatin1String(c.control));
        ASSERT_TRUE(control) << c.control;
        auto* label = qobject_cast<QLabel*>(control);
        auto* button = qobject_cast<QAbstractButton*>(control);
        EXPECT_EQ(label ? label->text() : button ? button->text() : QString(), QString::fromUtf8(c.english)) << c.control;
        if (!c.keepsPlace) continue;
        const QPoint placed(137, 91);
        d->move(placed);
        d->reject();
        std::unique_ptr<QDialog> again(c.make());
        again->show();
        EXPECT_EQ(again->pos(), placed) << c.control;
        again->reject();
    }
}
