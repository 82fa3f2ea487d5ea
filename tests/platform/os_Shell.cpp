/*
 * Checks how targets are opened, programs and the companion tool started, the help file found and
 * toolbars filled, with nothing really launched. The fixture puts ShellSeam into dry run, so a
 * call leaves a line such as "open <target>" or "start <program> <argument>", and the tests
 * compare these lines as whole ordered lists. Message boxes take their answers from a script in
 * order and are logged with icon and text. These seams and the toolbar icons are shared by the
 * tests of the process, so the fixture clears the logs, script and icons, while a test that sets
 * another switch puts it back itself.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QPixmap>
#include <QTemporaryDir>
#include <QToolBar>

#include "app/AppGlobals.h"
#include "util/App.h"
#include "platform/os/Shell.h"
#include "platform/ui/MsgBox.h"
#include "settings/FormLanguage.h"
#include "settings/mdlReg.h"
#include "shell/frmMain.h"
#include "support/TestEnv.h"

namespace {

// Returns void because ASSERT_TRUE leaves the function with a bare return. A failed open therefore
// ends only this helper: the test is marked failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// Nothing is started for real; boxes are answered from a script and logged.
class ShellTest : public ::testing::Test {
protected:
    TempHome home;
    QTemporaryDir cfg;
    // Must stay below cfg: members are built in order of declaration and this one reads
    // cfg.path(). It is also destroyed first, before the folder is removed.
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    void SetUp() override {
        ShellSeam::SetDryRun(true);
        ShellSeam::ClearLog();
        MsgBoxSeam::ClearLog();
        MsgBoxSeam::Script({});
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
    }
    void TearDown() override { ToolbarIcons::Clear(); }
    // Joins icon and text, as in "Question|...", so one comparison covers the kind of box, its
    // wording and the number of boxes.
    QStringList boxes() {
        QStringList out;
        for (const auto& b : MsgBoxSeam::Log()) out << b.icon + QLatin1Char('|') + b.text;
        return out;
    }
};

TEST_F(ShellTest, GoWebURLTrimsTheCallersTextAndOpensIt) {
    // GoWebURL writes the trimmed text back into its argument, so each call needs a named
    // variable.
    QString url = QStringLiteral("  https://example.com/notice  ");
    GoWebURL(url);
    EXPECT_EQ(url, QStringLiteral("https://example.com/notice"));
    QString mail = QStringLiteral("mailto:service@example.com");
    GoWebURL(mail);
    writeFile(home.File(QStringLiteral("报表.xlsx")), "x");
    QString file = home.File(QStringLiteral("报表.xlsx"));
    GoWebURL(file);
    EXPECT_EQ(ShellSeam::Log(), (QStringList{"open https://example.com/notice", "open mailto:service@example.com",
                                             "open " + home.File(QStringLiteral("报表.xlsx"))}));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
}

// An attached program only runs when the user says so; the answer defaults to no.
TEST_F(ShellTest, GoWebURLSaysWhenNothingOpensTheTarget) {
    ShellSeam::SetNoDesktopProgram(true);
    QString url = QStringLiteral(" https://example.com ");
    GoWebURL(url);
    QString empty;
    GoWebURL(empty); // nothing to open, nothing to say
    // Switched back here since SetUp does not do it; otherwise later tests would still find no
    // desktop program.
    ShellSeam::SetNoDesktopProgram(false);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Exclamation|") + NoDesktopProgramText(QStringLiteral("https://example.com"))});
    // A program the user chose not to run is no missing program.
    writeFile(home.File(QStringLiteral("run.sh")), "#!/bin/sh\n", true);
    QString program = home.File(QStringLiteral("run.sh"));
    MsgBoxSeam::Script({"No"});
    GoWebURL(program);
    // One box for the missing desktop program and one question for run.sh. A third would mean that
    // the answer No was also reported as a failure to open.
    EXPECT_EQ(boxes().size(), 2);
    EXPECT_TRUE(ShellSeam::Log().isEmpty());
}

TEST_F(ShellTest, ProgramsAskBeforeTheyRun) {
    // The tool has the execute bit and no extension; setup.sh and 附件.EXE lack the bit and must ask
    // all the same, the latter with its extension in capitals.
    const QString tool = home.File(QStringLiteral("tool"));
    writeFile(tool, "#!/bin/sh\n", true);
    const QString script = home.File(QStringLiteral("setup.sh"));
    writeFile(script, "echo\n");
    const QString exe = home.File(QStringLiteral("附件.EXE"));
    writeFile(exe, "MZ");

    // Answers are used up in call order: No for the tool, Yes for setup.sh, none for the third, so
    // a single start line is expected.
    MsgBoxSeam::Script({QStringLiteral("No"), QStringLiteral("Yes")});
    QString t1 = tool, t2 = script, t3 = exe;
    GoWebURL(t1);
    GoWebURL(t2);
    GoWebURL(t3); // no answer left: the default button, No
    EXPECT_EQ(ShellSeam::Log(), QStringList{"start " + script});
    // Asserted rather than expected because the first entry is indexed below.
    ASSERT_EQ(MsgBoxSeam::Log().size(), 3);
    for (const auto& b : MsgBoxSeam::Log()) EXPECT_EQ(b.icon, QStringLiteral("Question"));
    EXPECT_TRUE(MsgBoxSeam::Log()[0].text.contains(tool));
    EXPECT_FALSE(Shell::IsExecutable(home.Path())) << "a folder is opened, not run";
}

TEST_F(ShellTest, HelpFileOpensWhenPresentAndIsNamedWhenNot) {
    const QString path = HelpFilePath();
    EXPECT_EQ(path, home.Path() + QLatin1Char('/') + App::Title() + QStringLiteral("软件操作手册.CHM"));
    ShowHelp();
    EXPECT_EQ(boxes(), QStringList{"Information|无法显示帮助文件[" + path + "]，该工程没有相关联的帮助。"});
    EXPECT_TRUE(ShellSeam::Log().isEmpty());
    // The same call now opens the file, so its presence has to be looked up at each call and not
    // remembered.
    writeFile(path, "ITSF");
    ShowHelp();
    EXPECT_EQ(ShellSeam::Log(), QStringList{"open " + path});
}

TEST_F(ShellTest, CompanionToolGetsTheArgumentOfItsCommand) {
    writeFile(home.File(QStringLiteral("WqTool")), "#!/bin/sh\n", true);
    // The argument follows the command, not the size of the id: 1104 gives 1, 1027 gives 2, 1030
    // gives 3. The last id, 1999, has no argument and must neither start the tool nor show a box.
    for (long id : {1104L, 1027L, 1030L, 1028L, 1160L, 1999L}) RunWqTool(id);
    const QString tool = home.File(QStringLiteral("WqTool"));
    EXPECT_EQ(ShellSeam::Log(), (QStringList{"start " + tool + " 1", "start " + tool + " 2", "start " + tool + " 3",
                                             "start " + tool + " 4", "start " + tool + " 5"}));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
}

TEST_F(ShellTest, WithoutTheToolADesktopProgramStandsInOrTheFileIsNamed) {
    QTemporaryDir bin;
    // An empty folder as PATH hides the desktop programs installed on the machine, which could
    // otherwise stand in for the tool.
    ScopedEnv path("PATH", bin.path());
    const QString missing = home.File(QStringLiteral("WqTool"));
    const QString text = "Exclamation|文件[" + missing + "]丢失，请重装或者修复后再运行！";
    for (long id : {1104L, 1027L, 1030L, 1028L, 1160L}) RunWqTool(id);
    EXPECT_EQ(boxes(), QStringList(5, text));

    // Only 1030 accepts the calendar, started without an argument; 1104 still names the missing
    // file.
    writeFile(bin.filePath(QStringLiteral("gnome-calendar")), "#!/bin/sh\n", true);
    MsgBoxSeam::ClearLog();
    RunWqTool(1030);
    RunWqTool(1104);
    EXPECT_EQ(ShellSeam::Log(), QStringList{"start " + bin.filePath(QStringLiteral("gnome-calendar"))});
    EXPECT_EQ(boxes(), QStringList{text});
}

TEST_F(ShellTest, IconSizeCodesSetTheMainToolbarAndAreRemembered) {
    QMainWindow main;
    QToolBar* bar = main.addToolBar(QStringLiteral("main"));
    SaveToolBarIconSize(&main, 1);
    EXPECT_EQ(bar->iconSize(), QSize(24, 24));
    EXPECT_EQ(ShowIconSize, 1);
    // 9 is none of the size codes, so getting it back instead of the saved value would fail the
    // check.
    EXPECT_EQ(GetRegSetting(QStringLiteral("ShowIconSize"), 9).toString(), QStringLiteral("1"));
    SaveToolBarIconSize(&main, 2);
    EXPECT_EQ(bar->iconSize(), QSize(32, 32));
    // Tried while the size is 32, so a fall back to 16 or 24 would show.
    SaveToolBarIconSize(&main, 7);
    EXPECT_EQ(bar->iconSize(), QSize(32, 32)) << "an unknown code keeps the size";
    SaveToolBarIconSize(&main, 0);
    EXPECT_EQ(bar->iconSize(), QSize(16, 16));
    EXPECT_EQ(GetRegSetting(QStringLiteral("ShowIconSize"), 9).toString(), QStringLiteral("0"));
}

TEST_F(ShellTest, InitToolBarGivesEachKeyedButtonItsIcon) {
    QPixmap red(8, 8), blue(8, 8);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    // The cases differ on purpose, "Add" against the button "add" and "print" against "Print":
    // names match whatever their case on either side.
    ToolbarIcons::Set(QStringLiteral("Add"), QIcon(red));
    ToolbarIcons::Set(QStringLiteral("print"), QIcon(blue));
    QToolBar bar;
    QAction* add = bar.addAction(QStringLiteral("增加"));
    add->setObjectName(QStringLiteral("add"));
    QAction* unknown = bar.addAction(QStringLiteral("未知"));
    unknown->setObjectName(QStringLiteral("NoSuchIcon"));
    // The separator is an action too, without a name; the button after it must still get its icon.
    bar.addSeparator();
    QAction* print = bar.addAction(QStringLiteral("打印"));
    print->setObjectName(QStringLiteral("Print"));
    InitToolBar(&bar);
    EXPECT_EQ(add->icon().pixmap(8, 8).toImage().pixelColor(1, 1), QColor(Qt::red));
    EXPECT_TRUE(unknown->icon().isNull());
    EXPECT_EQ(print->icon().pixmap(8, 8).toImage().pixelColor(1, 1), QColor(Qt::blue));
}

TEST_F(ShellTest, AssetBrowserToolbarsForGridType5076) {
    QToolBar first, second;
    for (const char* key : {"Refresh", "Find"}) first.addAction(QLatin1String(key))->setObjectName(QLatin1String(key));
    for (const char* key : {"Add", "AddLike", "Edit", "DelNull", "Del"})
        second.addAction(QLatin1String(key))->setObjectName(QLatin1String(key));
    // Another grid type leaves the first bar's two buttons in place.
    InitToolBarByGridType(5001, &first, &second);
    EXPECT_EQ(first.actions().size(), 2);
    InitToolBarByGridType(5076, &first, &second);
    QStringList keys;
    for (QAction* a : first.actions()) keys << a->objectName() + QLatin1Char(':') + a->text();
    // For 5076 the place of Refresh is taken by ZCJT with its own caption, and Find stays as it
    // was. On the second bar Add, AddLike and DelNull go.
    EXPECT_EQ(keys, (QStringList{"ZCJT:资产计提", "Find:Find"}));
    keys.clear();
    for (QAction* a : second.actions()) keys << a->objectName();
    EXPECT_EQ(keys, (QStringList{"Edit", "Del"}));
}

} // namespace
