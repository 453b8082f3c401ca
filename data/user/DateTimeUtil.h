#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/DateTime.h"

// Leaderboard clock and week rules, all in UTC: time stamps are whole seconds since 1 January of
// year 1, and week 1 is the week holding 1 January, weeks starting on Monday.
class DateTimeUtil {
public:
    enum class DayOfWeek : int { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

    static engine::DateTime UtcNow() { return engine::DateTime::UtcNow(); }
    static int64_t ToTimestamp(const engine::DateTime& t) { return t.SecondsSinceYear1(); }
    static int64_t CurrentTimestamp() { return ToTimestamp(UtcNow()); }
    static int WeekOfYear(const engine::DateTime& t) { return t.WeekOfYearFirstDayMonday(); }
    // Read once per run and kept, so a run that spans Monday 00:00 stays in its first week.
    static int CurrentWeekCount();
    // The calendar year of the same clock sample the week was taken from.
    static int CurrentWeekYear();
    static void ResetCurrentWeekCount();

    // 00:00 of the latest day on or before `day` that falls on `firstDay`.
    static engine::DateTime GetFirstDayOfWeek(const engine::DateTime& day, DayOfWeek firstDay = DayOfWeek::Monday);
    static engine::DateTime GetFirstDayOfWeek(const engine::DateTime& day, const std::string& firstDayName);
    // 00:00 of the first day of the following week.
    static engine::DateTime GetLastDayOfWeek(const engine::DateTime& day, DayOfWeek firstDay = DayOfWeek::Monday);
    static engine::DateTime GetLastDayOfWeek(const engine::DateTime& day, const std::string& firstDayName);
    static std::pair<engine::DateTime, engine::DateTime> WeekDateRange(const engine::DateTime& day,
                                                                       const std::string& firstDayName);
    // Weekday by name, letter case ignored; false for a name that is no weekday.
    static bool ParseDayOfWeek(const std::string& name, DayOfWeek& out);

private:
    static inline int currentWeekCount_ = -1;
    static inline int currentWeekYear_ = -1;
};
