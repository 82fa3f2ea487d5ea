// probe: runs the system's own procedures from the command line and prints one result per line, so
// behaviour can be checked from outside the code. Each subcommand is a small dispatch function that
// calls the real procedure; none holds a second implementation of it.
//
//   probe [--db FILE | --pg CONNINFO] [--user NAME] SUBCOMMAND ARGS...
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <map>

#include "app/Installation.h"
#include "app/mdlMain.h"
#include "platform/db/SqlDialect.h"
#include "app/Globals.h"
#include "app/mdlSoftPram.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/App.h"
#include "platform/ui/grid/GridView.h"
#include "settings/clsIniFile.h"
#include "settings/mdlReg.h"
#include "platform/ui/MsgBox.h"
#include "util/Clock.h"
#include "util/mdlFile.h"
#include "util/mdlString.h"
#include "accounts/mdlUsers.h"
#include "app/LoginLog.h"
#include "app/ParmSet.h"
#include "services/mdlSystem.h"
#include "shell/frmLogin.h"
#include "util/vb.h"

// main window
#include <memory>

#include "platform/ui/CommandBars.h"
#include "shell/frmMain.h"

// start-up
#include "app/Globals.h"
#include "app/mdlMain.h"
#include "app/mdlSoftPram.h"
#include "app/mdlSystem.h"
#include "platform/os/MachineInfo.h"
#include "services/SysLog.h"
#include "util/vb.h"

#include <QThread>
#include "settings/clsIniFile.h"

// window services
#include "settings/FormLanguage.h"
#include "settings/mdlSkin.h"

// account sets
#include "accounts/AccountSets.h"

namespace {

struct Ctx {
    QString db;    // --db: an SQLite account set
    QString pg;    // --pg: a server account set
    QString user;  // --user: the logged-in user (default: the administrator)
    QStringList args;
};

QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}
void println(const QString& line) { out() << line << '\n'; }
int usage(const QString& text) {
    QTextStream(stderr) << "usage: probe " << text << '\n';
    return 2;
}

// ---- foundation ----

// One result line per TEXT argument.
int eachText(Ctx& c, const char* name, QString (*fn)(const QString&)) {
    if (c.args.isEmpty()) return usage(QString::fromLatin1(name) + QStringLiteral(" TEXT..."));
    for (const QString& text : c.args) println(fn(text));
    return 0;
}

int cmdPinyin(Ctx& c) { return eachText(c, "pinyin", GetPinyinInitials); }
int cmdIncCode(Ctx& c) { return eachText(c, "inccode", IncCodeNumber); }
int cmdUrlEnc(Ctx& c) { return eachText(c, "urlenc", EncodeURLText); }
int cmdEncPwd(Ctx& c) { return eachText(c, "encpwd", EncodePwd); }
int cmdDecPwd(Ctx& c) { return eachText(c, "decpwd", DecodePwd); }
int cmdStripLf(Ctx& c) { return eachText(c, "striplf", StripCrLf); }

int cmdErrLog(Ctx& c) {
    if (c.args.size() != 4) return usage(QStringLiteral("errlog OBJECT PROC EXTRA DESCRIPTION"));
    WriteErrLog(c.args[0], c.args[1], c.args[2], c.args[3]);
    return 0;
}

// Shows one message box per TEXT with the VB style number STYLE (answers from LANXU_MSGBOX_ANSWERS) and
// prints the button taken: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.
int cmdMsgBox(Ctx& c) {
    if (c.args.size() < 2) return usage(QStringLiteral("msgbox STYLE TEXT..."));
    const int style = c.args[0].toInt();
    for (const QString& text : c.args.mid(1)) println(QString::number(MsgBox(text, style)));
    return 0;
}

int cmdNow(Ctx&) {
    println(Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return 0;
}

// ---- end foundation ----


// ---- data access ----

// probe sql access|sqlserver SQL: the statement as the SQLite or PostgreSQL connection sends it.
int cmdSql(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("sql access|sqlserver SQL"));
    const QString from = c.args[0].toLower();
    if (from == QLatin1String("access")) println(TranslateAccessToSqlite(c.args[1]));
    else if (from == QLatin1String("sqlserver")) println(TranslateSqlServerToPg(c.args[1]));
    else return usage(QStringLiteral("sql access|sqlserver SQL"));
    return 0;
}

// The account set that --db FILE or --pg CONNINFO names, open; with neither, the default account set of
// the installation (the row of Data/dbmng.sys marked IsDft). Null with *err set when none opens.
std::shared_ptr<clsDbAdo> OpenProbeDb(const QString& file, const QString& conninfo, QString* err) {
    auto db = std::make_shared<clsDbAdo>();
    if (!conninfo.isEmpty()) {
        if (!ApplyConnectString(*db, conninfo)) {
            *err = QStringLiteral("not a connection text: ") + conninfo;
            return nullptr;
        }
    } else if (!file.isEmpty()) {
        db->DBSource = file;
    } else {
        const QString mng = App::Path() + QStringLiteral("/Data/dbmng.sys");
        clsDbAdo m;
        m.DBSource = mng;
        RecordsetPtr rs = m.OpenDB() ? m.OpenRs(QStringLiteral("Select * From DBList Where IsDft=1")) : nullptr;
        if (!rs || rs->Eof()) {
            *err = QStringLiteral("no account set: give --db FILE or --pg CONNINFO (the installation in %1 has no "
                                  "default account set in Data/dbmng.sys)")
                       .arg(App::Path());
            return nullptr;
        }
        db->DBSource = QDir(App::Path() + QStringLiteral("/Data")).absoluteFilePath(CStr(rs->Fields(QStringLiteral("DBSource"))));
    }
    if (!db->OpenDB()) {
        *err = db->ErrText();
        return nullptr;
    }
    return db;
}
[[maybe_unused]] std::shared_ptr<clsDbAdo> OpenProbeDb(const Ctx& c, QString* err) { return OpenProbeDb(c.db, c.pg, err); }

// A field as one cell of a tab-separated line.
QString ProbeCell(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QStringLiteral("<null>");
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::QByteArray) return QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex());
    QString t = CStr(v);
    t.replace(u'\\', QStringLiteral("\\\\")).replace(u'\t', QStringLiteral("\\t")).replace(u'\n', QStringLiteral("\\n"));
    return t.remove(u'\r');
}

// probe db [FILE | --pg CONNINFO] exec|query SQL
int cmdDb(Ctx& c) {
    const QString use = QStringLiteral("db [FILE | --pg CONNINFO] exec|query SQL");
    QStringList a = c.args;
    QString file = c.db, conninfo = c.pg;
    if (a.size() == 4 && a[0] == QLatin1String("--pg")) {
        conninfo = a[1];
        a = a.mid(2);
    } else if (a.size() == 3) {
        file = a.takeFirst();
        conninfo.clear();
    }
    if (a.size() != 2) return usage(use);
    QString err;
    auto db = OpenProbeDb(file, conninfo, &err);
    if (!db) {
        println(QStringLiteral("False"));
        println(err);
        return 1;
    }
    if (a[0] == QLatin1String("exec")) {
        const bool ok = db->ExecSQL(a[1]);
        println(ok ? QStringLiteral("True") : QStringLiteral("False"));
        println(db->ErrText());
        return ok ? 0 : 1;
    }
    if (a[0] != QLatin1String("query")) return usage(use);
    RecordsetPtr rs = db->OpenRs(a[1]);
    if (!rs) {
        println(QStringLiteral("RecordCount=-1"));
        println(db->ErrText());
        return 1;
    }
    println(QStringLiteral("RecordCount=%1").arg(rs->RecordCount()));
    QStringList line;
    for (int i = 0; i < rs->FieldCount(); ++i) line << rs->Field(i).Name;
    println(line.join(u'\t'));
    for (; !rs->Eof(); rs->MoveNext()) {
        line.clear();
        for (int i = 0; i < rs->FieldCount(); ++i) line << ProbeCell(rs->Fields(i));
        println(line.join(u'\t'));
    }
    return 0;
}

// ---- end data access ----


// ---- installation ----

// install DIR [--keep]: lays a complete installation into DIR from the build's generated stage.
int cmdInstall(Ctx& c) {
    const bool keep = c.args.removeAll(QStringLiteral("--keep")) > 0;
    if (c.args.size() != 1) return usage(QStringLiteral("install DIR [--keep]"));
    QString err;
    if (!Install::LayOut(c.args.first(), Install::StageDir(), keep, &err)) {
        QTextStream(stderr) << "install: " << err << '\n';
        return 1;
    }
    println(QStringLiteral("installed ") + QDir(c.args.first()).absolutePath());
    return 0;
}

// ---- end installation ----


// ---- settings ----

// The store as start-up points it: the program's registry key, then Config.ini in the program folder.
void openSettingsStore() {
    InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
    UseIniFile(App::Path() + QStringLiteral("/Config.ini"));
}

// settings get NAME DEFAULT | settings set NAME VALUE
int cmdSettings(Ctx& ctx) {
    const QStringList& a = ctx.args;
    if (a.size() != 3 || (a[0] != QLatin1String("get") && a[0] != QLatin1String("set")))
        return usage(QStringLiteral("settings get NAME DEFAULT | settings set NAME VALUE"));
    openSettingsStore();
    if (a[0] == QLatin1String("get")) println(RegValueText(GetRegSetting(a[1], a[2])));
    else SaveRegSetting(a[1], a[2]);
    return 0;
}

int cmdLoadSysSetting(Ctx&) {
    openSettingsStore();
    LoadSysSetting();
    for (const auto& [name, value] : SysSettingValues()) println(name + QLatin1Char('=') + value);
    return 0;
}

// ini FILE SECTION KEY [VALUE]: reads the entry, or writes it when VALUE is given.
int cmdIni(Ctx& ctx) {
    const QStringList& a = ctx.args;
    if (a.size() != 3 && a.size() != 4) return usage(QStringLiteral("ini FILE SECTION KEY [VALUE]"));
    clsIniFile ini;
    ini.SpecifyIni(a[0]);
    if (a.size() == 3) {
        println(ini.ReadString(a[1], a[2]));
        return 0;
    }
    if (ini.WriteString(a[1], a[2], a[3])) return 0;
    QTextStream(stderr) << ini.ErrorMsg << '\n';
    return 1;
}

// ---- end settings ----


// ---- start-up ----

int cmdCmdline(Ctx& c) {
    println(ParseCommandLine(c.args.join(QLatin1Char(' '))));
    return 0;
}

// SysInfo.ini read as start-up reads it, without its first-run branch.
void readSysInfo() {
    IniFile().SpecifyIni(App::Path() + QStringLiteral("/SysInfo.ini"), true);
    ReadSysInfoKeys();
}

int cmdDatafolder(Ctx&) {
    readSysInfo();
    println(DataFolder());
    return 0;
}

int cmdSoftparm(Ctx& c) {
    readSysInfo();
    if (!OpenDbSys()) return 1;
    SysVerNo = GetSysVer(gDbSys.get());
    SoftID = c.args.isEmpty() ? 5 : c.args.first().toLong();
    InitSoftParm();
    const std::pair<const char*, QString> values[] = {
        {"TableGroup", TableGroup},     {"StrIndex", StrIndex},         {"RoleStrIndex", RoleStrIndex},
        {"StrGridListIndex", StrGridListIndex}, {"RptStrIndex", RptStrIndex}, {"DftDBMtlFile", DftDBMtlFile},
        {"TableColor", TableColor},     {"DftCfgFile", DftCfgFile},     {"ColorObjID", QString::number(ColorObjID)},
        {"DBIDIndex", DBIDIndex},       {"CheckList", CheckList}};
    for (const auto& [name, value] : values) println(QLatin1String(name) + QLatin1Char('=') + value);
    return 0;
}

// ---- end start-up ----


// ---- parameters and log ----

// Opens the account set of --db/--pg as gDbData, logged in as --user (default: the administrator), with
// this run's facts for the system log; the account-set version is read as an opening does.
bool OpenProbeAccount(const Ctx& c) {
    QString err;
    gDbData = OpenProbeDb(c, &err);
    if (!gDbData) {
        QTextStream(stderr) << err << '\n';
        return false;
    }
    UserName = c.user.isEmpty() ? QStringLiteral("Admin") : c.user;
    if (RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select ID From Sys_Users Where Name=") + SqlQuote(UserName)))
        if (!rs->Eof()) UserID = CLng(rs->Fields(0));
    if (StartTime.isEmpty()) StartTime = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (LocalIP.isEmpty()) LocalIP = GetLocalIP(QString());
    ComputerName = GetMachineName();
    WinUserName = GetWinUserName();
    AutoLog = CLng(GetRegSetting(QStringLiteral("AutoLog"), QStringLiteral("1")));
    GetDBVer(gDbData.get());
    return true;
}

// probe parm get CODE DEFAULT | probe parm set CODE VALUE
int cmdParm(Ctx& c) {
    const QString use = QStringLiteral("parm get CODE DEFAULT | parm set CODE VALUE");
    if (c.args.size() != 3) return usage(use);
    if (!OpenProbeAccount(c)) return 1;
    if (c.args[0] == QLatin1String("get")) println(GetParmValue(c.args[1], c.args[2]));
    else if (c.args[0] == QLatin1String("set")) SetParmValue(c.args[1], c.args[2]);
    else return usage(use);
    return 0;
}

// probe parms: loads the store as an opening does and prints every working value.
int cmdParms(Ctx& c) {
    if (!OpenProbeAccount(c)) return 1;
    LoadParmSet();
    for (const auto& [name, value] : ParmWorkingValues()) println(name + QLatin1Char('=') + value);
    return 0;
}

// probe log ACTION OBJECT NAME: one system-log row as the logged-in user.
int cmdLog(Ctx& c) {
    if (c.args.size() != 3) return usage(QStringLiteral("log ACTION OBJECT NAME"));
    if (!OpenProbeAccount(c)) return 1;
    AddLogInfoEx(c.args[2], c.args[1], c.args[0], 0);
    return 0;
}

// probe lastday YEAR MONTH
int cmdLastDay(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("lastday YEAR MONTH"));
    println(QString::number(GetLastDay(CLng(c.args[0]), CLng(c.args[1]))));
    return 0;
}

// probe loginwatch IP TICKS MS: logs in from address IP as a run of the program does, then runs the
// one-minute login watch TICKS times, MS apart; ends with status 3 when the watch ends the run.
int cmdLoginWatch(Ctx& c) {
    if (c.args.size() != 3) return usage(QStringLiteral("loginwatch IP TICKS MS"));
    LocalIP = c.args[0];
    if (!OpenProbeAccount(c)) return 1;
    AddLoginLog(UserName);
    UpdateLogResult(UserName, 1);
    println(QStringLiteral("logged in ") + StartTime);
    out().flush();
    for (long i = 0; i < CLng(c.args[1]); ++i) {
        QThread::msleep(static_cast<unsigned long>(CLng(c.args[2])));
        if (!LoginWatchTick()) {
            println(QStringLiteral("forced off"));
            out().flush();
            return 3;
        }
    }
    println(QStringLiteral("still on"));
    return 0;
}

// ---- end parameters and log ----


// ---- users and permissions ----

// The account set of --db/--pg (or the installation's default) as gDbData, read as opening it reads it
// before the login; with an installation beside the probe, the module's product parameters too.
bool openAccountSet(const Ctx& c) {
    QString err;
    std::shared_ptr<clsDbAdo> db = OpenProbeDb(c, &err);
    if (!db) {
        QTextStream(stderr) << "cannot open the account set: " << err << '\n';
        return false;
    }
    gDbData = db;
    DBType = db->DBType;
    if (QFileInfo::exists(App::Path() + QStringLiteral("/SysInfo.ini"))) {
        InitIniInfo();
        if (QFileInfo::exists(DataFolder() + QStringLiteral("wqcfg.sys")) && OpenDbSys()) InitSoftParm();
    }
    GetDBVer(db.get());
    UsePermGroup = CLng(Val(GetParmValue(QStringLiteral("UsePermGroup"), QString::number(UsePermGroup))));
    return true;
}

// The user's rights as after a login, without the password.
bool loginAs(const QString& name) {
    RecordsetPtr rs = GetUserRs(*gDbData, name);
    if (!rs || rs->Eof()) {
        QTextStream(stderr) << "no user " << name << '\n';
        return false;
    }
    UserName = name;
    UserID = CLng(rs->Fields(QStringLiteral("ID")));
    InitUserPerm();
    return true;
}

// login USER PASSWORD: True or False, then the message the login window would show.
int cmdLogin(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("login USER PASSWORD"));
    if (!openAccountSet(c)) return 1;
    const QString user = c.args[0].trimmed();
    const LoginCheck r = CheckLogin(*gDbData, user, c.args[1].trimmed());
    println(r.ok ? QStringLiteral("True") : QStringLiteral("False"));
    const QString message = r.ok ? (r.emptyPwd ? EmptyPwdNotice(user) : QString()) : r.message;
    if (!message.isEmpty()) println(message);
    return 0;
}

// perm USER MSGID OPER: allowed or denied for that user.
int cmdPerm(Ctx& c) {
    if (c.args.size() != 3) return usage(QStringLiteral("perm USER MSGID OPER"));
    if (!openAccountSet(c) || !loginAs(c.args[0])) return 1;
    println(IsOperDenied(c.args[1].toLong(), c.args[2].toLong()) ? QStringLiteral("denied") : QStringLiteral("allowed"));
    return 0;
}

// adduser NAME PASSWORD PARENTID: the new user's ID, or the refusal.
int cmdAddUser(Ctx& c) {
    if (c.args.size() != 3) return usage(QStringLiteral("adduser NAME PASSWORD PARENTID"));
    if (!openAccountSet(c)) return 1;
    const QString name = c.args[0].trimmed();
    const long id = AddUser(*gDbData, name, c.args[1].trimmed(), c.args[2].toLong());
    if (id == 0) {
        println(QStringLiteral("用户名") + name + QStringLiteral("已经存在，请重新输入！"));
        return 1;
    }
    println(QString::number(id));
    return 0;
}

// groupsql TABLE FIELD: the row filter of the logged-in user (--user, default Admin).
int cmdGroupSql(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("groupsql TABLE FIELD"));
    if (!openAccountSet(c) || !loginAs(c.user.isEmpty() ? QStringLiteral("Admin") : c.user)) return 1;
    LoadUserDept(UserName);
    println(GetGroupPermSql(c.args[0], c.args[1]));
    return 0;
}

// ---- end users and permissions ----


// ---- window services ----

// The language file: --db FILE, or wqLan.sys of the installation's data folder.
bool openLanguageFile(const Ctx& ctx) {
    QString path = ctx.db;
    if (path.isEmpty()) {
        readSysInfo();
        path = DataFolder() + QStringLiteral("wqLan.sys");
    }
    if (!QFileInfo::exists(path)) return false;
    gDbLan = std::make_shared<clsDbAdo>();
    gDbLan->DBType = 0;
    gDbLan->DBSource = path;
    return gDbLan->OpenDB();
}

int cmdCaption(Ctx& ctx) {
    if (ctx.args.size() != 2) return usage(QStringLiteral("caption FORM CONTROL"));
    if (!openLanguageFile(ctx)) {
        QTextStream(stderr) << "no language file\n";
        return 1;
    }
    println(LanCaptionOf(ctx.args[0], ctx.args[1]));
    return 0;
}

// One line a skin: source, position, name, folder or style, then its schemes as ColorScheme/FontSize.
int cmdSkins(Ctx&) {
    for (long type : {0L, 1L}) {
        const SkinList list = SkinListOf(type);
        for (int i = 0; i < list.size(); ++i) {
            QStringList schemes;
            for (const SkinIni& ini : list[i].Inis) schemes << ini.ColorScheme + QLatin1Char('/') + ini.FontSize;
            println(QStringLiteral("%1\t%2\t%3\t%4\t%5")
                        .arg(type == 0 ? QStringLiteral("local") : QStringLiteral("system"))
                        .arg(i)
                        .arg(list[i].Name, QFileInfo(list[i].Path).fileName(), schemes.join(QLatin1Char(' '))));
        }
    }
    return 0;
}

// ---- end window services ----


// ---- main window ----

// The main window as start-up loads it, after the system initialisation.
std::unique_ptr<frmMain> loadedMainWindow() {
    InitSoftConst();
    InitSysInfo();
    auto w = std::make_unique<frmMain>();
    w->MDIForm_Load();
    return w;
}

void printMenu(const CommandBar* bar, int level) {
    for (CommandBarControl* c : bar->Controls()) {
        println(QString(level * 2, QLatin1Char(' ')) + QString::number(c->Id()) + QLatin1Char(' ') + c->Caption());
        if (c->SubBar()) printMenu(c->SubBar(), level + 1);
    }
}

int cmdMenu(Ctx&) {
    const auto w = loadedMainWindow();
    printMenu(w->CmdBars->ActiveMenuBar(), 0);
    return 0;
}

int cmdToolbar(Ctx&) {
    const auto w = loadedMainWindow();
    for (CommandBarControl* c : w->CmdBars->Item(2)->Controls()) println(QString::number(c->Id()));
    return 0;
}

// ---- end main window ----


// ---- account sets ----

// The manager database of the edition in force (SysInfo.ini); --pg gives the server and its login.
bool openAccountsManager(Ctx& ctx) {
    readSysInfo();
    LoadDBSet();
    LoadSysSetting();
    if (!ctx.pg.isEmpty()) {
        clsDbAdo server;
        ApplyConnectString(server, ctx.pg);
        DBType = 1;
        DBSource = server.DBSource;
        DBUser = server.DBUser;
        DBPwd = server.DBPwd;
    }
    QString err;
    if (OpenMngDb(true, &err)) return true;
    QTextStream(stderr) << "manager database: " << err << '\n';
    return false;
}

// The account set of --db or --pg as gDbData; the server globals follow --pg for a restore.
bool openNamedAccountSet(Ctx& ctx) {
    if (ctx.db.isEmpty() && ctx.pg.isEmpty()) {
        usage(QStringLiteral("--db FILE or --pg CONNINFO names the account set"));
        return false;
    }
    gDbData = std::make_shared<clsDbAdo>();
    if (!ctx.pg.isEmpty()) {
        ApplyConnectString(*gDbData, ctx.pg);
        DBType = 1;
        DBSource = gDbData->DBSource;
        DBUser = gDbData->DBUser;
        DBPwd = gDbData->DBPwd;
        DBName = gDbData->DBName;
    } else {
        gDbData->DBSource = ctx.db;
    }
    return true;
}

int cmdAccounts(Ctx& ctx) {
    if (!openAccountsManager(ctx)) return 1;
    const RecordsetPtr rs = gDbMng->OpenRs(QStringLiteral("Select * From DBList"));
    if (!rs) {
        QTextStream(stderr) << gDbMng->ErrText() << '\n';
        return 1;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList cells;
        for (const char* f : {"DBName", "ChineseName", "DBSource", "CreateTime", "IsDft"}) {
            const QVariant v = rs->Fields(QLatin1String(f));
            cells << (v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : v.toString());
        }
        println(cells.join(QLatin1Char('\t')));
    }
    return 0;
}

int cmdNewAccount(Ctx& ctx) {
    if (ctx.args.isEmpty() || ctx.args.size() > 2) return usage(QStringLiteral("newaccount CODE [NAME]"));
    if (!openAccountsManager(ctx)) return 1;
    const QString err = AccountSets::NewAccountSet(*gDbMng, ctx.args[0], ctx.args.value(1));
    if (!err.isEmpty()) {
        QTextStream(stderr) << err << '\n';
        return 1;
    }
    println(DBType == 0 ? AccountSets::FilePath(ctx.args[0]) : ctx.args[0]);
    return 0;
}

int cmdBackup(Ctx& ctx) {
    if (ctx.args.size() != 1) return usage(QStringLiteral("--db FILE|--pg CONNINFO backup FILE"));
    if (!openNamedAccountSet(ctx)) return 2;
    const QString err = DBBackupDatabase(ctx.args[0], gDbData->DBName, gDbData.get(), false);
    if (!err.isEmpty()) {
        QTextStream(stderr) << err << '\n';
        return 1;
    }
    println(QStringLiteral("backed up ") + ctx.args[0]);
    return 0;
}

int cmdRestore(Ctx& ctx) {
    if (ctx.args.size() != 1) return usage(QStringLiteral("--db FILE|--pg CONNINFO restore FILE"));
    if (!openNamedAccountSet(ctx)) return 2;
    const QString err = gDbData->DBType == 1 ? DBRestoreDatabase(ctx.args[0], gDbData->DBName)
                                             : RestoreDbFile(ctx.args[0], gDbData->DBSource);
    if (!err.isEmpty()) {
        QTextStream(stderr) << err << '\n';
        return 1;
    }
    println(QStringLiteral("restored ") + ctx.args[0]);
    return 0;
}

int cmdCompact(Ctx& ctx) {
    if (!ctx.args.isEmpty()) return usage(QStringLiteral("--db FILE|--pg CONNINFO compact"));
    if (!openNamedAccountSet(ctx)) return 2;
    if (!gDbData->OpenDB()) {
        QTextStream(stderr) << gDbData->ErrText() << '\n';
        return 1;
    }
    if (!CompactDB(gDbData)) {
        QTextStream(stderr) << MsgBoxSeam::Log().value(MsgBoxSeam::Log().size() - 1).text << '\n';
        return 1;
    }
    println(QStringLiteral("compacted"));
    return 0;
}

// ---- end account sets ----


// ---- grid ----

// The installation's system database, and the account set of --db or --pg when the command needs one.
bool openGridDbs(Ctx& ctx, bool account) {
    gDbSys = std::make_shared<clsDbAdo>();
    gDbSys->DBSource = QDir(App::Path()).filePath(QStringLiteral("Data/wqcfg.sys"));
    if (!gDbSys->OpenDB()) {
        QTextStream(stderr) << "system database: " << gDbSys->ErrText() << '\n';
        return false;
    }
    // The module's grid-list filter comes from the product parameters, as at start.
    if (gDbSys->IsExistTable(QStringLiteral("SoftParm"))) InitSoftParm();
    else SoftID = 0;
    if (!account) return true;
    gDbData = std::make_shared<clsDbAdo>();
    if (!ctx.pg.isEmpty()) ApplyConnectString(*gDbData, ctx.pg);
    else gDbData->DBSource = ctx.db;
    if (!gDbData->OpenDB()) {
        QTextStream(stderr) << "account set: " << gDbData->ErrText() << '\n';
        return false;
    }
    return true;
}

int cmdLayout(Ctx& ctx) {
    if (ctx.args.size() != 1) return usage(QStringLiteral("layout GRIDTYPE"));
    if (!openGridDbs(ctx, false)) return 1;
    const long type = ctx.args[0].toLong();
    InitGridDispFromDB();
    GridModel g;
    InitGridByType(&g, type, true, 0);
    const auto d = GetGridDisp(type);
    if (!d || d->Count() == 0) {
        QTextStream(stderr) << "no layout for grid type " << type << '\n';
        return 1;
    }
    for (const auto& c : *d)
        println(QStringLiteral("%1 %2 %3 %4 %5").arg(c->Key, c->Caption).arg(c->Width).arg(c->DataType).arg(c->Hidden ? 1 : 0));
    return 0;
}

int cmdOrderBy(Ctx& ctx) {
    if (ctx.args.size() != 2) return usage(QStringLiteral("orderby GRIDTYPE ALIAS"));
    if (!openGridDbs(ctx, false)) return 1;
    const long type = ctx.args[0].toLong();
    InitGridDispFromDB();
    GridModel g;
    InitGridByType(&g, type, true, 0);
    println(GetGridOrderBy(type, true, ctx.args[1]));
    return 0;
}

int cmdGridLoad(Ctx& ctx) {
    QStringList args = ctx.args;
    const bool group = args.removeAll(QStringLiteral("--group")) > 0;
    const bool total = args.removeAll(QStringLiteral("--total")) > 0;
    if (args.size() != 2) return usage(QStringLiteral("[--db FILE | --pg CONNINFO] gridload GRIDTYPE SQL [--group] [--total]"));
    if (ctx.db.isEmpty() && ctx.pg.isEmpty()) return usage(QStringLiteral("gridload needs --db or --pg"));
    if (!openGridDbs(ctx, true)) return 1;
    const long type = args[0].toLong();
    InitGridDispFromDB();
    GridView view; // offscreen
    GridModel* g = view.grid();
    InitGridByType(g, type, true, 0);
    RecordsetPtr rs = gDbData->OpenRs(args[1]);
    if (!rs) {
        QTextStream(stderr) << gDbData->ErrText() << '\n';
        return 1;
    }
    LoadGridByRsSum(g, rs.get(), group, total, true, 0, 1, 0);
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->Cols(); ++c) cells << g->TextMatrix(r, c);
        println(cells.join(QLatin1Char('\t')));
    }
    return 0;
}

// ---- end grid ----

using Handler = int (*)(Ctx&);

const std::map<QString, Handler>& commands() {
    static const std::map<QString, Handler> table{
        // foundation
        {QStringLiteral("now"), cmdNow},
        {QStringLiteral("pinyin"), cmdPinyin},
        {QStringLiteral("inccode"), cmdIncCode},
        {QStringLiteral("urlenc"), cmdUrlEnc},
        {QStringLiteral("encpwd"), cmdEncPwd},
        {QStringLiteral("decpwd"), cmdDecPwd},
        {QStringLiteral("striplf"), cmdStripLf},
        {QStringLiteral("errlog"), cmdErrLog},
        {QStringLiteral("msgbox"), cmdMsgBox},


        // data access
        {QStringLiteral("sql"), cmdSql},
        {QStringLiteral("db"), cmdDb},


        // installation
        {QStringLiteral("install"), cmdInstall},


        // settings
        {QStringLiteral("settings"), cmdSettings},
        {QStringLiteral("loadsyssetting"), cmdLoadSysSetting},
        {QStringLiteral("ini"), cmdIni},


        // start-up
        {QStringLiteral("cmdline"), cmdCmdline},
        {QStringLiteral("datafolder"), cmdDatafolder},
        {QStringLiteral("softparm"), cmdSoftparm},


        // parameters and log
        {QStringLiteral("parm"), cmdParm},
        {QStringLiteral("parms"), cmdParms},
        {QStringLiteral("log"), cmdLog},
        {QStringLiteral("lastday"), cmdLastDay},
        {QStringLiteral("loginwatch"), cmdLoginWatch},


        // users and permissions
        {QStringLiteral("login"), cmdLogin},
        {QStringLiteral("perm"), cmdPerm},
        {QStringLiteral("adduser"), cmdAddUser},
        {QStringLiteral("groupsql"), cmdGroupSql},


        // window services
        {QStringLiteral("caption"), cmdCaption},
        {QStringLiteral("skins"), cmdSkins},


        // main window
        {QStringLiteral("menu"), cmdMenu},
        {QStringLiteral("toolbar"), cmdToolbar},


        // account sets
        {QStringLiteral("accounts"), cmdAccounts},
        {QStringLiteral("newaccount"), cmdNewAccount},
        {QStringLiteral("backup"), cmdBackup},
        {QStringLiteral("restore"), cmdRestore},
        {QStringLiteral("compact"), cmdCompact},


        // grid
        {QStringLiteral("layout"), cmdLayout},
        {QStringLiteral("orderby"), cmdOrderBy},
        {QStringLiteral("gridload"), cmdGridLoad},

    };
    return table;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgBoxSeam::SetNonInteractive(true);
    out().setEncoding(QStringConverter::Utf8);

    Ctx ctx;
    QStringList args = app.arguments().mid(1);
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString opt = args.takeFirst();
        if (args.isEmpty()) return usage(opt + QStringLiteral(" needs a value"));
        if (opt == QLatin1String("--db")) ctx.db = args.takeFirst();
        else if (opt == QLatin1String("--pg")) ctx.pg = args.takeFirst();
        else if (opt == QLatin1String("--user")) ctx.user = args.takeFirst();
        else return usage(QStringLiteral("unknown option ") + opt);
    }
    if (args.isEmpty()) {
        QStringList names;
        for (const auto& [name, handler] : commands()) names << name;
        return usage(QStringLiteral("[--db FILE | --pg CONNINFO] [--user NAME] SUBCOMMAND ...\nsubcommands: ") +
                     names.join(QLatin1Char(' ')));
    }
    const QString name = args.takeFirst();
    ctx.args = args;
    const auto it = commands().find(name);
    if (it == commands().end()) return usage(QStringLiteral("unknown subcommand ") + name);
    const int rc = it->second(ctx);
    out().flush();
    return rc;
}
