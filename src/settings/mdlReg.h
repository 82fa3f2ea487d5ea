#pragma once
// The settings store: named settings in Config.ini (or, before start-up switches to it, the registry),
// the registry primitives under the program's key, the first-run resets and the combo-box histories.
//
// Start-up calls InitRegKeys("SOFTWARE\Norvik\" + App::EXEName(), "Postion", "Setting", "WzdFile",
// "RecentFile") and then UseIniFile(App::Path() + "/Config.ini") before anything reads a setting.
#include <QString>
#include <QVariant>

#include "platform/os/Registry.h"

class QComboBox;
class QWidget;

void InitRegKeys(const QString& basePath, const QString& posName, const QString& setName,
                 const QString& wzdName, const QString& recentName);
void UseIniFile(const QString& iniPath);

// The key paths InitRegKeys set: the base key, "…\Postion" (window entries) and "…\Setting" (also the
// section name of Config.ini).
QString RegBaseKey();
QString RegPosKey();
QString RegSetKey();
bool RegUsesIniFile();

// First run: forget the registry's settings, and every window position and combo history.
void ResetSettings();
void ResetFormPositions();

bool RegDeleteTree(RegRoot root, const QString& keyPath);
// In INI mode (unless forced to the registry) the result is always text. In the registry a 32-bit value
// reads as an int, a text value as a QString; a value of another type or a missing one gives the default.
QVariant RegReadValue(RegRoot root, const QString& keyPath, const QString& valueName, const QVariant& dft,
                      bool forceRegistry);
// In the registry whole numbers and truth values become 32-bit values (true is -1), reals, dates and texts
// become text; an invalid value or one of another kind writes nothing. False, with *err saying why
// ("写入失败：…"), when the value was not stored: a name or value that cannot be one INI line, or a file
// that cannot be written.
bool RegWriteValue(RegRoot root, const QString& keyPath, const QString& valueName, const QVariant& value,
                   bool forceRegistry, QString* err = nullptr);
qint32 RegQueryDword(const QString& keyPath, const QString& valueName, qint32 dft);

// The default only when the setting was never written: a value saved empty reads back empty.
QVariant GetRegSetting(const QString& name, const QVariant& dft);
bool SaveRegSetting(const QString& name, const QVariant& value, QString* err = nullptr);

// A value's text form as the settings store writes it: CStr (true -> "True", null -> "").
QString RegValueText(const QVariant& value);

// Combo-box histories, always in the registry under the window's positions key, one value per combo box
// named by its objectName: every entry followed by a carriage return.
void SaveComboHistory(const QWidget* window, const QComboBox* combo);
// Appends the stored entries behind what the list holds already.
void LoadComboHistory(const QWidget* window, QComboBox* combo);
void ClearComboHistory(const QWidget* window, const QComboBox* combo);
