#pragma once
// Control fonts (module mdlReg): SysFontSize "MiddleSize" (11 pt) or "LargeSize" (13 pt) enlarges the
// text of a window's labels, check boxes, buttons, group boxes and option buttons and of its menus,
// grids, trees, lists and tab captions. Text boxes, combo boxes and the like keep their fonts, and
// nothing is ever made smaller again: "NormalSize" leaves the designed fonts.
class QObject;
class QString;

// The point size a SysFontSize value asks for; 0 for none.
int CtrlFontPoints(const QString& sysFontSize);
// Puts the size of the global SysFontSize on a window's controls, or on one control.
void LoadCtrlFont(QObject* object);
