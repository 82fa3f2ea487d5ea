/*
 * Builds a throwaway PostgreSQL cluster under /tmp by running initdb and pg_ctl as the postgres
 * account. The constructor leaves at the first step that fails with the reason in unavailable_, so
 * an empty reason means the server came up. Stop and Start keep the same data folder, port and
 * password, so the text from ConnInfo stays valid across a restart.
 */
#include "support/OwnPgCluster.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <unistd.h>

namespace {
// True only when the program ended by itself within two minutes with exit code 0. Error output is
// merged in, so a failed initdb can be quoted in the reason.
bool runAsPostgres(const QString& program, const QStringList& args, QString* output) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args);
    const bool done = p.waitForFinished(120000);
    if (output) *output = QString::fromLocal8Bit(p.readAll());
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
} // namespace

OwnPgCluster::OwnPgCluster() {
    bin_ = qEnvironmentVariable("LANXU_TEST_PGBIN");
    if (bin_.isEmpty() || !QFile::exists(bin_ + QStringLiteral("/initdb"))) {
        unavailable_ = QStringLiteral("no PostgreSQL programs (LANXU_TEST_PGBIN unset)");
        return;
    }
    if (geteuid() != 0) {
        unavailable_ = QStringLiteral("a cluster of its own needs root");
        return;
    }
    // Beside the shared cluster's folder: the postgres account reaches /tmp, not the tests' private folders.
    QByteArray tmpl("/tmp/lanxu-own-pg.XXXXXX");
    if (!mkdtemp(tmpl.data())) {
        unavailable_ = QStringLiteral("no temporary folder");
        return;
    }
    // mkdtemp has written the real name into tmpl. The returns above leave dir_ empty, which tells
    // the destructor there is nothing to stop or delete.
    dir_ = QString::fromLocal8Bit(tmpl);
    password_ = QStringLiteral("own-%1").arg(QRandomGenerator::global()->generate());
    QFile pw(dir_ + QStringLiteral("/pw"));
    if (!pw.open(QIODevice::WriteOnly)) {
        unavailable_ = QStringLiteral("cannot write the password file");
        return;
    }
    pw.write(password_.toUtf8() + '\n');
    pw.close();
    // mkdtemp opens the folder to its owner alone, here root, so initdb running as postgres could
    // neither read pw nor create data without this.
    QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("postgres"), dir_});
    QString out;
    if (!runAsPostgres(bin_ + QStringLiteral("/initdb"),
                       {QStringLiteral("-D"), dir_ + QStringLiteral("/data"), QStringLiteral("-U"), User(),
                        QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=scram-sha-256"),
                        QStringLiteral("--pwfile=") + dir_ + QStringLiteral("/pw"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                        QStringLiteral("--locale=C.UTF-8"), QStringLiteral("-N")},
                       &out)) {
        unavailable_ = QStringLiteral("initdb failed: ") + out;
        return;
    }
    // A port another cluster holds makes the start fail: another port is tried.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // bounded(20000) gives 0 to 19999, so the port lies between 41000 and 60999.
        port_ = 41000 + int(QRandomGenerator::global()->bounded(20000));
        if (Start()) return;
    }
    unavailable_ = QStringLiteral("the cluster did not start");
}

OwnPgCluster::~OwnPgCluster() {
    if (dir_.isEmpty()) return;
    // Immediate mode skips the shutdown checkpoint; the data is deleted next anyway.
    pgCtl({QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
    QDir(dir_).removeRecursively();
}

QString OwnPgCluster::ConnInfo() const {
    return QStringLiteral("host=127.0.0.1 port=%1 user=%2 password=%3 dbname=postgres").arg(port_).arg(User(), password_);
}

// With -w pg_ctl waits for the start or stop to complete.
bool OwnPgCluster::pgCtl(const QStringList& args, QString* output) {
    return runAsPostgres(bin_ + QStringLiteral("/pg_ctl"), QStringList{QStringLiteral("-D"), dir_ + QStringLiteral("/data"), QStringLiteral("-w")} + args,
                         output);
}

// Fast mode disconnects open sessions instead of waiting for them to leave.
bool OwnPgCluster::Stop() { return pgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("stop")}); }

// The port is passed as a server option, so each attempt can try another one on the same data
// folder.
bool OwnPgCluster::Start() {
    return pgCtl({QStringLiteral("-l"), dir_ + QStringLiteral("/server.log"), QStringLiteral("-o"),
                  QStringLiteral("-c listen_addresses=127.0.0.1 -c port=%1 -c unix_socket_directories=%2 -c fsync=off "
                                 "-c max_connections=20")
                      .arg(port_)
                      .arg(dir_),
                  QStringLiteral("start")});
}
