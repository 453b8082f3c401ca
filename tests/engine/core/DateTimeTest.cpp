/*
 * Checks DateTime's week numbers, second counts, text forms and replaceable clock against fixed
 * calendar values. The clock override outlives the call that sets it, so the test that installs
 * one also clears it.
 */
#include <gtest/gtest.h>

#include "engine/core/DateTime.h"

using engine::DateTime;

TEST(DateTime, WeekOfYearFirstDayRuleMondayFirst) {
    struct Case {
        int y, m, d, week;
    };
    // Week 1 starts on January 1 whatever its weekday, and each Monday after that opens the next
    // week. 2025 began on a Wednesday, so Sunday the 5th is still week 1 and Monday the 6th is
    // week 2.
    const Case cases[] = {
        {2024, 12, 30, 53}, {2024, 12, 31, 53}, {2025, 1, 1, 1}, {2025, 1, 5, 1},
        {2025, 1, 6, 2},    {2023, 1, 1, 1},    {2023, 1, 2, 2}, {2020, 12, 31, 53},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTime::FromParts(c.y, c.m, c.d).WeekOfYearFirstDayMonday(), c.week)
            << c.y << "-" << c.m << "-" << c.d;
}

TEST(DateTime, SecondsSinceYear1AndText) {
    EXPECT_EQ(DateTime::FromParts(1, 1, 1).SecondsSinceYear1(), 0);
    EXPECT_EQ(DateTime::FromParts(1, 1, 2).SecondsSinceYear1(), 86400);
    // 1970-01-01 is 62135596800 s after 0001-01-01.
    EXPECT_EQ(DateTime::FromParts(1970, 1, 1).SecondsSinceYear1(), 62135596800LL);
    DateTime t = DateTime::FromParts(2025, 3, 7, 13, 4, 5);
    EXPECT_EQ(t.ToShortDateString(), "03/07/2025");
    EXPECT_EQ(t.ToString(), "03/07/2025 13:04:05");
    EXPECT_EQ(t.DayOfWeek(), 5); // Friday
    DateTime back;
    ASSERT_TRUE(DateTime::TryParse(t.ToString(), back));
    EXPECT_EQ(back, t);
    ASSERT_TRUE(DateTime::TryParse("2025-03-07T13:04:05Z", back));
    EXPECT_EQ(back, t);
    // February 30 fails even in a leap year, and a valid date followed by stray text is refused as
    // a whole.
    for (const char* bad : {"", "13/45/2025", "yesterday", "02/30/2024", "2025-03-07Tjunk"})
        EXPECT_FALSE(DateTime::TryParse(bad, back)) << bad;
}

TEST(DateTime, ClockOverride) {
    DateTime fixed = DateTime::FromParts(2030, 6, 1, 12);
    DateTime::SetUtcNowOverride([fixed] { return fixed; });
    EXPECT_EQ(DateTime::UtcNow(), fixed);
    DateTime::ClearUtcNowOverride();
    EXPECT_GT(DateTime::UtcNow().Year(), 2020);
}
