#pragma once
// Process-wide values of start-up, configuration and connections.
#include <QString>

#include <memory>

#include "platform/db/clsDbAdo.h"

// ---- connections ----
inline std::shared_ptr<clsDbAdo> gDbData; // the open account set
inline std::shared_ptr<clsDbAdo> gDbSys;  // the system database wqcfg.sys
inline std::shared_ptr<clsDbAdo> gDbLan;  // the language file wqLan.sys
inline std::shared_ptr<clsDbAdo> gDbTemp; // the template file tmpwq.sys
inline std::shared_ptr<clsDbAdo> gDbMng;  // the account-set manager database

// The connection settings of the account set to open (DBSet of SysInfo.ini, or the chosen account set).
inline long DBType = 0;
inline QString DBSource;
inline QString DBName;
inline QString DBUser;
inline QString DBPwd;
// ---- end connections ----


// ---- start-up ----
// ---- end start-up ----


// ---- user settings ----
// ---- end user settings ----


// ---- login and parameters ----
// ---- end login and parameters ----
