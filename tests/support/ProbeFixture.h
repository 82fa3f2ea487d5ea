#pragma once
// The probe on a temporary installation and the account set of a database fixture: its SQLite file, or its
// server database reached through the installation's connection settings.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include "app/Installation.h"
#include "support/TestEnv.h"

template <class Base>
class ProbeOn : public Base {
protected:
    QTemporaryDir inst;

    void SetUp() override {
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        // Laid out here as `probe install` lays it out: the probe starts only for what is under test.
        QString err;
        ASSERT_TRUE(Install::LayOut(inst.path(), Install::StageDir(), false, &err)) << err.toStdString();
        // On the server the installation is a network one and the probe opens the test's database by its
        // code, as the account-set chooser opens it.
        if (this->Pg()) {
            ASSERT_TRUE(UseServerEdition(inst.path(), this->db));
        }
    }
    QStringList Target() const {
        return this->Pg() ? QStringList{QStringLiteral("--set"), this->db.DBName}
                          : QStringList{QStringLiteral("--db"), this->db.DBSource};
    }
    // Extra variables (scripted message-box answers) join the environment.
    QStringList Run(const QStringList& args, const QProcessEnvironment& extra = QProcessEnvironment()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANXU_HOME"), inst.path());
        env.insert(QStringLiteral("LANXU_CONFIG"), this->cfg.path());
        env.insert(extra);
        p.setProcessEnvironment(env);
        p.start(BinDir() + QStringLiteral("/probe"), Target() + args);
        p.waitForFinished(60000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};
