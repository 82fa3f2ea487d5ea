/*
 * Gives each test an empty database of its own, on SQLite or PostgreSQL as the test's parameter
 * says. Set-up creates it and leaves db connected, Apply fills it over that connection, and
 * tear-down closes the connection before the server database is dropped.
 */
#include "platform/db_TestDb.h"

#include <QCoreApplication>

#include <atomic>

#include "platform/db/SchemaDdl.h"
#include "support/TestEnv.h"

void DbTest::SetUp() {
    static std::atomic<int> counter{0};
    if (Pg()) {
        REQUIRE_PG();
        pgName = QStringLiteral("lanxu_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        ASSERT_TRUE(ApplyConnectString(db, *TestPgConnInfo()));
        db.DBName = pgName;
        ASSERT_TRUE(db.CreateDB()) << db.ErrText().toStdString();
    } else {
        db.DBType = 0;
        db.DBSource = dir.filePath(QStringLiteral("test%1.sys").arg(++counter));
        ASSERT_TRUE(db.CreateDB()) << db.ErrText().toStdString();
    }
}

void DbTest::TearDown() {
    db.CloseDB();
    // pgName is filled only on the server branch, after REQUIRE_PG, so a SQLite test or a skipped
    // one drops nothing here. The drop runs from master, and FORCE also ends sessions still open,
    // such as one from Second().
    if (!pgName.isEmpty()) {
        clsDbAdo admin;
        ApplyConnectString(admin, *TestPgConnInfo());
        admin.DBName = QStringLiteral("master");
        if (admin.OpenDB()) admin.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS ") + pgName + QStringLiteral(" WITH (FORCE)"));
    }
}

void DbTest::Apply(const QString& schema, const QString& rows) {
    QString err;
    ASSERT_TRUE(ApplySchemaText(db, schema, rows, &err)) << err.toStdString();
}

std::unique_ptr<clsDbAdo> DbTest::Second() {
    auto other = std::make_unique<clsDbAdo>();
    other->DBType = db.DBType;
    other->DBSource = db.DBSource;
    other->DBName = db.DBName;
    other->DBUser = db.DBUser;
    other->DBPwd = db.DBPwd;
    EXPECT_TRUE(other->OpenDB()) << other->ErrText().toStdString();
    return other;
}

QVariant DbTest::Scalar(const QString& sql) {
    auto rs = db.OpenRs(sql);
    EXPECT_TRUE(rs) << db.ErrText().toStdString();
    return rs && !rs->Eof() ? rs->Fields(0) : QVariant();
}
