#pragma once
// The installation: the databases of the data folder, built from the SQL kept in data/, and the program
// folder laid out around them (SysInfo.ini, Config.ini, web.ini, Data/, Skin/, Report/, Log/).
#include <QString>
#include <QStringList>

#include <vector>

namespace Install {

// One file of the data folder: the data/ subfolder it is made from, which of its files, and whether
// the rows come along (the configuration file starts with the system tables but no rows).
struct DataFile {
    QString name;
    QString folder;
    QString filePattern; // file-name patterns without extension, separated by ";"
    bool rows = true;
};
const std::vector<DataFile>& DataFiles();

// Server databases made from the same folders: the account-set template and the manager database.
struct ServerScript {
    QString name;
    QString folder;
};
const std::vector<ServerScript>& ServerScripts();

// The script that makes a server database of a data/ folder (schema, rows, counters); empty with *err
// set when a schema file cannot be read.
QString ServerSql(const QString& folder, QString* err);
// Tables and views that the schema files of a folder create (names as written there).
QStringList SchemaObjects(const QString& folder, const QString& filePattern = QStringLiteral("*"));
// Creates (replacing) an SQLite file from the chosen files of a data/ folder; nothing stays of a failure.
bool BuildSqliteFile(const QString& path, const QString& folder, const QString& filePattern, bool rows, QString* err);

// Writes every data file, the server scripts, the skins and report templates of dataDir into outDir
// (outDir/Data, outDir/Skin, outDir/Report).
bool Generate(const QString& dataDir, const QString& outDir, QString* err);
// Where the build leaves the generated folders: LANXU_STAGE_DIR, else "stage" beside the bin folder.
QString StageDir();

// The code of the account set the single-user edition opens and the manager list names as default.
QString DefaultAccountName();
// The configuration file the product parameters name (DftCfgFile): layouts the start-up merges.
QString ConfigFile();
// The installation's set-up notes in the program folder, which the start-up's repair opens.
QString ReadmeFile();
// The data folder's copy of the system database as the last installation shipped it.
QString ShippedSystemFile();
// SysInfo.ini of a fresh installation.
QString DefaultSysInfoIni();

// Lays a complete installation into dir from a generated stage. The user's system database is kept
// and upgraded (new tables and columns, new product rows, product changes the user did not override),
// a manager list with entries is kept, account sets are never touched, logs stay. keep also leaves
// the settings files (SysInfo.ini, Config.ini, web.ini) as they are.
bool LayOut(const QString& dir, const QString& stageDir, bool keep, QString* err);

} // namespace Install
