#pragma once
// The start-up sequence the program and the probe share, so that a probe run finds the system as the
// program's user does. Only the windows differ: the program passes its window steps in, the probe none.
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class clsDbAdo;

// Where start-up shows its windows; an empty step is skipped.
struct StartupWindowSteps {
    std::function<void()> afterConstants; // the splash window
    std::function<void()> afterSystem;    // the main window loaded, the splash window closed
};

// The product constants (InitSoftConst) and the system initialisation (InitSysInfo: settings store,
// SysInfo.ini, user settings, system databases and their version, window-position table, product
// parameters, layouts, machine facts), with the window steps between.
void StartSystem(const StartupWindowSteps& windows = {});

// The steps of the upper layers on an opened account set (upgrade, service and depreciation tables,
// colour layouts): filled at start-up by the layer that owns them, before any account set opens.
std::function<void(clsDbAdo&)>& AccountSetSteps();

// What opening an account set does once its user has logged in (UserName, UserID set), before its
// first window: the upper layers' steps, start lists and parameters, rights, member lists, the user's
// department. With LANXU_START_VALUES set, the start-up values are written to that file afterwards.
void PrepareOpenedAccountSet();

// The values start-up and opening an account set leave, as (name, text): what program and probe must
// agree on. The run's clock and machine facts are not among them.
QList<QPair<QString, QString>> StartupValues();
