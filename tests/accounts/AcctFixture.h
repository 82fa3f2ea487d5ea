#pragma once
// A fresh account set from the installation's data per test, opened as gDbData, with the settings store
// of a temporary program folder and the module globals as the asset module sets them.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/AppGlobals.h"
#include "platform/db/SchemaDdl.h"
#include "util/App.h"
#include "platform/ui/MsgBox.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "support/FixtureCache.h"
#include "support/TestEnv.h"
#include "util/vb.h"

class AcctFixture : public ::testing::Test {
protected:
    TempHome home;
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    std::shared_ptr<clsDbAdo> db = std::make_shared<clsDbAdo>();

    void SetUp() override {
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        db->DBType = 0;
        db->DBSource = home.File(QStringLiteral("acct.sys"));
        QString err;
        ASSERT_TRUE(CreateDBFromSchema(*db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) << err.toStdString();
        gDbData = db;
        SoftID = 5;
        RoleStrIndex = QStringLiteral("1,5");
        DBVer = 15;
        UsePermGroup = 1;
        UserID = 0;
        UserName.clear();
        UserDept.clear();
        PermDict.clear();
        PermUserID = 0;
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
    }
    void TearDown() override {
        gDbData.reset();
        PermDict.clear();
    }

    void Exec(const QString& sql) { ASSERT_TRUE(db->ExecSQL(sql)) << sql.toStdString() << db->ErrText().toStdString(); }
    QVariant Scalar(const QString& sql) {
        RecordsetPtr rs = db->OpenRs(sql);
        return rs && !rs->Eof() ? rs->Fields(0) : QVariant();
    }
    long IdOf(const QString& name) {
        return CLng(Nz(Scalar(QStringLiteral("Select ID From Sys_Users Where Name=") + SqlQuote(name)), 0));
    }
    // Logs a user in as the main window does after the login window.
    void LoginAs(const QString& name) {
        UserName = name;
        UserID = IdOf(name);
        InitUserPerm();
    }
    // A user of the users' group with no rights of its own.
    long AddPlainUser(long id, const QString& name, long permId = 0, long authId = 0) {
        db->ExecSQL(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (%1, %2, 100, %3, %4)")
                        .arg(id)
                        .arg(SqlQuote(name))
                        .arg(permId)
                        .arg(authId));
        return id;
    }
    QStringList Shown() const {
        QStringList texts;
        for (const auto& s : MsgBoxSeam::Log()) texts << s.text;
        return texts;
    }
};
