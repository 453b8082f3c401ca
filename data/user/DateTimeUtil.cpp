/*
 * Finds week boundaries around a given day and keeps one sampled week number and year for the run.
 * The overloads taking a weekday name resolve it first, then hand over to the enum versions, so
 * all boundaries rest on the same backward walk. The cached week and year are filled together and
 * reset together.
 */
#include "data/user/DateTimeUtil.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Debug.h"

int DateTimeUtil::CurrentWeekCount() {
    // A negative week marks the cache as empty; the year is not tested on its own.
    if (currentWeekCount_ < 0) {
        // One sample for both, so a run started at New Year never pairs last year's week with this year.
        engine::DateTime now = UtcNow();
        currentWeekCount_ = WeekOfYear(now);
        currentWeekYear_ = now.Year();
    }
    return currentWeekCount_;
}

int DateTimeUtil::CurrentWeekYear() {
    // Called for its side effect: it fills the year when no sample has been taken yet.
    CurrentWeekCount();
    return currentWeekYear_;
}

void DateTimeUtil::ResetCurrentWeekCount() {
    currentWeekCount_ = -1;
    currentWeekYear_ = -1;
}

engine::DateTime DateTimeUtil::GetFirstDayOfWeek(const engine::DateTime& day, DayOfWeek firstDay) {
    // Dropping the time of day first makes the result midnight. A Thursday with Monday as first
    // day steps back three days; a Monday stays where it is.
    engine::DateTime d = day.Date();
    while (d.DayOfWeek() != static_cast<int>(firstDay)) d = d.AddDays(-1);
    return d;
}

engine::DateTime DateTimeUtil::GetLastDayOfWeek(const engine::DateTime& day, DayOfWeek firstDay) {
    return GetFirstDayOfWeek(day, firstDay).AddDays(7);
}

bool DateTimeUtil::ParseDayOfWeek(const std::string& name, DayOfWeek& out) {
    // In the order of DayOfWeek, Sunday being 0, because the index is cast straight to the enum.
    static const char* names[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
    std::string lower = name;
    // The unsigned char parameter matters: std::tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (int i = 0; i < 7; ++i)
        if (lower == names[i]) {
            out = static_cast<DayOfWeek>(i);
            return true;
        }
    return false;
}

namespace {
DateTimeUtil::DayOfWeek DayOrMonday(const std::string& name) {
    // This preset survives a failed parse, since ParseDayOfWeek() writes its output only on a
    // match.
    DateTimeUtil::DayOfWeek d = DateTimeUtil::DayOfWeek::Monday;
    if (!DateTimeUtil::ParseDayOfWeek(name, d))
        engine::Debug::LogWarning("[DateTimeUtil] not a weekday: \"" + name + "\", using Monday");
    return d;
}
} // namespace

engine::DateTime DateTimeUtil::GetFirstDayOfWeek(const engine::DateTime& day, const std::string& firstDayName) {
    return GetFirstDayOfWeek(day, DayOrMonday(firstDayName));
}

engine::DateTime DateTimeUtil::GetLastDayOfWeek(const engine::DateTime& day, const std::string& firstDayName) {
    return GetLastDayOfWeek(day, DayOrMonday(firstDayName));
}

std::pair<engine::DateTime, engine::DateTime> DateTimeUtil::WeekDateRange(const engine::DateTime& day,
                                                                          const std::string& firstDayName) {
    engine::DateTime first = GetFirstDayOfWeek(day, firstDayName);
    // The range starts one second into the week and ends on the next week's first midnight: Monday
    // 00:00:01 to the following Monday 00:00:00.
    return {first.AddSeconds(1), first.AddDays(7)};
}
