#pragma once
// Process-wide values of start-up, configuration and connections.
#include <QHash>
#include <QString>

#include <memory>

#include "platform/db/clsDbAdo.h"
#include "platform/os/MachineInfo.h"
#include "app/clsCalcParm.h"
#include "app/clsUnit.h"
#include "settings/SettingsGlobals.h"

// ---- connections ----
inline std::shared_ptr<clsDbAdo> gDbData; // the open account set
inline std::shared_ptr<clsDbAdo> gDbSys;  // the system database wqcfg.sys
inline std::shared_ptr<clsDbAdo> gDbTemp; // the template file tmpwq.sys
inline std::shared_ptr<clsDbAdo> gDbMng;  // the account-set manager database

// The connection settings of the account set to open (DBSet of SysInfo.ini, or the chosen account set).
inline long DBType = 0;
inline QString DBSource;
inline QString DBName;
inline QString DBUser;
inline QString DBPwd;
inline QString DBChineseName; // display name of the open account set, shown in the main window's caption
// ---- end connections ----


// ---- start-up ----
// Product constants (InitSoftConst).
// SoftID and SoftDirName start as InitSoftConst sets them: the user settings need them in tools too.
inline long SoftID = 5;        // the current module (soft type); 5 is the asset module
inline QString SoftName;
inline QString SoftDirName = QStringLiteral("岚栩软件"); // folder name of the default work folders
inline QString SoftCaption;    // the edition title
inline long HideBOM = 0;       // 1 hides the bill-of-materials functions
inline long ShowRelCGPlan = 0; // 0 hides purchase plans and requests among related vouchers

inline QString AuditText;
inline QString UnAuditText;
// Machine facts for the log, and the run identity "yyyy-MM-dd HH:mm:ss".
inline QString LocalIP;
// LocalIP, asked of the resolver when a log line first needs it: at start-up a host name missing from the
// local tables would hold the splash window until the name server answered.
inline const QString& LocalAddress() {
    if (LocalIP.isEmpty()) LocalIP = GetLocalIP(QString());
    return LocalIP;
}
inline QString ComputerName;
inline QString WinUserName;
inline QString StartTime;

// Section SysInfo of SysInfo.ini.
inline QString TelePhone;
inline QString Mobile;
inline QString QQ;
inline QString Email;          // "mailto:" + the address
inline QString URL;
inline QString URLAdv;
inline long RunInfo = 1;       // 1: the data folder lies beside the program folder
inline long ShowDebug = 1;
inline long FirstRun = 0;
inline long HTProjName = 0;
inline long AnitCodeMode = 0;
inline QString ExternExe[6];   // user tools 1 to 5: "path|caption"; entry 0 unused

// Section DBSet: the manager database; the rest are the connection globals above.
inline QString DBProj;

// The current accounting period; nothing assigns it yet, so both stay 0.
inline long CurYear = 0;
inline long CurMonth = 0;

// Versions of the system database.
inline long DBSysVer = 0;
inline long SysVerNo = 0;

// Product parameters: the SoftParm row of SoftID.
inline QString TableGroup;
inline QString StrIndex;
inline QString RoleStrIndex;
inline QString StrGridListIndex;
inline QString RptStrIndex;
inline QString DftDBMtlFile;
inline QString TableColor;
inline QString DftCfgFile;
inline long ColorObjID = 0;
inline QString DBIDIndex;
inline QString CheckList;
// ---- end start-up ----


// ---- user settings ----
// Working values of the user settings, loaded by LoadSysSetting; each bears its setting's name.
inline long RemindMinutes = 0;         // "RemindMinutes" + SoftID
inline long ShowRemindOn = 0;          // "ShowRemind" + SoftID
inline long ShowRemindMinutesFlag = 0; // "ShowRemindMinutesFlag" + SoftID
inline long ShowSysIcon = 0;
inline long KeyDownAppend = 0;
inline long KeyEnter = 0;
inline long SkinSaveToolBar = 0;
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
// The logged-in user and this run.
inline long UserID = 0;
inline QString UserName;
inline QString UserDept;
inline QString UserDeptCode;
inline QString DftDeptName;
// The login user's user group, its parent group's name and its first approver: only the user-group
// branch of the department look-up fills them, and it is switched off, so they stay 0 and empty.
inline long UserGroupID = 0;
inline QString UserGroupParentName;
inline QString UserGroupAuthMan;
// What opening an account set reads before the login.
inline long DBVer = 0;        // the open account set's version (highest Sys_DBInfo.DBVer)
inline long UsePermGroup = 0; // 1: permission groups; set from version 15 on, and by the parameter store

// The parameter store's cache (codes compared exactly) and its working values.
inline QHash<QString, QString> ParmDict;
inline double Cess = 0;
inline long NeedAudit = 0;
inline long AuditSame = 0;
inline long AllowSameMakeOrder = 0;
inline long OnlySeeMe = 0;
inline long YYCheck = 0;
inline long DelState = 0;
inline long PrintOne = 0;
inline long PrintFlagAuth = 0;
inline long UseSysUGruopDept = 0;
inline long UseGroup = 0; // parameter UseGroup: 1 lets a chosen department fill its keepers list
inline long UseDftDept = 0;
inline long OnlySeeDept = 0;
inline long OnlyOperMe = 0;
inline long PrintExec = 0;
inline long AllowZeroKC = 0;
inline long AllowFKCJZ = 0;
inline long THAutoCalcDD = 0;
inline long GoodsPriceCalcType = 0;
inline long AutoBuildLLD = 0;
inline QString StrBarCodeMode;
inline long AmountLen = 0;
// The shipped option 金额小数点位数 (MoneyLen); amounts round to it also before the options are read.
inline constexpr long kDefaultMoneyLen = 2;
inline long MoneyLen = kDefaultMoneyLen;
inline long ZDDays = 0;
inline long WHDays = 0;
inline long UseZRDaysLY = 0;
inline long UseZRDaysWH = 0;
inline long ImgSaveMode = 0;
inline QString ServerFTP;
inline QString ServerHTTP;
inline QString FtpUser;
inline QString FtpPwd;
inline long ImgPath = 0;
inline QString ServerSharePath;
inline QString SoftVerPath;
inline long SoftVerDB = 0;
inline QString SoftVerUser;
inline QString SoftVerPwd;
inline QString UseServerShare;
inline long FileSaveToDB = 0;

// The start lists of an opened account set.
inline QHash<QString, clsCalcParm> ComboListDict; // lower-case list code -> definition
inline QHash<QString, clsUnit> UnitDict;          // UnitKey(name) -> unit
inline QHash<QString, clsUnit> MoneyDict;         // UnitKey(name) -> currency
inline QString DftMoneyType;
inline long SubVersion = 0;
// ---- end login and parameters ----
