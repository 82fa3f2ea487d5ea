#include "shell/StartupEntries.h"

#include "accounts/AccountUpgrade.h"
#include "app/Startup.h"
#include "assets/mdlRpt.h"
#include "browser/frmDocument.h"
#include "entry/dlgInputEx.h"
#include "grid/mdlColor.h"
#include "platform/db/clsDbAdo.h"
#include "reports/ShowReport.h"
#include "services/mdlSystem.h"
#include "shell/StartupWindows.h"

void FillStartupEntries() {
    RegisterStartupEntries();
    RegisterBrowserWindows();
    RegisterEntryWindow();
    RegisterReportWindows();
    AccountSetSteps() = [](clsDbAdo& db) {
        AccountSets::UpgradeAccountSet(db);
        CheckServiceTables(db);
        CheckDeprTables(db);
        InitGridColorDispFromDB();
    };
}
