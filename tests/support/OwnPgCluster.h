#pragma once
// A PostgreSQL cluster of one test's own, for tests that stop and start the server under an open
// program: the shared test cluster stays up for the tests running beside them. It asks for a password
// over TCP, so that a wrong one is refused. Needs root (the server runs as postgres) and the server's
// programs, which scripts/test names in LANXU_TEST_PGBIN.
#include <QString>
#include <QTemporaryDir>

class OwnPgCluster {
public:
    OwnPgCluster();
    ~OwnPgCluster();
    OwnPgCluster(const OwnPgCluster&) = delete;
    OwnPgCluster& operator=(const OwnPgCluster&) = delete;

    // Empty when the cluster runs; otherwise why not (the test skips).
    QString Unavailable() const { return unavailable_; }
    // libpq connection text of the superuser, database postgres.
    QString ConnInfo() const;
    QString Source() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    static QString User() { return QStringLiteral("postgres"); }
    QString Password() const { return password_; }
    bool Stop();
    bool Start();

private:
    bool pgCtl(const QStringList& args, QString* output = nullptr);
    QString dir_;
    QString bin_;
    QString password_;
    QString unavailable_;
    int port_ = 0;
};

#define REQUIRE_OWN_PG(cluster)                                                                             \
    do {                                                                                                    \
        if (!(cluster).Unavailable().isEmpty()) GTEST_SKIP() << (cluster).Unavailable().toStdString();      \
    } while (0)

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <memory>

#include "app/ConnectionNotice.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "support/TestEnv.h"

// A fixture of the shared test cluster moved onto a cluster of its own (server), with the program's
// connection notice installed; the test is skipped where no such cluster can run.
template <class Base>
class OnOwnServer : public Base {
protected:
    std::unique_ptr<OwnPgCluster> server;
    std::unique_ptr<ScopedEnv> onServer;

    void SetUp() override {
        server = std::make_unique<OwnPgCluster>();
        REQUIRE_OWN_PG(*server);
        onServer = std::make_unique<ScopedEnv>("LANXU_TEST_PG", server->ConnInfo());
        InstallConnectionNotice();
        Base::SetUp();
    }
    void TearDown() override {
        if (onServer) {
            server->Start();
            Base::TearDown();
        }
        SetConnectionNotice({});
        onServer.reset();
        server.reset();
    }
    // The texts of the boxes shown since the log was cleared, with the connection notice, which comes
    // once the command has returned.
    static QStringList Told() {
        QCoreApplication::processEvents();
        QStringList texts;
        for (const auto& s : MsgBoxSeam::Log()) texts << s.text;
        return texts;
    }
};
