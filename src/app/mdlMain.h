#pragma once
// Module mdlMain: the entry procedure and the user settings.
#include <QList>
#include <QPair>
#include <QString>

// ---- user settings ----
// Reads every user setting into its working value (app/Globals.h) and creates the missing work folders.
// The folders that sat on the program's drive sit in the user's home folder.
void LoadSysSetting();
// The working values LoadSysSetting sets, as (name, text) in loading order.
QList<QPair<QString, QString>> SysSettingValues();
// ---- end user settings ----
