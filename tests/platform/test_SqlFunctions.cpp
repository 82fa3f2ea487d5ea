/*
 * Checks that an expression written for Access and its SQL Server twin give the same text once
 * translated and run on SQLite and PostgreSQL. Cases() is the shared table: one test sends the
 * Access column through TranslateAccessToSqlite, another sends the server column through
 * TranslateSqlServerToPg, and both compare with the same expected value. Two further tests cover
 * the clock, which an environment variable can pin so that results do not depend on the day of the
 * run. PostgreSQL gets the pinned time through a statement executed before the queries. The last
 * test covers rounding on SQLite alone.
 */
#include <gtest/gtest.h>

#include "SqlEngines.h"
#include "platform/db/SqlDialect.h"

namespace {

// One expression in each dialect (empty: the dialect has no form of it) and the value both engines give.
struct Case {
    // An empty text makes the SQLite test pass over the row.
    const char* access;
    // Filled in every row, since the PostgreSQL test has no skip: an empty text would be sent as a
    // bare Select.
    const char* sqlServer;
    // Compared as exact text, so 0.50 and 0.5 differ. A null is written <null> and a failure is
    // written error, which keeps both apart from the empty text that Mid('abc', 5) gives.
    const char* expected;
};

// The table is built once, on the first call, and both tests read that one copy through the
// reference.
const std::vector<Case>& Cases() {
    // Some rows need working out. A DateAdd count of 2.5 becomes 2, so 15 January goes to 15
    // March, while Format(2.5, '0') takes the half away from zero and gives 3. 6 January 2024 is a
    // Saturday and the 7th a Sunday, so one day apart crosses one week boundary; 9 March is a
    // Saturday too and gives weekday 7, counted from Sunday. Rows that multiply by 100 pack two
    // results into one number: 12 * 100 + 29 is 1229. In 'hh:mm:ss' the mm after the hours means
    // the minutes, 05, not the month, 03.
    static const std::vector<Case> cases{
        // DateAdd: month ends clamp; the count rounds to even; both interval styles
        {"DateAdd('m', 1, #2024-01-31#)", "DateAdd(Month, 1, '2024-01-31')", "2024-02-29 00:00:00"},
        {"DateAdd(\"yyyy\", 1, #2/29/2024#)", "dateadd(yy, 1, '2024-02-29')", "2025-02-28 00:00:00"},
        {"DateAdd('q', 1, #2023-11-30 10:30:00#)", "DATEADD(quarter, 1, '2023-11-30 10:30:00')", "2024-02-29 10:30:00"},
        {"DateAdd('d', -1, #2024-03-01#)", "dateadd(d, -1, '2024-03-01')", "2024-02-29 00:00:00"},
        {"DateAdd('m', 2.5, #2024-01-15#)", "dateadd(m, 2.5, '2024-01-15')", "2024-03-15 00:00:00"},
        {"DateAdd('n', 90, #2024-01-01 23:00#)", "dateadd(mi, 90, '2024-01-01 23:00')", "2024-01-02 00:30:00"},
        {"DateAdd('m', 1, Null)", "dateadd(m, 1, NULL)", "<null>"},
        // DateDiff counts boundaries, not elapsed time
        {"DateDiff('d', #2024-01-31 23:59#, #2024-02-01 00:01#)", "datediff(d, '2024-01-31 23:59', '2024-02-01 00:01')", "1"},
        {"DATEDIFF('yyyy', #2024-12-31#, #2025-01-01#)", "DATEDIFF(yyyy, '2024-12-31', '2025-01-01')", "1"},
        {"DateDiff('m', #2024-01-31#, #2024-02-01#)", "datediff(month, '2024-01-31', '2024-02-01')", "1"},
        {"DateDiff('ww', #2024-01-06#, #2024-01-07#)", "datediff(wk, '2024-01-06', '2024-01-07')", "1"},
        {"DateDiff('h', #2024-01-01 10:59#, #2024-01-01 11:00#)", "datediff(hh, '2024-01-01 10:59', '2024-01-01 11:00')", "1"},
        {"DateDiff('d', #2024-03-10#, #2024-03-01#)", "datediff(day, '2024-03-10', '2024-03-01')", "-9"},
        {"DatePart('q', #2024-05-01#)", "datepart(qq, '2024-05-01')", "2"},
        {"DatePart('w', #2024-03-09#)", "datepart(dw, '2024-03-09')", "7"},
        {"Year(#2024-05-01#) * 100 + Month(#2024-05-01#)", "year('2024-05-01') * 100 + month('2024-05-01')", "202405"},
        {"Day(#2024-05-31 10:00#)", "day('2024-05-31 10:00')", "31"},
        // Stored text read from its digits, and forms that are not ISO read as before
        {"Month('2024-12-31 23:59:59') * 100 + Day('2024-02-29')", "month('2024-12-31 23:59:59') * 100 + day('2024-02-29')", "1229"},
        {"Year('2024/5/1') * 100 + Month('2024-5-01')", "year('2024/5/1') * 100 + month('2024-5-01')", "202405"},
        // Val reads the number at the start
        {"Val('12abc')", "val('12abc')", "12"},
        {"Val(' 1 2.5x')", "val(' 1 2.5x')", "12.5"},
        {"Val('abc')", "val('abc')", "0"},
        {"Val('-1.5e2')", "val('-1.5e2')", "-150"},
        {"Val('&H1F')", "val('&H1F')", "31"},
        {"Val(Null)", "val(NULL)", "0"},
        // IIf, Nz, isnull
        {"IIf(2 > 1, 'a', 'b')", "iif(2 > 1, 'a', 'b')", "a"},
        {"Nz(Null, 5)", "isnull(NULL, 5)", "5"},
        {"Nz(Null, 'x') & 'y'", "isnull(NULL, 'x') + 'y'", "xy"},
        // Format: the date and number patterns the program uses
        {"Format(#2024-03-09 08:05:07#, 'yyyy-mm-dd')", "format(cast('2024-03-09 08:05:07' as datetime), 'yyyy-mm-dd')", "2024-03-09"},
        {"Format(#2024-03-09#, 'yyyy-mm')", "format(cast('2024-03-09' as datetime), 'yyyy-mm')", "2024-03"},
        {"Format(#2024-03-09#, 'yyyymmdd')", "format(cast('2024-03-09' as datetime), 'yyyymmdd')", "20240309"},
        {"Format(#2024-03-09 08:05:07#, 'hh:nn:ss')", "format(cast('2024-03-09 08:05:07' as datetime), 'hh:nn:ss')", "08:05:07"},
        {"Format(#2024-03-09 18:05:07#, 'hh:mm:ss')", "format(cast('2024-03-09 18:05:07' as datetime), 'hh:mm:ss')", "18:05:07"},
        {"Format(#2024-03-09#, 'yyyy年m月d日')", "format(cast('2024-03-09' as datetime), 'yyyy年m月d日')", "2024年3月9日"},
        {"Format('2024-03-09 08:05:07', 'yyyy-mm')", "format('2024-03-09 08:05:07', 'yyyy-mm')", "2024-03"},
        {"Format(1234.565, '#,##0.00')", "format(1234.565, '#,##0.00')", "1,234.57"},
        {"Format(1234567, '#,##0')", "format(1234567, '#,##0')", "1,234,567"},
        {"Format(0.5, '0.00')", "format(0.5, '0.00')", "0.50"},
        {"Format(-3.14159, '0.00')", "format(-3.14159, '0.00')", "-3.14"},
        {"Format(2.5, '0')", "format(2.5, '0')", "3"},
        {"Format(0.256, '0.0%')", "format(0.256, '0.0%')", "25.6%"},
        {"Format('12.5', '0.00')", "format('12.5', '0.00')", "12.50"},
        {"Format('abc', '0.00')", "format('abc', '0.00')", "abc"},
        {"Format(Null, '0.00')", "format(NULL, '0.00')", "<null>"},
        // texts: 1-based, InStr without regard to case
        {"Mid('abcdef', 2, 3)", "mid('abcdef', 2, 3)", "bcd"},
        {"Mid('abc', 5)", "mid('abc', 5)", ""},
        {"InStr('abcabc', 'C')", "charindex('C', 'abcabc')", "3"},
        {"InStr(4, 'abcabc', 'c')", "charindex('c', 'abcabc', 4)", "6"},
        {"InStr('abc', 'x')", "charindex('x', 'abc')", "0"},
        {"Left('abc', 2) & Right('abc', 1)", "left('abc', 2) + right('abc', 1)", "abc"},
        {"Len('abc')", "len('abc')", "3"},
        {"UCase('abc') & LCase('DEF')", "upper('abc') + lower('DEF')", "ABCdef"},
        {"Trim('  a  ') & '|'", "ltrim(rtrim('  a  ')) + '|'", "a|"},
        // concatenation: & reads null as empty; + of texts joins
        {"'a' & Null & 'b'", "'a' + isnull(NULL, '') + 'b'", "ab"},
        {"Rtrim(year(#2024-03-09#))+'-'+Rtrim(month(#2024-03-09#))",
         "Rtrim(year('2024-03-09'))+'-'+Rtrim(month('2024-03-09'))", "2024-3"},
        // numbers: Access divides exactly; like works on a number's text
        {"7 / 2", "7 / 2.0", "3.5"},
        {"IIf(123 Like '*2*', 1, 0)", "CASE WHEN 123 like '%2%' THEN 1 ELSE 0 END", "1"},
        {"IIf('ABC' Like 'a%', 1, 0)", "CASE WHEN 'ABC' like 'a%' THEN 1 ELSE 0 END", "1"},
        {"True + 0", "True + 0", "1"},
        // dates plus days, as both originals added them
        {"#2024-01-31# + 1", "cast('2024-01-31' as datetime) + 1", "2024-02-01 00:00:00"},
        {"DateAdd('d', 0, '2024-03-01') - 1.5", "cast('2024-03-01' as datetime) - 1.5", "2024-02-28 12:00:00"},
        {"'12' + 3", "cast('12' as int) + 3", "15"},
        // the server's own forms
        {"", "convert(varchar(10), cast('2024-03-09 08:05:07' as datetime), 120)", "2024-03-09"},
        {"", "convert(varchar(8), cast('2024-03-09 08:05:07' as datetime), 108)", "08:05:07"},
        {"", "convert(int, '42') + 1", "43"},
        // failures raise, as the original's did
        {"DateAdd('x', 1, #2024-01-01#)", "dateadd('x', 1, '2024-01-01')", "error"},
        {"Mid('abc', 0, 1)", "mid('abc', 0, 1)", "error"},
    };
    return cases;
}

} // namespace

// All rows share one database, so a row that ends in an error must leave it usable for the next.
// EXPECT_EQ lets the loop go on, and one run reports every mismatch.
TEST(SqlFunctions, SqliteGivesTheTableValues) {
    SqliteDb db;
    for (const Case& c : Cases()) {
        if (!*c.access) continue;
        // The text is read as UTF-8 because one Format pattern holds Chinese characters.
        const QString sql = TranslateAccessToSqlite(QStringLiteral("Select ") + QString::fromUtf8(c.access));
        // The translated SQL in the message helps to tell a wrong translation from a wrong result
        // of the engine.
        EXPECT_EQ(db.Value(sql).toStdString(), c.expected) << sql.toStdString() << "\n" << db.error.toStdString();
    }
}

TEST(SqlFunctions, PostgresGivesTheTableValues) {
    REQUIRE_PG();
    PgDb db;
    // A failed connection ends the test here; otherwise row after row would fail for the same
    // reason.
    ASSERT_TRUE(db.Ready()) << db.error.toStdString();
    for (const Case& c : Cases()) {
        const QString sql = TranslateSqlServerToPg(QStringLiteral("Select ") + QString::fromUtf8(c.sqlServer));
        EXPECT_EQ(db.Value(sql).toStdString(), c.expected) << sql.toStdString() << "\n" << db.error.toStdString();
    }
}

// Follows the pinned time along three ways into a query: a direct call, an argument of datediff
// and a column default. The SQLite half comes first, so it is checked even where there is no
// PostgreSQL.
TEST(SqlFunctions, ClockFollowsFixedNowOnBothEngines) {
    // Set before either database is opened, and held to the end of the test, so that all queries
    // below work from one time.
    ScopedEnv now("LANXU_NOW", "2024-02-29 13:45:10");
    SqliteDb lite;
    EXPECT_EQ(lite.Value(TranslateAccessToSqlite("Select now()")), "2024-02-29 13:45:10");
    // The same pinned time as now(), but cut back to midnight.
    EXPECT_EQ(lite.Value(TranslateAccessToSqlite("Select date()")), "2024-02-29 00:00:00");
    // No day of February is left after the 29th, so the count is the 31 days of March. The
    // 13:45:10 has no effect, because day boundaries are counted.
    EXPECT_EQ(lite.Value(TranslateAccessToSqlite("Select datediff('d', now(), #2024-03-31#)")), "31");
    // A column default of today's date, as the grid editor adds date fields.
    ASSERT_TRUE(lite.Exec(TranslateAccessToSqlite("Create Table T (ID int, D datetime DEFAULT (date()))")))
        << lite.error.toStdString();
    // D is left out so that the column default has to fill it.
    ASSERT_TRUE(lite.Exec("Insert Into T (ID) Values (1)")) << lite.error.toStdString();
    EXPECT_EQ(lite.Value("Select D From T"), "2024-02-29 00:00:00");

    if (!TestPgConnInfo()) GTEST_SKIP() << "no test PostgreSQL (LANXU_TEST_PG unset)";
    PgDb pg;
    ASSERT_TRUE(pg.Ready()) << pg.error.toStdString();
    // An empty statement would mean that the pinned time was not accepted, and the queries below
    // would have nothing to hold them to it.
    ASSERT_FALSE(PgClockStatement().isEmpty());
    // The server does not share this process's environment, so the time is handed over by a
    // statement, which has to run before the first getdate().
    ASSERT_TRUE(pg.Exec(PgClockStatement())) << pg.error.toStdString();
    EXPECT_EQ(pg.Value(TranslateSqlServerToPg("Select getdate()")), "2024-02-29 13:45:10");
    EXPECT_EQ(pg.Value(TranslateSqlServerToPg("Select datediff(d, getdate(), '2024-03-31')")), "31");
    // The default here is getdate(), so the row keeps 13:45:10, where the SQLite column with
    // date() got midnight.
    ASSERT_TRUE(pg.Exec(TranslateSqlServerToPg("Create Table T (ID int, D datetime DEFAULT (getdate()))")));
    ASSERT_TRUE(pg.Exec("Insert Into T (ID) Values (1)"));
    EXPECT_EQ(pg.Value("Select D From T"), "2024-02-29 13:45:10");
}

// An empty result stands for no fixed time. Text that is more than a time and no text at all must
// both give it.
TEST(SqlFunctions, ClockStatementOnlyForAValidFixedTime) {
    {
        // The value begins with a valid time but goes on with a quote and more SQL. It has to be a
        // time as a whole, or the rest would end up inside the statement.
        ScopedEnv now("LANXU_NOW", "2024-02-29 13:45:10'; drop table x; --");
        EXPECT_TRUE(PgClockStatement().isEmpty());
    }
    ScopedEnv none("LANXU_NOW", "");
    EXPECT_TRUE(PgClockStatement().isEmpty());
}

// Statements round every figure of every row, so numbers take a shorter way than texts; both must round as
// VB does, halves to even, and give a whole result back as an integer.
TEST(SqlFunctions, SqliteRoundsNumbersAsVbDoes) {
    SqliteDb db;
    // The halves show the rule: 2.5 goes down to 2, 3.5 up to 4, and 0.125, which binary holds
    // exactly, to 0.12. A null in either argument gives null, and a negative count of places is an
    // error. The typeof rows ask SQLite for the type itself: 12.004 to two places is whole and
    // comes back as an integer, 12.01 stays real, and the text '12.004' must agree with the
    // number.
    const struct {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"Round(1234.5678, 2)", "1234.57"},
        {"Round(-1.234, 2)", "-1.23"},
        {"Round(2.5)", "2"},
        {"Round(3.5)", "4"},
        {"Round(0.125, 2)", "0.12"},
        {"Round(7, 2)", "7"},
        {"Round('12.345', 1)", "12.3"},
        {"Round(Null, 2)", "<null>"},
        {"Round(2.5, Null)", "<null>"},
        {"Round(1.5, -1)", "error"},
        {"typeof(Round(12.004, 2))", "integer"},
        {"typeof(Round(12.01, 2))", "real"},
        {"typeof(Round('12.004', 2))", "integer"},
    };
    for (const auto& c : cases) {
        const QString sql = TranslateAccessToSqlite(QStringLiteral("Select ") + QString::fromUtf8(c.expr));
        EXPECT_EQ(db.Value(sql).toStdString(), c.expected) << sql.toStdString() << "\n" << db.error.toStdString();
    }
}
