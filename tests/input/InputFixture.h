#pragma once
// A temporary program folder with the settings store, and the installation's system database (its
// layouts and RegPostion) as gDbSys.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "app/AppGlobals.h"
#include "platform/db/SchemaDdl.h"
#include "util/App.h"
#include "settings/mdlReg.h"
#include "support/FixtureCache.h"
#include "support/TestEnv.h"

class InputFixture : public ::testing::Test {
protected:
    TempHome home;
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    std::shared_ptr<clsDbAdo> savedSys = gDbSys;

    void SetUp() override {
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
    }
    void TearDown() override { gDbSys = savedSys; }

    // The system database of the installation's data, as gDbSys, where the probe finds it too.
    void OpenSys() {
        QDir(home.Path()).mkpath(QStringLiteral("Data"));
        auto db = std::make_shared<clsDbAdo>();
        db->DBType = 0;
        db->DBSource = home.File(QStringLiteral("Data/wqcfg.sys"));
        QString err;
        ASSERT_TRUE(CreateDBFromSchema(*db, QStringLiteral(LANXU_SOURCE_DIR "/data/sys"), &err)) << err.toStdString();
        gDbSys = db;
    }

    QString ErrLog() const {
        QFile f(home.File(QStringLiteral("Log/ErrorOper.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    int ErrLines() const { return int(ErrLog().count(QLatin1Char('\n'))); }
};

// A form with the three remark boxes every owner window has.
inline QWidget* MakeHostForm(const QString& name = QStringLiteral("frmHost")) {
    auto* form = new QWidget;
    form->setObjectName(name);
    form->resize(900, 700);
    for (int i = 0; i < 3; ++i) {
        auto* box = new QPlainTextEdit(form);
        box->setObjectName(QStringLiteral("txtRemark") + QString::number(i));
    }
    return form;
}
