#pragma once
// Header-only, so that other test programs use it too.
// A fresh database per test on each engine: an SQLite file in a temporary folder, or a PostgreSQL
// database of its own on the test cluster (dropped afterwards; the test is skipped without a cluster).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <atomic>

#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "support/FixtureCache.h"
#include "support/TestEnv.h"

class DbTest : public ::testing::TestWithParam<long> {
protected:
    void SetUp() override;
    void TearDown() override;
    // SetUp's database, made holding what ApplySchemaFolder(schemaFolder) writes (a copy of one made once).
    void SetUpWithSchema(const QString& schemaFolder);
    bool Pg() const { return GetParam() == 1; }
    // Creates the tables of neutral schema text and inserts the rows; fails the test on error.
    void Apply(const QString& schema, const QString& rows = QString());
    // A second connection to the same database.
    std::unique_ptr<clsDbAdo> Second();
    // The first value of a query, for reading back what was written.
    QVariant Scalar(const QString& sql);

    clsDbAdo db;
    QTemporaryDir dir;
    QString pgName;
};

#define DB_ENGINES(Suite)                                                                                   \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(0L, 1L),                                     \
                             [](const ::testing::TestParamInfo<long>& i) {                                   \
                                 return std::string(i.param ? "PostgreSQL" : "SQLite");                     \
                             })

inline void DropPgDatabase(const QString& name);

inline void DbTest::SetUp() { SetUpWithSchema(QString()); }

inline void DbTest::SetUpWithSchema(const QString& schemaFolder) {
    static std::atomic<int> counter{0};
    if (Pg()) {
        REQUIRE_PG();
        pgName = UniqueDbName(QStringLiteral("lanxu_t"));
        ASSERT_TRUE(ApplyConnectString(db, *TestPgConnInfo()));
        DropPgDatabase(pgName);
        db.DBName = pgName;
    } else {
        db.DBType = 0;
        db.DBSource = dir.filePath(QStringLiteral("test%1.sys").arg(++counter));
    }
    if (schemaFolder.isEmpty()) {
        ASSERT_TRUE(db.CreateDB()) << db.ErrText().toStdString();
    } else {
        QString err;
        ASSERT_TRUE(CreateDBFromSchema(db, schemaFolder, &err)) << err.toStdString();
    }
}

// A test killed before its tear-down leaves its database behind; nothing may trip over it.
inline void DropPgDatabase(const QString& name) {
    clsDbAdo admin;
    ApplyConnectString(admin, *TestPgConnInfo());
    admin.DBName = QStringLiteral("master");
    if (admin.OpenDB()) admin.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS ") + name + QStringLiteral(" WITH (FORCE)"));
}

inline void DbTest::TearDown() {
    db.CloseDB();
    if (!pgName.isEmpty()) DropPgDatabase(pgName);
}

inline void DbTest::Apply(const QString& schema, const QString& rows) {
    QString err;
    ASSERT_TRUE(ApplySchemaText(db, schema, rows, &err)) << err.toStdString();
}

inline std::unique_ptr<clsDbAdo> DbTest::Second() {
    auto other = std::make_unique<clsDbAdo>();
    other->DBType = db.DBType;
    other->DBSource = db.DBSource;
    other->DBName = db.DBName;
    other->DBUser = db.DBUser;
    other->DBPwd = db.DBPwd;
    EXPECT_TRUE(other->OpenDB()) << other->ErrText().toStdString();
    return other;
}

inline QVariant DbTest::Scalar(const QString& sql) {
    auto rs = db.OpenRs(sql);
    EXPECT_TRUE(rs) << db.ErrText().toStdString();
    return rs && !rs->Eof() ? rs->Fields(0) : QVariant();
}
