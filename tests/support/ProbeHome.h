#pragma once
// The probe in an installation laid out on first use, run on an account set (--db FILE or --pg CONNINFO)
// as a given user.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "app/Installation.h"
#include "support/TestEnv.h"

class ProbeHome {
public:
    // Starts the probe; extra variables (for example scripted message-box answers) join the environment.
    void Start(QProcess& p, const QStringList& target, const QString& user, const QStringList& args,
               const QProcessEnvironment& extra = QProcessEnvironment()) {
        if (!home_) {
            home_ = std::make_unique<QTemporaryDir>();
            QString err;
            EXPECT_TRUE(Install::LayOut(home_->path(), Install::StageDir(), false, &err)) << err.toStdString();
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANXU_HOME"), home_->path());
        env.insert(QStringLiteral("LANXU_CONFIG"), home_->filePath(QStringLiteral("cfg")));
        env.insert(extra);
        p.setProcessEnvironment(env);
        p.start(BinDir() + QStringLiteral("/probe"), target + QStringList{QStringLiteral("--user"), user} + args);
    }
    // Runs it to the end; its output, trimmed.
    QString Run(const QStringList& target, const QString& user, const QStringList& args,
                const QProcessEnvironment& extra = QProcessEnvironment()) {
        QProcess p;
        Start(p, target, user, args, extra);
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

private:
    std::unique_ptr<QTemporaryDir> home_;
};
