#include "app/Startup.h"

#include "app/ConnectionNotice.h"
#include "app/Globals.h"
#include "app/mdlMain.h"
#include "app/mdlSystem.h"

void StartSystem(const StartupStages& windows) {
    InstallConnectionNotice();
    InitSoftConst();
    if (windows.afterConstants) windows.afterConstants();
    InitSysInfo();
    if (windows.afterSystem) windows.afterSystem();
}
