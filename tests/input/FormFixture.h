/*
 * Prepares a form test in a fixed order: the base fixture first, then the settings in a temporary
 * folder, then a system database built there from the schema and set as gDbSys, and last the
 * controls attached to the host form. Teardown gives gDbSys back its former value before the base
 * class cleans up.
 */
#pragma once
// An account set on each engine as gDbData, the installation's system database as gDbSys, the settings
// store, and a host form with its remark boxes and a control collection attached to it.
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>

#include "app/AcctTest.h"
#include "input/ControlItems.h"
#include "input/InputFixture.h"
#include "input/mdlControl.h"
#include "util/App.h"
#include "settings/mdlReg.h"

class FormTest : public AcctTest {
protected:
    TempHome home;
    QTemporaryDir cfg;
    // Needs cfg declared above it, because members are built in order of declaration.
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    ScopedEnv now{"LANXU_NOW", QStringLiteral("2024-05-20 10:00:00")};
    // Taken at construction, before SetUp replaces the global, so TearDown has the right value
    // even after a skipped setup.
    std::shared_ptr<clsDbAdo> savedSys = gDbSys;
    std::unique_ptr<QWidget> form{MakeHostForm(QStringLiteral("frmInput"))};
    // Declared after form and so destroyed before it, while the form it was given still exists.
    ControlItems items;

    void SetUp() override {
        AcctTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        QDir(home.Path()).mkpath(QStringLiteral("Data"));
        auto sys = std::make_shared<clsDbAdo>();
        sys->DBSource = home.File(QStringLiteral("Data/wqcfg.sys"));
        QString err;
        ASSERT_TRUE(CreateDBFromSchema(*sys, QStringLiteral(LANXU_SOURCE_DIR "/data/sys"), &err)) << err.toStdString();
        gDbSys = sys;
        items.SetForm(form.get());
        items.SetRemarkTextBox(form.get(), 3);
    }
    void TearDown() override {
        gDbSys = savedSys;
        AcctTest::TearDown();
    }
    void Exec(const QString& sql) { ASSERT_TRUE(db.ExecSQL(sql)) << sql.toStdString() << "\n" << db.ErrText().toStdString(); }
    ControlItem* Field(const QString& name) { return items.GetItem(name); }
    static QStringList Entries(const QComboBox* cmb) {
        QStringList out;
        for (int i = 0; i < cmb->count(); ++i) out << cmb->itemText(i);
        return out;
    }
    QString ErrLog() const {
        QFile f(home.File(QStringLiteral("Log/ErrorOper.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};
