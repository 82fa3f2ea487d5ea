#pragma once
// System initialisation: SysInfo.ini and the connection settings, the system, language and template
// databases, facts about the installation, the one-time metadata merge and row copies between databases.
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

#include "platform/db/Recordset.h"

class QComboBox;
class clsDbAdo;
class clsIniFile;

// ---- start-up ----
// The system initialisation of start-up, in its fixed order.
void InitSysInfo();

// The settings store's key paths, and named settings switched to Config.ini of the program folder.
void InitSettingsStore();
// Section SysInfo of SysInfo.ini into its globals, the first-run branch, web.ini.
void InitIniInfo();
// Reads the keys of section SysInfo (shared object IniFile already on SysInfo.ini).
void ReadSysInfoKeys();
// Section DBSet into DBSource, DBType, DBUser, DBPwd, DBProj. Raises on a DBType that is no number.
void LoadDBSet();
// The server connection into section DBSet of ini, as LoadDBSet reads it back (the password scrambled);
// the edition (DBType) is left as it is. False with the reason in ini.ErrorMsg.
bool SaveDBSet(clsIniFile& ini, const QString& server, const QString& user, const QString& pwd, const QString& proj);

// The data folder, with a trailing separator: "Data" beside the program folder when RunInfo is 1,
// inside it otherwise.
QString DataFolder();
// Passwords of the installation's database files; settings with the built-in values as defaults.
// SQLite files ignore them.
QString SysFilePwd();
QString DataFilePwd();

bool OpenDbSys();
bool OpenDbLan();
bool OpenDbTemp();
void InitDbSys();
// ---- end start-up ----

// ---- machine facts, font lists, installation check ----
// True when this 32-bit program runs on 64-bit Windows: never on Linux.
bool Is64BitWindows();
// The Windows major version: 0, as the platform is not Windows.
long GetWinVersion();
// The operating system's name.
QString GetOSName();
void LoadFontNameList(QComboBox* box);
void LoadFontSizeList(QComboBox* box);
// The files an installation cannot run without, as paths that are missing.
QStringList MissingInstallationFiles();
// Checks the installation and tells the user what to do; ends the program when it ran before.
void RepairControls();
// ---- end machine facts, font lists, installation check ----

// ---- metadata merge and row copies ----
// The layouts the merge brings in, each a whole: list table, detail table, the detail's column that names
// its layout and the list's column it names.
struct MergedTable {
    const char* list;
    const char* detail;
    const char* keyField;
    const char* listKey;
};
inline constexpr MergedTable kMergedTables[] = {{"GridList", "GridDisp", "GridType", "GridType"},
                                                {"OrderList", "OrderField", "ObjID", "ID"},
                                                {"DBTblList", "DBTblField", "ObjID", "ID"}};
// The one-time merge of the configuration file's layouts into the system database.
void DBSysInit();
// The grid layer's part of start-up (InitGridDispFromDB and GridDispImpExpSingle of grid/, a layer
// above): filled at start-up (RegisterStartupEntries). Empty, start-up loads no layout cache and the
// merge copies nothing (and is not marked done).
struct GridLayoutEntries {
    std::function<void()> InitGridDispFromDB;
    std::function<bool(int direction, long typeValue, const QString& listTable, const QString& detailTable,
                       const QString& keyField, clsDbAdo* styleDb)>
        GridDispImpExpSingle;
};
GridLayoutEntries& GridLayouts();
// The merge itself: every layout of the configuration file at path into gDbSys in one transaction, then
// the merged flag. True when merged (a missing file counts as merged).
bool MergeConfigFile(const QString& path);
// Replaces the rows of the account set's table by the same table of the source; true when copied.
QVariant DBUpdateTableSysToAdo(clsDbAdo* source, const QString& tableName);
void CopyRsData(const RecordsetPtr& source, const RecordsetPtr& target, const QString& skipName);
void CopyRsDataEx(const RecordsetPtr& source, const RecordsetPtr& target, const QVariant& unused = QVariant());
void CopyRsDataByID(const RecordsetPtr& source, const RecordsetPtr& target, long& nextID);

// The start data of a new account set: company mobile emptied, goods catalogue from the goods file.
void InitNewAccountDB(const QString& source, const QString& user, const QString& dbName);
void DBInitMtl(const QString& source, const QString& user, const QString& dbName);
// ---- end metadata merge and row copies ----

// ---- connections ----
// Whether the account-set file and its folder can be written (the engine keeps its journal beside it), and what
// the opening says of one that cannot.
bool AccountFileWritable(const QString& path);
QString ReadOnlyAccountText();
// Makes a new connection in conn from the connection globals and opens it. An SQLite account set that
// does not open is reported ("…连接失败！"), closed and conn emptied; a server one stays with its ErrText; a
// file that opens but cannot be written is said to be read-only.
bool DBAdoConnect(std::shared_ptr<clsDbAdo>& conn);
// Tries the server of the given settings (its maintenance database) and says how it went: the failure
// with the server's error, a missing database dbName (as typed) or, when both are reached, okText.
// Nothing is kept or written.
void TestServerConnection(const QString& server, const QString& user, const QString& pwd, const QString& dbName,
                          const QString& okText);
// Deletes every row of the table in the connection's own dialect; the result is not reported.
void DBAdoDelTable(clsDbAdo* db, const QString& table);
// ---- end connections ----

// ---- versions and group views ----
// The account-set version (highest Sys_DBInfo.DBVer; 0 when unreadable); stores DBVer and, from 15 on,
// switches UsePermGroup on.
long GetDBVer(clsDbAdo* db);
// The highest DBInfo.DBSysVer of the system database.
long GetDBSysVer(clsDbAdo* db);
// The highest SysVer.ValueF of the system database.
long GetSysVer(clsDbAdo* db);
// Creates the view of a member table with its group's Code and Name, unless the view exists already.
void CreateGroupView(clsDbAdo* db, const QString& groupTable, const QString& memberTable, const QString& viewName,
                     const QString& keyField);
// ---- end versions and group views ----

// ---- account-set manager, backup and restore ----
// The single-user manager database: its template in the data folder and the working copy.
QString MngTemplateFile();
QString MngWorkFile();
// Opens gDbMng for the edition in force without asking anything: the working copy of the single-user
// manager file (copied from its template when missing), or the manager database DBProj on the server
// (made from the installation's script when create is true). False with the reason in *err.
bool OpenMngDb(bool create, QString* err);
// Makes the working copy of the single-user manager file from its template when it is missing (a
// template that is no manager database is never copied) and lists the default account set in it.
// Empty text on success, otherwise the message for the user; the failure is in the error log.
QString PrepareMngWorkFile();
// The account set the single-user edition opens at start, the one the manager list marks as default:
// the template itself when RunInfo is 1, otherwise <executable>Data.sys in the work folder.
QString DefaultAccountFile();
// Makes an account-set file from the installation's template: the template is checked, copied under a
// passing name, given its start data and only then moved to path. Empty text on success, otherwise the
// message for the user naming the file at fault (logged too); nothing is left at path on failure.
QString MakeAccountFile(const QString& path);
// Why the file is no SQLite database holding the table (missing, empty, not a database, table
// missing), in the user's words; empty text when it is one. A file that another program still holds
// locked after the busy wait is no fault of the file: *busy is set and the text is FileBusyText().
QString CheckDatabaseFile(const QString& path, const QString& table, bool* busy = nullptr);
// The same for the file db names (DBSource), checked by opening db itself: it stays open when it passes.
QString CheckDatabaseFile(clsDbAdo& db, const QString& table, bool* busy = nullptr);
QString FileBusyText();
// The server script that makes a manager database or an account set when none exists yet.
QString MngServerScript();
QString AccountServerScript();

// Backs the database up into a file: an SQLite account set through SQLite's online backup, a server
// one through pg_dump. Empty text on success, otherwise the reason; a failure leaves an older file
// of that name as it was. append has no meaning for these formats and is ignored.
QString DBBackupDatabase(const QString& file, const QString& database, clsDbAdo* conn, bool append);
// Restores a server backup (a pg_dump archive, or a server script) into the database of that name on
// the server of the connection globals. The backup is restored into a new database first and swapped
// in only when that succeeded, so a failure leaves the old database intact. Empty text on success,
// "数据库已经存在!" when replace is false and the database exists, otherwise the reason.
QString DBRestoreDatabase(const QString& file, const QString& database, const QString& dataFolder = QString(),
                          long fileNo = 1, bool replace = true);
// Restores an SQLite backup file over an account-set file (or makes it): the backup is checked and
// copied beside the target first, then copied in one transaction. Empty text on success.
QString RestoreDbFile(const QString& file, const QString& target);
// Removes the work files a killed backup or restore left in these folders ("*.bak<hex>~",
// "*.rst<hex>~" and their journals); those of one running now are locked and stay.
void RemoveBackupLeftovers(const QStringList& folders);
// The folders whose leftovers the start sweeps: the data folder, the backup folder, and the folders that
// hold the account-set files (a restore works beside the set it replaces).
QStringList BackupLeftoverFolders();
// Compacts the account set (VACUUM) and opens the connection again; false (with the reason shown) when
// compaction failed. The connection is usable afterwards either way.
bool CompactDB(std::shared_ptr<clsDbAdo>& conn);
// Ends the other sessions of one server database; the connection is open on the server. The count ended.
long EndDbSessions(clsDbAdo& server, const QString& database);
// A name that may become a server database or an account-set file: letters, digits and "_", at most
// 63 bytes.
bool IsValidDbCode(const QString& code);
// Why a code cannot name an account set: empty, characters other than letters, digits and "_", or longer
// than a server database name; empty when it can.
QString DbCodeProblem(const QString& code);
// ---- end account-set manager, backup and restore ----
