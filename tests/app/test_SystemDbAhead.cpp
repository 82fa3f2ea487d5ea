#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/SystemSetup.h"
#include "platform/db/OpenAhead.h"
#include "support/TestEnv.h"

// Start-up begins reading the system database before the splash window, in the data folder SysInfo.ini
// names (beside the program folder for RunInfo 1 or no value, inside it for 0); InitSysInfo then takes that
// opening over. A missing SysInfo.ini is made anew later, so nothing is started without it.
TEST(StartSystemDbAhead, OpensTheSystemDatabaseOfTheFolderSysInfoNames) {
    const struct {
        const char* ini; // null: no SysInfo.ini
        bool beside;
    } cases[] = {{"[SysInfo]\r\nRunInfo=0\r\n", false}, {"[SysInfo]\r\nRunInfo=1\r\n", true},
                 {"[SysInfo]\r\nRunInfo=\r\nQQ=1\r\n", true}, {"[SysInfo]\r\nQQ=1\r\n", true}, {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no file");
        TempHome home;
        if (c.ini) {
            QFile ini(home.File(QStringLiteral("SysInfo.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(c.ini);
        }
        const QString inside = QDir::cleanPath(home.Path()) + QStringLiteral("/Data/wqcfg.sys");
        QDir parent(home.Path());
        parent.cdUp();
        const QString beside = QDir::cleanPath(parent.path()) + QStringLiteral("/Data/wqcfg.sys");
        StartSystemDbAhead();
        EXPECT_EQ(OpeningAhead(inside), c.ini && !c.beside);
        EXPECT_EQ(OpeningAhead(beside), c.ini && c.beside);
        DropOpenedAhead();
    }
}
