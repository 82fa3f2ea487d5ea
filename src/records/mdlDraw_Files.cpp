// Opening the stored file of a file row, and the index page of a record's files on the file server.
#include "records/mdlDraw.h"

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "platform/db/Recordset.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/Shell.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "records/mdlDoc.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kFilesWho = QStringLiteral("mdlDraw");

// A folder under base named by row data; empty (after the log line) when it would leave base.
QString filesInside(const QString& base, const QString& rel, const char* proc) {
    // Joining and cleaning come first so that ".." parts are resolved before the test: base
    // /srv/share and rel a/../../x give /srv/x, which is outside and is refused.
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(base) + QLatin1Char('/') + QDir::fromNativeSeparators(rel));
    if (IsPathInside(base, path)) return path;
    WriteErrLog(kFilesWho, QString::fromLatin1(proc), path, QStringLiteral("the path leaves its folder ") + base);
    return QString();
}

// Filled from a grid row by OpenRowFile or from a recordset by filesOf, so both ways share the
// path helpers below.
struct FileRow {
    long id = 0;
    QString filePath, relPath, fileName, fileExt;
};

// The file to open for a row: on the share, or its recorded path; empty when it would leave the share.
QString filesTarget(const FileRow& r, const QString& defaultFolder, const char* proc) {
    if (Val(UseServerShare) != 1) return r.filePath;
    // An empty relPath falls back to defaultFolder; when both are empty the file is looked for in
    // the share's own folder.
    const QString folder = filesInside(ServerSharePath, r.relPath.isEmpty() ? defaultFolder : r.relPath, proc);
    if (folder.isEmpty()) return QString();
    QDir().mkpath(folder);
    // Only the last part of filePath is used: relPath P1 and filePath D:/docs/a.pdf give P1/a.pdf
    // on the share. The second check catches a last part of "..".
    return filesInside(folder, QFileInfo(QDir::fromNativeSeparators(r.filePath)).fileName(), proc);
}

// The local copy of a row under the picture folder; empty when it would leave it.
QString filesLocalCopy(const FileRow& r, const char* proc) {
    // relPath P1, fileName a and fileExt pdf give P1/a.pdf under the picture folder.
    // OpenStoredFile writes its copy to this path, so OpenRowFile finds it next time without
    // asking the database.
    const QString folder = filesInside(DftPathPhoto, r.relPath, proc);
    if (folder.isEmpty()) return QString();
    return filesInside(folder, r.fileName + QLatin1Char('.') + r.fileExt, proc);
}

void filesFromDb(const FileRow& r, const QString& table) {
    if (table.isEmpty() || !gDbData) {
        WriteErrLog(kFilesWho, QStringLiteral("OpenStoredFile"), QString(), QStringLiteral("no table of the file row"));
        return;
    }
    RecordsetPtr rs;
    {
        // The inner block ends the busy pointer before OpenStoredFile opens the file.
        BusyCursor wait;
        rs = gDbData->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=") + QString::number(r.id), 2, 3, 3,
                             300);
    }
    if (!rs) {
        WriteErrLog(kFilesWho, QStringLiteral("OpenStoredFile"), table, gDbData->ErrText());
        return;
    }
    OpenStoredFile(gDbData.get(), *rs);
}

QString filesCell(GridModel* g, const char* key) {
    const int col = g->ColIndex(QString::fromLatin1(key));
    // A missing column reads as empty, so a list without RelPath uses the default folder and one
    // without ID gives id 0.
    return col < 0 ? QString() : g->TextMatrix(g->Row(), col);
}

FileRow filesOf(Recordset& rs) {
    FileRow r;
    r.id = long(Val(rs.Fields(QStringLiteral("ID"))));
    r.filePath = CStr(rs.Fields(QStringLiteral("FilePath")));
    r.relPath = CStr(rs.Fields(QStringLiteral("RelPath")));
    r.fileName = CStr(rs.Fields(QStringLiteral("FileName")));
    r.fileExt = CStr(rs.Fields(QStringLiteral("FileExt")));
    return r;
}

// A slash is kept in a folder path but becomes %2F in a single file name; a space becomes %20 in
// both.
QString filesUrlPart(const QString& text, bool keepSlash) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keepSlash ? QByteArray("/") : QByteArray()));
}

} // namespace

// Looks in up to three places and opens the first hit: the share or recorded path, then, with
// FileSaveToDB at 1, the local copy, and last the bytes in the database. With another setting a
// missing file opens nothing.
void OpenRowFile(GridModel* grid, const QString& defaultFolder, const QString& table) {
    if (!grid || grid->Row() < grid->FixedRows() || grid->Row() >= grid->Rows()) return;
    FileRow r;
    r.id = long(Val(filesCell(grid, "ID")));
    r.filePath = filesCell(grid, "FilePath");
    r.relPath = filesCell(grid, "RelPath");
    r.fileName = filesCell(grid, "FileName");
    r.fileExt = filesCell(grid, "FileExt");
    const QString file = filesTarget(r, defaultFolder, "OpenRowFile");
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        OpenShownFile(file);
        return;
    }
    if (FileSaveToDB != 1) return;
    const QString local = filesLocalCopy(r, "OpenRowFile");
    if (!local.isEmpty() && QFileInfo::exists(local)) {
        OpenShownFile(local);
        return;
    }
    filesFromDb(r, table);
}

void OpenRsFile(Recordset& rs, const QString& table) {
    const FileRow r = filesOf(rs);
    const QString file = filesTarget(r, QString(), "OpenRsFile");
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        OpenShownFile(file);
        return;
    }
    if (FileSaveToDB != 1) return;
    // The local copy is not looked for here, since OpenStoredFile uses an existing one before it
    // writes.
    filesFromDb(r, table);
}

void OpenStoredFile(clsDbAdo* db, Recordset& rs) {
    TrapVoid(kFilesWho, "OpenStoredFile", [&] {
        if (rs.Eof()) Err::Raise(3021, QStringLiteral("No current record"));
        const FileRow r = filesOf(rs);
        QString file = r.filePath;
        // A file at the recorded path is opened directly; with DBType 1 a missing one is looked
        // for, or written, under the picture folder.
        if (db && db->DBType == 1 && !QFileInfo::exists(file)) {
            // The stored bytes may be large: the pointer says so until they are written, not while the file opens.
            BusyCursor wait;
            file = filesLocalCopy(r, "OpenStoredFile");
            if (file.isEmpty()) return;
            // RelPath may name folders that do not exist yet, and opening a file for writing does
            // not make them.
            QDir().mkpath(QFileInfo(file).absolutePath());
            // A copy already there serves; nothing is ever written over a file.
            if (!QFileInfo::exists(file) && !SaveFieldToFile(rs, QStringLiteral("ContB"), file))
                Err::Raise(75, QStringLiteral("Path/File access error: ") + file);
        }
        // A file found nowhere opens nothing.
        if (!QFileInfo::exists(file)) return;
        OpenShownFile(file);
    });
}

long FtpAddFile(GridModel*, clsDbAdo*, const QString&, const QString&, const QString&, long, const QString&) { return 0; }

long FtpEditFile(GridModel* grid, clsDbAdo*, const QString&, const QString&, const QString&, long, const QString&) {
    if (!grid || grid->Row() < grid->FixedRows()) MsgBox(QStringLiteral("请选定要修改的行！"), vbExclamation);
    return 0;
}

long FtpDelFile(GridModel* grid, clsDbAdo*, const QString&) {
    if (!grid || grid->Row() < grid->FixedRows()) MsgBox(QStringLiteral("请选定要删除的行！"), vbExclamation);
    return 0;
}

// ---- the index page ----

namespace {

// One cell per file from the current row on: its thumbnail (the picture itself, else a sign of its kind)
// linked to the file at addressOf, and its name below.
QString picPage(Recordset& rs, const std::function<QString(const QString& path, const QString& file)>& addressOf,
                const std::function<QString(const QString& sign)>& signOf) {
    // Matched against the lower-cased extension without its dot; an extension in neither list gets
    // the document sign.
    static const QStringList pictures{"jpg", "gif", "bmp", "ico", "png", "jpeg"};
    static const QStringList videos{"avi", "dat", "mkv", "vob", "flv", "mp4", "m4v",
                                    "swf", "wmv", "asf", "asx", "mpg", "mpeg", "mpe"};
    QString links, names;
    // Starts at the current row and leaves rs at its end, so a second pass needs MoveFirst.
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString path = CStr(rs.Fields(QStringLiteral("FilePath")));
        const QString name = CStr(rs.Fields(QStringLiteral("FileName")));
        const QString ext = CStr(rs.Fields(QStringLiteral("FileExt")));
        // Row values reach the page escaped: a file name cannot add markup.
        const QString address = addressOf(path, name + QLatin1Char('.') + ext);
        QString thumb, alt;
        if (pictures.contains(ext.toLower())) {
            thumb = address;
            // Each of the three alt texts also closes the img, a and td tags opened in links
            // below, so a change to those tags has to reach all three.
            alt = QStringLiteral(" border=0 alt=点击查看大图 ></a></td>");
        } else if (videos.contains(ext.toLower())) {
            thumb = signOf(QStringLiteral("video.jpg"));
            alt = QStringLiteral(" border=0 alt=点击查看视频 ></a></td>");
        } else {
            thumb = signOf(QStringLiteral("word.jpg"));
            alt = QStringLiteral(" border=0 alt=点击查看相应文档 ></a></td>");
        }
        // The address stands in the tag without quotes, where a space would end it, so both
        // addressOf functions percent-encode the row's values.
        links += QStringLiteral("<td><a href=") + address + QStringLiteral(" target=_blank><img width=100 height =100 src=") +
                 thumb + alt;
        // Grows in step with links, so each name lies under its own thumbnail.
        names += QStringLiteral("<td>") + (name + QLatin1Char('.') + ext).toHtmlEscaped() + QStringLiteral(" </td>");
    }
    // No rows give a table with two empty rows, not an empty text.
    return QStringLiteral("<table><tr>") + links + QStringLiteral("</tr><tr>") + names + QStringLiteral("</tr></table>");
}

} // namespace

QString HttpPicPage(Recordset& rs) {
    return picPage(
        rs,
        [](const QString& path, const QString& file) {
            // Path P 1 and file a b.jpg are handed on as P%201/a%20b.jpg.
            return GetAttachUrl(filesUrlPart(path, true) + QLatin1Char('/') + filesUrlPart(file, false));
        },
        [](const QString& sign) { return GetAttachUrl(sign); });
}

QString FolderPicPage(Recordset& rs) {
    // A folder copy's FilePath is the file itself; the signs of other kinds are looked for in the folder.
    return picPage(
        rs, [](const QString& path, const QString&) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); },
        [](const QString& sign) {
            return QUrl::fromLocalFile(QDir(DftPathPhoto).filePath(sign)).toString(QUrl::FullyEncoded);
        });
}

void LoadFolderPic(QTextBrowser* browser, GridModel* grid, Recordset* rs) {
    if (!rs) return;
    TrapVoid(kFilesWho, "LoadFolderPic", [&] {
        if (grid) LoadGridByRs(grid, rs, true);
        // Filling the grid may have moved rs, and the page starts at the current row, so rs is set
        // back. An empty recordset has no first row to go to.
        if (rs->RecordCount() > 0) rs->MoveFirst();
        const QString page = FolderPicPage(*rs);
        if (browser) browser->setHtml(page);
    });
}

QString HttpPicPagePath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    // The name is fixed, so each new page takes the place of the one before.
    return dir + QStringLiteral("/index.html");
}

QString LoadHttpPic(QTextBrowser* browser, GridModel* grid, Recordset* rs) {
    if (!rs) return QString();
    return Trap(kFilesWho, "LoadHttpPic", QString(), [&] {
        if (grid) LoadGridByRs(grid, rs, true);
        if (rs->RecordCount() > 0) rs->MoveFirst();
        const QString page = HttpPicPage(*rs);
        const QString path = HttpPicPagePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write((page + QLatin1Char('\n')).toUtf8());
        // Closed before the browser reads the page, so that buffered text has reached the disk.
        f.close();
        if (browser) {
            browser->setSource(QUrl::fromLocalFile(path));
            // The address is the same each time and setSource does not load an unchanged source
            // again, so reload brings in the new page.
            browser->reload();
        }
        return page;
    });
}

QString GetPicFolderName(const QString& name, const QString& prefix, const QString& caption, long mode) {
    // With name N, prefix P and caption C, mode 0 gives C, mode 1 gives N/C, mode 2 gives N_P and
    // any other mode an empty text.
    switch (mode) {
    case 0: return caption;
    case 1: return name + QLatin1Char('/') + caption;
    case 2: return name + QLatin1Char('_') + prefix;
    default: return QString();
    }
}

void SkipCmd() {}
