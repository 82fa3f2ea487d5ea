#pragma once
// Skins and command-bar themes.
//
// A local skin is a folder under the program folder's Skin/ holding skin.ini ([Skin] Name, Schemes =
// the colour-scheme files in order) and skin.qss, a Qt style sheet whose @Name@ words are filled from
// the chosen colour-scheme file ([Scheme] ColorScheme, FontSize; [Colors] Window, Text, Accent …;
// [Metrics] FontPoints). A system skin is one of the desktop's widget styles. The skin dresses the
// whole application: the style sheet (option 2), the palette (option 4) and the font size of the
// scheme (option 1). Command-bar themes are palettes on the main window's menu bar, toolbars and
// status bar.
#include <optional>
#include <QList>
#include <QPalette>
#include <QString>

class QWidget;

// One colour scheme of a skin.
struct SkinIni {
    QString ColorScheme;
    QString FontSize;
    QString IniFile;
};

// One skin: its name as shown, the path handed to SkinFramework::LoadSkin, its colour schemes.
struct SkinEntry {
    QString Name;
    QString Path;
    QList<SkinIni> Inis;
};
using SkinList = QList<SkinEntry>;

// The skin engine, one per process (the main window's skin control).
class SkinFramework {
public:
    enum Option { Metrics = 1, FrameSkin = 2, Colors = 4 };

    // The skins of a folder, in folder-name order; recurse looks into sub-folders of non-skin folders.
    static SkinList EnumerateSkinDirectory(const QString& folder, bool recurse);
    // The desktop's widget styles as skins.
    static SkinList EnumerateSystemSkins();

    // Loads a skin in one colour scheme; two empty texts remove the skin.
    void LoadSkin(const QString& path, const QString& iniFile);
    // Puts the skin on a window (the skin dresses every window; this repolishes one at once).
    void ApplyWindow(QWidget* window);
    int ApplyOptions() const { return options_; }
    void SetApplyOptions(int flags);

    QString LoadedPath() const { return path_; }
    QString LoadedIni() const { return ini_; }
    bool IsLoaded() const { return !path_.isEmpty() || !ini_.isEmpty(); }
    // The style sheet in force with its words filled in (empty without a local skin).
    QString StyleSheet() const { return sheet_; }

private:
    void apply();

    int options_ = Metrics | FrameSkin | Colors;
    QString path_;
    QString ini_;
    QString sheet_;
};

SkinFramework& SkinCtl();

// The application's palette before the first skin was put on (the palette in force while none was).
QPalette PaletteBeforeSkins();

// The folder of local skins (program folder + "/Skin").
QString LocalSkinFolder();
// The skin list of a source: SkinType 0 local, 1 system; empty for any other value.
SkinList SkinListOf(long skinType);
// The skin at a position of that list (what SkinListOf(skinType).value(index) holds), reading only its
// own files; nullopt when there is none.
std::optional<SkinEntry> SkinAt(long skinType, long index);

// Applies the saved skin; the main window calls it first thing as it loads (mainWindow may be null: start-up
// applies it once before the main window's widgets exist, so that they are polished in the skin at once).
void LoadSkin(QWidget* mainWindow);

// Command-bar themes 0 to 4 ("Office 2000", "Office XP", "Office 2003", "Native WinXP", "Whidbey")
// as palettes on the main window's bars; 3 is the desktop's own palette. Other values do nothing.
void ApplyCommandBarTheme(QWidget* mainWindow, int theme);
// The theme a window's bars wear; -1 before any.
int CommandBarTheme(const QWidget* mainWindow);
// The kit's colour-theme number (only recorded: the palettes carry the colours).
void SetColorSystemThemeNumber(long clr);
long ColorSystemThemeNumber();
