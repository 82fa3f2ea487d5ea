#pragma once
// Small fixtures shared by the tests.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>

class clsDbAdo;

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    QByteArray name_;
    std::optional<QByteArray> old_;
};

// A temporary program folder: LANXU_HOME points at it while the object lives.
class TempHome {
public:
    TempHome();
    QString Path() const { return dir_.path(); }
    QString File(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    ScopedEnv env_;
};

// The connection text of the test PostgreSQL cluster that scripts/test starts, if any.
std::optional<QString> TestPgConnInfo();
// A database name no other test of the cluster's life can have: process IDs come round again during a
// run, so the process's start time goes into the name as well. Letters, digits and underscores only.
QString UniqueDbName(const QString& stem);
// The installation in dir switched to the network edition on the server of db (its host, port and login),
// written as the system options and the connection window keep it in SysInfo.ini; proj names the manager
// database. False when the file cannot be written.
bool UseServerEdition(const QString& dir, const clsDbAdo& db, const QString& proj = QStringLiteral("lanxu_mgr"));
// Folder of the built programs (lanxu, probe).
QString BinDir();
// A file's bytes; empty when it cannot be read.
QByteArray ReadFileBytes(const QString& path);

// Skips the current test when no test PostgreSQL is running.
#define REQUIRE_PG()                                                                                        \
    do {                                                                                                    \
        if (!TestPgConnInfo()) GTEST_SKIP() << "no test PostgreSQL (LANXU_TEST_PG unset)";                   \
    } while (0)
