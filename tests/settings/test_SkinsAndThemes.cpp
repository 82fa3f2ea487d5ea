/*
 * Checks how skins are listed, loaded, drawn, stored and chosen in the options window, using the
 * shipped skin folders and small skins written on the spot. The skin controller behind SkinCtl()
 * and working values such as SkinType and SkinFile outlive a single test, so the fixture sets the
 * values before each of its tests and takes the skin off afterwards. A test sets a choice or loads
 * a skin, lets LoadSkin or frmOption act on it, then reads the result from the controller, the
 * application's palette and style sheet, or the settings store. Plain tests read the source tree's
 * skins; fixture tests change a copy.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QProxyStyle>
#include <QStyle>
#include <QComboBox>
#include <QDirIterator>
#include <QListWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolBar>

#include <cstdlib>
#include <functional>

#include "app/AppGlobals.h"
#include "util/App.h"
#include "shell/frmOption.h"
#include "settings/mdlReg.h"
#include "settings/mdlSkin.h"
#include "support/TestEnv.h"

namespace {

// The factory name of the style the application draws with, under its style sheet and icon proxy.
QString drawingStyleName() {
    const QStyle* style = qApp->style();
    // With a style sheet set, Qt wraps the application's style in one of its own. The wrapped
    // style is looked for among its direct children; if none is found the wrapper itself is kept.
    if (style->inherits("QStyleSheetStyle"))
        if (const QStyle* base = style->findChild<QStyle*>(QString(), Qt::FindDirectChildrenOnly)) style = base;
    // This has to follow the step above, since the proxy sits inside the sheet's style and hides
    // the style whose name is wanted.
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style)) style = proxy->baseStyle();
    return style->name();
}

const QString kShippedSkins = QStringLiteral(LANXU_SOURCE_DIR "/data/skins");

// Only files are walked and their folders made on the way, so an empty folder in the source is not
// copied. QFile::copy does not overwrite, so a file already at the target stays as it was.
void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        // The rest of the path keeps its leading slash: from ".../skins", the file
        // ".../skins/Aqua/skin.ini" leaves "/Aqua/skin.ini" to put behind the target.
        const QString dst = to + src.mid(from.size());
        QDir().mkpath(QFileInfo(dst).absolutePath());
        QFile::copy(src, dst);
    }
}

// A failed ASSERT leaves only this helper: the failure is recorded, but the calling test runs on.
// The data reaches the disk when the file object closes at the end.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A program folder with the shipped skins, settings in its Config.ini, and the working values at their
// defaults; the skin is taken off again afterwards.
class SkinTest : public ::testing::Test {
protected:
    TempHome home;
    // Declared before the two environment settings because they take its path when they are built;
    // members are destroyed in reverse order, so the folder also outlives them.
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    ScopedEnv homeEnv{"HOME", cfg.path()}; // the work folders the settings loader makes
    QMainWindow main;
    QToolBar* bar = nullptr;

    void SetUp() override {
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        copyTree(kShippedSkins, home.File(QStringLiteral("Skin")));
        // These are globals that the tests below change, so every test has to start by setting
        // them again: Aqua at position 0, scheme Blue in normal size, and theme 2.
        SkinType = 0;
        SkinFile = 0;
        SkinColor = QStringLiteral("Blue");
        SkinFontSize = QStringLiteral("NormalSize");
        SysFontSize = QStringLiteral("NormalSize");
        SkinSaveToolBar = 0;
        VisualTheme = 2;
        main.setObjectName(QStringLiteral("frmMain"));
        // The menu bar and the toolbar give the theme something to colour; the theme tests read
        // their palettes.
        main.menuBar()->addMenu(QStringLiteral("文件"));
        bar = main.addToolBar(QStringLiteral("tools"));
    }
    void TearDown() override {
        // Some tests switch options off, and the controller keeps them from one test to the next.
        // All three are put back here so that the next test starts with a skin that is applied in
        // full.
        SkinCtl().SetApplyOptions(SkinFramework::Metrics | SkinFramework::FrameSkin | SkinFramework::Colors);
        SkinCtl().LoadSkin(QString(), QString());
    }
    // The last part of the loaded path, such as "Graphite". With no skin loaded the tests expect
    // it to be empty.
    QString loadedSkinFolder() const { return QFileInfo(SkinCtl().LoadedPath()).fileName(); }
};

TEST(Skins, ShippedSkinsAreListedInFolderOrderWithTheirSchemes) {
    // The second argument says whether folders without a skin are searched further down; here the
    // skins lie directly in the folder.
    const SkinList list = SkinFramework::EnumerateSkinDirectory(kShippedSkins, false);
    ASSERT_EQ(list.size(), 3);
    QStringList folders;
    for (const SkinEntry& e : list) {
        folders << QFileInfo(e.Path).fileName();
        // A fatal check, because first() below may not be called on an empty list.
        ASSERT_FALSE(e.Inis.isEmpty()) << e.Name.toStdString();
        EXPECT_EQ(e.Inis.first().FontSize, QStringLiteral("NormalSize")) << "the first scheme is the default";
        for (const SkinIni& ini : e.Inis) {
            EXPECT_FALSE(ini.ColorScheme.isEmpty());
            EXPECT_TRUE(QFileInfo::exists(e.Path + QLatin1Char('/') + ini.IniFile)) << ini.IniFile.toStdString();
        }
    }
    // The order matters beyond looks: SkinFile stores a position in this list, so 0 means Aqua and
    // 2 means Graphite. A new skin folder sorting between these would shift what users have
    // stored.
    EXPECT_EQ(folders, (QStringList{"Aqua", "Emerald", "Graphite"}));
    // The defaults of a new user (skin 0, "Blue", "NormalSize") name a real scheme.
    EXPECT_EQ(list[0].Inis[0].ColorScheme, QStringLiteral("Blue"));
}

TEST(Skins, EveryShippedSchemeFillsEveryWordOfItsStyleSheet) {
    for (const SkinEntry& e : SkinFramework::EnumerateSkinDirectory(kShippedSkins, false)) {
        for (const SkinIni& ini : e.Inis) {
            SkinCtl().LoadSkin(e.Path, ini.IniFile);
            const QString sheet = SkinCtl().StyleSheet();
            EXPECT_FALSE(sheet.isEmpty());
            // Sheets name their colours as words between at signs, such as @Text@. One still in
            // the finished sheet means that the scheme file has no value for that word.
            EXPECT_FALSE(sheet.contains(QLatin1Char('@'))) << (e.Name + QLatin1Char('/') + ini.IniFile).toStdString();
        }
    }
    SkinCtl().LoadSkin(QString(), QString());
    // Loading with empty names takes the skin off, and the application's sheet must go with it.
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

namespace {

// Sum of the differences of red, green and blue, from 0 for equal colours to 765 between black and
// white. White against #808080 gives 3 * 127 = 381. Alpha is not counted.
int distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The colour of a widget's text as drawn: the pixel of the area farthest from its background.
QColor inkIn(const QImage& image, const QRect& area) {
    // The top left pixel stands for the background, so the area must begin on bare ground and not
    // on a glyph or a frame.
    const QColor ground = image.pixelColor(area.topLeft());
    QColor ink = ground;
    // Below zero, so that even the first pixel, at distance 0, is taken. An area of one colour
    // therefore returns its background, and among equally far pixels the first one stays.
    int far = -1;
    // bottom() and right() of a QRect are the last row and column inside it, hence the <= in both
    // loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int d = distance(c, ground);
            if (d > far) {
                far = d;
                ink = c;
            }
        }
    return ink;
}

// Runs check under every shipped scheme, given the scheme's name; the skin is taken off after.
void forEveryShippedScheme(const std::function<void(const std::string&)>& check) {
    // The check is called while the scheme is on, so the widgets it builds are drawn with it. It
    // gets the skin and scheme file as one name, for the failure messages.
    for (const SkinEntry& e : SkinFramework::EnumerateSkinDirectory(kShippedSkins, false))
        for (const SkinIni& ini : e.Inis) {
            SkinCtl().LoadSkin(e.Path, ini.IniFile);
            check((e.Name + QLatin1Char('/') + ini.IniFile).toStdString());
        }
    SkinCtl().LoadSkin(QString(), QString());
}

} // namespace

// Disabled commands and controls are told apart by their dimmed text in every scheme: a sheet's text colour for
// all widgets covers their disabled state too unless a rule of its own dims it.
TEST(Skins, DisabledTextIsDimmedInEveryScheme) {
    forEveryShippedScheme([](const std::string& scheme) {
        QMenu menu;
        // Both entries have the same text, so that their inks differ by the enabled state and not
        // by the glyphs.
        QAction* on = menu.addAction(QStringLiteral("资产变更"));
        QAction* off = menu.addAction(QStringLiteral("资产变更"));
        off->setEnabled(false);
        // The menu is never shown. It needs its size before grab() draws it into a pixmap and
        // before the places of its actions are asked for.
        menu.adjustSize();
        const QImage shot = menu.grab().toImage();
        const QColor onInk = inkIn(shot, menu.actionGeometry(on)), offInk = inkIn(shot, menu.actionGeometry(off));
        // More than 60 of 765 is asked, about 20 on each channel: black against #141414 is exactly
        // 60 and would still fail.
        EXPECT_GT(distance(onInk, offInk), 60) << scheme << " menu " << onInk.name().toStdString();

        QWidget box;
        auto* label = new QLabel(QStringLiteral("资产变更"), &box);
        auto* dimmed = new QLabel(QStringLiteral("资产变更"), &box);
        // There is no layout, so the second label is moved down by hand; otherwise both would lie
        // at the top left corner and be measured over each other.
        dimmed->move(0, 40);
        dimmed->setEnabled(false);
        box.resize(200, 80);
        const QImage boxShot = box.grab().toImage();
        EXPECT_GT(distance(inkIn(boxShot, label->geometry()), inkIn(boxShot, dimmed->geometry())), 60)
            << scheme << " label";
    });
}

// Every shipped scheme draws progress bars itself, flat in its own colours: the desktop style's striped bar
// is filled over a thread pool, which a start made only for the bar of the account set's opening.
TEST(Skins, ProgressBarsAreDrawnByTheSheetInEveryScheme) {
    forEveryShippedScheme([](const std::string& scheme) {
        QProgressBar bar;
        bar.setRange(0, 100);
        bar.setValue(50);
        // Without this the percentage could be drawn over the pixels that are read below.
        bar.setTextVisible(false);
        bar.resize(200, 20);
        const QImage shot = bar.grab().toImage();
        // At 50 of 100 the filled part of the 200 pixel bar ends near x = 100, so x = 50 lies in
        // it and x = 150 beyond it. Comparing with exact palette colours rules out stripes and
        // gradients at these points.
        EXPECT_EQ(QColor(shot.pixel(50, 10)), QApplication::palette().color(QPalette::Highlight)) << scheme;
        EXPECT_EQ(QColor(shot.pixel(150, 10)), QApplication::palette().color(QPalette::Base)) << scheme;
    });
}

TEST(Skins, FoldersWithoutASkinArePassedOverUnlessSearchedInto) {
    QTemporaryDir dir;
    writeFile(dir.filePath("Loose/readme.txt"), "x");
    // Group itself holds no skin, only its subfolder Inner does, so just the search that goes down
    // can find one. Loose has a file but nothing that makes it a skin.
    writeFile(dir.filePath("Group/Inner/skin.qss"), "QWidget { color: @Text@; }");
    writeFile(dir.filePath("Group/Inner/skin.ini"), "[Skin]\nName=Inner\nSchemes=A.ini\n");
    writeFile(dir.filePath("Group/Inner/A.ini"), "[Scheme]\nColorScheme=Red\nFontSize=NormalSize\n[Colors]\nText=#ff0000\n");
    EXPECT_TRUE(SkinFramework::EnumerateSkinDirectory(dir.path(), false).isEmpty());
    const SkinList deep = SkinFramework::EnumerateSkinDirectory(dir.path(), true);
    ASSERT_EQ(deep.size(), 1);
    EXPECT_EQ(deep[0].Name, QStringLiteral("Inner"));
    EXPECT_EQ(deep[0].Inis[0].ColorScheme, QStringLiteral("Red"));
    // A folder that does not exist gives an empty list, the same answer as a folder without skins.
    EXPECT_TRUE(SkinFramework::EnumerateSkinDirectory(dir.filePath("missing"), true).isEmpty());
}

TEST_F(SkinTest, OptionsDecideWhatTheSkinPutsOn) {
    const QString aqua = home.File(QStringLiteral("Skin/Aqua"));
    SkinCtl().LoadSkin(aqua, QStringLiteral("NormalBlue.ini"));
    EXPECT_EQ(qApp->palette().color(QPalette::Window), QColor(QStringLiteral("#eaf1fb")));
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    // Acts on the skin already loaded, without another LoadSkin: with only the metrics left, its
    // colours and its sheet come off at once.
    SkinCtl().SetApplyOptions(SkinFramework::Metrics);
    EXPECT_NE(qApp->palette().color(QPalette::Window), QColor(QStringLiteral("#eaf1fb")));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    SkinCtl().LoadSkin(aqua, QStringLiteral("LargeBlue.ini"));
    // The metrics option is still on, so the large scheme's font size is applied although its
    // colours and frames are not.
    EXPECT_EQ(QApplication::font().pointSize(), 11);
}

// Under a style sheet the application's style is the sheet's, without a name of its own: a skin applied
// again must not set its style anew, which replaces the style and repolishes every widget.
TEST_F(SkinTest, ASkinAppliedAgainKeepsTheApplicationStyle) {
    const QString aqua = home.File(QStringLiteral("Skin/Aqua"));
    SkinCtl().LoadSkin(aqua, QStringLiteral("NormalBlue.ini"));
    ASSERT_FALSE(qApp->styleSheet().isEmpty());
    // Kept only to compare the address later. If the style had been replaced this pointer could
    // dangle, so it must not be used for anything else.
    const QStyle* style = qApp->style();
    // Two ways of applying again are tried: the same options set once more, then another scheme of
    // the same skin. The font size of 11 at the end shows that the second load did act.
    SkinCtl().SetApplyOptions(SkinCtl().ApplyOptions());
    SkinCtl().LoadSkin(aqua, QStringLiteral("LargeBlue.ini"));
    EXPECT_EQ(qApp->style(), style);
    EXPECT_EQ(QApplication::font().pointSize(), 11);
}

// The saved choice at start: which scheme of which skin is loaded, if any.
TEST_F(SkinTest, LoadSkinAtStartTakesTheStoredChoice) {
    struct Case {
        long type, file;
        const char *color, *size;
        QString folder, ini; // expected; empty: no skin
        long typeAfter;
    };
    // The position picks the skin, then colour and size together pick its scheme: 2 with Slate and
    // LargeSize gives LargeSlate.ini in Graphite. A position or scheme that is not there loads
    // nothing and leaves the type at 0, while the unknown source 3 becomes 2, the value for no
    // skin.
    const Case cases[] = {
        {0, 0, "Blue", "NormalSize", "Aqua", "NormalBlue.ini", 0},
        {0, 2, "Slate", "LargeSize", "Graphite", "LargeSlate.ini", 0},
        {0, 3, "Blue", "NormalSize", "", "", 0},   // position past the list
        {0, 1, "Blue", "NormalSize", "", "", 0},   // the skin has no such scheme
        {3, 0, "Blue", "NormalSize", "", "", 2},   // unknown source
    };
    for (const Case& c : cases) {
        SkinType = c.type;
        SkinFile = c.file;
        SkinColor = QLatin1String(c.color);
        SkinFontSize = QLatin1String(c.size);
        LoadSkin(&main);
        // The third case runs with Graphite still on from the second, so an empty result also
        // shows that LoadSkin takes off the former skin when the choice leads nowhere.
        EXPECT_EQ(loadedSkinFolder(), c.folder) << c.type << '/' << c.file << '/' << c.color;
        EXPECT_EQ(SkinCtl().LoadedIni(), c.ini);
        EXPECT_EQ(SkinType, c.typeAfter);
        EXPECT_TRUE(SkinCtl().ApplyOptions() & SkinFramework::Metrics);
    }
}

// The main window's loading finds on the skin start-up put on before the window's widgets and does not
// read its files again; once anything else was put on, the stored choice is read and put on anew.
TEST_F(SkinTest, TheSkinStartUpPutOnIsNotReadAgainByTheMainWindowsLoading) {
    // No window is passed, as at start-up, when the skin goes on before there is one.
    LoadSkin(nullptr);
    ASSERT_EQ(loadedSkinFolder(), QStringLiteral("Aqua"));
    const QString sheet = SkinCtl().StyleSheet();
    // Changes the sheet on disk beneath the loaded skin. If the next LoadSkin read the files
    // again, the sheet would no longer equal the one kept above.
    writeFile(home.File("Skin/Aqua/skin.qss"), "QWidget { color: @WindowText@; }");
    LoadSkin(&main);
    EXPECT_EQ(SkinCtl().StyleSheet(), sheet);
    SkinCtl().LoadSkin(QString(), QString());
    LoadSkin(&main);
    EXPECT_EQ(loadedSkinFolder(), QStringLiteral("Aqua"));
    // The short rule written above now shows, with its word replaced by a colour: once the skin
    // was off, the files were read again.
    EXPECT_TRUE(SkinCtl().StyleSheet().startsWith(QStringLiteral("QWidget { color: #"))) << SkinCtl().StyleSheet().toStdString();
    // A changed choice must also get past the shortcut, even though a skin is on.
    SkinFile = 2;
    SkinColor = QStringLiteral("Slate");
    LoadSkin(&main);
    EXPECT_EQ(loadedSkinFolder(), QStringLiteral("Graphite"));
}

TEST_F(SkinTest, TwoMatchingSchemesAreBothLoadedAndTheLastStays) {
    writeFile(home.File("Skin/Twin/skin.qss"), "QWidget { background: @Window@; }");
    writeFile(home.File("Skin/Twin/skin.ini"), "[Skin]\nName=Twin\nSchemes=A.ini,B.ini\n");
    writeFile(home.File("Skin/Twin/A.ini"), "[Scheme]\nColorScheme=Blue\nFontSize=NormalSize\n[Colors]\nWindow=#111111\n");
    writeFile(home.File("Skin/Twin/B.ini"), "[Scheme]\nColorScheme=Blue\nFontSize=NormalSize\n[Colors]\nWindow=#222222\n");
    // Twin sorts behind Aqua, Emerald and Graphite, which puts it at position 3.
    SkinFile = 3;
    LoadSkin(&main);
    // Both schemes answer to Blue and NormalSize. They are loaded in the order of the Schemes
    // entry, so B.ini comes last and its #222222 is what remains.
    EXPECT_EQ(SkinCtl().LoadedIni(), QStringLiteral("B.ini"));
    EXPECT_EQ(SkinCtl().StyleSheet(), QStringLiteral("QWidget { background: #222222; }"));
}

TEST_F(SkinTest, WindowOpensOnTheStoredChoice) {
    SkinFile = 1;
    SysFontSize = QStringLiteral("LargeSize");
    SkinSaveToolBar = 1;
    frmOption w(&main);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("界面方案"));
    EXPECT_TRUE(w.optLocalSkins->isChecked());
    ASSERT_EQ(w.lstSkins->count(), 3);
    EXPECT_EQ(w.lstSkins->currentRow(), 1);
    EXPECT_EQ(w.cboColorScheme->count(), 2);
    // The stored colour is still Blue, which this skin does not have, so the window shows one that
    // it does have.
    EXPECT_EQ(w.cboColorScheme->currentText(), QStringLiteral("Green"));
    // Two boxes with similar names: cboFontSize belongs to the skin's scheme, cmbFontSize to the
    // system font size. They are stored apart, as SkinFontSize and SysFontSize.
    EXPECT_EQ(w.cboFontSize->currentText(), QStringLiteral("NormalSize"));
    EXPECT_EQ(w.cmbFontSize->currentText(), QStringLiteral("LargeSize"));
    EXPECT_TRUE(w.optCommandBarTheme[2]->isChecked());
    EXPECT_EQ(CommandBarTheme(&main), 2) << "opening applies the stored theme";
    EXPECT_TRUE(w.chkSaveToolBar->isChecked());
    EXPECT_TRUE(w.chkApplyFrameSkin->isChecked() && w.chkApplyMetrics->isChecked() && w.chkApplyColors->isChecked());
}

TEST_F(SkinTest, StoredSourceOrPositionOutOfRangeSelectsNothing) {
    // Neither value has a button: sources go up to 2 and 7 is no theme. The source falls back to
    // the button for no skin, while the themes show no choice at all.
    SkinType = 3;
    VisualTheme = 7;
    {
        frmOption w(&main);
        EXPECT_TRUE(w.optSkinType->isChecked());
        EXPECT_EQ(w.lstSkins->count(), 0);
        for (QRadioButton* o : w.optCommandBarTheme) EXPECT_FALSE(o->isChecked());
        w.cmdApply_Click();
        // The default passed in comes back, which shows that Apply stored no theme when none was
        // selected. The source is stored as 2 and the position, with no row selected, as -1.
        EXPECT_EQ(GetRegSetting(QStringLiteral("VisualTheme"), QStringLiteral("none")).toString(), QStringLiteral("none"));
        EXPECT_EQ(GetRegSetting(QStringLiteral("SkinType"), 0).toString(), QStringLiteral("2"));
        EXPECT_EQ(GetRegSetting(QStringLiteral("SkinFile"), 0).toString(), QStringLiteral("-1"));
    }
    SkinType = 0;
    // One past the last of the three skins, whose positions are 0 to 2. Without a selected row
    // there are no schemes to offer either.
    SkinFile = 3;
    frmOption w(&main);
    EXPECT_EQ(w.lstSkins->currentRow(), -1);
    EXPECT_EQ(w.cboColorScheme->count(), 0);
}

// Choosing a skin restyles the running program, is stored, and is what the next start applies.
TEST_F(SkinTest, AppliedSkinIsStoredAndComesBackAtTheNextStart) {
    {
        frmOption w(&main);
        // The row has to come first: the colour box is filled from the selected skin, and Slate
        // can be found only once Graphite's schemes are in it.
        w.lstSkins->setCurrentRow(2);
        w.cboColorScheme->setCurrentIndex(w.cboColorScheme->findText(QStringLiteral("Slate")));
        w.cmbFontSize->setCurrentIndex(1);
        w.cmdApply->click();
        EXPECT_EQ(loadedSkinFolder(), QStringLiteral("Graphite"));
        EXPECT_EQ(SkinCtl().LoadedIni(), QStringLiteral("NormalSlate.ini"));
        EXPECT_EQ(qApp->palette().color(QPalette::Window), QColor(QStringLiteral("#2f3540")));
    }
    const QStringList stored{"SkinType", "SkinFile", "SkinColor", "SkinFontSize", "SysFontSize", "SkinOption0",
                             "SkinOption1", "SkinOption2", "SkinSaveToolBar", "VisualTheme"};
    QStringList values;
    for (const QString& name : stored) values << GetRegSetting(name, QString()).toString();
    // In the order of the names above. Index 1 of the system size box is stored as MiddleSize, the
    // three 1s are the skin options, and the closing 0 and 2 are the toolbar setting and the theme
    // from SetUp.
    EXPECT_EQ(values, (QStringList{"0", "2", "Slate", "NormalSize", "MiddleSize", "1", "1", "1", "0", "2"}));

    // Next start: the working values come from the store and the main window's load applies them.
    SkinCtl().LoadSkin(QString(), QString());
    // The skin was taken off just above, so LoadSkin cannot find it still on and has to apply it
    // from the values read here.
    SkinType = GetRegSetting(QStringLiteral("SkinType"), 0).toInt();
    SkinFile = GetRegSetting(QStringLiteral("SkinFile"), 0).toInt();
    SkinColor = GetRegSetting(QStringLiteral("SkinColor"), QString()).toString();
    SkinFontSize = GetRegSetting(QStringLiteral("SkinFontSize"), QString()).toString();
    LoadSkin(&main);
    EXPECT_EQ(loadedSkinFolder(), QStringLiteral("Graphite"));
    EXPECT_EQ(SkinCtl().LoadedIni(), QStringLiteral("NormalSlate.ini"));
}

TEST_F(SkinTest, NoSkinRemovesTheSkinAndLeavesTheTheme) {
    frmOption w(&main);
    // Applies the default choice first, so that there is a skin to remove.
    w.cmdApply_Click();
    ASSERT_TRUE(SkinCtl().IsLoaded());
    w.optCommandBarTheme[0]->setChecked(true);
    // Taken while the skin is still on, for comparing after its removal: the toolbar's colour must
    // come from the theme and not go with the skin.
    const QColor themed = bar->palette().color(QPalette::Window);
    w.optSkinType->setChecked(true);
    w.cmdApply_Click();
    EXPECT_FALSE(SkinCtl().IsLoaded());
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(bar->palette().color(QPalette::Window), themed);
    EXPECT_EQ(GetRegSetting(QStringLiteral("SkinType"), 0).toString(), QStringLiteral("2"));
    EXPECT_EQ(GetRegSetting(QStringLiteral("SkinFile"), 0).toString(), QStringLiteral("0"))
        << "the position still selected is stored with it";
}

TEST_F(SkinTest, ThemeActsAtOnceButIsStoredOnlyByApply) {
    // Made with new so that the test can delete it before the second window opens.
    frmOption* w = new frmOption(&main);
    w->show();
    w->optCommandBarTheme[4]->click();
    EXPECT_EQ(VisualTheme, 4);
    EXPECT_EQ(CommandBarTheme(&main), 4);
    EXPECT_EQ(bar->palette().color(QPalette::Window), QColor(QStringLiteral("#ecebe3")));
    EXPECT_EQ(main.menuBar()->palette().color(QPalette::Window), QColor(QStringLiteral("#ecebe3")));
    // Cancel does not take the theme back: VisualTheme stays at 4 for this run, and only the store
    // is left without it.
    w->cmdCancel->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(GetRegSetting(QStringLiteral("VisualTheme"), QStringLiteral("none")).toString(), QStringLiteral("none"));
    delete w;
    // Within the run the clicked theme is the one the window opens with.
    frmOption again(&main);
    EXPECT_TRUE(again.optCommandBarTheme[4]->isChecked());
}

TEST_F(SkinTest, SkinOptionsActAtOnceOnTheSkin) {
    SkinCtl().LoadSkin(home.File(QStringLiteral("Skin/Aqua")), QStringLiteral("NormalBlue.ini"));
    frmOption w(&main);
    // The clicks go from all three options on, to frame and metrics, to frame alone, and then back
    // to frame and colours.
    w.chkApplyColors->click();
    EXPECT_FALSE(SkinCtl().ApplyOptions() & SkinFramework::Colors);
    w.chkApplyMetrics->click();
    // The size box chooses among a skin's metrics, so it is disabled while these are not applied.
    EXPECT_FALSE(w.cboFontSize->isEnabled());
    EXPECT_EQ(SkinCtl().ApplyOptions(), int(SkinFramework::FrameSkin));
    w.chkApplyColors->click();
    EXPECT_EQ(SkinCtl().ApplyOptions(), SkinFramework::FrameSkin | SkinFramework::Colors);
}

TEST_F(SkinTest, SystemSkinsAreTheDesktopStyles) {
    frmOption w(&main);
    w.optSystemSkins->setChecked(true);
    // A fatal check, since item(0) would be null in an empty list and is used below.
    ASSERT_GT(w.lstSkins->count(), 0);
    w.lstSkins->setCurrentRow(0);
    EXPECT_EQ(w.cboColorScheme->currentText(), QStringLiteral("Default"));
    w.cmdApply_Click();
    // Compared in lower case, because the list and the style itself may write the same name with
    // different capitals.
    EXPECT_EQ(drawingStyleName().toLower(), w.lstSkins->item(0)->text().toLower());
    EXPECT_EQ(GetRegSetting(QStringLiteral("SkinType"), 0).toString(), QStringLiteral("1"));
}

} // namespace
