// The main window's commands for the administrator's settings windows.
#include "shell/dlgSysSet.h"
#include "shell/CommandIds.h"
#include "shell/MainFixture.h"

namespace {
using SettingsCommands = MainFixture;
} // namespace

// The command must end in the dialog itself: its name is the one entry in dialogs, and no box says
// the function is unfinished.
TEST_F(SettingsCommands, CompanyInformationOpensModally) {
    UseFakeDocs();
    Start();
    main->ExecuteCommand(ID_TOOL_CORPSET);
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("dlgSysInfo")});
    EXPECT_FALSE(Shown().join(',').contains(QStringLiteral("尚未完成")));
}

TEST_F(SettingsCommands, OptionsOpenModelessAndOnce) {
    UseFakeDocs();
    Start();
    main->ExecuteCommand(ID_TOOL_SETTING);
    main->ExecuteCommand(ID_TOOL_SETTING);
    const auto open = main->findChildren<dlgSysSet*>();
    ASSERT_EQ(open.size(), 1);
    EXPECT_TRUE(open.first()->isVisible());
    EXPECT_FALSE(open.first()->isModal());
    // A modeless window leaves no entry in dialogs, unlike the company dialog above; the second
    // command found the first window again.
    EXPECT_TRUE(dialogs.isEmpty());
    open.first()->cmdCancel_Click();
}
