// probe: runs the system's own procedures from the command line and prints one result per line, so
// behaviour can be checked from outside the code. Each subcommand is a small dispatch function that
// calls the real procedure; none holds a second implementation of it. The subcommands live in one file
// per subsystem folder of src/, each registering its own.
//
//   probe [--db FILE | --pg CONNINFO | --set CODE] [--user NAME] SUBCOMMAND ARGS...
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <optional>

#include "Probe.h"
#include "accounts/AccountSets.h"
#include "app/AppGlobals.h"
#include "app/ParmSet.h"
#include "app/StartLists.h"
#include "catalogue/frmGoods.h"
#include "app/Startup.h"
#include "app/mdlMain.h"
#include "app/SystemSetup.h"
#include "browser/frmDocument.h"
#include "entry/dlgInputEx.h"
#include "grid/mdlColor.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "util/App.h"
#include "platform/os/Shell.h"
#include "platform/ui/MsgBox.h"
#include "reports/ShowReport.h"
#include "settings/clsIniFile.h"
#include "shell/StartupEntries.h"
#include "util/Err.h"
#include "util/mdlFile.h"
#include "util/vb.h"

namespace {
std::map<QString, ProbeHandler>& commands() {
    static std::map<QString, ProbeHandler> table;
    return table;
}
} // namespace

ProbeRegistrar::ProbeRegistrar(std::initializer_list<std::pair<const char*, ProbeHandler>> list) {
    for (const auto& [name, handler] : list) commands()[QString::fromUtf8(name)] = handler;
}

QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}
void println(const QString& line) { out() << line << '\n'; }
int usage(const QString& text) {
    QTextStream(stderr) << "usage: probe " << text << '\n';
    return 2;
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
        // The default account set, prepared as the program's first opening prepares it.
        readSysInfo();
        LoadSysSetting();
        QString bad = PrepareMngWorkFile();
        db->DBSource = DefaultAccountFile();
        if (bad.isEmpty() && !QFileInfo::exists(db->DBSource)) bad = MakeAccountFile(db->DBSource);
        if (!bad.isEmpty()) {
            *err = bad;
            return nullptr;
        }
    }
    if (!db->OpenDB()) {
        *err = db->ErrText();
        return nullptr;
    }
    return db;
}

std::shared_ptr<clsDbAdo> OpenProbeDb(const Ctx& c, QString* err) {
    if (c.set.isEmpty()) {
        std::shared_ptr<clsDbAdo> db = OpenProbeDb(c.db, c.pg, err);
        // Code that connects again from the globals (login log, backup) reaches the same server database.
        if (db && db->DBType == 1) {
            DBType = 1;
            DBSource = db->DBSource;
            DBName = db->DBName;
            DBUser = db->DBUser;
            DBPwd = db->DBPwd;
        }
        return db;
    }
    readSysInfo();
    LoadDBSet();
    if (DBType == 0) DBSource = AccountSets::FilePath(c.set);
    else DBName = c.set;
    std::shared_ptr<clsDbAdo> db;
    if (!DBAdoConnect(db)) {
        *err = db ? db->ErrText() : QStringLiteral("not an account set: ") + DBSource;
        return nullptr;
    }
    return db;
}

// A field as one cell of a tab-separated line.
QString ProbeCell(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QStringLiteral("<null>");
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::QByteArray) return QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex());
    QString t = CStr(v);
    t.replace(u'\\', QStringLiteral("\\\\")).replace(u'\t', QStringLiteral("\\t")).replace(u'\n', QStringLiteral("\\n"));
    return t.remove(u'\r');
}

QString ProbeLastErrLogLine() {
    QFile f(ErrLogPath());
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

void printShellLog() {
    for (const QString& line : ShellSeam::Log()) println(line);
    ShellSeam::ClearLog();
}

// The program's start-up up to the opening of an account set, without its windows, once a run. Without an
// installation beside the probe (SysInfo.ini and the system database) only the settings store and
// SysInfo.ini are there to read.
bool readSysInfo() {
    static std::optional<bool> started;
    if (started) return *started;
    const QString ini = App::Path() + QStringLiteral("/SysInfo.ini");
    const bool installed = QFileInfo::exists(ini);
    InitSettingsStore();
    IniFile().SpecifyIni(ini, true);
    ReadSysInfoKeys();
    started = installed && QFileInfo::exists(DataFolder() + QStringLiteral("wqcfg.sys"));
    if (*started) StartSystem();
    return *started;
}

bool ProbeStartAs(const Ctx& c) {
    if (!readSysInfo()) {
        TrapVoid(QStringLiteral("probe"), "LoadDBSet", [] { LoadDBSet(); });
        LoadSysSetting();
    }
    if (!ProbeOpenAccountSet(c) || !ProbeLoginAs(c.user.isEmpty() ? QStringLiteral("Admin") : c.user)) return false;
    // Without a system database start-up read no layouts; an account set may still hold them.
    if (GridDispDict().isEmpty()) InitGridDispFromDB();
    return true;
}

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgBoxSeam::SetNonInteractive(true);
    // What a run would open on the desktop is printed, never opened.
    ShellSeam::SetDryRun(true);
    RegisterStartupEntries();
    RegisterBrowserWindows();
    RegisterEntryWindow();
    RegisterReportWindows();
    RegisterGoodsWindow();
    // The program's constants first: the work folders and titles follow from them.
    InitSoftConst();
    out().setEncoding(QStringConverter::Utf8);

    Ctx ctx;
    QStringList args = app.arguments().mid(1);
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString opt = args.takeFirst();
        if (args.isEmpty()) return usage(opt + QStringLiteral(" needs a value"));
        if (opt == QLatin1String("--db")) ctx.db = args.takeFirst();
        else if (opt == QLatin1String("--pg")) ctx.pg = args.takeFirst();
        else if (opt == QLatin1String("--set")) ctx.set = args.takeFirst();
        else if (opt == QLatin1String("--user")) ctx.user = args.takeFirst();
        else return usage(QStringLiteral("unknown option ") + opt);
    }
    if (args.isEmpty()) {
        QStringList names;
        for (const auto& [name, handler] : commands()) names << name;
        return usage(QStringLiteral("[--db FILE | --pg CONNINFO | --set CODE] [--user NAME] SUBCOMMAND ...\nsubcommands: ") +
                     names.join(QLatin1Char(' ')));
    }
    const QString name = args.takeFirst();
    ctx.args = args;
    const auto it = commands().find(name);
    if (it == commands().end()) return usage(QStringLiteral("unknown subcommand ") + name);
    int rc = 1;
    // A subcommand that meets an error it does not handle still ends with a message and a failure status.
    try {
        rc = it->second(ctx);
    } catch (const VbError& e) {
        out().flush();
        QTextStream(stderr) << name << ": error " << e.Number << ": " << e.Description << '\n';
    } catch (const std::exception& e) {
        out().flush();
        QTextStream(stderr) << name << ": " << e.what() << '\n';
    }
    printShellLog();
    out().flush();
    return rc;
}
