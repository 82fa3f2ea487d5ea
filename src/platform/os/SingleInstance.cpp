#include "platform/os/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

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
} // namespace

SingleInstance::SingleInstance(const QString& programFolder, QObject* parent) : QObject(parent) {
    const QString key = instanceKey(programFolder);
    lockPath_ = lockFolder() + QStringLiteral("/lanxu-") + key + QStringLiteral(".lock");
    serverName_ = QStringLiteral("lanxu-") + key;
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Acquire() {
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // A lock left by a process that died is taken over; age alone never makes a lock stale.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        lock_.reset();
        return false;
    }
    // A socket left behind by a crashed instance would make listen() fail; we hold the lock, so it is ours.
    QLocalServer::removeServer(serverName_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptKnock);
    server_->listen(serverName_);
    return true;
}

void SingleInstance::KnockRunning() {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(1000)) return;
    socket.write("raise\n");
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
}

void SingleInstance::acceptKnock() {
    while (QLocalSocket* s = server_->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        if (onKnock_) onKnock_();
    }
}
