/*
 * Gives the whole application its look from a skin folder or a widget style, and puts separate
 * palettes on the main window's bars. LoadSkin turns the saved settings into a path and scheme
 * file for the shared SkinFramework. Its apply() then works out style, sheet, palette and font
 * from scratch, starting at the look remembered before the first skin, so skins do not pile up on
 * one another. Bar themes bypass the framework and are set on each bar directly.
 */
#include "settings/mdlSkin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QPalette>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>

#include "platform/ui/LazyIcons.h"
#include "settings/SettingsGlobals.h"
#include "util/App.h"

namespace {

const QString kStylePrefix = QStringLiteral("style:");

using IniData = QHash<QString, QHash<QString, QString>>;

// Skin files are plain UTF-8 INI text written by us; keys are matched without regard to case.
IniData readIni(const QString& path) {
    // A file that cannot be opened gives an empty result, which apply() takes as no skin. Entries
    // ahead of the first section go under an empty section name, and a repeated key keeps its last
    // value.
    IniData data;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return data;
    QString section;
    for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        // A byte order mark left in front of the first section header would keep the line from
        // being recognised as one.
        if (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        // Only the first equals sign splits, so "a = b=c" gives the key "a" and the value "b=c". A
        // line without one, or with nothing before it, is skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        data[section].insert(line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
    }
    return data;
}

// The original style, so that removing a skin gives the desktop's look back.
QString& originalStyle() {
    static QString name;
    return name;
}
void rememberStyle() {
    // Kept from the first time a name is found; a later call runs with a skin's style already on
    // and must not replace it.
    if (originalStyle().isEmpty() && qApp && qApp->style()) originalStyle() = qApp->style()->name();
}
QFont& originalFont() {
    static QFont f;
    return f;
}
// Tells whether originalFont() has been filled, which a default QFont cannot show by itself.
bool& fontRemembered() {
    static bool b = false;
    return b;
}
std::optional<QPalette>& paletteBeforeSkins() {
    static std::optional<QPalette> p;
    return p;
}

// A style's factory name; a style made without one is known by its class ("QFusionStyle": "Fusion").
QString styleName(const QStyle* style) {
    // A proxy answers for the style it wraps, down to the innermost one, so setStyleNamed can
    // compare the real style with the wanted name.
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style)) return styleName(proxy->baseStyle());
    if (!style->name().isEmpty()) return style->name();
    QString c = QString::fromLatin1(style->metaObject()->className());
    // "QFusionStyle" has 12 characters, so mid(1, 6) leaves "Fusion".
    if (c.startsWith(QLatin1Char('Q')) && c.endsWith(QLatin1String("Style"))) c = c.mid(1, c.size() - 6);
    return c;
}

void setStyleNamed(const QString& name) {
    // Under a style sheet the application's style is the sheet's, which has no name: the style it draws
    // over is its child. Else every skin applied set the style anew and repolished every widget.
    QStyle* now = qApp->style();
    if (now->inherits("QStyleSheetStyle"))
        if (QStyle* base = now->findChild<QStyle*>(QString(), Qt::FindDirectChildrenOnly)) now = base;
    // The desktop's own style is set anew once, under the proxy that leaves the bars' overflow icons unread.
    if (name.isEmpty() || (dynamic_cast<LazyIconStyle*>(now) && styleName(now).compare(name, Qt::CaseInsensitive) == 0))
        return;
    // The factory returns null for a name it does not know, and the present style then stays.
    // QApplication takes ownership of the style it is given.
    if (QStyle* s = QStyleFactory::create(name)) QApplication::setStyle(new LazyIconStyle(s));
}

QPalette paletteFrom(const QHash<QString, QString>& colors) {
    // Roles the scheme does not name keep their colour from this standard palette.
    QPalette p = qApp->style()->standardPalette();
    static const QList<QPair<const char*, QPalette::ColorRole>> roles{
        {"window", QPalette::Window},       {"windowtext", QPalette::WindowText},
        {"base", QPalette::Base},           {"alternatebase", QPalette::AlternateBase},
        {"text", QPalette::Text},           {"button", QPalette::Button},
        {"buttontext", QPalette::ButtonText}, {"highlight", QPalette::Highlight},
        {"highlightedtext", QPalette::HighlightedText}, {"tooltipbase", QPalette::ToolTipBase},
        {"tooltiptext", QPalette::ToolTipText}, {"link", QPalette::Link},
        {"light", QPalette::Light},         {"mid", QPalette::Mid},
        {"dark", QPalette::Dark},           {"placeholdertext", QPalette::PlaceholderText},
    };
    for (const auto& [key, role] : roles) {
        // An empty or unreadable colour text makes an invalid QColor, so a missing entry leaves
        // its role alone.
        const QColor c(colors.value(QLatin1String(key)));
        if (c.isValid()) p.setColor(QPalette::All, role, c);
    }
    // Disabled text stays readable but clearly dimmed on every scheme.
    const QColor dim(colors.value(QStringLiteral("disabledtext")));
    // Has to follow the loop above, because QPalette::All there writes the disabled group as well
    // and would overwrite the dimmed colour.
    if (dim.isValid())
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(QPalette::Disabled, role, dim);
    return p;
}

QString fillWords(QString sheet, const QHash<QString, QString>& words) {
    static const QRegularExpression word(QStringLiteral("@([A-Za-z][A-Za-z0-9]*)@"));
    QString out;
    qsizetype last = 0;
    // Words are looked up in lower case, as readIni stores its keys, and an unknown one stays as
    // written. In "color:@Text@;" the match runs from 6 to 12: "color:" and the value are added,
    // last becomes 12, and the closing line adds ";". Values put in are not searched for further
    // words.
    for (auto it = word.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        out += sheet.mid(last, m.capturedStart() - last);
        out += words.value(m.captured(1).toLower(), m.captured(0));
        last = m.capturedEnd();
    }
    return out + sheet.mid(last);
}

SkinEntry readSkinFolder(const QString& dir) {
    SkinEntry e;
    const IniData skin = readIni(dir + QStringLiteral("/skin.ini"));
    // The folder's own name stands in when skin.ini has no name entry.
    e.Name = skin.value(QStringLiteral("skin")).value(QStringLiteral("name"), QFileInfo(dir).fileName());
    e.Path = dir;
    const QStringList files =
        skin.value(QStringLiteral("skin")).value(QStringLiteral("schemes")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString file : files) {
        file = file.trimmed();
        const auto scheme = readIni(dir + QLatin1Char('/') + file).value(QStringLiteral("scheme"));
        // Every listed file gets an entry, even one that cannot be read; its colour scheme and
        // font size are then empty.
        e.Inis.append({scheme.value(QStringLiteral("colorscheme")), scheme.value(QStringLiteral("fontsize")), file});
    }
    return e;
}

bool isSkinFolder(const QString& path) {
    return QFileInfo::exists(path + QStringLiteral("/skin.qss")) && QFileInfo::exists(path + QStringLiteral("/skin.ini"));
}

void enumerate(const QString& folder, bool recurse, SkinList& out) {
    QDir dir(folder);
    // The order by name fixes each skin's position, which SkinFile refers to. SkinAt repeats this
    // sort and filter, so a change here must be made there too.
    const QStringList subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& sub : subs) {
        const QString path = dir.filePath(sub);
        if (isSkinFolder(path))
            out.append(readSkinFolder(path));
        else if (recurse)
            enumerate(path, true, out);
    }
}

QPalette themePalette(int theme) {
    struct Colors {
        const char *bar, *button, *text, *highlight, *highlightText;
    };
    static const Colors table[] = {
        {"#d4d0c8", "#d4d0c8", "#000000", "#0a246a", "#ffffff"}, // Office 2000
        {"#f2f1ed", "#eeede5", "#000000", "#b6bdd2", "#000000"}, // Office XP
        {"#c4daf9", "#ddecfe", "#0b2a5a", "#ffd78a", "#000000"}, // Office 2003
        {nullptr, nullptr, nullptr, nullptr, nullptr},           // Native: the desktop's own
        {"#ecebe3", "#f5f4ee", "#1e1e1e", "#c1d2ee", "#000000"}, // Whidbey
    };
    // The index is not checked here: ApplyCommandBarTheme lets through only 0 to 4, which are the
    // five rows of the table.
    const Colors& c = table[theme];
    QPalette p = qApp->palette();
    if (!c.bar) return p;
    p.setColor(QPalette::Window, QColor(QLatin1String(c.bar)));
    p.setColor(QPalette::Button, QColor(QLatin1String(c.button)));
    p.setColor(QPalette::WindowText, QColor(QLatin1String(c.text)));
    p.setColor(QPalette::ButtonText, QColor(QLatin1String(c.text)));
    p.setColor(QPalette::Highlight, QColor(QLatin1String(c.highlight)));
    p.setColor(QPalette::HighlightedText, QColor(QLatin1String(c.highlightText)));
    return p;
}

long& colorSystemTheme() {
    static long v = 0;
    return v;
}

} // namespace

SkinList SkinFramework::EnumerateSkinDirectory(const QString& folder, bool recurse) {
    SkinList list;
    enumerate(folder, recurse, list);
    return list;
}

SkinList SkinFramework::EnumerateSystemSkins() {
    SkinList list;
    // A system skin has this one scheme only, so LoadSkin finds it just when SkinColor is
    // "Default" and SkinFontSize is "NormalSize". The prefix on the path is how apply() tells it
    // from a folder.
    for (const QString& key : QStyleFactory::keys())
        list.append({key, kStylePrefix + key, {{QStringLiteral("Default"), QStringLiteral("NormalSize"), QString()}}});
    return list;
}

void SkinFramework::LoadSkin(const QString& path, const QString& iniFile) {
    path_ = path;
    ini_ = iniFile;
    apply();
}

void SkinFramework::SetApplyOptions(int flags) {
    // The mask drops bits that are no option: 15 becomes 7.
    options_ = flags & (Metrics | FrameSkin | Colors);
    apply();
}

void SkinFramework::ApplyWindow(QWidget* window) {
    // Null is expected, since LoadSkin also runs before the main window exists.
    if (!window) return;
    window->style()->unpolish(window);
    window->style()->polish(window);
    window->update();
}

void SkinFramework::apply() {
    if (!qApp) return;
    // Style, font and palette are recorded before anything is changed, because only the first call
    // sees the application without a skin.
    rememberStyle();
    if (!fontRemembered()) {
        originalFont() = QApplication::font();
        fontRemembered() = true;
    }
    if (!paletteBeforeSkins()) paletteBeforeSkins() = QApplication::palette();
    sheet_.clear();
    // These starting values describe the look without a skin, and the branches below replace only
    // what a skin brings. With no skin loaded, or with one whose files cannot be read, they go
    // through unchanged and the original look comes back.
    QString style = originalStyle();
    QPalette palette;
    QFont font = originalFont();
    bool skinPalette = false;

    if (path_.startsWith(kStylePrefix)) {
        // "style:Windows" gives "Windows". A system skin brings only a style; sheet and font keep
        // their starting values and the palette is the style's own.
        style = path_.mid(kStylePrefix.size());
    } else if (IsLoaded()) {
        QFile qss(path_ + QStringLiteral("/skin.qss"));
        const IniData ini = readIni(path_ + QLatin1Char('/') + ini_);
        if (qss.open(QIODevice::ReadOnly) && !ini.isEmpty()) {
            // Skins are drawn over one style so that every scheme looks alike on every desktop.
            style = QStringLiteral("Fusion");
            QHash<QString, QString> words = ini.value(QStringLiteral("colors"));
            const QHash<QString, QString> metrics = ini.value(QStringLiteral("metrics"));
            // Metrics go in after the colours, so a word named in both sections takes its metrics
            // value.
            for (auto it = metrics.begin(); it != metrics.end(); ++it) words.insert(it.key(), it.value());
            sheet_ = fillWords(QString::fromUtf8(qss.readAll()), words);
            if (options_ & Colors) {
                palette = paletteFrom(ini.value(QStringLiteral("colors")));
                skinPalette = true;
            }
            // A missing or non-numeric entry reads as 0, which leaves the original font size.
            const int points = metrics.value(QStringLiteral("fontpoints")).toInt();
            if ((options_ & Metrics) && points > 0) font.setPointSize(points);
        }
    }
    // The style has to change before the lines below, which take the standard palette from the
    // style now in force.
    setStyleNamed(style);
    // Each of these goes through every widget again, even when it changes nothing (a skin is applied
    // twice while it loads), and a sheet polishes them all anew: only what changed is set.
    const QPalette pal = skinPalette ? palette : qApp->style()->standardPalette();
    const QPalette was = QApplication::palette();
    // Two palettes can have equal colours and still differ in which roles count as set, and that
    // decides what widgets inherit. The resolve mask records it, so it is compared too, and
    // likewise for the font.
    if (pal != was || pal.resolveMask() != was.resolveMask()) QApplication::setPalette(pal);
    const QFont wasFont = QApplication::font();
    if (font != wasFont || font.resolveMask() != wasFont.resolveMask()) QApplication::setFont(font);
    // Without the FrameSkin option the application gets no sheet, while sheet_ keeps the filled
    // one for StyleSheet().
    const QString sheet = (options_ & FrameSkin) ? sheet_ : QString();
    if (qApp->styleSheet() != sheet) qApp->setStyleSheet(sheet);
}

QPalette PaletteBeforeSkins() { return paletteBeforeSkins().value_or(QApplication::palette()); }

SkinFramework& SkinCtl() {
    static SkinFramework ctl;
    return ctl;
}

QString LocalSkinFolder() { return App::Path() + QStringLiteral("/Skin"); }

SkinList SkinListOf(long skinType) {
    if (skinType == 0) return SkinFramework::EnumerateSkinDirectory(LocalSkinFolder(), false);
    if (skinType == 1) return SkinFramework::EnumerateSystemSkins();
    return {};
}

std::optional<SkinEntry> SkinAt(long skinType, long index) {
    if (index < 0) return std::nullopt;
    if (skinType == 0) {
        // As EnumerateSkinDirectory(LocalSkinFolder(), false) counts, without reading the other skins' files.
        const QDir dir(LocalSkinFolder());
        // Counts skin folders only: with folders A (no skin), B and C, index 0 gives B and index 1
        // gives C.
        long at = 0;
        for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString path = dir.filePath(sub);
            if (!isSkinFolder(path)) continue;
            if (at++ == index) return readSkinFolder(path);
        }
        return std::nullopt;
    }
    // A type other than 1 gives an empty list here, so each index ends in nullopt.
    const SkinList list = SkinListOf(skinType);
    if (index >= list.size()) return std::nullopt;
    return list[index];
}

namespace {

// The settings a skin was last put on with, and what it put on.
struct SkinPut {
    long type = 0, file = 0;
    QString color, fontSize, folder, path, ini;
    int options = 0;
    // Compares all fields, so a change in the settings, the skin folder or the framework's own
    // state makes the record out of date.
    bool operator==(const SkinPut&) const = default;
};

SkinPut skinPutNow(const SkinFramework& ctl) {
    // The values fill the fields by position, so a field added to SkinPut needs its value at the
    // same place here.
    return {SkinType, SkinFile, SkinColor, SkinFontSize, LocalSkinFolder(), ctl.LoadedPath(), ctl.LoadedIni(), ctl.ApplyOptions()};
}

std::optional<SkinPut>& lastSkinPut() {
    static std::optional<SkinPut> put;
    return put;
}

} // namespace

void LoadSkin(QWidget* mainWindow) {
    SkinFramework& ctl = SkinCtl();
    // Asked again with the same settings while the skin it put on is still on (the main window's loading,
    // after start-up put the skin on before the window's widgets): its files are not read and applied anew.
    if (ctl.IsLoaded() && lastSkinPut() == skinPutNow(ctl)) {
        ctl.ApplyWindow(mainWindow);
        return;
    }
    // Cleared before the work starts, so that leaving early or through an exception leaves no
    // record and the next call does the full load.
    lastSkinPut().reset();
    try {
        if (SkinType != 0 && SkinType != 1) {
            // Every other type is brought to the one value 2, meaning no skin, and a skin still on
            // is taken off.
            SkinType = 2;
            ctl.LoadSkin(QString(), QString());
            return;
        }
        bool matched = false;
        if (const std::optional<SkinEntry> skin = SkinAt(SkinType, SkinFile)) {
            const SkinEntry& e = *skin;
            // Every matching scheme is loaded in turn; the last one stays.
            for (const SkinIni& ini : e.Inis) {
                if (ini.ColorScheme == SkinColor && ini.FontSize == SkinFontSize) {
                    ctl.LoadSkin(e.Path, ini.IniFile);
                    matched = true;
                }
            }
        }
        ctl.ApplyWindow(mainWindow);
        // Setting the options applies the whole skin again (its files read anew): only when they change.
        if (!(ctl.ApplyOptions() & SkinFramework::Metrics)) ctl.SetApplyOptions(ctl.ApplyOptions() | SkinFramework::Metrics);
        // Without a matching scheme, a skin put on earlier would otherwise stay.
        if (!matched) ctl.LoadSkin(QString(), QString());
        // Recorded last, when path, scheme file and options have their final values. After a load
        // without a match IsLoaded() is false, so the next call skips the shortcut and looks at
        // the skins again.
        lastSkinPut() = skinPutNow(ctl);
    } catch (...) {
    }
}

void ApplyCommandBarTheme(QWidget* mainWindow, int theme) {
    if (!mainWindow || theme < 0 || theme > 4) return;
    const QPalette p = themePalette(theme);
    QList<QWidget*> bars;
    for (QWidget* w : mainWindow->findChildren<QWidget*>()) {
        // findChildren also returns what lies inside dialogs owned by the main window; their bars
        // belong to another window and are left alone.
        if (w->window() != mainWindow) continue;
        if (qobject_cast<QMenuBar*>(w) || qobject_cast<QToolBar*>(w) || qobject_cast<QStatusBar*>(w)) bars << w;
    }
    for (QWidget* bar : bars) {
        if (theme == 3) {
            // An empty palette drops the colours an earlier theme set on the bar, so it inherits
            // the application's again.
            bar->setPalette(QPalette());
            bar->setAutoFillBackground(false);
        } else {
            bar->setPalette(p);
            // Makes the bar fill its background with the theme's window colour.
            bar->setAutoFillBackground(true);
        }
    }
    // Kept as a property on the window itself, so each window remembers its own theme for
    // CommandBarTheme.
    mainWindow->setProperty("VisualTheme", theme);
}

int CommandBarTheme(const QWidget* mainWindow) {
    if (!mainWindow) return -1;
    const QVariant v = mainWindow->property("VisualTheme");
    // A property never set reads as an invalid variant, which would otherwise convert to 0, a real
    // theme.
    return v.isValid() ? v.toInt() : -1;
}

void SetColorSystemThemeNumber(long clr) { colorSystemTheme() = clr; }
long ColorSystemThemeNumber() { return colorSystemTheme(); }
