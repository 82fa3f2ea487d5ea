// A result read a part at a time, on both engines: the first rows at once, the rest on demand, and a
// connection closed before the end.
#include "platform/db/RecordsetFetch.h"
#include "platform/db_TestDb.h"
#include "util/vb.h"

#include <algorithm>

namespace {

class RsFetch : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        QString rows;
        for (int i = 1; i <= 10; ++i) rows += QStringLiteral("INSERT INTO Part VALUES (%1, 'P%1', %2);\n").arg(i).arg(i * 1.5);
        Apply(QStringLiteral("CREATE TABLE Part (ID LONG PRIMARY KEY, Code TEXT(20), Qty DOUBLE);"), rows);
    }
    static QStringList Codes(Recordset& rs) {
        QStringList out;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out << rs.Fields(QStringLiteral("Code")).toString();
        return out;
    }
};
DB_ENGINES(RsFetch);

TEST_P(RsFetch, FirstRowsThenTheRest) {
    const long sent = db.StatementCount();
    RecordsetPtr rs = OpenRsFirst(db, QStringLiteral("Select * From Part Order By ID"), 3);
    ASSERT_TRUE(rs) << db.ErrText().toStdString();
    EXPECT_EQ(db.StatementCount(), sent + 1);
    if (Pg()) {
        // A server sends the whole result.
        EXPECT_FALSE(RsFetching(*rs));
        EXPECT_EQ(rs->RecordCount(), 10);
        return;
    }
    EXPECT_TRUE(RsFetching(*rs));
    EXPECT_EQ(Codes(*rs), (QStringList{"P1", "P2", "P3"}));
    // A cursor standing at the end sees the rows read later.
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(RsFetchMore(*rs, 4), 4);
    EXPECT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(QStringLiteral("Code")).toString(), QStringLiteral("P4"));
    // Statements run meanwhile on the same connection, writes and their commit included.
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Part Set Qty=0 Where ID=1")));
    ASSERT_TRUE(db.CommitTrans());
    EXPECT_EQ(RsFetchMore(*rs, -1), 3);
    EXPECT_FALSE(RsFetching(*rs));
    EXPECT_EQ(rs->RecordCount(), 10);
    EXPECT_EQ(Codes(*rs).last(), QStringLiteral("P10"));
    rs->MoveLast();
    EXPECT_EQ(Val(rs->Fields(QStringLiteral("Qty"))), 15.0);
    EXPECT_EQ(RsFetchMore(*rs, -1), 0);
    EXPECT_EQ(db.StatementCount(), sent + 2);

    // A failing statement gives no result; a short result is read whole at once.
    EXPECT_FALSE(OpenRsFirst(db, QStringLiteral("Select * From NoSuchTable"), 3));
    EXPECT_FALSE(db.ErrText().isEmpty());
    RecordsetPtr few = OpenRsFirst(db, QStringLiteral("Select * From Part Where ID<3"), 3);
    ASSERT_TRUE(few);
    EXPECT_FALSE(RsFetching(*few));
    EXPECT_EQ(few->RecordCount(), 2);
}

TEST_P(RsFetch, ConnectionClosedBeforeTheEnd) {
    if (Pg()) GTEST_SKIP() << "a server result is whole from the start";
    RecordsetPtr rs = OpenRsFirst(db, QStringLiteral("Select * From Part Order By ID"), 2);
    ASSERT_TRUE(rs && RsFetching(*rs));
    db.CloseDB();
    // The rows read stay; the reading ends without touching the closed file.
    EXPECT_EQ(RsFetchMore(*rs, -1), 0);
    EXPECT_FALSE(RsFetching(*rs));
    EXPECT_EQ(Codes(*rs), (QStringList{"P1", "P2"}));
    ASSERT_TRUE(db.OpenDB());
    RecordsetPtr again = OpenRsFirst(db, QStringLiteral("Select * From Part Order By ID"), 2);
    ASSERT_TRUE(again);
    db.CloseDB();
    ASSERT_TRUE(db.OpenDB());
    // A file opened again is another connection: the old statement is not stepped on it.
    EXPECT_EQ(RsFetchMore(*again, -1), 0);
    EXPECT_EQ(again->RecordCount(), 2);
}

// A long statement tells its steps as it goes, in a file; a server does its work out of sight. Once the
// watch is gone the statements run unwatched.
TEST_P(RsFetch, LongStatementTellsItsSteps) {
    const QString counting = QStringLiteral(
        "With Recursive N(I) As (Select 1 Union All Select I+1 From N Where I<200000) Select Count(*) From N");
    QList<qint64> told;
    {
        StatementSteps steps(db, [&](qint64 n) { told << n; }, 10000);
        RecordsetPtr rs = db.OpenRs(counting);
        ASSERT_TRUE(rs) << db.ErrText().toStdString();
        EXPECT_EQ(rs->Fields(0).toLongLong(), 200000);
        EXPECT_EQ(steps.Steps(), told.isEmpty() ? 0 : told.last());
    }
    if (Pg()) {
        EXPECT_TRUE(told.isEmpty());
        return;
    }
    ASSERT_GT(told.size(), 10);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    const qsizetype before = told.size();
    ASSERT_TRUE(db.OpenRs(counting));
    EXPECT_EQ(told.size(), before);
}

} // namespace
