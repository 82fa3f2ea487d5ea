// One running instance per installation: the second start is refused and its knock reaches the first.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/os/MachineInfo.h"
#include "platform/os/SingleInstance.h"

namespace {

bool waitFor(const std::function<bool()>& done) {
    for (QDeadlineTimer t(5000); !done() && !t.hasExpired();) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// What a crashed instance leaves: the socket's file, with nobody listening on it.
void leaveDeadSocket(const QString& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
}

} // namespace

TEST(SingleInstance, SecondIsRefusedAndItsKnocksReachTheFirst) {
    QTemporaryDir folder;
    for (bool crashedBefore : {false, true}) {
        SCOPED_TRACE(crashedBefore ? "socket left by a crashed instance" : "clean start");
        auto first = std::make_unique<SingleInstance>(folder.path());
        if (crashedBefore) leaveDeadSocket(first->ServerName());
        ASSERT_TRUE(first->Acquire());
        int knocks = 0;
        first->SetOnKnock([&] { ++knocks; });

        SingleInstance second(folder.path());
        EXPECT_FALSE(second.Acquire());
        second.KnockRunning();
        second.KnockRunning();
        EXPECT_TRUE(waitFor([&] { return knocks == 2; })) << knocks;

        // Once the first has gone, its socket goes with it and the installation can start again.
        first.reset();
        EXPECT_FALSE(QFile::exists(second.ServerName()));
        second.KnockRunning(); // nobody listens: returns at once
        EXPECT_TRUE(SingleInstance(folder.path()).Acquire());
    }
}

// The lock is the system's and goes with its process: a lock file left behind by one that ended without
// removing it (every end of the program) does not count.
TEST(SingleInstance, ALockFileLeftBehindIsTakenOver) {
    QTemporaryDir folder;
    SingleInstance probe(folder.path());
    QFile left(probe.LockPath());
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("4242\nlanxu\nhost\n");
    left.close();
    auto first = std::make_unique<SingleInstance>(folder.path());
    EXPECT_TRUE(first->Acquire());
    EXPECT_FALSE(SingleInstance(folder.path()).Acquire());
    // Earlier builds take the lock file's lock too, and read who holds it to tell a live lock from one
    // left behind: this process, alive.
    QLockFile earlier(probe.LockPath());
    earlier.setStaleLockTime(0);
    EXPECT_FALSE(earlier.tryLock(0));
    qint64 pid = 0;
    QString app, host;
    EXPECT_TRUE(earlier.getLockInfo(&pid, &host, &app));
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
    EXPECT_EQ(app, QCoreApplication::applicationName());
    first.reset();
    EXPECT_TRUE(SingleInstance(folder.path()).Acquire());
}

TEST(SingleInstance, AnotherInstallationIsAnotherInstance) {
    QTemporaryDir one, two;
    SingleInstance a(one.path()), b(two.path());
    EXPECT_NE(a.ServerName(), b.ServerName());
    EXPECT_TRUE(a.Acquire());
    EXPECT_TRUE(b.Acquire());
}

TEST(MachineInfo, LocalAddressIsDottedOrEmpty) {
    EXPECT_EQ(GetLocalIP(QStringLiteral("no-such-host.invalid")), QString());
    // A given name is looked up without the blanks around it.
    EXPECT_EQ(GetLocalIP(QStringLiteral(" localhost ")), GetLocalIP(QStringLiteral("localhost")));
    EXPECT_FALSE(GetLocalIP(QStringLiteral(" localhost")).isEmpty());
    const QString ip = GetLocalIP();
    if (!ip.isEmpty()) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(ip).hasMatch()) << ip.toStdString();
    }
}
