#pragma once
// A fresh database per test on each engine: an SQLite file in a temporary folder, or a PostgreSQL
// database of its own on the test cluster (dropped afterwards; the test is skipped without a cluster).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/db/clsDbAdo.h"

class DbTest : public ::testing::TestWithParam<long> {
protected:
    void SetUp() override;
    void TearDown() override;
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
