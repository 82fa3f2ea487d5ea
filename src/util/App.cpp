/*
 * Answers where the program lives and what it is called; SetTitle replaces one process-wide string
 * that Title copies out.
 */
#include "util/App.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace App {
namespace {
QString& title() {
    static QString t = QStringLiteral("岚栩");
    return t;
}
// Before a QCoreApplication exists Qt cannot give this folder, so the link /proc/self/exe is
// followed.
QString exeDir() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    QFileInfo self(QStringLiteral("/proc/self/exe"));
    return QFileInfo(self.symLinkTarget()).absolutePath();
}
} // namespace

QString Path() {
    const QByteArray home = qgetenv("LANXU_HOME");
    if (!home.isEmpty()) return QDir::cleanPath(QDir(QString::fromLocal8Bit(home)).absolutePath());
    return QDir::cleanPath(exeDir());
}

QString EXEName() { return QStringLiteral("lanxu"); }
QString Title() { return title(); }
void SetTitle(const QString& t) { title() = t; }

} // namespace App
