/*
 * Process-wide test surroundings: environment variables, database names, server settings and file
 * locations. ScopedEnv saves a variable and restores it on destruction, and TempHome builds on it
 * to redirect LANXU_HOME. The free functions read the environment or write settings on each call;
 * the name counter is the state they keep.
 */
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <atomic>

#include "app/SystemSetup.h"
#include "platform/db/clsDbAdo.h"
#include "settings/clsIniFile.h"

ScopedEnv::ScopedEnv(const char* name, const QString& value) : name_(name) {
    // Kept as an optional so that a variable set to an empty value comes back empty, while an
    // unset one is unset again.
    if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
    qputenv(name, value.toUtf8());
}

ScopedEnv::~ScopedEnv() {
    if (old_) qputenv(name_.constData(), *old_);
    else qunsetenv(name_.constData());
}

// dir_ is declared before env_, so the folder exists when its path is read and outlives the
// variable pointing at it.
TempHome::TempHome() : env_("LANXU_HOME", dir_.path()) {}

std::optional<QString> TestPgConnInfo() {
    const QByteArray v = qgetenv("LANXU_TEST_PG");
    if (v.isEmpty()) return std::nullopt;
    return QString::fromUtf8(v);
}

QString UniqueDbName(const QString& stem) {
    // An earlier process with this ID ended before this one made its first name, so the times differ.
    static const QString process = QString::number(QCoreApplication::applicationPid(), 36) + u'_' +
                                   QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    // The counter separates names made within one process.
    static std::atomic<int> serial{0};
    return stem + u'_' + process + u'_' + QString::number(++serial);
}

bool UseServerEdition(const QString& dir, const clsDbAdo& db, const QString& proj) {
    clsIniFile ini;
    ini.SpecifyIni(dir + QStringLiteral("/SysInfo.ini"), true);
    return ini.WriteString(QStringLiteral("DBSet"), QStringLiteral("DBType"), QStringLiteral("1")) &&
           SaveDBSet(ini, db.DBSource, db.DBUser, db.DBPwd, proj);
}

QString BinDir() {
    const QByteArray v = qgetenv("LANXU_BIN_DIR");
    return v.isEmpty() ? QCoreApplication::applicationDirPath() : QString::fromLocal8Bit(v);
}

QByteArray ReadFileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
