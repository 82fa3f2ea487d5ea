#pragma once
// Process-wide values of the settings layer: the language file and the look chosen in the user settings.
// app/AppGlobals.h holds the rest and includes these.
#include <QString>

#include <memory>

#include "platform/db/clsDbAdo.h"

inline std::shared_ptr<clsDbAdo> gDbLan; // the language file wqLan.sys
// Section SysInfo of SysInfo.ini.
inline double LanMul = 0;
inline double LanDebug = 0;
inline double LanKind = 0;

// Working values of the user settings, loaded by LoadSysSetting; each bears its setting's name.
inline long SkinType = 0;
inline long SkinFile = 0;
inline QString SkinColor;
inline QString SkinFontSize;
inline QString SysFontSize;
inline long VisualTheme = 0;
