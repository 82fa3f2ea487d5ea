#pragma once
// The shipped account set on each engine as gDbData, a fixed clock and a logged-in user; helpers to
// write rows and read them back.
#include <gtest/gtest.h>

#include <QFile>

#include "app/AcctTest.h"
#include "app/Globals.h"
#include "util/mdlFile.h"
#include "util/vb.h"

class RecordsTest : public AcctTest {
protected:
    TempHome home;
    ScopedEnv now{"LANXU_NOW", QStringLiteral("2024-05-20 10:00:00")};

    void SetUp() override {
        AcctTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UserName = QStringLiteral("Admin");
    }
    void Exec(const QString& sql) { ASSERT_TRUE(db.ExecSQL(sql)) << sql.toStdString() << "\n" << db.ErrText().toStdString(); }
    double Num(const QString& sql) { return Val(CStr(Scalar(sql))); }
    // A date column as "yyyy-MM-dd" (empty for null), the same on both engines.
    QString Day(const QString& sql) {
        const QVariant v = Scalar(sql);
        return v.isNull() || CStr(v).isEmpty() ? QString() : CDate(v).toString(QStringLiteral("yyyy-MM-dd"));
    }
    // The error-log records written since the test began; a server's message may carry further lines.
    QStringList LogLines() const {
        QFile f(ErrLogPath());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList records;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts))
            if (line.startsWith(u'"') || records.isEmpty()) records << line;
            else records.last() += u'\n' + line;
        return records;
    }
};
