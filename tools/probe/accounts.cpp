// probe subcommands of accounts/: users, rights and account sets.
#include "Probe.h"

#include <QFileInfo>

#include "accounts/AccountSets.h"
#include "accounts/clsDbList.h"
#include "accounts/mdlUsers.h"
#include "app/Globals.h"
#include "app/LoginLog.h"
#include "app/ParmSet.h"
#include "app/mdlMain.h"
#include "app/mdlSoftPram.h"
#include "app/mdlSystem.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/App.h"
#include "platform/ui/MsgBox.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "shell/frmLogin.h"
#include "util/Err.h"
#include "util/vb.h"

bool ProbeOpenAccountSet(const Ctx& c) {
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

bool ProbeLoginAs(const QString& name) {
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

namespace {

bool openAccountSet(const Ctx& c) { return ProbeOpenAccountSet(c); }
bool loginAs(const QString& name) { return ProbeLoginAs(name); }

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
    QString err;
    const long id = AddUser(*gDbData, name, c.args[1].trimmed(), c.args[2].toLong(), &err);
    if (id == 0) {
        println(err);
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

// The manager database of the edition in force (SysInfo.ini); --pg gives the server and its login.
bool openAccountsManager(Ctx& ctx) {
    readSysInfo();
    try {
        LoadDBSet();
    } catch (const VbError& e) {
        QTextStream(stderr) << App::Path() << "/SysInfo.ini [DBSet]: " << e.Description << '\n';
        return false;
    }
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

// dblist PROVINCE NAME: the entry's configuration file.
int cmdDbList(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("dblist PROVINCE NAME"));
    clsDbList entry;
    entry.Province = c.args[0];
    entry.Name = c.args[1];
    println(entry.FileName());
    return 0;
}

const ProbeRegistrar registrar{
    {"login", cmdLogin},
    {"perm", cmdPerm},
    {"adduser", cmdAddUser},
    {"groupsql", cmdGroupSql},
    {"accounts", cmdAccounts},
    {"newaccount", cmdNewAccount},
    {"backup", cmdBackup},
    {"restore", cmdRestore},
    {"compact", cmdCompact},
    {"dblist", cmdDbList},
};

} // namespace
