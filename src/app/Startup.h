#pragma once
// The start-up sequence the program and the probe share, so that a probe run finds the system as the
// program's user does. Only the windows differ: the program passes its window steps in, the probe none.
#include <functional>

// Where start-up shows its windows; an empty step is skipped.
struct StartupStages {
    std::function<void()> afterConstants; // the splash window
    std::function<void()> afterSystem;    // the main window loaded, the splash window closed
};

// The product constants (InitSoftConst) and the system initialisation (InitSysInfo: settings store,
// SysInfo.ini, user settings, system databases and their version, window-position table, product
// parameters, layouts, machine facts), with the window steps between.
void StartSystem(const StartupStages& windows = {});
