#include "platform/os/SingleInstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
QString instanceKey(const QString& programFolder) {
    QString folder = QFileInfo(programFolder).canonicalFilePath();
    if (folder.isEmpty()) folder = QDir::cleanPath(QDir(programFolder).absolutePath());
    const QByteArray id = folder.toUtf8() + '\n' + QByteArray::number(static_cast<qulonglong>(::getuid()));
    return QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha1).toHex().left(16));
}

QString lockFolder() {
    // Without a session's runtime folder the temporary folder serves; the key holds the user anyway.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return QDir::tempPath();
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

// False when the path does not fit a socket address.
bool socketAddress(const QString& path, sockaddr_un* addr) {
    const QByteArray name = QFile::encodeName(path);
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    if (name.isEmpty() || size_t(name.size()) >= sizeof addr->sun_path) return false;
    std::memcpy(addr->sun_path, name.constData(), size_t(name.size()));
    return true;
}
} // namespace

SingleInstance::SingleInstance(const QString& programFolder, QObject* parent) : QObject(parent) {
    const QString key = instanceKey(programFolder);
    lockPath_ = lockFolder() + QStringLiteral("/lanxu-") + key + QStringLiteral(".lock");
    serverName_ = QDir::tempPath() + QStringLiteral("/lanxu-") + key;
}

SingleInstance::~SingleInstance() {
    if (lockFd_ >= 0) ::close(lockFd_);
    if (listenFd_ < 0) return;
    delete notifier_;
    ::close(listenFd_);
    ::unlink(QFile::encodeName(serverName_).constData());
}

bool SingleInstance::Acquire() {
    // The system's file lock goes with the process however it ends, so a lock file left behind is simply
    // taken over: no stale-lock check, and nothing synced to disk at every start. Earlier builds take the
    // same lock, so they and this one still exclude each other.
    const int lockFd = ::open(QFile::encodeName(lockPath_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0) return false;
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd);
        return false;
    }
    lockFd_ = lockFd;
    // What earlier builds read to tell a lock file left by a process that has ended (process number,
    // program name, host): without it they would take the file for a live lock and never start again.
    const QByteArray owner = QByteArray::number(qint64(::getpid())) + '\n' +
                             QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(lockFd, 0) == 0) (void)!::pwrite(lockFd, owner.constData(), size_t(owner.size()), 0);
    // Without the socket the instance still runs; a second start then only says so.
    sockaddr_un addr;
    if (!socketAddress(serverName_, &addr)) return true;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;
    // A socket left behind by a crashed instance would make bind fail; we hold the lock, so it is ours.
    ::unlink(addr.sun_path);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return true;
    }
    // Only this user may knock.
    ::chmod(addr.sun_path, S_IRWXU);
    listenFd_ = fd;
    notifier_ = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SingleInstance::acceptKnock);
    return true;
}

void SingleInstance::KnockRunning() {
    sockaddr_un addr;
    if (!socketAddress(serverName_, &addr)) return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // A running instance too busy to accept is given a second, as before.
    const timeval wait{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        static const char knock[] = "raise\n";
        // The running instance may close at once: no SIGPIPE for that.
        (void)!::send(fd, knock, sizeof knock - 1, MSG_NOSIGNAL);
    }
    ::close(fd);
}

void SingleInstance::acceptKnock() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        ::close(fd);
        if (onKnock_) onKnock_();
    }
}
