#include "util/mdlFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/os/App.h"
#include "util/Clock.h"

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
    }
}
