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
class clsMtl;
class GridModel;

struct Ctx {
    QString db;    // --db: an SQLite account set
    QString pg;    // --pg: a server account set
    QString set;   // --set: an account set by its code, reached through the installation's connection settings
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
// The same, or with --set CODE the account set of that code as the program's chooser opens it: the edition,
// server and login of the installation's connection settings ([DBSet] of SysInfo.ini), the code the server
// database (network edition) or the file <code>.sys of the work folder. The connection globals follow.
std::shared_ptr<clsDbAdo> OpenProbeDb(const Ctx& c, QString* err);
// True when --db, --pg or --set names an account set.
inline bool ProbeNamesAccountSet(const Ctx& c) { return !c.db.isEmpty() || !c.pg.isEmpty() || !c.set.isEmpty(); }

// The account set of --db/--pg (or the installation's default) as gDbData, read as opening it reads it
// before the login; with an installation beside the probe, the module's product parameters too.
bool ProbeOpenAccountSet(const Ctx& c);
// The user logged in without the password, and the account set prepared as the program prepares it
// after a login (PrepareOpenedAccountSet): rights, start lists, parameters, the user's department.
bool ProbeLoginAs(const QString& name);

// The settings store, SysInfo.ini, the user settings, the account set of --db/--pg with its parameters and
// start lists, the grid layouts, and the --user user (default the administrator) logged in: what a
// window of the main window finds after start-up and login. False (said on standard error) otherwise.
bool ProbeStartAs(const Ctx& c);

// A field as one cell of a tab-separated line.
QString ProbeCell(const QVariant& v);
// The reason of a failure: the error log's last line.
QString ProbeLastErrLogLine();

// The program's start-up up to the opening of an account set (StartSystem), without its windows, once a
// run; true when it ran. Without an installation beside the probe (SysInfo.ini and the system
// database) only the settings store and SysInfo.ini are read, and false is returned.
bool readSysInfo();

// Prints what the shell seam recorded instead of opening it ("open …", "start …") and forgets it. Every
// run records; what is left at its end is printed after the subcommand's output.
void printShellLog();
// The rows of sql as a list grid, as the record operations' subcommands load it: a header row, row numbers
// in column 0, a column per field keyed by name. False (said on standard error) when it does not open.
bool ProbeLoadRecordsGrid(GridModel& g, const QString& sql);
// ROWS: a comma list of data rows, 1 the first; selected in that order (list-box selection).
void ProbeSelectRows(GridModel& g, const QString& rows);

// NAME=VALUE on a goods line record: a property through its setter, else a field read as its type.
// False when the record has no such member.
bool ProbeSetMtlMember(clsMtl& m, const QString& name, const QString& value);
