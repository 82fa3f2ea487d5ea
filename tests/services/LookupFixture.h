#pragma once
// The shipped account set on each engine as gDbData and the shipped system database as gDbSys, a fixed
// clock, and the logged-in user 3 of department code 02.
#include "app/AcctTest.h"
#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "util/App.h"
#include "util/mdlFile.h"
#include "util/vb.h"
#include <QFile>

class LookupTest : public AcctTest {
protected:
    TempHome home;
    ScopedEnv now{"LANXU_NOW", QStringLiteral("2024-05-20 10:00:00")};
    std::shared_ptr<clsDbAdo> sys = std::make_shared<clsDbAdo>();

    void SetUp() override {
        AcctTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        sys->DBType = 0;
        sys->DBSource = dir.filePath(QStringLiteral("wqcfg.sys"));
        QString err;
        ASSERT_TRUE(CreateDBFromSchema(*sys, QStringLiteral(LANXU_SOURCE_DIR "/data/sys"), &err)) << err.toStdString();
        gDbSys = sys;
        UserID = 3;
        UserName = QStringLiteral("Admin");
        UserDeptCode = QStringLiteral("02");
        ComputerName = QStringLiteral("pc1");
        StartTime = QStringLiteral("2024-05-20 09:00:00");
        UnitDict.clear();
        MoneyDict.clear();
        YHTypeDict.RemoveAll();
        MemGradeDict.RemoveAll();
        GridDispDict().clear();
    }
    void TearDown() override {
        gDbSys.reset();
        GridDispDict().clear();
        UserID = 0;
        UserDeptCode.clear();
        // A login's rights would answer the next test's checks in the same process.
        PermDict.clear();
        AcctTest::TearDown();
    }
    // The settings store in the test's home, the layouts read, and the administrator (user 1) logged in
    // with his rights and no box answered yet: what a window of the main window finds.
    void LoginAdminWithSettings() {
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        InitGridDispFromDB();
        PermDict.clear();
        UserName = QStringLiteral("Admin");
        UserID = 1;
        InitUserPerm();
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
    }
    void Exec(const QString& sql) { ASSERT_TRUE(db.ExecSQL(sql)) << sql.toStdString() << "\n" << db.ErrText().toStdString(); }
    // The error-log lines written since the test began.
    QStringList LogLines() const {
        QFile f(ErrLogPath());
        if (!f.open(QIODevice::ReadOnly)) return {};
        // A record starts with its quote; a server's message may carry further lines.
        QStringList records;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts))
            if (line.startsWith(u'"') || records.isEmpty()) records << line;
            else records.last() += u'\n' + line;
        return records;
    }
};
