#pragma once
// A laid-out installation in a temporary program folder, with the connection globals of one edition:
// single-user on its SQLite files, or network on a manager database of its own on the test cluster.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/AppGlobals.h"
#include "app/Installation.h"
#include "app/SystemSetup.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "settings/clsIniFile.h"
#include "support/TestEnv.h"

class AccountsEnv {
public:
    AccountsEnv() {
        QString err;
        ok = Install::LayOut(home.Path(), Install::StageDir(), false, &err);
        EXPECT_TRUE(ok) << err.toStdString();
        IniFile().SpecifyIni(home.File(QStringLiteral("SysInfo.ini")), true);
        RunInfo = 0;
        ShowDebug = 0;
        DBType = 0;
        DftPathWork = home.File(QStringLiteral("work"));
        DftPathBackup = home.File(QStringLiteral("backup"));
        QDir().mkpath(DftPathWork + QStringLiteral("/Data"));
        QDir().mkpath(DftPathBackup);
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        gDbMng.reset();
        gDbData.reset();
    }
    ~AccountsEnv() {
        gDbMng.reset();
        gDbData.reset();
        if (admin) {
            for (const QString& name : made) {
                EndDbSessions(*admin, name);
                admin->ExecSQL(QStringLiteral("Drop Database If Exists [") + name + u']');
            }
        }
    }

    // Network edition on the test cluster; the connection globals name its server and login.
    bool UseServer() {
        const auto info = TestPgConnInfo();
        if (!info) return false;
        admin = std::make_unique<clsDbAdo>();
        ApplyConnectString(*admin, *info);
        admin->DBName = QStringLiteral("master");
        if (!admin->OpenDB()) return false;
        DBType = 1;
        DBSource = admin->DBSource;
        DBUser = admin->DBUser;
        DBPwd = admin->DBPwd;
        return true;
    }
    // A database name of this test alone, dropped at the end.
    QString Name(const QString& stem) {
        const QString n = UniqueDbName(stem);
        made << n;
        return n;
    }
    // A manager database made from the installation's script, as gDbMng.
    bool ServerManager() {
        const QString name = Name(QStringLiteral("mgr"));
        if (!DBRestoreDatabase(MngServerScript(), name).isEmpty()) return false;
        DBProj = name;
        gDbMng = Server(name);
        return gDbMng != nullptr;
    }
    std::shared_ptr<clsDbAdo> Server(const QString& db) const {
        auto c = std::make_shared<clsDbAdo>();
        c->DBType = 1;
        c->DBSource = DBSource;
        c->DBUser = DBUser;
        c->DBPwd = DBPwd;
        c->DBName = db;
        return c->OpenDB() ? c : nullptr;
    }
    std::shared_ptr<clsDbAdo> File(const QString& path) const {
        auto c = std::make_shared<clsDbAdo>();
        c->DBSource = path;
        return c->OpenDB() ? c : nullptr;
    }
    // The single-user manager database, prepared as the program prepares it.
    void FileManager() {
        EXPECT_EQ(PrepareMngWorkFile(), QString());
        gDbMng = File(MngWorkFile());
    }

    TempHome home;
    bool ok = false;
    std::unique_ptr<clsDbAdo> admin;
    QStringList made;
};
