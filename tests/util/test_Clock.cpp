/*
 * Checks the clock helpers against a time fixed by LANXU_NOW and against the real clock.
 */
#include <gtest/gtest.h>

#include "support/TestEnv.h"
#include "util/Clock.h"

TEST(Clock, HonoursFixedNow) {
    ScopedEnv now("LANXU_NOW", "2025-12-31 23:59:58");
    EXPECT_EQ(Now(), QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(Today(), QDate(2025, 12, 31));
}

TEST(Clock, RealClockGivesTheCurrentSecond) {
    ScopedEnv now("LANXU_NOW", QString());
    // Now() cuts off the milliseconds, so it may lie up to a second before this reading.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QDateTime t = Now();
    EXPECT_EQ(t.time().msec(), 0);
    EXPECT_GE(t, before);
    EXPECT_LE(t, QDateTime::currentDateTime());
    EXPECT_EQ(Now().timeSpec(), Qt::LocalTime);
}
