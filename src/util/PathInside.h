#pragma once
// Whether a path stays inside a folder: the check before files named by data are read, written or copied.
#include <QDir>
#include <QFileInfo>
#include <QString>

// True when path lies in base (or is base) once "." and ".." and the links of existing parts are resolved.
inline bool IsPathInside(const QString& base, const QString& path) {
    if (base.trimmed().isEmpty() || path.trimmed().isEmpty()) return false;
    // Links are resolved as far as the path exists; the rest is taken as written, "." and ".." removed.
    auto resolve = [](const QString& p) {
        QString cur = QDir::cleanPath(QDir::fromNativeSeparators(p));
        QString rest;
        while (!cur.isEmpty() && !QFileInfo::exists(cur)) {
            const int slash = cur.lastIndexOf(QLatin1Char('/'));
            if (slash <= 0) return QDir::cleanPath(QDir::fromNativeSeparators(p));
            rest = cur.mid(slash) + rest;
            cur = cur.left(slash);
        }
        const QString canon = QFileInfo(cur).canonicalFilePath();
        return QDir::cleanPath((canon.isEmpty() ? cur : canon) + rest);
    };
    const QString b = resolve(base);
    const QString p = resolve(path);
    return p == b || p.startsWith(b.endsWith(QLatin1Char('/')) ? b : b + QLatin1Char('/'));
}
