#pragma once
// A fresh account set with the shipped schema on each engine, made the open account set (gDbData).
#include "app/AppGlobals.h"
#include "platform/db/SchemaDdl.h"
#include "platform/ui/MsgBox.h"
#include "platform/db_TestDb.h"

// An account set with the shipped schema, made current as gDbData.
class AcctTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUpWithSchema(QStringLiteral(LANXU_SOURCE_DIR "/data/acct"));
        if (IsSkipped() || HasFatalFailure()) return;
        gDbData = std::shared_ptr<clsDbAdo>(&db, [](clsDbAdo*) {});
        ParmDict.clear();
        MsgBoxSeam::ClearLog();
    }
    void TearDown() override {
        gDbData.reset();
        gDbTemp.reset();
        ParmDict.clear();
        DbTest::TearDown();
    }
    void Parms(const QList<std::pair<QString, QString>>& rows) {
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From Pub_ParmSet")));
        for (const auto& [code, value] : rows)
            ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Pub_ParmSet (ParentID, Code, Value) Values (0, %1, %2)")
                                       .arg(SqlQuote(code), SqlQuote(value))))
                << db.ErrText().toStdString();
    }
    long Count(const QString& where) {
        return Scalar(QStringLiteral("Select Count(*) From Pub_ParmSet Where ") + where).toLongLong();
    }
};

