// probe subcommands of app/: installation, start-up, parameters and the system log.
#include "Probe.h"

#include <QDir>
#include <QLineEdit>
#include <QThread>

#include "app/AppGlobals.h"
#include "app/Installation.h"
#include "app/LoginLog.h"
#include "app/ParmSet.h"
#include "app/mdlMain.h"
#include "app/mdlSoftPram.h"
#include "app/SystemSetup.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/MachineInfo.h"
#include "platform/ui/grid/GridModel.h"
#include "services/OpenedAccountSet.h"
#include "services/SysLog.h"
#include "settings/mdlReg.h"
#include "shell/dlgSysInfo.h"
#include "trees/dlgInputDB.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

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

int cmdCmdline(Ctx& c) {
    println(ParseCommandLine(c.args.join(QLatin1Char(' '))));
    return 0;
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

// Opens the account set of --db/--pg as gDbData, logged in as --user (default: the administrator), with
// this run's facts for the system log (after start-up); the account-set version is read as an opening does.
bool OpenProbeAccount(const Ctx& c) {
    readSysInfo();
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
    LocalAddress();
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
    QString err;
    if (AddLogInfoEx(c.args[2], c.args[1], c.args[0], 0, &err)) return 0;
    QTextStream(stderr) << "log: " << err << '\n';
    return 1;
}

// probe lastday YEAR MONTH
int cmdLastDay(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("lastday YEAR MONTH"));
    bool yearOk = false, monthOk = false;
    const long year = c.args[0].toLong(&yearOk), month = c.args[1].toLong(&monthOk);
    if (!yearOk || !monthOk) return usage(QStringLiteral("lastday YEAR MONTH (whole numbers)"));
    // Years outside what dates hold (100 to 9999; 0 to 99 read as 19xx/20xx) are refused by the date helpers.
    try {
        println(QString::number(GetLastDay(year, month)));
    } catch (const VbError& e) {
        QTextStream(stderr) << "lastday " << year << ' ' << month << ": " << e.Description
                            << " (years 100 to 9999, or 0 to 99 as two-digit years)\n";
        return 1;
    }
    return 0;
}

// probe loginwatch IP TICKS MS: logs in from address IP as a run of the program does, then runs the
// one-minute login watch TICKS times, MS apart; ends with status 3 when the watch ends the run.
int cmdLoginWatch(Ctx& c) {
    if (c.args.size() != 3) return usage(QStringLiteral("loginwatch IP TICKS MS"));
    if (!OpenProbeAccount(c)) return 1;
    LocalIP = c.args[0];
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

// sysinfo [msgid=N] [ACTION]...: the company-information dialog as the --user user opens it, driven by
// the actions (data rows counted from 1), then its rows as shown.
int cmdSysInfo(Ctx& c) {
    const QString use = QStringLiteral(
        "sysinfo [msgid=N] [edit=ROW:KEY:TEXT | first=ROW | up=ROW | down=ROW | last=ROW | add=CODE:NAME | delete=ROW]...");
    if (!ProbeStartAs(c)) return 1;
    dlgSysInfo dlg;
    QStringList actions = c.args;
    if (!actions.isEmpty() && actions.first().startsWith(QLatin1String("msgid="))) dlg.SetMsgID(actions.takeFirst().mid(6).toLong());
    if (!dlg.Form_Load()) {
        println(QStringLiteral("closed"));
        return 0;
    }
    GridModel* g = dlg.grid();
    const auto rowOf = [g](const QString& n) { return g->FixedRows() - 1 + n.toInt(); };
    for (const QString& a : actions) {
        const int eq = a.indexOf(QLatin1Char('='));
        const QString verb = a.left(eq), arg = a.mid(eq + 1);
        if (eq < 0) return usage(use);
        if (verb == QLatin1String("edit")) {
            const QStringList parts = arg.split(QLatin1Char(':'));
            if (parts.size() < 3) return usage(use);
            g->MoveTo(rowOf(parts[0]), g->ColIndex(parts[1]));
            bool ok = g->EditCell() && g->CommitEdit(parts.mid(2).join(QLatin1Char(':')));
            if (!ok) g->CancelEdit();
            println(ok ? QStringLiteral("edited") : QStringLiteral("refused"));
        } else if (verb == QLatin1String("first") || verb == QLatin1String("up") || verb == QLatin1String("down") ||
                   verb == QLatin1String("last")) {
            g->SetRow(rowOf(arg));
            dlg.tbrTop_ButtonClick(verb);
        } else if (verb == QLatin1String("add")) {
            const QString code = arg.section(QLatin1Char(':'), 0, 0), name = arg.section(QLatin1Char(':'), 1);
            dlgSysInfo::RunModal() = [code, name](QDialog* d) {
                auto* input = qobject_cast<dlgInputDB*>(d);
                if (!input) return 0;
                input->txtCode->setText(code);
                input->txtName->setText(name);
                input->cmdOK_Click();
                return input->result();
            };
            dlg.tbrTop_ButtonClick(QStringLiteral("Add"));
        } else if (verb == QLatin1String("delete")) {
            g->SetRow(rowOf(arg));
            dlg.tbrTop_ButtonClick(QStringLiteral("Delete"));
        } else {
            return usage(use);
        }
    }
    if (dlg.ReadOnly()) println(QStringLiteral("readonly"));
    const QStringList keys{QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("IsOrg"),
                           QStringLiteral("Cont")};
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        QStringList cells;
        for (const QString& k : keys) cells << g->TextMatrix(r, g->ColIndex(k));
        println(cells.join(QLatin1Char('\t')));
    }
    return 0;
}

// startvalues: the values start-up and the login leave (StartupValues), one name=text a line; a run of the
// program with LANXU_START_VALUES writes the same list.
int cmdStartValues(Ctx& c) {
    if (!c.args.isEmpty()) return usage(QStringLiteral("startvalues"));
    if (!ProbeStartAs(c)) return 1;
    for (const auto& [name, value] : StartupValues()) println(name + QLatin1Char('=') + value);
    return 0;
}

const ProbeRegistrar registrar{
    {"startvalues", cmdStartValues},
    {"sysinfo", cmdSysInfo},
    {"install", cmdInstall},
    {"cmdline", cmdCmdline},
    {"datafolder", cmdDatafolder},
    {"softparm", cmdSoftparm},
    {"parm", cmdParm},
    {"parms", cmdParms},
    {"log", cmdLog},
    {"lastday", cmdLastDay},
    {"loginwatch", cmdLoginWatch},
};

} // namespace
