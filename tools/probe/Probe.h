// Shared by the probe's subcommand files: the parsed command line, output helpers, registration and
// the few openers more than one subsystem's subcommands use.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <utility>

class clsDbAdo;

struct Ctx {
    QString db;    // --db: an SQLite account set
    QString pg;    // --pg: a server account set
    QString user;  // --user: the logged-in user (default: the administrator)
    QStringList args;
};

using ProbeHandler = int (*)(Ctx&);

// One per subcommand file, at namespace scope: adds its subcommands to the table main() dispatches on.
struct ProbeRegistrar {
    ProbeRegistrar(std::initializer_list<std::pair<const char*, ProbeHandler>> commands);
};

QTextStream& out();
void println(const QString& line);
int usage(const QString& text);

// The account set that --db FILE or --pg CONNINFO names, open; with neither, the default account set the
// program opens (made from the template on first use, as there). Null with *err set when none opens.
std::shared_ptr<clsDbAdo> OpenProbeDb(const QString& file, const QString& conninfo, QString* err);
inline std::shared_ptr<clsDbAdo> OpenProbeDb(const Ctx& c, QString* err) { return OpenProbeDb(c.db, c.pg, err); }

// The account set of --db/--pg (or the installation's default) as gDbData, read as opening it reads it
// before the login; with an installation beside the probe, the module's product parameters too.
bool ProbeOpenAccountSet(const Ctx& c);
// The user's rights as after a login, without the password.
bool ProbeLoginAs(const QString& name);

// The settings store, SysInfo.ini, the user settings, the account set of --db/--pg with its parameters and
// start lists, the grid layouts, and the --user user (default the administrator) logged in: what a
// window of the main window finds after start-up and login. False (said on standard error) otherwise.
bool ProbeStartAs(const Ctx& c);

// A field as one cell of a tab-separated line.
QString ProbeCell(const QVariant& v);

// The settings store and SysInfo.ini as start-up sets them up, without the first-run branch.
void readSysInfo();
