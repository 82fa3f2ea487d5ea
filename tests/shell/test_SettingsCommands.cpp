// The main window's commands for the administrator's settings windows.
#include "shell/CommandIds.h"
#include "shell/MainFixture.h"

namespace {
using SettingsCommands = MainFixture;
} // namespace

TEST_F(SettingsCommands, CompanyInformationOpensModally) {
    UseFakeDocs();
    Start();
    main->ExecuteCommand(ID_TOOL_CORPSET);
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("dlgSysInfo")});
    EXPECT_FALSE(Shown().join(',').contains(QStringLiteral("尚未完成")));
}
