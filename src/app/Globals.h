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
// Product constants; InitSoftConst sets them at start, the work folders of the user settings need them.
inline long SoftID = 5;                          // the current module
inline QString SoftDirName = QStringLiteral("岚栩软件"); // folder name of the default work folders
// ---- end start-up ----


// ---- user settings ----
// Working values of the user settings, loaded by LoadSysSetting; each bears its setting's name.
inline long RemindMinutes = 0;         // "RemindMinutes" + SoftID
inline long ShowRemindOn = 0;          // "ShowRemind" + SoftID
inline long ShowRemindMinutesFlag = 0; // "ShowRemindMinutesFlag" + SoftID
inline long ShowSysIcon = 0;
inline long KeyDownAppend = 0;
inline long KeyEnter = 0;
inline long SkinType = 0;
inline long SkinFile = 0;
inline QString SkinColor;
inline QString SkinFontSize;
inline QString SysFontSize;
inline long SkinSaveToolBar = 0;
inline long VisualTheme = 0;
inline long ShowIconSize = 0;
inline QString DftPathWork;
inline QString DftPathPhoto;
inline QString DftPathMtl;
inline QString DftPathOutput;
inline QString DftPathBackup;
inline QString DftPathLog;
inline QString DftPathRpt;
inline long PrintByType = 0;
inline long PrintAfter = 0;
inline QString PrinterDftNamePre;
inline QString PrinterDftNameAfter;
inline long AutoLog = 0;
inline QString DftCK;
inline QString CurDept;
inline long AutoCKTip = 0;
inline long AutoCalcCMtlAmount = 0;
inline long DftPriceType = 0;
inline long UseFZUnit = 0;
inline long ImgBrowMode = 0;
// ---- end user settings ----


// ---- login and parameters ----
// ---- end login and parameters ----
