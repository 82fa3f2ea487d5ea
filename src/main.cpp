#include <QApplication>
#include <QTimer>

#include "app/mdlMain.h"
#include "browser/frmDocument.h"
#include "catalogue/frmGoods.h"
#include "entry/dlgInputEx.h"
#include "platform/os/StartMemory.h"
#include "platform/ui/GuardedApplication.h"
#include "platform/ui/DialogParts.h"
#include "reports/ShowReport.h"
#include "settings/FontWarmUp.h"
#include "shell/StartupEntries.h"

// The entries the lower layers call into, filled before the start-up sequence runs. The road test starts the
// program in its own process through this same list: it compiles this file without main().
void RegisterProgramEntries() {
    RegisterStartupEntries();
    InstallStandardButtonTexts();
    RegisterBrowserWindows();
    RegisterEntryWindow();
    RegisterReportWindows();
    RegisterGoodsWindow();
}

#ifndef LANXU_WITHOUT_MAIN
int main(int argc, char** argv) {
    PrepareHeap();
    StartFontConfigLoad();
    GuardedApplication app(argc, argv);
    FontDatabaseMayLoad();
    RegisterProgramEntries();
    Main();
    // LANXU_QUIT_AFTER_START: end normally this many milliseconds after start-up (for whole-program tests).
    bool timed = false;
    const int quitAfter = qEnvironmentVariableIntValue("LANXU_QUIT_AFTER_START", &timed);
    // exit, not quit: quit closes the windows first, and the main window asks before it closes.
    if (timed) QTimer::singleShot(quitAfter, &app, [] { QCoreApplication::exit(0); });
    const int status = app.exec();
    FinishFontConfigLoad();
    return status;
}
#endif
