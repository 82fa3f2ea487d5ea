#pragma once
// Module mdlMain: the entry procedure, the product constants and the user settings.
#include <QList>
#include <QPair>
#include <QString>

// ---- user settings ----
// Reads every user setting into its working value (app/AppGlobals.h) and creates the missing work folders.
// The folders that sat on the program's drive sit in the user's home folder.
void LoadSysSetting();
// A printer setting (after: the one for printing after saving): its stored value, or the default printer
// when none is stored (asked of the print system at the first read, not at start-up).
QString PrinterDftName(bool after);
// The working values LoadSysSetting sets, as (name, text) in loading order.
QList<QPair<QString, QString>> SysSettingValues();
// ---- end user settings ----

// ---- start-up ----
// The edition title: the splash window shows it, and "岚栩" + it is the application title.
inline const QString EditionTitle = QStringLiteral("固定资产管理系统");

// Refuses a second instance, sets the product constants, initialises the system behind the splash
// window, loads and shows the main window and, without a command line, opens the account set.
void Main();
// The account-set argument of the program's command line (the arguments after the program name).
QString ParseCommandLine();
// The same for a given whole command line.
QString ParseCommandLine(const QString& commandLine);
void InitSoftConst();
// ---- end start-up ----
