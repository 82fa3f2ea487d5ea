/*
 * Turns command IDs and toolbar keys into theme names, and theme names into icons. A name is
 * looked up as 24 and 48 pixel PNG files; those found go into a FileIconEngine, which decodes them
 * on demand, and a name with no file gets a drawn badge. CommandIcon keeps its results per ID,
 * while ToolbarIcon builds a new icon at each call. The program's own icon is painted once and
 * kept.
 */
#include "shell/CommandIcons.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "platform/ui/LazyIcons.h"
#include "shell/CommandIds.h"

namespace {

// A command that is not in this table gets an empty name, and through it a null icon instead of a
// badge.
const QHash<long, QString>& iconNames() {
    static const QHash<long, QString> names{
        {ID_EDIT_CUT, "edit-cut"},
        {ID_EDIT_COPY, "edit-copy"},
        {ID_EDIT_PASTE, "edit-paste"},
        {ID_EDIT_SELECTALL, "edit-select-all"},
        {ID_FILE_SAVE, "document-save"},
        {ID_GROUP_MOVEUP, "go-up"},
        {ID_GROUP_MOVEDOWN, "go-down"},
        {ID_GROUP_ADD, "folder-new"},
        {ID_GROUP_DEL, "edit-delete"},
        {ID_BOOKMARK_SET, "bookmark-new"},
        {ID_BOOKMARK_PRE, "go-previous"},
        {ID_BOOKMARK_NEXT, "go-next"},
        {ID_FILE_EXPORTEXCEL, "x-office-spreadsheet"},
        {ID_FILE_PREVIEW, "x-office-spreadsheet"},
        {ID_TOOL_SETTING, "preferences-system"},
        {ID_HELP_SHOWWEB, "web-browser"},
        {ID_APP_ABOUT, "help-about"},
        {ID_OBJECT_SET, "preferences-other"},
        {ID_TOOL_CORPSET, "x-office-address-book"},
        {ID_OBJECT_ADD, "document-new"},
        {ID_OBJECT_ADDLIKE, "edit-copy"},
        {ID_OBJECT_EDIT, "document-properties"},
        {ID_OBJECT_CLEAR, "user-trash"},
        {ID_FILE_IMPORT, "document-open"},
        {ID_FILE_EXPORT, "document-save-as"},
        {ID_OBJECT_RECODE, "view-sort-ascending"},
        {ID_OBJECT_SHOWREMIND, "appointment-soon"},
        {ID_FILE_CONVERTUSER, "system-users"},
        {ID_FILE_USERSET, "system-users"},
        {ID_FILE_SAFESET, "dialog-password"},
        {ID_FILE_BACKUP, "document-save"},
        {ID_FILE_RESTORE, "document-revert"},
        {ID_FILE_CLOSE, "application-exit"},
        {ID_APP_EXIT, "application-exit"},
        {ID_TOOL_CALC, "accessories-calculator"},
        {ID_TOOL_NOTEPAD, "accessories-text-editor"},
        {ID_TOOL_QUERYTIME, "x-office-calendar"},
        {ID_VIEW_SKIN, "preferences-desktop-theme"},
        {ID_HELP_MANUAL, "help-contents"},
        {ID_HELP_SENDEMAIL, "mail-send"},
        {ID_WINDOW_CASCADE, "window-new"},
        {ID_VIEW_SHOWHIDECOL, "view-fullscreen"},
    };
    return names;
}

const QString kTheme = QStringLiteral("/usr/share/icons/Adwaita/");

// The folders are tried in the order written and the first file that exists wins, so the order
// matters for a name present in two of them. An empty result means that this size is missing.
QString themeFile(const QString& size, const QString& name) {
    for (const char* folder : {"legacy", "mimetypes", "places", "status", "apps"}) {
        const QString path = kTheme + size + QLatin1Char('/') + QLatin1String(folder) + QLatin1Char('/') + name +
                             QStringLiteral(".png");
        if (QFileInfo::exists(path)) return path;
    }
    return QString();
}

// A rounded badge with the first letter of the icon's name, for machines without the theme.
QIcon badge(const QString& name) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The hue comes from the name, so badges of different names can mostly be told apart and one
    // name keeps its colour: a hash of 725 gives hue 725 % 360 = 5.
    const QColor base = QColor::fromHsv(int(qHash(name) % 360), 140, 190);
    p.setBrush(base);
    p.setPen(base.darker(140));
    p.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 6, 6);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(18);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, name.left(1).toUpper());
    return QIcon(pm);
}

// An icon of theme files that reads them when it is first drawn or measured, not when a command is put on
// a bar: decoding the pictures of every menu command took a twentieth of start-up, and a menu's pictures
// are drawn only when it opens. Of its files it reads only the one a size is drawn from (the smallest
// not smaller than asked, else the largest, as an icon of all of them chooses), and reads it as PNG
// without asking every picture-format plug-in (which loads them all, with their libraries) first.
class FileIconEngine : public LazyIconEngine {
public:
    // The read flag records that the file was tried, whether or not decoding worked.
    struct File {
        QSize size;
        QString path;
        bool read = false;
    };
    // files: ascending sizes.
    explicit FileIconEngine(QList<File> files) : files_(std::move(files)) {}
    // Sizes are answered from the list without opening a file. Modes and states other than Normal
    // and Off report none, because there are no separate files for them.
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off)
            for (const File& f : std::as_const(files_)) sizes << f.size;
        return sizes;
    }
    // The copy takes over the read flags together with icon_, so pictures decoded so far are not
    // decoded again.
    QIconEngine* clone() const override { return new FileIconEngine(*this); }
    QString key() const override { return QStringLiteral("FileIconEngine"); }
    bool isNull() override { return files_.isEmpty(); }

protected:
    // Picks one file by area and adds its picture to icon_. With files of 24 and 48, a request for
    // 32x32 (1024) passes over 576 and takes 2304, the 48 file; a request for 64x64 (4096) finds
    // none large enough and keeps the preset last entry, again 48. This works only while the list
    // is in ascending order.
    const QIcon& read(const QSize& wanted) override {
        if (files_.isEmpty()) return icon_;
        // The product is formed in 64 bits so that large requested sizes cannot overflow an int.
        const qint64 area = qint64(wanted.width()) * wanted.height();
        qsizetype pick = files_.size() - 1;
        for (qsizetype i = 0; i < files_.size(); ++i)
            if (qint64(files_[i].size.width()) * files_[i].size.height() >= area) {
                pick = i;
                break;
            }
        File& f = files_[pick];
        if (!f.read) {
            // Set before decoding, so a file that cannot be read is not tried again at every draw.
            f.read = true;
            QImageReader reader(f.path, "png");
            // With detection off the reader keeps to the PNG format named above. If that fails,
            // addFile hands the path to Qt's ordinary loading as a second chance.
            reader.setAutoDetectImageFormat(false);
            QImage image;
            if (reader.read(&image))
                icon_.addPixmap(QPixmap::fromImage(std::move(image)));
            else
                icon_.addFile(f.path);
        }
        // Pictures gather in icon_ as sizes are asked for, so it may hold one size now and both
        // later.
        return icon_;
    }

private:
    QList<File> files_;
    QIcon icon_;
};

} // namespace

QString CommandIconName(long id) { return iconNames().value(id); }

// The shared toolbar pictures by button key (lower case): the keys the windows' toolbars use.
QString ToolbarIconName(const QString& key) {
    // The lookup lowers the caller's key but not the table's, so an entry written with a capital
    // would never be found.
    static const QHash<QString, QString> names{
        {"add", "document-new"}, {"addnew", "document-new"}, {"saveadd", "document-new"},
        {"addsame", "edit-copy"}, {"addlike", "edit-copy"}, {"insert", "list-add"},
        {"addperm", "list-add"}, {"adduser", "contact-new"}, {"edit", "document-properties"},
        {"edittype", "document-properties"}, {"rename", "document-properties"}, {"delete", "edit-delete"},
        {"del", "edit-delete"}, {"deluser", "edit-delete"}, {"delperm", "edit-delete"},
        {"delnull", "edit-delete"}, {"groupdel", "edit-delete"}, {"groupadd", "folder-new"},
        {"groupaddchild", "folder-new"}, {"groupedit", "document-properties"}, {"save", "document-save"},
        {"ok", "emblem-default"}, {"apply", "emblem-default"}, {"cancel", "process-stop"},
        {"exit", "application-exit"}, {"close", "application-exit"}, {"export", "x-office-spreadsheet"},
        {"excel", "x-office-spreadsheet"}, {"xls", "x-office-spreadsheet"}, {"expall", "x-office-spreadsheet"},
        {"exportfield", "x-office-spreadsheet"}, {"import", "document-open"}, {"imptable", "document-open"},
        {"impgroup", "document-open"}, {"open", "document-open"}, {"print", "document-print"},
        {"printpreview", "document-print-preview"}, {"preview", "document-print-preview"},
        {"printset", "document-page-setup"}, {"find", "edit-find"}, {"advsql", "edit-find"},
        {"advsqlfind", "edit-find"}, {"searchorder", "edit-find"}, {"findorder", "edit-find"},
        {"first", "go-top"}, {"top", "go-top"}, {"up", "go-up"}, {"pre", "go-up"}, {"down", "go-down"},
        {"next", "go-down"}, {"last", "go-bottom"}, {"bottom", "go-bottom"}, {"set", "preferences-system"},
        {"design", "applications-graphics"}, {"rptdesign", "applications-graphics"}, {"audit", "security-high"},
        {"unaudit", "edit-undo"}, {"refresh", "view-refresh"}, {"help", "help-contents"},
        {"recode", "view-sort-ascending"}, {"pwd", "dialog-password"}, {"editpwd", "dialog-password"},
        {"userset", "system-users"}, {"sel", "edit-select-all"}, {"select", "edit-select-all"},
        {"selall", "edit-select-all"}, {"build", "system-run"}, {"exec", "system-run"},
        {"batchsubmit", "mail-send"},
    };
    return names.value(key.toLower());
}

QIcon ToolbarIcon(const QString& key) {
    // Tested before the table because this picture is painted, not read from the theme; the table
    // has no entry for it.
    if (key.compare(QLatin1String("Equip"), Qt::CaseInsensitive) == 0) return AppIcon();
    const QString name = ToolbarIconName(key);
    return name.isEmpty() ? QIcon() : ThemeIcon(name);
}

QIcon ThemeIcon(const QString& name) {
    QList<FileIconEngine::File> files;
    // Ascending order is what FileIconEngine expects. The pattern gives "24x24" and "48x48"; one
    // size found is enough to avoid the badge.
    for (int size : {24, 48}) {
        const QString file = themeFile(QStringLiteral("%1x%1").arg(size), name);
        if (!file.isEmpty()) files.append({QSize(size, size), file});
    }
    return files.isEmpty() ? badge(name) : QIcon(new FileIconEngine(files));
}

QIcon CommandIcon(long id) {
    static QHash<long, QIcon> cache;
    // The test is for the entry, not for a non-null icon, so commands without a picture are
    // remembered too and the disk is searched once per ID at most.
    if (const auto it = cache.constFind(id); it != cache.constEnd()) return *it;
    const QString name = CommandIconName(id);
    QIcon icon;
    if (!name.isEmpty()) icon = ThemeIcon(name);
    cache.insert(id, icon);
    return icon;
}

QIcon AppIcon() {
    static QIcon icon;
    // Painting a QPixmap needs the GUI application object, so the first call has to come after
    // that is created.
    if (!icon.isNull()) return icon;
    // A blue asset tag with a white hole and a check mark.
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tag;
    // The outline is a box from x 6 to 40 with its right side drawn out to a point at (58, 32),
    // halfway between top 14 and bottom 50.
    tag.moveTo(6, 14);
    tag.lineTo(40, 14);
    tag.lineTo(58, 32);
    tag.lineTo(40, 50);
    tag.lineTo(6, 50);
    tag.closeSubpath();
    // The gradient runs over the same 14 to 50 as the tag; if the outline moves, these ends must
    // move with it.
    QLinearGradient g(0, 14, 0, 50);
    g.setColorAt(0, QColor(0x3b, 0x82, 0xd6));
    g.setColorAt(1, QColor(0x1d, 0x4e, 0x93));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x15, 0x3a, 0x6e), 2));
    p.drawPath(tag);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(44, 32), 4, 4);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The stroke goes from the left down to (21, 39) and up to (33, 25), which leaves it clear of
    // the hole, whose left edge is at x 40.
    p.drawPolyline(QPolygonF({QPointF(14, 32), QPointF(21, 39), QPointF(33, 25)}));
    icon = QIcon(pm);
    return icon;
}
