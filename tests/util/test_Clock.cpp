#include <gtest/gtest.h>

#include "support/TestEnv.h"
#include "util/Clock.h"

TEST(Clock, HonoursFixedNow) {
    ScopedEnv now("LANXU_NOW", "2025-12-31 23:59:58");
    EXPECT_EQ(Now(), QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(Today(), QDate(2025, 12, 31));
}
