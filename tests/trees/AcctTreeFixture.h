/*
 * Gives tree tests known data, settings and a user on a real account set. SetUp runs the base
 * set-up first, then redirects the settings, sets the service globals, fills both group tables
 * with the same rows and ends by loading the user's permissions. Those globals outlive a test, so
 * SetUp assigns them afresh and TearDown clears the user and the cached permissions.
 */
#pragma once
// The shipped account set on each engine with a small category tree in equip_group and in the
// department table, the settings store of a temporary program folder, and a logged-in plain user.
#include <QTemporaryDir>

#include "app/AcctTest.h"
#include "util/App.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "support/TestEnv.h"
#include "util/mdlFile.h"

// 1 房屋, 2 机器, 5 电子 ─ 51 计算机 ─ 511 台式, 12 其他 (the same IDs in both tables)
class AcctTreeTest : public AcctTest {
protected:
    TempHome home;
    QTemporaryDir cfg;
    // cfg must stay declared above this member, which reads its path during construction.
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};

    void SetUp() override {
        AcctTest::SetUp();
        // An ASSERT in the base SetUp returns from that function alone, so a skip or failure has
        // to be tested here before db is used.
        if (IsSkipped() || HasFatalFailure()) return;
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        SoftID = 5;
        DBVer = 15;
        UsePermGroup = 1;
        UserDept.clear();
        PermDict.clear();
        PermUserID = 0;
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        for (const char* table : {"equip_group", "Sys_UGroup"}) {
            const QString t = QString::fromLatin1(table);
            Exec(QStringLiteral("Delete From ") + t);
            const struct { int id, parent, order; const char* name; } rows[] = {
                {1, 0, 1, "房屋"}, {2, 0, 2, "机器"}, {5, 0, 3, "电子"}, {12, 0, 4, "其他"}, {51, 5, 1, "计算机"},
                {511, 51, 1, "台式"}};
            // %2 stands twice in the statement, so the ID also serves as the code: row 51 gets
            // Code '51' and ParentID 5.
            for (const auto& r : rows)
                Exec(QStringLiteral("Insert Into %1 (ID, ParentID, Code, Name, OrderNo) Values (%2, %3, '%2', '%4', %5)")
                         .arg(t)
                         .arg(r.id)
                         .arg(r.parent)
                         .arg(QString::fromUtf8(r.name))
                         .arg(r.order));
        }
        Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (5, '张三', 100, 0, 0)"));
        UserName = QStringLiteral("张三");
        UserID = 5;
        // Comes last because the user's row, name and ID must be in place first.
        InitUserPerm();
    }
    void TearDown() override {
        PermDict.clear();
        UserName.clear();
        UserID = 0;
        UserDept.clear();
        AcctTest::TearDown();
    }
    void Exec(const QString& sql) { ASSERT_TRUE(db.ExecSQL(sql)) << sql.toStdString() << db.ErrText().toStdString(); }
    QStringList Shown() const {
        QStringList texts;
        for (const auto& s : MsgBoxSeam::Log()) texts << s.icon + QLatin1Char(':') + s.text;
        return texts;
    }
};
