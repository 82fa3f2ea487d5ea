/*
 * Installs the connection notice before the two initialisations, so it is already in place when
 * they run.
 */
#include "app/Startup.h"

#include "app/ConnectionNotice.h"
#include "app/AppGlobals.h"
#include "app/mdlMain.h"
#include "app/SystemSetup.h"

void StartSystem(const StartupStages& windows) {
    InstallConnectionNotice();
    InitSoftConst();
    if (windows.afterConstants) windows.afterConstants();
    InitSysInfo();
    if (windows.afterSystem) windows.afterSystem();
}
