#pragma once
// One running instance per installation and user: a file lock held for the life of the process, and a
// local socket on which the running instance hears that another one tried to start. The socket is a
// plain one of the system's, watched by the event loop: the network library need not load at start.
#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The key names the installation (program folder) and the operating-system user.
    explicit SingleInstance(const QString& programFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the running instance; false when another one holds the lock.
    bool Acquire();
    // Asks the running instance to bring its first window to the front.
    void KnockRunning();

    // Called in the running instance each time another instance knocks.
    void SetOnKnock(std::function<void()> handler) { onKnock_ = std::move(handler); }

    QString LockPath() const { return lockPath_; }
    // The socket's path.
    QString ServerName() const { return serverName_; }

private:
    void acceptKnock();

    QString lockPath_;
    QString serverName_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> onKnock_;
};
