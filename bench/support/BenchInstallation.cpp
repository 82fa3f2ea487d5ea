/*
 * Builds a private settings file and two databases in a temporary folder, then on request installs
 * them as the program's globals. Construction creates the files and applies the schemas;
 * LoginAdmin then sets the globals before it loads rights and grid layouts.
 */
#include "support/BenchInstallation.h"

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "platform/db/SchemaDdl.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"

BenchInstallation::BenchInstallation() {
    qputenv("LANXU_CONFIG", dir.path().toUtf8());
    InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\bench"), QStringLiteral("Postion"), QStringLiteral("Setting"),
                QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
    UseIniFile(dir.filePath(QStringLiteral("Config.ini")));
    QString err;
    sys->DBSource = dir.filePath(QStringLiteral("wqcfg.sys"));
    sys->CreateDB();
    ApplySchemaFolder(*sys, QStringLiteral(LANXU_SOURCE_DIR "/data/sys"), &err);
    acct->DBSource = dir.filePath(QStringLiteral("acct.sys"));
    acct->CreateDB();
    ApplySchemaFolder(*acct, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err);
}

void BenchInstallation::LoginAdmin() {
    // Ownership is shared: the globals keep both connections alive until they are reset or
    // replaced.
    gDbSys = sys;
    gDbData = acct;
    UserName = QStringLiteral("Admin");
    UserID = 1;
    InitUserPerm();
    InitGridDispFromDB();
}
