#pragma once
// Facts about the computer the program runs on, for the system log and the About box.
#include <QString>

// The first IPv4 address of the host name (the local host name when empty), dotted; empty when the
// name does not resolve to one.
QString GetLocalIP(const QString& hostName = QString());
// The computer's name.
QString GetMachineName();
// The operating-system user: USER (LOGNAME, then USERNAME as fall-backs); empty when none is set.
QString GetWinUserName();
// The operating system's name and version as the desktop shows it ("Debian GNU/Linux 12 (bookworm)").
QString GetOSPrettyName();
