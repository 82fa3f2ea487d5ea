/*
 * Builds the program's global state for each test on top of the base fixture's account database
 * and takes it down in reverse. Setup creates a file-based system database in a temporary folder,
 * sets the module globals, refills the shared grid layout cache and logs in Admin. Tests then add
 * users and rights through SQL and switch login. The globals outlive a test, so a derived fixture
 * must call both SetUp and TearDown here.
 */
#pragma once
// The shipped account set on each engine as gDbData, the shipped system database as gDbSys with the grid
// layouts cached, the settings store of a temporary program folder, and a login helper.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/AcctTest.h"
#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "util/App.h"
#include "platform/ui/MsgBox.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "support/FixtureCache.h"
#include "support/TestEnv.h"
#include "util/vb.h"

class AdminTest : public AcctTest {
protected:
    TempHome home;
    QTemporaryDir cfg;
    // Must stay declared after cfg, whose path it takes.
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    std::shared_ptr<clsDbAdo> sys = std::make_shared<clsDbAdo>();

    void SetUp() override {
        AcctTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        sys->DBType = 0;
        sys->DBSource = home.File(QStringLiteral("wqcfg.sys"));
        QString err;
        ASSERT_TRUE(CreateDBFromSchema(*sys, QStringLiteral(LANXU_SOURCE_DIR "/data/sys"), &err)) << err.toStdString();
        gDbSys = sys;
        SoftID = 5;
        RoleStrIndex = QStringLiteral("1,5");
        RptStrIndex = QStringLiteral("5");
        StrGridListIndex = QStringLiteral("0,5");
        DBVer = 15;
        UsePermGroup = 1;
        AutoLog = 1;
        GridDispDict().clear();
        InitGridDispFromDB();
        LoginAs(QStringLiteral("Admin"));
        // Emptied last, so Shown() reports only messages raised by the test itself.
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
    }
    void TearDown() override {
        gDbSys.reset();
        GridDispDict().clear();
        PermDict.clear();
        UserID = 0;
        UserName.clear();
        AcctTest::TearDown();
    }
    // A failed statement ends only this helper; the test is marked failed but runs on.
    void Exec(const QString& sql) {
        ASSERT_TRUE(db.ExecSQL(sql)) << sql.toStdString() << "\n" << db.ErrText().toStdString();
    }
    long Num(const QString& sql) { return CLng(Nz(Scalar(sql), 0)); }
    void LoginAs(const QString& user) {
        // An unknown name gives UserID 0.
        UserName = user;
        UserID = CLng(Nz(Scalar(QStringLiteral("Select ID From Sys_Users Where Name=") + SqlQuote(user)), 0));
        InitUserPerm();
    }
    // A login of the users' group owning its own rights (permission group 0), or those of group permId.
    void AddUserRow(long id, const QString& name, long permId = 0) {
        Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, PermID) Values (%1, %2, 100, %3)")
                 .arg(id)
                 .arg(SqlQuote(name))
                 .arg(permId));
    }
    // Stores a right string for an owner and a message ID.
    void Grant(long owner, long msgId, const QString& perm) {
        // Looks the role up by Code, not ID: message 1134 finds role 1082. An unknown code gives
        // role 0 without failing.
        const long role =
            Num(QStringLiteral("Select ID From Sys_Roles Where Code=") + SqlQuote(QString::number(msgId)));
        // Deleting first leaves one row per owner and role.
        Exec(QStringLiteral("Delete From Sys_Permission Where UserID=%1 And RoleID=%2").arg(owner).arg(role));
        Exec(QStringLiteral(
                 "Insert Into Sys_Permission (UserID, RoleID, PermString, PermID) Values (%1, %2, %3, %1)")
                 .arg(owner)
                 .arg(role)
                 .arg(SqlQuote(perm)));
    }
    QStringList Shown() const {
        QStringList texts;
        for (const auto& s : MsgBoxSeam::Log())
            texts << s.text;
        return texts;
    }
};
