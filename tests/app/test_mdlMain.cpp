/*
 * Checks how ParseCommandLine cuts an account set name out of a raw command line, and that
 * InitSoftConst fills the product globals and the application title.
 */
#include <gtest/gtest.h>

#include "app/AppGlobals.h"
#include "app/mdlMain.h"
#include "util/App.h"

// The cut comes at the first slash even with no blank before it, so C:/a/b gives C:, while an
// inner blank as in "set one" stays.
TEST(ParseCommandLine, KeepsTheAccountSetArgument) {
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {R"("D:\Data\acc.sys" /auto)", R"(D:\Data\acc.sys)"},
        {"   ", ""},
        {R"("""")", ""},
        {"abc\t/x", "abc"},
        {"C:/a/b", "C:"},
        {"  set one  ", "set one"},
        // A leading tab is no blank: the text before it is empty.
        {"\tabc", ""},
        {R"(ab"c /x)", "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCommandLine(QString::fromUtf8(c.line)), QString::fromUtf8(c.expected)) << c.line;
}

TEST(InitSoftConst, SetsTheProductBeforeAnythingShows) {
    InitSoftConst();
    EXPECT_EQ(SoftID, 5);
    EXPECT_EQ(HideBOM, 1);
    EXPECT_EQ(ShowRelCGPlan, 0);
    EXPECT_EQ(SoftName, QStringLiteral("岚栩软件"));
    EXPECT_EQ(SoftDirName, QStringLiteral("岚栩软件"));
    EXPECT_EQ(SoftCaption, EditionTitle);
    EXPECT_EQ(App::Title(), QStringLiteral("岚栩") + EditionTitle);
}
