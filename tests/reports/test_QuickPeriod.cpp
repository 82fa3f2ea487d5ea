// The query menu's quick periods as a function of today and the shift start, and the shift time's form.
#include <gtest/gtest.h>

#include "reports/QuickPeriod.h"

namespace {

QString Range(const QString& key, const QDate& today, const QTime& t = QTime(8, 0)) {
    const std::optional<RptPeriod> p = QuickPeriod(key, today, t);
    if (!p) return QStringLiteral("<none>");
    return p->Start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" - ") +
           p->End.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

TEST(QuickPeriod, EachKeyOnASaturdayWithAShiftAtEight) {
    // On a Saturday the two week keys differ: Week goes back seven days to the 6th, THISWEEK
    // starts on Monday the 7th.
    const QDate sat(2026, 12, 12);
    // A period ends one second before the shift start that follows its last day, so DayThree
    // covers the 10th to the 12th and ends on the 13th at 07:59:59. HalfYear is January to June
    // even in December.
    const struct {
        const char* key;
        const char* range;
    } cases[] = {
        {"DayCur", "2026-12-12 08:00:00 - 2026-12-13 07:59:59"},
        {"daypre", "2026-12-11 08:00:00 - 2026-12-12 07:59:59"},
        {"DayPrePre", "2026-12-10 08:00:00 - 2026-12-11 07:59:59"},
        {"DayThree", "2026-12-10 08:00:00 - 2026-12-13 07:59:59"},
        {"Week", "2026-12-06 08:00:00 - 2026-12-13 07:59:59"},
        // The week periods turn at midnight.
        {"lastweek", "2026-11-30 00:00:00 - 2026-12-06 23:59:59"},
        {"THISWEEK", "2026-12-07 00:00:00 - 2026-12-13 07:59:59"},
        {"MonthCur", "2026-12-01 08:00:00 - 2026-12-13 07:59:59"},
        {"MonthOne", "2026-11-01 08:00:00 - 2026-12-01 07:59:59"},
        {"MonthThree", "2026-10-01 08:00:00 - 2027-01-01 07:59:59"},
        {"HalfYear", "2026-01-01 08:00:00 - 2026-07-01 07:59:59"},
        {"halfyearnext", "2026-07-01 08:00:00 - 2027-01-01 07:59:59"},
        {"Year", "2026-01-01 08:00:00 - 2026-12-13 07:59:59"},
        {"AllDate", "2000-01-01 08:00:00 - 2026-12-13 07:59:59"},
        {"ExpAll", "<none>"},
        {"", "<none>"},
    };
    // The table mixes upper and lower case on purpose, since keys match in any case.
    for (const auto& c : cases) EXPECT_EQ(Range(QString::fromLatin1(c.key), sat), QString::fromLatin1(c.range)) << c.key;
}

TEST(QuickPeriod, WeekAndYearBoundaries) {
    // On a Monday this week starts that day and last week is the seven days before.
    const QDate mon(2026, 12, 7);
    // The start is at midnight but the end still follows the shift, so the two ends use different
    // clocks.
    EXPECT_EQ(Range(QStringLiteral("thisweek"), mon), QStringLiteral("2026-12-07 00:00:00 - 2026-12-08 07:59:59"));
    EXPECT_EQ(Range(QStringLiteral("lastweek"), mon), QStringLiteral("2026-11-30 00:00:00 - 2026-12-06 23:59:59"));
    // Sunday still belongs to the week that began on Monday.
    EXPECT_EQ(Range(QStringLiteral("thisweek"), QDate(2026, 12, 13)),
              QStringLiteral("2026-12-07 00:00:00 - 2026-12-14 07:59:59"));
    // January: last month is December of the year before.
    EXPECT_EQ(Range(QStringLiteral("MonthOne"), QDate(2027, 1, 20)),
              QStringLiteral("2026-12-01 08:00:00 - 2027-01-01 07:59:59"));
    EXPECT_EQ(Range(QStringLiteral("halfyearnext"), QDate(2026, 12, 31)),
              QStringLiteral("2026-07-01 08:00:00 - 2027-01-01 07:59:59"));
    // With a shift at midnight the end falls on 23:59:59 of the last day itself. 31 March and 1
    // April lie on either side of a quarter's turn.
    EXPECT_EQ(Range(QStringLiteral("MonthThree"), QDate(2026, 3, 31), QTime(0, 0)),
              QStringLiteral("2026-01-01 00:00:00 - 2026-03-31 23:59:59"));
    EXPECT_EQ(Range(QStringLiteral("MonthThree"), QDate(2026, 4, 1), QTime(0, 0)),
              QStringLiteral("2026-04-01 00:00:00 - 2026-06-30 23:59:59"));
}

TEST(QuickPeriod, ShiftTimeForms) {
    // Outer spaces are dropped, the seconds may be missing and the hour may have one digit.
    EXPECT_EQ(ParseDayTime(QStringLiteral(" 8:30 ")), QTime(8, 30));
    EXPECT_EQ(ParseDayTime(QStringLiteral("08:00:00")), QTime(8, 0));
    EXPECT_EQ(ParseDayTime(QStringLiteral("23:59:59")), QTime(23, 59, 59));
    // Bad text gives an invalid QTime and not midnight, so a caller can tell the two apart.
    for (const char* bad : {"25:00", "8", "abc", "", "12:60", "8:30 pm"})
        EXPECT_FALSE(ParseDayTime(QString::fromLatin1(bad)).isValid()) << bad;
}
