/*
 * Joins and splits folder paths, creates chains of folders, and writes text files and the error
 * log. Path arguments pass through slashes first, so later steps meet one separator. CreateFolders
 * climbs with GetParentFolder to an existing folder and makes the missing ones on the way back. It
 * reports failure by raising through Err, WriteTextFile by returning false, while WriteErrLog
 * swallows its own failures.
 */
#include "util/mdlFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "util/App.h"
#include "util/Clock.h"

namespace {
QString slashes(const QString& path) {
    QString p = path;
    return p.replace(QLatin1Char('\\'), QLatin1Char('/'));
}
} // namespace

QString ErrLogPath() { return App::Path() + QStringLiteral("/Log/ErrorOper.log"); }

void WriteErrLog(const QString& who, const QString& proc, const QString& extra, const QString& message) {
    try {
        const QDateTime now = Now();
        QString line = QStringLiteral("%1.Ver:%2.%3.%4 %5 %6 ")
                           .arg(App::Title())
                           .arg(App::Major)
                           .arg(App::Minor)
                           .arg(App::Revision)
                           .arg(now.toString(QStringLiteral("yyyy-MM-dd")), now.toString(QStringLiteral("HH:mm:ss")));
        // The number is read here and the description just below, so both must stay ahead of
        // Err::Clear, which drops the pending error.
        line += who + proc + QLatin1Char('(') + extra + QStringLiteral(") Err(") + QString::number(Err::Number()) +
                QStringLiteral("):");
        line += message.isEmpty() ? QStringLiteral(" : ") + Err::Description() : message;
        Err::Clear();
        // A missing Log folder is made rather than the line lost.
        const QString path = ErrLogPath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::Append | QIODevice::WriteOnly)) return;
        f.write("\"" + line.toUtf8() + "\"\r\n");
    } catch (...) {
        // An exception from the logging itself ends here, so callers can log from inside their own
        // error handling.
        Err::Clear();
    }
}

QString JoinPath(const QString& folder, const QString& name) {
    const QString f = slashes(folder);
    return f.endsWith(QLatin1Char('/')) ? f + slashes(name) : f + QLatin1Char('/') + slashes(name);
}

QString JoinPathCreate(const QString& folder, const QString& name) {
    const QString path = JoinPath(folder, name);
    CreateFolders(path);
    return path;
}

void CreateFolders(const QString& path) {
    QString p = slashes(path);
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    if (p.isEmpty()) Err::Raise(76, QStringLiteral("路径未找到"));
    const QString parent = GetParentFolder(p);
    // The recursion makes the outermost missing folder first: for "/x/a/b" with just "/x" present,
    // "/x/a" is made and then "/x/a/b". An empty parent ends it.
    if (!parent.isEmpty() && !QFileInfo(parent).isDir()) CreateFolders(parent);
    const QFileInfo info(p);
    if (info.isDir()) return;
    if (info.exists()) Err::Raise(58, QStringLiteral("文件已存在"));
    if (!QDir().mkdir(p)) Err::Raise(75, QStringLiteral("路径/文件访问错误"));
}

QString GetParentFolder(const QString& path) {
    QString p = slashes(path.isEmpty() ? App::Path() : path);
    if (p.endsWith(QLatin1Char('/'))) p.chop(1);
    const QStringList parts = p.split(QLatin1Char('/'));
    QString out;
    // The last component is left out: "/a/b" splits into "", "a", "b" and gives "//a", and mid(1)
    // drops the extra separator to leave "/a".
    for (int i = 0; i + 1 < parts.size(); ++i) out += QLatin1Char('/') + parts.at(i);
    return out.mid(1);
}

bool WriteTextFile(const QString& text, const QString& path, bool append) {
    QFile f(slashes(path));
    const QIODevice::OpenMode mode = append ? QIODevice::Append | QIODevice::WriteOnly
                                            : QIODevice::WriteOnly | QIODevice::Truncate;
    if (!f.open(mode)) return false;
    const QByteArray bytes = text.toUtf8() + "\r\n";
    const bool written = f.write(bytes) == bytes.size();
    f.close();
    // write may just fill a buffer, so a full disk can show first when close flushes it; the error
    // is therefore read after close.
    return written && f.error() == QFileDevice::NoError;
}
