#include "platform/os/MachineInfo.h"

#include <QSysInfo>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

// The system's resolver and interface list, not the network library: this runs at every start, and the
// library with what it links would be loaded for it.
namespace {
QString dotted(const sockaddr* a) {
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text)) return QString();
    return QString::fromLatin1(text);
}

bool isLoopback(const sockaddr* a) {
    return (ntohl(reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr) >> 24) == 127;
}
} // namespace

QString GetLocalIP(const QString& hostName) {
    const QString given = hostName.trimmed();
    const QString name = given.isEmpty() ? QSysInfo::machineHostName().trimmed() : given;
    if (name.isEmpty()) return QString();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM; // one entry per address
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    QString loopback;
    if (getaddrinfo(name.toUtf8().constData(), nullptr, &hints, &found) == 0) {
        for (const addrinfo* a = found; a; a = a->ai_next) {
            if (a->ai_family != AF_INET) continue;
            // Debian maps the host name to 127.0.1.1; the log wants the address others see us by.
            if (!isLoopback(a->ai_addr)) {
                const QString ip = dotted(a->ai_addr);
                freeaddrinfo(found);
                return ip;
            }
            if (loopback.isEmpty()) loopback = dotted(a->ai_addr);
        }
        freeaddrinfo(found);
    }
    if (given.isEmpty()) {
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) == 0) {
            QString ip;
            for (const ifaddrs* i = list; i && ip.isEmpty(); i = i->ifa_next)
                if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET && (i->ifa_flags & IFF_UP) && !isLoopback(i->ifa_addr))
                    ip = dotted(i->ifa_addr);
            freeifaddrs(list);
            if (!ip.isEmpty()) return ip;
        }
    }
    return loopback;
}

QString GetMachineName() { return QSysInfo::machineHostName(); }

QString GetWinUserName() {
    for (const char* var : {"USER", "LOGNAME", "USERNAME"}) {
        const QString v = qEnvironmentVariable(var);
        if (!v.isEmpty()) return v;
    }
    // Started without a login shell's environment (a service, a desktop entry): the account's own name.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    return QString();
}

QString GetOSPrettyName() { return QSysInfo::prettyProductName(); }
