#include "platform/os/MachineInfo.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSysInfo>

QString GetLocalIP(const QString& hostName) {
    const QString name = hostName.isEmpty() ? QHostInfo::localHostName() : hostName;
    if (name.isEmpty()) return QString();
    const QHostInfo info = QHostInfo::fromName(name);
    QString loopback;
    for (const QHostAddress& a : info.addresses()) {
        if (a.protocol() != QAbstractSocket::IPv4Protocol) continue;
        // Debian maps the host name to 127.0.1.1; the log wants the address others see us by.
        if (!a.isLoopback()) return a.toString();
        if (loopback.isEmpty()) loopback = a.toString();
    }
    if (hostName.isEmpty()) {
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString();
    }
    return loopback;
}

QString GetMachineName() { return QSysInfo::machineHostName(); }

QString GetWinUserName() {
    for (const char* var : {"USER", "LOGNAME", "USERNAME"}) {
        const QString v = qEnvironmentVariable(var);
        if (!v.isEmpty()) return v;
    }
    return QString();
}

QString GetOSPrettyName() { return QSysInfo::prettyProductName(); }
