#pragma once
// The probe on a temporary installation and the SQLite account set of a database fixture.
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
        if (this->IsSkipped() || this->HasFatalFailure() || this->Pg()) return;
        // Laid out here as `probe install` lays it out: the probe starts only for what is under test.
        QString err;
        ASSERT_TRUE(Install::LayOut(inst.path(), Install::StageDir(), false, &err)) << err.toStdString();
    }
    QStringList Run(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANXU_HOME"), inst.path());
        env.insert(QStringLiteral("LANXU_CONFIG"), this->cfg.path());
        p.setProcessEnvironment(env);
        p.start(BinDir() + QStringLiteral("/probe"), QStringList{QStringLiteral("--db"), this->db.DBSource} + args);
        p.waitForFinished(60000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};
