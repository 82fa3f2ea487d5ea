// probe subcommands of accounts/: users, rights and account sets.
#include "Probe.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileInfo>

#include "accounts/AccountSets.h"
#include "accounts/DBClear.h"
#include "accounts/PermGrid.h"
#include "accounts/clsDbList.h"
#include "accounts/dlgPerm.h"
#include "accounts/dlgSysLog.h"
#include "accounts/frmLogin.h"
#include "app/AppGlobals.h"
#include "app/LoginLog.h"
#include "app/ParmSet.h"
#include "app/mdlMain.h"
#include "app/mdlSoftPram.h"
#include "app/SystemSetup.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "services/OpenedAccountSet.h"
#include "services/mdlSystem.h"
#include "services/mdlUsers.h"
#include "settings/mdlReg.h"
#include "util/App.h"
#include "util/Err.h"
#include "util/vb.h"

// Runs the account, rights and system-log code from the command line and prints results as plain
// or tab-separated lines. Handlers check their arguments, put an account set into the global
// gDbData, or the manager database into gDbMng, call the program's own functions and return an
// exit status. Opening comes before logging in, because ProbeLoginAs dereferences gDbData. Backup,
// restore and compact only describe their account set through openNamedAccountSet, while the
// window commands go through ProbeStartAs and drive the real dialogs without showing them. State
// passes between the steps mostly in globals such as DBType, UserName and UserID.
bool ProbeOpenAccountSet(const Ctx& c) {
    readSysInfo();
    QString err;
    std::shared_ptr<clsDbAdo> db = OpenProbeDb(c, &err);
    if (!db) {
        QTextStream(stderr) << "cannot open the account set: " << err << '\n';
        return false;
    }
    gDbData = db;
    DBType = db->DBType;
    GetDBVer(db.get());
    // The current UsePermGroup is passed as the default, so an account set without this parameter
    // leaves the value as it was.
    UsePermGroup = CLng(Val(GetParmValue(QStringLiteral("UsePermGroup"), QString::number(UsePermGroup))));
    return true;
}

bool ProbeLoginAs(const QString& name) {
    RecordsetPtr rs = GetUserRs(*gDbData, name);
    // A failed query and an empty result end the same way, with the "no user" message.
    if (!rs || rs->Eof()) {
        QTextStream(stderr) << "no user " << name << '\n';
        return false;
    }
    // Both globals are set before PrepareOpenedAccountSet, which takes no arguments and so cannot
    // be told the user any other way. UserName keeps the spelling given by the caller, not the one
    // stored in the record.
    UserName = name;
    UserID = CLng(rs->Fields(QStringLiteral("ID")));
    PrepareOpenedAccountSet();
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
    // Name and password are both trimmed, so blanks around either play no part in the check.
    const LoginCheck r = CheckLogin(*gDbData, user, c.args[1].trimmed());
    println(r.ok ? QStringLiteral("True") : QStringLiteral("False"));
    // A successful login can still have a second line: the notice for an empty password. A refused
    // login prints its reason here and still exits with 0, because the refusal is the answer asked
    // for.
    const QString message = r.ok ? (r.emptyPwd ? EmptyPwdNotice(user) : QString()) : r.message;
    if (!message.isEmpty()) println(message);
    return 0;
}

// perm USER MSGID OPER: allowed or denied for that user.
int cmdPerm(Ctx& c) {
    if (c.args.size() != 3) return usage(QStringLiteral("perm USER MSGID OPER"));
    if (!openAccountSet(c) || !loginAs(c.args[0])) return 1;
    // Text that is not a number becomes 0 in toLong and is looked up as such, not rejected.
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
    // ID 0 marks a refusal. Its reason goes to standard output, where the ID would have been, and
    // only the status 1 tells the two apart.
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
        // LoadDBSet reports bad connection settings by throwing VbError, which is turned into a
        // message and a false result here.
        LoadDBSet();
    } catch (const VbError& e) {
        QTextStream(stderr) << App::Path() << "/SysInfo.ini [DBSet]: " << e.Description << '\n';
        return false;
    }
    LoadSysSetting();
    // This comes after both loads so that --pg has the last word over the installation's settings.
    // The local clsDbAdo is never opened; it only splits the connection string into fields. The
    // database name in the string is not taken over, since the manager database is the one to be
    // opened.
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
    // Only --db and --pg count here; --set does not name an account set for these commands. The
    // status from usage() is dropped, and the callers return 2 themselves.
    if (ctx.db.isEmpty() && ctx.pg.isEmpty()) {
        usage(QStringLiteral("--db FILE or --pg CONNINFO names the account set"));
        return false;
    }
    // The object is filled in but not opened. A command that needs a live connection must call
    // OpenDB itself, as cmdCompact does.
    gDbData = std::make_shared<clsDbAdo>();
    // With both options given, --pg wins and --db is ignored.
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
            // Dates get a fixed format so that the output can be compared between runs. A null
            // field becomes an empty cell, which keeps the five columns in place.
            cells << (v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : v.toString());
        }
        println(cells.join(QLatin1Char('\t')));
    }
    return 0;
}

int cmdNewAccount(Ctx& ctx) {
    if (ctx.args.isEmpty() || ctx.args.size() > 2) return usage(QStringLiteral("newaccount CODE [NAME]"));
    if (!openAccountsManager(ctx)) return 1;
    // value(1) gives an empty string when NAME is left out, where args[1] would be out of range.
    const QString err = AccountSets::NewAccountSet(*gDbMng, ctx.args[0], ctx.args.value(1));
    if (!err.isEmpty()) {
        QTextStream(stderr) << err << '\n';
        return 1;
    }
    // With DBType 0 the new account set is a file, so its path is printed; otherwise the code
    // itself is what identifies it.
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
    // A server restore is handed only the file and the database name, with no connection. That is
    // why openNamedAccountSet copies the server and login into the globals first. A file restore
    // needs just the target path.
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
        // CompactDB returns only true or false; its reason went to a message box, so the text is
        // read from the last recorded one.
        QTextStream(stderr) << MsgBoxSeam::Log().value(MsgBoxSeam::Log().size() - 1).text << '\n';
        return 1;
    }
    println(QStringLiteral("compacted"));
    return 0;
}

// ---- the administrator's windows ----

// The permission editor as the main window opens it, with owner node NODE clicked; null with a message.
std::unique_ptr<dlgPerm> openPermAt(Ctx& c, const QString& use, bool& ok) {
    // ok stays false on each early return and turns true only once the node is selected, so
    // callers can test it before using the pointer.
    ok = false;
    if (c.args.isEmpty()) {
        usage(use);
        return nullptr;
    }
    if (!ProbeStartAs(c)) return nullptr;
    auto dlg = std::make_unique<dlgPerm>();
    dlg->Form_Load();
    if (!dlg->ClickOwner(c.args[0].toLong())) {
        QTextStream(stderr) << "no owner node " << c.args[0] << '\n';
        return nullptr;
    }
    ok = true;
    return dlg;
}

void printPermGrid(dlgPerm& dlg) {
    GridModel* g = dlg.grid();
    for (int r = FirstPermRow(g); r < g->Rows(); ++r)
        println(QString::number(PermRowMsgID(g, r)) + QLatin1Char('\t') + PermRowString(g, r));
    println(QStringLiteral("R\t") + dlg.ReportList());
}

// permgrid NODE: per function row its MsgID and the string a save stores, then R and the report list.
int cmdPermGrid(Ctx& c) {
    bool ok = false;
    auto dlg = openPermAt(c, QStringLiteral("permgrid NODE"), ok);
    if (!ok) return 1;
    printPermGrid(*dlg);
    return 0;
}

// permsave NODE [MSGID=POSITIONS]... [--rpt ID,...]: those ticks set exactly, then SavePermission.
int cmdPermSave(Ctx& c) {
    const QString use = QStringLiteral("permsave NODE [MSGID=POSITIONS]... [--rpt ID,...]");
    bool ok = false;
    auto dlg = openPermAt(c, use, ok);
    if (!ok) return 1;
    GridModel* g = dlg->grid();
    const QStringList args = c.args.mid(1);
    // Exactly the reports listed: none without --rpt.
    dlg->SetReportTicks({});
    // Ticks are only set in the dialog during this loop. A bad argument returns before
    // SavePermission, so nothing is stored from a partly valid command line.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rpt")) {
            if (i + 1 >= args.size()) return usage(use);
            QList<long> ids;
            // The ++i consumes the list after --rpt, so the loop does not go on to read it as
            // MSGID=POSITIONS.
            for (const QString& id : args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts)) ids << id.toLong();
            dlg->SetReportTicks(ids);
            continue;
        }
        // "12=1,3" gives eq 2: the left part "12" finds the row, and the rest "1,3" becomes the
        // positions. "12=" is accepted too and passes an empty list.
        const int eq = int(args[i].indexOf(QLatin1Char('=')));
        if (eq < 0) return usage(use);
        const int row = FindPermRow(g, args[i].left(eq).toLong());
        if (row < 0) {
            QTextStream(stderr) << "no function row " << args[i].left(eq) << '\n';
            return 1;
        }
        QList<int> positions;
        for (const QString& p : args[i].mid(eq + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int n = p.toInt();
            // Positions run from 1 to 10 without 8. Text that is not a number becomes 0 in toInt
            // and is refused by the same test.
            if (n < 1 || n > 10 || n == 8) return usage(use);
            positions << n;
        }
        SetPermRowTicks(g, row, positions);
    }
    if (dlg->SavePermission()) println(QStringLiteral("True"));
    else println(QStringLiteral("False\t") + ProbeCell(dlg->LastMessage));
    return 0;
}

// permdel NODE: the owner tree's delete on NODE.
int cmdPermDel(Ctx& c) {
    bool ok = false;
    auto dlg = openPermAt(c, QStringLiteral("permdel NODE"), ok);
    if (!ok) return 1;
    println(dlg->UserDel(dlg->treeUser, gDbData.get(), QString(), true) ? QStringLiteral("True") : QStringLiteral("False"));
    return 0;
}

// syslog START END COUNT [--delete IDS | --popdelete IDS]: the viewer's rows (ID, OccurTime) after the load
// and the delete.
int cmdSysLog(Ctx& c) {
    const QString use = QStringLiteral("syslog START END COUNT [--delete IDS | --popdelete IDS]");
    if (c.args.size() != 3 && c.args.size() != 5) return usage(use);
    const QString form = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QDateTime start = QDateTime::fromString(c.args[0], form), end = QDateTime::fromString(c.args[1], form);
    if (!start.isValid() || !end.isValid()) return usage(use);
    if (c.args.size() == 5 && c.args[3] != QLatin1String("--delete") && c.args[3] != QLatin1String("--popdelete"))
        return usage(use);
    if (!ProbeStartAs(c)) return 1;
    dlgSysLog dlg;
    dlg.Init(110);
    dlg.Form_Load();
    // LoadSysLog takes no arguments, so the range and the row count are put into the window's
    // fields before the call. COUNT goes in as typed, without a check.
    dlg.dtpStart->setDateTime(start);
    dlg.dtpEnd->setDateTime(end);
    dlg.cmbRsCount->setEditText(c.args[2]);
    dlg.LoadSysLog();
    GridModel* g = dlg.grid();
    const int idCol = g->ColIndex(QStringLiteral("ID")), timeCol = g->ColIndex(QStringLiteral("OccurTime"));
    if (c.args.size() == 5) {
        const QStringList ids = c.args[4].split(QLatin1Char(','), Qt::SkipEmptyParts);
        g->SetSelectionMode(gselListBox);
        bool first = true;
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            // The cell is reduced to a plain number before the comparison, so the IDs must be
            // given the same way: "7" matches, "007" does not. IDs that are not among the loaded
            // rows are passed over silently.
            if (!ids.contains(QString::number(CLng(Val(g->TextMatrix(r, idCol)))))) continue;
            // Only the first match moves the cursor; later ones just join the selection.
            if (first) g->MoveTo(r, g->FixedCols());
            g->SetIsSelected(r, true);
            first = false;
        }
        // The two options reach the delete by different routes: the toolbar button, or command 1
        // of the popup menu.
        if (c.args[3] == QLatin1String("--delete")) dlg.tbrTop_ButtonClick(QStringLiteral("Delete"));
        else dlg.CmdBars_Execute(1);
    }
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        const QString t = g->TextMatrix(r, timeCol);
        // The first 19 characters are exactly "yyyy-MM-dd HH:mm:ss", so a fraction of a second
        // after them is cut off. Text that does not parse is printed unchanged.
        const QDateTime when = QDateTime::fromString(t.left(19), form);
        println(QString::number(CLng(Val(g->TextMatrix(r, idCol)))) + QLatin1Char('\t') + (when.isValid() ? when.toString(form) : t));
    }
    dlg.Form_Unload();
    return 0;
}

// dbclear [N...]: the module's clearable items, or those items cleared.
int cmdDBClear(Ctx& c) {
    if (!ProbeStartAs(c)) return 1;
    if (!DBClearAllowed()) {
        println(QStringLiteral("False\t") + ProbeCell(DBClearDeniedText()));
        return 0;
    }
    const QList<DBClearItem> items = LoadDBClearItems(SoftID);
    if (c.args.isEmpty()) {
        for (const DBClearItem& item : items) println(item.caption + QLatin1Char('\t') + item.tables);
        return 0;
    }
    // The whole list is checked before anything is cleared, so one bad number leaves the data
    // untouched.
    QList<DBClearItem> chosen;
    for (const QString& n : c.args) {
        bool ok = false;
        const int i = n.toInt(&ok);
        // The ok flag is needed because toInt turns text into 0, which is a valid index here: the
        // first item.
        if (!ok || i < 0 || i >= items.size()) return usage(QStringLiteral("dbclear [N...] (0-based items of the list)"));
        chosen << items[i];
    }
    const DBClearResult r = ClearDBItems(*gDbData, chosen);
    println(r.ok ? QStringLiteral("True") : QStringLiteral("False\t") + ProbeCell(r.Message()));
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

// Constructing this object during static initialization is what registers the handlers. Nothing
// else refers to it, and a handler left out of the list cannot be reached from the command line.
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
    {"permgrid", cmdPermGrid},
    {"permsave", cmdPermSave},
    {"permdel", cmdPermDel},
    {"syslog", cmdSysLog},
    {"dbclear", cmdDBClear},
    {"dblist", cmdDbList},
};

} // namespace
