/*
 * Takes start-up from the ini file to open databases, and holds the layout merge and row copies
 * that fill them. InitSysInfo fixes the order: SysInfo.ini is read first because RunInfo decides
 * the data folder, then the edition is checked, the system database is opened and upgraded, and
 * the configuration file is merged into it. Results travel mainly through shared globals such as
 * DBType, RunInfo and gDbSys. Much of the work runs inside guarded, which turns an exception into
 * the pending error, so the caller can roll back, log and, during start-up, end the run.
 */
#include "app/SystemSetup.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QUrl>

#include <cmath>

#include "app/AppGlobals.h"
#include "app/Installation.h"
#include "app/StartupWindows.h"
#include "app/mdlMain.h"
#include "app/mdlSoftPram.h"
#include "platform/db/OpenAhead.h"
#include "platform/db/clsDbAdo.h"
#include "util/App.h"
#include "platform/os/MachineInfo.h"
#include "platform/os/ProgramEnd.h"
#include "platform/os/Shell.h"
#include "platform/ui/MsgBox.h"
#include "app/mdlDoc_Values.h"
#include "settings/FormPos.h"
#include "settings/clsIniFile.h"
#include "settings/mdlReg.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/mdlFile.h"
#include "util/mdlString.h"
#include "util/vb.h"

namespace {

const QString kModule = QStringLiteral("mdlSystem");

// Runs body; an error it raises becomes the pending error and gives false. Nothing is logged here:
// the callers' failure paths differ in what they do before the log line.
template <class F>
bool guarded(F&& body) {
    // True only says that nothing was thrown. A body that leaves early by return also gives true,
    // so callers keep the real outcome in a captured variable such as opened, merged or done.
    try {
        body();
        return true;
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
    } catch (const std::exception& e) {
        // Only VbError carries a number of its own; everything else is stored under -1.
        Err::Set(-1, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Err::Set(-1, QStringLiteral("unknown error"));
    }
    return false;
}

// A file that cannot be opened counts as not blank, so InitIniInfo does not overwrite it with
// defaults. Files of 4096 bytes or more are not read at all: 5000 spaces count as content.
bool isBlankFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.size() < 4096 && f.readAll().trimmed().isEmpty();
}

// SysInfo.ini as the installation writes it, with RunInfo telling where the data folder is found.
void rebuildSysInfo(const QString& path) {
    QString text = Install::DefaultSysInfoIni();
    const QString beside = GetParentFolder(QString()) + QStringLiteral("/Data/wqcfg.sys");
    // RunInfo becomes 1 only when the database is absent from the program's own Data folder and
    // present in the other one, the same two places DataFolder chooses between. If both or neither
    // exist, the default text stays as it is. The replacement needs the exact line RunInfo=0 with
    // a newline on each side.
    if (!QFileInfo::exists(App::Path() + QStringLiteral("/Data/wqcfg.sys")) && QFileInfo::exists(beside))
        text.replace(QStringLiteral("\nRunInfo=0\n"), QStringLiteral("\nRunInfo=1\n"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0)
        Err::Raise(75, QStringLiteral("Path/File access error: ") + path);
}

// Opening for writing empties a file that exists already, so the caller tests for existence first.
void createEmptyFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) Err::Raise(75, QStringLiteral("Path/File access error: ") + path);
}

// A file copied from a read-only medium is made writable before it is opened.
void makeWritable(const QString& path) {
    // Only the owner's write bit is tested and added; the other permissions are kept. A missing
    // file would end in error 75, so callers make sure the file exists before they come here.
    const QFileDevice::Permissions p = QFile::permissions(path);
    if (p & QFileDevice::WriteOwner) return;
    if (!QFile::setPermissions(path, p | QFileDevice::WriteOwner))
        Err::Raise(75, QStringLiteral("Path/File access error: ") + path);
}

// The offscreen and minimal platforms have no desktop to open anything in; a dry run of the shell seam
// records the path.
void openInDesktop(const QString& path) {
    // Tested before the platform name, so a dry run records the path on the offscreen platform
    // too.
    if (ShellSeam::IsDryRun()) {
        Shell::Open(path);
        return;
    }
    const QString platform = QGuiApplication::platformName();
    if (platform.isEmpty() || platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString iniText(const char* key, const QString& dft) {
    return IniFile().ReadStringEx(QStringLiteral("SysInfo"), QString::fromLatin1(key), dft).toString();
}
// The leading number of the text, rounded halves to even.
long iniWhole(const char* key, const QString& dft) { return CLng(Val(iniText(key, dft))); }

// Only fills in the settings; nothing is opened until the caller uses OpenDB or CheckDatabaseFile.
std::shared_ptr<clsDbAdo> fileConnection(const QString& path, const QString& pwd) {
    auto db = std::make_shared<clsDbAdo>();
    db->DBType = 0;
    db->DBSource = path;
    db->DBPwd = pwd;
    return db;
}

} // namespace

// ---- start-up ----

namespace {
// The edition decides which manager and account sets are reached: a value that names none would send
// the user to the wrong file, so the run ends here and says which line to mend.
void checkEdition() {
    // Compared as text before LoadDBSet turns it into a number: "2" and "01" both end the run,
    // while a missing line reads as 0 and passes.
    const QString text = IniFile().ReadStringEx(QStringLiteral("DBSet"), QStringLiteral("DBType"), QStringLiteral("0")).toString().trimmed();
    if (text == QLatin1String("0") || text == QLatin1String("1")) return;
    const QString path = App::Path() + QStringLiteral("/SysInfo.ini");
    WriteErrLog(kModule, QStringLiteral("LoadDBSet"), path, QStringLiteral("DBType=") + text);
    MsgBox(QStringLiteral("系统文件【") + path + QStringLiteral("】中 [DBSet] 的 DBType=") + text +
               QStringLiteral(" 无效：应为 0(单机版)或 1(网络版)。请改正该行(或删除该行按单机版运行)后重新启动程序！"),
           vbCritical);
    EndProgram();
}

// StartOpenAhead and OpenDbSys both take the path from here, so the file read ahead is the one
// opened later.
QString sysDbPath() { return DataFolder() + QStringLiteral("wqcfg.sys"); }
} // namespace

void InitSysInfo() {
    TrapVoid(kModule, "InitSysInfo", [] {
        // Set before InitIniInfo, which replaces both words with English ones when LanMul and
        // LanKind are 1.
        AuditText = QStringLiteral("审核");
        UnAuditText = QStringLiteral("反审");
        InitSettingsStore();
        // Loads RunInfo, on which sysDbPath depends, so the path handed to StartOpenAhead is right
        // only after this call.
        InitIniInfo();
        // The system database is read on a second thread while the next steps read their settings.
        StartOpenAhead(sysDbPath());
        checkEdition();
        LoadDBSet();
        LoadSysSetting();
        RemoveBackupLeftovers(BackupLeftoverFolders());
        // The steps below use gDbSys. A failed opening ends the run inside this call, so they do
        // not have to test for it.
        InitDbSys();
        UsePositionTable(gDbSys);
        InitSoftParm();
        DBSysInit();
        // The entry is a callback that may be unset; start-up then goes on without it.
        if (GridLayouts().InitGridDispFromDB) GridLayouts().InitGridDispFromDB();
        ComputerName = GetMachineName();
        WinUserName = GetWinUserName();
        StartTime = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    });
}

void InitSettingsStore() {
    InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"), QStringLiteral("Setting"),
                QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
    UseIniFile(App::Path() + QStringLiteral("/Config.ini"));
}

void ReadSysInfoKeys() {
    TelePhone = iniText("TelePhone", QStringLiteral("0571-8800 6688"));
    Mobile = iniText("Mobile", QStringLiteral("138 0571 6688"));
    QQ = iniText("QQ", QStringLiteral("800066888"));
    Email = QStringLiteral("mailto:") + iniText("Email", QStringLiteral("service@lanxu.example"));
    URL = iniText("URL", QStringLiteral("http://www.lanxu.example"));
    URLAdv = iniText("URLAdv", QStringLiteral("http://www.lanxu.example/notice"));
    // Decides what DataFolder returns. A missing line means 1, the parent folder's Data, whereas
    // the text rebuildSysInfo starts from carries 0.
    RunInfo = iniWhole("RunInfo", QStringLiteral("1"));
    ShowDebug = iniWhole("ShowDebug", QStringLiteral("1"));
    FirstRun = iniWhole("FirstRun", QStringLiteral("0"));
    HTProjName = iniWhole("HTProjName", QStringLiteral("0"));
    AnitCodeMode = iniWhole("AnitCodeMode", QStringLiteral("0"));
    // ExternExe is filled from index 1; slot 0 is not touched. The temporary byte array lives
    // until the end of the whole statement, so the pointer stays valid during the iniText call.
    for (int i = 1; i <= 5; ++i)
        ExternExe[i] = iniText(QStringLiteral("ExternExe%1").arg(i).toLatin1().constData(), QString());
    // LanMul of 1 lets OpenDbLan open the language file; together with LanKind of 1 it also
    // switches the audit words.
    LanMul = Val(iniText("LanMul", QStringLiteral("0")));
    LanDebug = Val(iniText("LanDebug", QStringLiteral("0")));
    LanKind = Val(iniText("LanKind", QStringLiteral("0")));
}

void InitIniInfo() {
    const QString path = App::Path() + QStringLiteral("/SysInfo.ini");
    const bool ok = guarded([&] {
        // A missing or empty file is made anew from the installation's defaults, with the data folder
        // where it is found: an empty one would send every later step to the wrong folder.
        if (!QFileInfo::exists(path) || isBlankFile(path)) {
            // Kept before the rebuild, because the log line and the message must tell a missing
            // file from an empty one.
            const bool missing = !QFileInfo::exists(path);
            WriteErrLog(kModule, QStringLiteral("InitIniInfo"), path, missing ? QStringLiteral("文件不存在") : QStringLiteral("文件为空"));
            MsgBox((missing ? QStringLiteral("系统文件 SysInfo.ini 丢失,程序将不能正常运行!")
                            : QStringLiteral("系统文件 SysInfo.ini 是空的,程序将不能正常运行!")) +
                       QLatin1Char('\r') + QStringLiteral("已按安装时的默认设置重新生成【") + path +
                       QStringLiteral("】(单机版)。如使用网络版，请在【工具】-【系统选项】-【版本设置】中重新设置。"),
                   vbExclamation);
            rebuildSysInfo(path);
        }
        makeWritable(path);
        // From here on iniText reads this file, so ReadSysInfoKeys has to follow and not precede
        // it.
        IniFile().SpecifyIni(path, true);
        ReadSysInfoKeys();
        if (LanMul == 1 && LanKind == 1) {
            AuditText = QStringLiteral("Audit");
            UnAuditText = QStringLiteral("UnAudit");
        }
        if (FirstRun == 1) {
            ResetSettings();
            ResetFormPositions();
            // Cleared before RepairControls, which can end the program itself when its counter has
            // reached 2. Cleared later, the flag could survive and every start would count as the
            // first.
            IniFile().WriteString(QStringLiteral("SysInfo"), QStringLiteral("FirstRun"), QStringLiteral("0"));
            RepairControls();
            MsgBox(QStringLiteral("系统检测到您这是第一次运行系统，将做一些初始化的操作，请稍后重新启动程序！"),
                   vbInformation);
            EndProgram();
        }
        const QString web = App::Path() + QStringLiteral("/web.ini");
        if (!QFileInfo::exists(web)) createEmptyFile(web);
        makeWritable(web);
    });
    if (ok) return;
    // Saved because RepairControls runs guarded steps of its own, and an error in one of them
    // would replace the pending error. It is set again just before WriteErrLog so that the
    // original cause is still the pending one.
    const long number = Err::Number();
    const QString description = Err::Description();
    RepairControls();
    Err::Set(number, description);
    WriteErrLog(kModule, QStringLiteral("InitIniInfo"), QString(), QString());
    EndProgram();
}

void LoadDBSet() {
    const QString s = QStringLiteral("DBSet");
    DBSource = IniFile().ReadStringEx(s, QStringLiteral("DBSource"), QStringLiteral("127.0.0.1")).toString();
    // checkEdition has run before this in InitSysInfo, so the number is 0 for a file database or 1
    // for a server.
    DBType = CLng(IniFile().ReadStringEx(s, QStringLiteral("DBType"), 0));
    DBUser = IniFile().ReadStringEx(s, QStringLiteral("DBUser"), QStringLiteral("postgres")).toString();
    // The ini file holds the password as EncodePwd wrote it in SaveDBSet; the two calls must stay
    // a matching pair.
    DBPwd = DecodePwd(IniFile().ReadStringEx(s, QStringLiteral("DBPwd"), QString()).toString());
    // Without a setting the name follows the program: an EXEName of "ledger" gives "ledger_mgr".
    DBProj = IniFile().ReadStringEx(s, QStringLiteral("DBProj"), App::EXEName() + QStringLiteral("_mgr")).toString();
}

// The writes stop at the first that fails, so after false the keys before it may already be
// changed. The globals are left alone and DBType is not written: the running program keeps its old
// connection values until LoadDBSet is called again.
bool SaveDBSet(clsIniFile& ini, const QString& server, const QString& user, const QString& pwd, const QString& proj) {
    const QString s = QStringLiteral("DBSet");
    return ini.WriteString(s, QStringLiteral("DBSource"), server) && ini.WriteString(s, QStringLiteral("DBUser"), user) &&
           ini.WriteString(s, QStringLiteral("DBPwd"), EncodePwd(pwd)) && ini.WriteString(s, QStringLiteral("DBProj"), proj);
}

QString DataFolder() {
    // Any RunInfo other than 1 means the program's own folder. The result ends in a slash, so
    // callers append a bare file name.
    const QString base = RunInfo == 1 ? GetParentFolder(QString()) : App::Path();
    return base + QStringLiteral("/Data/");
}

// Serves both wqcfg.sys and wqLan.sys.
QString SysFilePwd() {
    return IniFile().ReadStringEx(QStringLiteral("DBSet"), QStringLiteral("SysFilePwd"), QStringLiteral("pq417")).toString();
}

// Serves tmpwq.sys, the configuration and goods files, and the account set when DBType is 0.
QString DataFilePwd() {
    return IniFile()
        .ReadStringEx(QStringLiteral("DBSet"), QStringLiteral("DataFilePwd"), QStringLiteral("hemlor_908172"))
        .toString();
}

namespace {
[[noreturn]] void systemFileMissing(const QString& path) {
    WriteErrLog(kModule, QStringLiteral("OpenDbSys"), path, QStringLiteral("文件不存在"));
    MsgBox(QStringLiteral("系统文件丢失【") + path + QStringLiteral("】，请重新安装软件！"), vbExclamation, App::Title());
    EndProgram();
}

// An installation file that opens but is no database of its kind (empty, cut short, overwritten): the
// start-up would end later without a word.
// Checked on the connection that opens it: a second opening would read the file's schema again.
void endUnlessDatabaseWith(clsDbAdo& db, const QString& table, const char* where) {
    // An empty text from CheckDatabaseFile means the file is good. The check works on the caller's
    // own connection and may leave it open, which is why the callers ask IsOpen before OpenDB.
    const QString path = db.DBSource;
    bool busy = false;
    const QString bad = CheckDatabaseFile(db, table, &busy);
    if (bad.isEmpty()) return;
    WriteErrLog(kModule, QLatin1String(where), path, bad);
    // A file locked by another program is not damaged, so this message leaves out the advice to
    // reinstall.
    if (busy) {
        MsgBox(QStringLiteral("系统文件【") + path + QStringLiteral("】") + bad + QStringLiteral("。"), vbExclamation, App::Title());
        EndProgram();
    }
    MsgBox(QStringLiteral("系统文件【") + path + QStringLiteral("】") + bad +
               QStringLiteral("，不能使用。请重新安装软件（或用安装程序重新生成该文件）！"),
           vbExclamation, App::Title());
    EndProgram();
}
} // namespace

bool OpenDbSys() {
    gDbSys = std::make_shared<clsDbAdo>();
    const QString path = sysDbPath();
    // Kept apart from ok: a database that merely fails to open returns false to InitDbSys, which
    // tells the user, while a raised error is dealt with below and ends the run here.
    bool opened = false;
    const bool ok = guarded([&] {
        if (!QFileInfo::exists(path)) systemFileMissing(path);
        makeWritable(path);
        gDbSys->DBType = 0;
        gDbSys->DBSource = path;
        gDbSys->DBPwd = SysFilePwd();
        // The existence test above also passes for a folder of that name; only a real file is
        // checked for the SoftParm table.
        if (QFileInfo(path).isFile()) endUnlessDatabaseWith(*gDbSys, QStringLiteral("SoftParm"), "OpenDbSys");
        opened = gDbSys->IsOpen() || gDbSys->OpenDB();
        // The result is ignored because the language file is optional; OpenDbLan traps its own
        // errors, so they do not count as a failure of the system database.
        OpenDbLan();
    });
    if (ok) return opened;
    // RepairControls can replace the pending error, so it is put aside and restored before
    // logging.
    const long number = Err::Number();
    const QString description = Err::Description();
    RepairControls();
    openInDesktop(App::Path() + QLatin1Char('/') + Install::ReadmeFile());
    Err::Set(number, description);
    WriteErrLog(kModule, QStringLiteral("OpenDbSys"), path, QString());
    EndProgram();
}

bool OpenDbLan() {
    // The object is made even when nothing is opened, so gDbLan is not null after this call but
    // may be a closed connection.
    gDbLan = std::make_shared<clsDbAdo>();
    const QString path = DataFolder() + QStringLiteral("wqLan.sys");
    return Trap(kModule, "OpenDbLan", false, [&] {
        // False is the normal answer for an installation that uses one language or has no such
        // file.
        if (LanMul != 1 || !QFileInfo::exists(path)) return false;
        makeWritable(path);
        gDbLan->DBType = 0;
        gDbLan->DBSource = path;
        gDbLan->DBPwd = SysFilePwd();
        return gDbLan->OpenDB();
    }, path);
}

// Follows the steps of OpenDbSys with another password and Sys_DBInfo as the table to look for.
// Nothing runs between the failure and the log line here, so the pending error need not be saved.
bool OpenDbTemp() {
    gDbTemp = std::make_shared<clsDbAdo>();
    const QString path = DataFolder() + QStringLiteral("tmpwq.sys");
    bool opened = false;
    const bool ok = guarded([&] {
        if (!QFileInfo::exists(path)) systemFileMissing(path);
        makeWritable(path);
        gDbTemp->DBType = 0;
        gDbTemp->DBSource = path;
        gDbTemp->DBPwd = DataFilePwd();
        if (QFileInfo(path).isFile()) endUnlessDatabaseWith(*gDbTemp, QStringLiteral("Sys_DBInfo"), "OpenDbTemp");
        opened = gDbTemp->IsOpen() || gDbTemp->OpenDB();
    });
    if (ok) return opened;
    WriteErrLog(kModule, QStringLiteral("OpenDbTemp"), path, QString());
    EndProgram();
}

void InitDbSys() {
    if (!OpenDbSys()) {
        MsgBox(QStringLiteral("初始化系统文件失败，请修复系统!"), vbInformation);
        openInDesktop(App::Path());
        EndProgram();
    }
    const bool ok = guarded([] {
        DBSysVer = GetDBSysVer(gDbSys.get());
        SysVerNo = GetSysVer(gDbSys.get());
        // The statements' results are not looked at: a column that exists already makes its Alter fail.
        switch (DBSysVer) {
        // Version 0 is also what ReadVersion gives when the query fails or DBInfo has no row, so
        // this branch is not proof of an old file.
        case 0:
            // The version is not raised: each start with version 0 tries again, harmlessly.
            gDbSys->ExecSQL(QStringLiteral("Alter Table AnlyList Add IsHide int "), 600);
            break;
        // Takes two starts. On the first the Alter succeeds and the version stays 1; on the second
        // the Alter fails because Name exists, so Caption is copied into it and the version
        // becomes 2 in the table and in DBSysVer.
        case 1:
            // The copy waits for a start on which the column is found to exist already.
            if (!gDbSys->ExecSQL(QStringLiteral("Alter Table GridDisp Add Name Varchar(250) "), 600)) {
                gDbSys->ExecSQL(QStringLiteral("Update GridDisp Set Name=Caption"), 600);
                gDbSys->ExecSQL(
                    QStringLiteral("Update DBInfo Set DBSysVer=2 Where DBVer=(select Max(DBVer) From DBInfo)"), 600);
                DBSysVer = 2;
            }
            break;
        default: break;
        }
        // Asked first: a start that writes nothing spares the file's lock and the date triggers a write makes.
        const RecordsetPtr unset = gDbSys->OpenRs(QStringLiteral("Select 1 From AnlyList Where IsHide Is Null"));
        // A null recordset means the question itself failed, so the Update is tried anyway; only a
        // readable, empty answer skips it.
        if (!unset || !unset->Eof()) gDbSys->ExecSQL(QStringLiteral("Update AnlyList Set IsHide=0 Where IsHide Is Null"), 600);
    });
    if (ok) return;
    WriteErrLog(kModule, QStringLiteral("InitDbSys"), App::Path(), QString());
    EndProgram();
}

// ---- machine facts, font lists, installation check ----

bool Is64BitWindows() { return false; }

long GetWinVersion() { return 0; }

QString GetOSName() { return GetOSPrettyName(); }

void LoadFontNameList(QComboBox* box) {
    if (!box) return;
    box->addItems(QFontDatabase::families());
    // The index is -1 when the font is not installed, which leaves a fixed list without a
    // selection. An editable box shows the name either way.
    const int i = box->findText(QStringLiteral("宋体"));
    if (box->isEditable()) box->setEditText(QStringLiteral("宋体"));
    else box->setCurrentIndex(i);
}

void LoadFontSizeList(QComboBox* box) {
    if (!box) return;
    // The item data is the size in quarter points: 42 stands for 10.5 points and 48 for 12.
    // Readers of the data must divide by 4.
    static const std::pair<const char*, int> named[] = {
        {"初号", 168}, {"小初", 144}, {"一号", 105}, {"小一", 96}, {"二号", 87}, {"小二", 72}, {"三号", 63},
        {"小三", 60},  {"四号", 57},  {"小四", 48},  {"五号", 42}, {"小五", 36}, {"六号", 30}, {"小六", 27}};
    for (const auto& [text, quarterPoints] : named) box->addItem(QString::fromUtf8(text), quarterPoints);
    box->addItem(QStringLiteral("8"), 32);
    box->addItem(QStringLiteral("9"), 36);
    // Runs from 10 to 36 in steps of 2 with the same scale, so "10" carries 40 and "36" carries
    // 144. Some values occur twice, such as 36 for both 小五 and "9"; a search by data finds the
    // named size first.
    for (int size = 10; size <= 36; size += 2) box->addItem(QString::number(size), size * 4);
    // Counted from 0 this is 小五, 9 points. It holds only if the box was empty on entry, since the
    // items are appended to what is there.
    box->setCurrentIndex(11);
}

QStringList MissingInstallationFiles() {
    QStringList missing;
    const QStringList files{App::Path() + QStringLiteral("/SysInfo.ini"), DataFolder() + QStringLiteral("wqcfg.sys"),
                            DataFolder() + QStringLiteral("tmpwq.sys")};
    // A folder with one of these names counts as missing too.
    for (const QString& f : files)
        if (!QFileInfo(f).isFile()) missing << QDir::toNativeSeparators(f);
    return missing;
}

// Each step has its own guarded call, so a failed message or folder opening does not keep the
// later ones from running. The first call returns to its caller; from the second on it ends the
// program.
void RepairControls() {
    guarded([] {
        QString text = QStringLiteral("系统正在初始化配置控件，请在配置完后再重新启动程序，在第一次运行程序时会出现该提示，以后将不会出现！") +
                       QLatin1Char('\r') + QStringLiteral(" 如果反复出现该提示，建议您仔细阅读查看一下 说明.txt ");
        const QStringList missing = MissingInstallationFiles();
        if (!missing.isEmpty())
            text += QLatin1Char('\r') + QStringLiteral(" 安装目录中缺少以下文件，请重新安装软件：") + QLatin1Char('\r') +
                    missing.join(QLatin1Char('\r'));
        MsgBox(text, vbInformation);
    });
    guarded([] { openInDesktop(App::Path()); });
    guarded([] { openInDesktop(App::Path() + QLatin1Char('/') + Install::ReadmeFile()); });
    // Starts at 1 so that a counter that cannot be read makes the function return instead of
    // ending the run.
    long count = 1;
    guarded([&] {
        // RegTimes is kept in the ini file across starts: 0 becomes 1 and the function returns, 1
        // becomes 2 and the program ends after one more message.
        count = IniFile().ReadInt(QStringLiteral("SysInfo"), QStringLiteral("RegTimes")) + 1;
        IniFile().WriteString(QStringLiteral("SysInfo"), QStringLiteral("RegTimes"), QString::number(count));
    });
    if (count < 2) return;
    MsgBox(QStringLiteral("系统检测到您的操作系统是[") + GetOSName() +
               QStringLiteral("],如果反复出现该提示，请检查安装目录中的文件是否齐全，必要时请重新安装软件！"),
           vbOKOnly);
    EndProgram();
}

// ---- metadata merge and row copies ----

namespace {
// Restores the cursor on every way out of a scope, early returns and exceptions included. Qt
// stacks override cursors, so InitNewAccountDB and DBInitMtl can each hold one at the same time.
struct WaitCursor {
    WaitCursor() {
        // Override cursors need a GUI application; under a plain QCoreApplication nothing is set,
        // and on stays false so that nothing is restored.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            on = true;
        }
    }
    ~WaitCursor() {
        if (on) QGuiApplication::restoreOverrideCursor();
    }
    bool on = false;
};

// Every layout of the configuration file into the system database; false at the first that fails.
bool mergeLayouts(clsDbAdo* cfg) {
    for (const MergedTable& t : kMergedTables) {
        const RecordsetPtr rs = cfg->OpenRs(QStringLiteral("Select * From ") + QLatin1String(t.list));
        if (!rs) continue; // a configuration file without this table has nothing of it to merge
        for (; !rs->Eof(); rs->MoveNext()) {
            const long key = CLng(Val(rs->Fields(QLatin1String(t.listKey))));
            // An empty or non-numeric key reads as 0 and names no layout, so the row is passed
            // over without failing the merge.
            if (key == 0) continue;
            const auto& copy = GridLayouts().GridDispImpExpSingle;
            // A callback that is not set counts as a failure, so MergeConfigFile leaves the flag
            // unset and the merge is tried at the next start.
            if (!copy || !copy(1, key, QLatin1String(t.list), QLatin1String(t.detail), QLatin1String(t.keyField), cfg))
                return false;
        }
    }
    return true;
}
} // namespace

// The one shared set of layout callbacks, created at the first call. Entries may be empty, so
// users test them before calling.
GridLayoutEntries& GridLayouts() {
    static GridLayoutEntries entries;
    return entries;
}

void DBSysInit() {
    if (!gDbSys) return;
    const bool ok = guarded([&] {
        const RecordsetPtr rs = gDbSys->OpenRs(QStringLiteral("Select * From SysInfo"));
        if (!rs) return;
        // A table without a row reads as not merged yet.
        const long flag = rs->Eof() ? 0 : CLng(Val(rs->Fields(QStringLiteral("ValueF"))));
        if (flag == 1) return;
        // An empty path makes MergeConfigFile set the flag without looking for a file.
        MergeConfigFile(DftCfgFile.isEmpty() ? QString() : DataFolder() + DftCfgFile);
    });
    if (!ok) WriteErrLog(kModule, QStringLiteral("DBSysInit"), QString(), QString());
}

bool MergeConfigFile(const QString& path) {
    if (!gDbSys) return false;
    WaitCursor wait;
    bool inTrans = false;
    bool merged = false;
    const bool ok = guarded([&] {
        auto cfg = fileConnection(path, DataFilePwd());
        // No configuration file means nothing to merge: the system database counts as merged.
        if (path.isEmpty() || !QFileInfo(path).isFile() || !cfg->OpenDB()) {
            merged = gDbSys->ExecSQL(QStringLiteral("Update SysInfo Set ValueF=1"));
            return;
        }
        // One transaction, and the flag only after every layout is in: a merge that stops half-way
        // leaves the system database as it was and runs again at the next start.
        inTrans = gDbSys->BeginTrans();
        // The flag is written inside the same transaction as the layouts and only if all of them
        // succeeded, so both are kept or both undone.
        merged = mergeLayouts(cfg.get()) && gDbSys->ExecSQL(QStringLiteral("Update SysInfo Set ValueF=1"));
        cfg->CloseDB();
        if (merged) {
            gDbSys->CommitTrans();
        } else {
            gDbSys->RollbackTrans();
            WriteErrLog(kModule, QStringLiteral("DBSysInit"), QString(), QStringLiteral("合并配置失败，下次启动时重新合并"));
        }
        // Cleared once the transaction is closed, so that the error path below cannot roll back a
        // second time.
        inTrans = false;
    });
    if (ok) return merged;
    if (inTrans) gDbSys->RollbackTrans();
    WriteErrLog(kModule, QStringLiteral("DBSysInit"), QString(), QString());
    return false;
}

// Replaces the content of one table in gDbData with the rows from source. The result is true after
// a finished copy and an invalid QVariant otherwise. tableName goes into the SQL as it stands, so
// it must be a plain table name.
QVariant DBUpdateTableSysToAdo(clsDbAdo* source, const QString& tableName) {
    QVariant result;
    bool inTrans = false;
    const bool ok = guarded([&] {
        if (!source || !gDbData) return;
        const RecordsetPtr from = source->OpenRs(QStringLiteral("Select * From ") + tableName);
        if (!from) return;
        // The target is opened before anything is deleted, so a table that cannot be read is left alone.
        const RecordsetPtr to = gDbData->OpenRs(QStringLiteral("Select * From ") + tableName + QStringLiteral(" Where 1=-1"));
        if (!to) return;
        inTrans = gDbData->BeginTrans();
        if (!gDbData->ExecSQL(QStringLiteral("Delete From ") + tableName)) {
            if (inTrans) gDbData->RollbackTrans();
            inTrans = false;
            return;
        }
        SetProgressOn(QStringLiteral("开始更新数据库配置"));
        // Rows that the target refuses are skipped without an error, so the commit below does not
        // prove that each source row arrived.
        CopyRsData(from, to, QString());
        if (inTrans) gDbData->CommitTrans();
        inTrans = false;
        result = true;
    });
    if (ok) return result;
    if (inTrans) gDbData->RollbackTrans();
    WriteErrLog(kModule, QStringLiteral("DBUpdateTableSysToAdo"), QString(), QString());
    return QVariant();
}

namespace {
// The copy loop shared by the three copies: one new target row per source row, written at once; a row
// the target refuses is skipped.
template <class FillRow>
void copyRows(const RecordsetPtr& source, const RecordsetPtr& target, FillRow&& fill) {
    if (!source || !target) return;
    const long n = source->RecordCount();
    // A negative count means the number of rows is unknown, and nothing is copied.
    if (n < 0) return;
    SetProgressOn(QStringLiteral("开始复制数据"));
    long i = 1;
    while (!source->Eof()) {
        // Guarded row by row, so an error raised by one row does not stop the rest.
        guarded([&] {
            target->AddNew();
            if (!fill()) target->CancelUpdate();
        });
        source->MoveNext();
        // With 200 rows the 50th shows 25. The test for n keeps a count of 0 from becoming a
        // divisor.
        if (n > 0) SetProgressValue(static_cast<int>(std::lround(i * 100.0 / n)));
        // Keeps the window painted during a long copy. Other events are handled here as well, so
        // code they reach must not move or close these recordsets.
        QCoreApplication::processEvents();
        ++i;
    }
    SetProgressOff();
}

QVariant convertedValue(const QVariant& value, FieldType type) {
    const QString t = CStr(value);
    switch (GetFieldTypeClass(static_cast<int>(type))) {
    // Empty text becomes null in a number column and not 0, and text that is no date becomes null
    // in a date column. An empty yes/no value becomes false, and other types are passed on as
    // text.
    case 1: return t.isEmpty() ? QVariant() : QVariant(Val(t));
    case 2: return IsDate(t) ? QVariant(CDate(t)) : QVariant();
    case 3: return t.isEmpty() ? false : StrToBool(t);
    default: return t;
    }
}
} // namespace

// Fields are matched by name, not by position, and values are passed on unconverted. An empty
// skipName leaves out no named field; the comparison respects case.
void CopyRsData(const RecordsetPtr& source, const RecordsetPtr& target, const QString& skipName) {
    copyRows(source, target, [&] {
        for (int k = 0; k < source->FieldCount(); ++k) {
            const QString name = source->Field(k).Name;
            if (name != skipName) target->SetField(name, source->Fields(k));
        }
        return target->Update();
    });
}

void CopyRsDataEx(const RecordsetPtr& source, const RecordsetPtr& target, const QVariant&) {
    // The conversion follows the type of the source field, so empty text in a numeric column
    // arrives as null.
    copyRows(source, target, [&] {
        for (int k = 0; k < source->FieldCount(); ++k)
            target->SetField(source->Field(k).Name, convertedValue(source->Fields(k), source->Field(k).Type));
        return target->Update();
    });
}

void CopyRsDataByID(const RecordsetPtr& source, const RecordsetPtr& target, long& nextID) {
    copyRows(source, target, [&] {
        for (int k = 0; k < source->FieldCount(); ++k)
            target->SetField(source->Field(k).Name, convertedValue(source->Fields(k), source->Field(k).Type));
        // Set after the loop so that it replaces an ID copied from the source.
        target->SetField(QStringLiteral("ID"), static_cast<qlonglong>(nextID));
        if (!target->Update()) return false;
        // Advanced only after a successful write, so refused rows use up no number. Starting at
        // 100 with three rows of which the second is refused, the others get 100 and 101, and the
        // caller is left with 102.
        ++nextID;
        return true;
    });
}

namespace {
// The new account set, reached as the connection settings say.
std::shared_ptr<clsDbAdo> accountConnection(const QString& source, const QString& user, const QString& dbName) {
    // The meaning of source depends on DBType: a server name when it is not 0, otherwise the path
    // of a file, in which case user and dbName are not used.
    auto db = std::make_shared<clsDbAdo>();
    if (DBType != 0) {
        db->DBType = 1;
        db->DBSource = source;
        db->DBName = dbName;
        db->DBUser = user;
        db->DBPwd = DBPwd;
    } else {
        db->DBType = 0;
        db->DBSource = source;
        db->DBPwd = DataFilePwd();
    }
    return db;
}

// An SQLite file that is not there would be created empty by opening it.
bool openExisting(clsDbAdo& db) {
    // Only a file can be tested this way; for a server DBSource is no path.
    if (db.DBType == 0 && !QFileInfo(db.DBSource).isFile()) return false;
    return db.OpenDB();
}
} // namespace

void InitNewAccountDB(const QString& source, const QString& user, const QString& dbName) {
    WaitCursor wait;
    const bool ok = guarded([&] {
        auto db = accountConnection(source, user, dbName);
        if (!openExisting(*db)) return;
        db->ExecSQL(QStringLiteral("Update Sys_Info Set Cont='' Where Code='Mobile'"));
        // DBInitMtl opens a connection of its own from the same three values.
        DBInitMtl(source, user, dbName);
    });
    if (!ok) WriteErrLog(kModule, QStringLiteral("DBInitMtl"), QString(), QString());
}

void DBInitMtl(const QString& source, const QString& user, const QString& dbName) {
    WaitCursor wait;
    // Declared outside the guarded body so that the transaction can still be rolled back after an
    // exception.
    std::shared_ptr<clsDbAdo> target;
    bool inTrans = false;
    const bool ok = guarded([&] {
        auto goods = fileConnection(DataFolder() + DftDBMtlFile, DataFilePwd());
        target = accountConnection(source, user, dbName);
        if (DftDBMtlFile.isEmpty() || !openExisting(*goods) || !openExisting(*target)) return;
        const RecordsetPtr groups = goods->OpenRs(QStringLiteral("Select * From Pub_CJGroup"));
        // Both tables are read before anything is deleted: a goods file lacking either changes nothing.
        const RecordsetPtr items = groups ? goods->OpenRs(QStringLiteral("Select * From Pub_CJB")) : RecordsetPtr();
        // The rows of groups and items are copied after this, so the recordsets must stay readable
        // once their connection is closed.
        goods->CloseDB();
        if (!groups || !items) {
            WriteErrLog(kModule, QStringLiteral("DBInitMtl"), source + QStringLiteral("无商品资料，不是一个正确的商品库"),
                        QString());
            return;
        }
        inTrans = target->BeginTrans();
        // done gathers the outcome of each statement; after the first failure the later steps are
        // skipped and the whole transaction is rolled back.
        bool done = target->ExecSQL(QStringLiteral("Delete From Pub_CJGroup Where 1=1"));
        RecordsetPtr to = target->OpenRs(QStringLiteral("Select * From Pub_CJGroup Where 1=-1"));
        done = done && to;
        if (done) {
            SetProgressOn(QStringLiteral("开始导入分组信息"));
            CopyRsData(groups, to, QString());
            done = target->ExecSQL(QStringLiteral("Delete From Pub_CJB Where 1=1"));
            to = target->OpenRs(QStringLiteral("Select * From Pub_CJB Where 1=-1"));
            done = done && to;
        }
        if (done) {
            SetProgressOn(QStringLiteral("开始导入商品资料信息"));
            CopyRsData(items, to, QString());
        }
        if (inTrans) done ? target->CommitTrans() : target->RollbackTrans();
        inTrans = false;
        target->CloseDB();
    });
    if (ok) return;
    if (inTrans && target) target->RollbackTrans();
    WriteErrLog(kModule, QStringLiteral("DBInitMtl"), QString(), QString());
}

// ---- connections, versions and group views ----
namespace {
const QString kWho = QStringLiteral("mdlSystem.");

// The first row's field of a query, as a whole number; 0 when the query fails or has no row.
long ReadVersion(clsDbAdo* db, const QString& sql, const QString& field) {
    // A result of 0 can mean version 0, a failed query, an empty table or a null connection;
    // callers cannot tell them apart.
    if (!db) return 0;
    auto rs = db->OpenRs(sql, 2, 3, 3, 300);
    if (!rs || rs->Eof()) return 0;
    return long(Round(Val(rs->Fields(field))));
}
} // namespace

void TestServerConnection(const QString& server, const QString& user, const QString& pwd, const QString& dbName,
                          const QString& okText) {
    TrapVoid(kModule, "TestServerConnection", [&] {
        // A local connection, so testing other settings leaves the program's own connections and
        // globals as they are.
        clsDbAdo test;
        test.DBType = 1;
        test.DBPwd = pwd;
        test.DBUser = user;
        test.DBSource = server;
        // Connects under a fixed name and not dbName, so a project database that does not exist
        // yet is reported apart from a server that cannot be reached.
        test.DBName = QStringLiteral("master");
        if (!test.OpenDB()) {
            MsgBox(QStringLiteral("连接PostgreSQL数据库服务器失败！错误信息：") + test.ErrText(),
                   vbExclamation);
            return;
        }
        if (test.IsExistDB(dbName.trimmed()))
            MsgBox(okText, vbInformation);
        else
            MsgBox(QStringLiteral("连接服务器成功，但是数据库") + dbName +
                       QStringLiteral("并不存在。不必手工创建：程序以网络版连接这个服务器时会询问并自动创建这个项目库。"),
                   vbInformation);
        test.CloseDB();
    });
    // An error from the test has been dealt with by now and must not be left pending for the
    // caller.
    Err::Clear();
}

// Begins in mid-sentence: the caller puts the file's name in front of it.
QString ReadOnlyAccountText() {
    return QStringLiteral("是只读的（或所在文件夹不能写入）：可以查看，但不能保存任何修改。请检查文件的权限。");
}

bool AccountFileWritable(const QString& path) {
    const QFileInfo file(path);
    // The engine writes its journal beside the file.
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

bool DBAdoConnect(std::shared_ptr<clsDbAdo>& conn) {
    // A connection start-up opened ahead serves this one or none.
    const auto dropAhead = qScopeGuard([] { DropOpenedAhead(); });
    return Trap(kWho, "DBAdoConnect", false, [&] {
        // Replaces what the caller held at once. After a failure a server connection stays in
        // conn, so its error text can be read, while a refused file leaves conn null.
        conn = std::make_shared<clsDbAdo>();
        conn->DBType = DBType;
        conn->DBSource = DBSource;
        conn->DBName = DBName;
        conn->DBUser = DBUser;
        // The file password is a setting now (DataFilePwd); SQLite files ignore it.
        conn->DBPwd = conn->DBType != 0 ? DBPwd : DataFilePwd();
        if (conn->DBType != 0) return conn->OpenDB();
        // An SQLite file that is no account set would open as an empty database and fail later, silently.
        // It is checked on the connection itself: a second opening reads the account set's whole schema
        // again, a tenth of the start-up.
        bool busy = false;
        const QString bad = CheckDatabaseFile(*conn, QStringLiteral("Sys_Users"), &busy);
        if (bad.isEmpty()) {
            // Said now, not at the first save: the engine would answer that in English.
            if (!AccountFileWritable(DBSource)) {
                MsgBox(QStringLiteral("帐套文件【") + DBSource + QStringLiteral("】") + ReadOnlyAccountText(), vbExclamation);
                // Returns before the lock test, since a file that cannot be written must still
                // open for viewing.
                return true;
            }
            // Another program writing is met once here, after one busy wait, and said: the start's own writes
            // would each wait as long again and say nothing.
            if (CanTakeWriteLock(*conn)) return true;
            // Only a busy file is refused. Other lock errors leave the connection usable, because
            // the check above found a valid account set.
            if (!IsBusyError(conn->ErrText())) return true;
            // bad is still empty at this point; setting busy makes the lines below choose the busy
            // text.
            busy = true;
        }
        const QString why = busy ? FileBusyText() : bad;
        conn->CloseDB();
        conn.reset();
        WriteErrLog(kModule, QStringLiteral("DBAdoConnect"), DBSource, why);
        if (busy)
            MsgBox(QStringLiteral("帐套文件【") + DBSource + QStringLiteral("】") + why + QStringLiteral("。连接失败！"), vbOKOnly);
        else
            MsgBox(QStringLiteral("帐套文件【") + DBSource + QStringLiteral("】") + why +
                       QStringLiteral("，不是可用的帐套。请用备份恢复该帐套，或删除该文件后重新创建。连接失败！"),
                   vbOKOnly);
        return false;
    });
}

// Removes the rows and keeps the table. The outcome of the statement is not passed on, so a caller
// that depends on it has to check for itself.
void DBAdoDelTable(clsDbAdo* db, const QString& table) {
    TrapVoid(kWho, "DBAdoDelTable", [&] {
        if (!db) return;
        db->ExecSQL((db->DBType == 0 ? QStringLiteral("Delete * From ") : QStringLiteral("Delete  From ")) + table, 600);
    });
}

long GetDBVer(clsDbAdo* db) {
    // Stores the version in the global DBVer as well as returning it; a failed query stores 0.
    DBVer = ReadVersion(db, QStringLiteral("Select * From Sys_DBInfo  Where DBVer=(select Max(DBVer) from Sys_DBInfo)"),
                        QStringLiteral("DBVer"));
    // Version 14 leaves the permission groups as they are, version 15 turns them on.
    if (DBVer > 14) UsePermGroup = 1;
    return DBVer;
}

// Unlike GetDBVer this writes no global; InitDbSys stores the result.
long GetDBSysVer(clsDbAdo* db) {
    return ReadVersion(db, QStringLiteral("Select * From DBInfo Where DBSysVer=(select Max(DBSysVer) from DBInfo) "),
                       QStringLiteral("DBSysVer"));
}

long GetSysVer(clsDbAdo* db) {
    return ReadVersion(db, QStringLiteral("Select * From SysVer Where ValueF=(select Max(ValueF) from SysVer) "),
                       QStringLiteral("ValueF"));
}

void CreateGroupView(clsDbAdo* db, const QString& groupTable, const QString& memberTable, const QString& viewName,
                     const QString& keyField) {
    // A view that exists already is left as it is, so a changed definition does not reach
    // databases that have the old one.
    if (!db || viewName.isEmpty() || db->IsExistView(viewName)) return;
    // The right join keeps members without a group; their GroupCode and GroupName are null.
    // keyField is the member table's column that holds the group's ID: "GroupID" gives ON G.ID =
    // M.GroupID.
    db->ExecSQL(QStringLiteral(" Create View ") + viewName + QStringLiteral(" As ") +
                    QStringLiteral("SELECT G.Code As GroupCode, G.Name As GroupName, M.*  FROM ") + groupTable +
                    QStringLiteral(" AS G RIGHT JOIN ") + memberTable + QStringLiteral(" AS M ON G.ID = M.") + keyField,
                600);
}
