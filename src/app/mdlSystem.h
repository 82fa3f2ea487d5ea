#pragma once
// System initialisation: SysInfo.ini and the connection settings, the system, language and template
// databases, facts about the installation, the one-time metadata merge and row copies between databases.
#include <QStringList>
#include <QVariant>

#include <memory>

#include "platform/db/Recordset.h"

class QComboBox;
class clsDbAdo;

// ---- start-up ----
// The system initialisation of start-up, in its fixed order.
void InitSysInfo();

// Section SysInfo of SysInfo.ini into its globals, the first-run branch, web.ini.
void InitIniInfo();
// Reads the keys of section SysInfo (shared object IniFile already on SysInfo.ini).
void ReadSysInfoKeys();
// Section DBSet into DBSource, DBType, DBUser, DBPwd, DBProj. Raises on a DBType that is no number.
void LoadDBSet();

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
// The one-time merge of the configuration file's layouts into the system database.
void DBSysInit();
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
// Makes a new connection in conn from the connection globals and opens it. An SQLite account set that
// does not open is reported ("…连接失败！"), closed and conn emptied; a server one stays with its ErrText.
bool DBAdoConnect(std::shared_ptr<clsDbAdo>& conn);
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
