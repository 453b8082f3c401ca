/*
 * Holds a moment as whole seconds counted from 0001-01-01 00:00:00. Reading a date divides that
 * into days, shifts them to a 1970 base with kYear1Days and converts to year, month and day;
 * FromParts goes the other way, and TryParse builds its results with it. UtcNow takes the system
 * clock unless an override is set, and gClockMutex guards that override.
 */
#include "engine/core/DateTime.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
// Days from 1970-01-01 for a proleptic Gregorian date (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // lets one formula serve for all months.
    y -= m <= 2;
    // Rounds down for negative years too, so the year within the 400-year era stays in 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: 1 March gives 0 and 1 January gives 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
// Inverse of DaysFromCivil. Day 0 gives era 4, year 369 of it and day 306 from March, so month
// index 10, which is 1 January; the last line then lifts 1969 to 1970.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
// Comes to -719162.
const int64_t kYear1Days = DaysFromCivil(1, 1, 1); // days from 1970 to 0001-01-01 (negative)

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
    static const int dm[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : dm[m - 1];
}

std::mutex gClockMutex;
std::function<DateTime()> gClock;
} // namespace

// Clamps the date into range, so 30 February 2023 becomes the 28th. The time parts are not
// clamped: hour 25 runs on into the next day.
DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1) year = 1;
    if (year > 9999) year = 9999;
    if (month < 1) month = 1;
    if (month > 12) month = 12;
    if (day < 1) day = 1;
    // The month must already be in range, because DaysInMonth uses it as an array index.
    if (day > DaysInMonth(year, month)) day = DaysInMonth(year, month);
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kYear1Days;
    return DateTime(days * 86400 + hour * 3600LL + minute * 60LL + second);
}

DateTime DateTime::ToLocalTime() const {
    static const int64_t unixEpoch = FromParts(1970, 1, 1).seconds_;
    std::time_t unix = static_cast<std::time_t>(seconds_ - unixEpoch);
    std::tm local{};
    // If the system cannot convert the time, the value is returned unshifted.
    if (!localtime_r(&unix, &local)) return *this;
    // The offset is added to the seconds and nothing marks the result as local, so converting it
    // again would shift it twice.
    return DateTime(seconds_ + local.tm_gmtoff);
}

DateTime DateTime::UtcNow() {
    {
        std::lock_guard lock(gClockMutex);
        // The override runs with the lock held, so it must not call UtcNow or set the override
        // itself: the mutex is not recursive.
        if (gClock) return gClock();
    }
    auto secs =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return DateTime(static_cast<int64_t>(secs) - kYear1Days * 86400);
}
void DateTime::SetUtcNowOverride(std::function<DateTime()> clock) {
    std::lock_guard lock(gClockMutex);
    gClock = std::move(clock);
}
void DateTime::ClearUtcNowOverride() { SetUtcNowOverride(nullptr); }

void DateTime::Civil(int& y, int& m, int& d) const {
    int64_t days = seconds_ / 86400 + kYear1Days;
    CivilFromDays(days, y, m, d);
}
int DateTime::Year() const {
    int y, m, d;
    Civil(y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    Civil(y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    Civil(y, m, d);
    return d;
}
// Sunday is 0 and Saturday 6.
int DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<int>((seconds_ / 86400 + 1) % 7);
}
int DateTime::DayOfYear() const {
    int y, m, d;
    Civil(y, m, d);
    // 1 March 2024 lies 60 days after 1 January, so it is day 61.
    return static_cast<int>(DaysFromCivil(y, m, d) - DaysFromCivil(y, 1, 1)) + 1;
}

int DateTime::WeekOfYearFirstDayMonday() const {
    int y = Year();
    DateTime jan1 = FromParts(y, 1, 1);
    int offset = (jan1.DayOfWeek() + 6) % 7; // days since the Monday that starts week 1
    // 1 January 2023 was a Sunday, so offset is 6: that day is in week 1, and Monday the 2nd gives
    // (1 + 6) / 7 + 1 = 2.
    return (DayOfYear() - 1 + offset) / 7 + 1;
}

std::string DateTime::ToShortDateString() const {
    int y, m, d;
    Civil(y, m, d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", m, d, y);
    return buf;
}
std::string DateTime::ToString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s %02d:%02d:%02d", ToShortDateString().c_str(), Hour(), Minute(), Second());
    return buf;
}
std::string DateTime::ToIso8601() const {
    int y, m, d;
    Civil(y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", y, m, d, Hour(), Minute(), Second());
    return buf;
}

// Accepts month/day/year with or without a time, and the ISO order with a time or alone. `out` is
// written only on success.
bool DateTime::TryParse(const std::string& text, DateTime& out) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    auto valid = [&] {
        return y >= 1 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= DaysInMonth(y, mo) && h >= 0 && h < 24 &&
               mi >= 0 && mi < 60 && s >= 0 && s < 60;
    };
    int n = 0;
    // %n stores how many characters were read and is not counted in the result; comparing it with
    // the text's size rejects trailing text.
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &mo, &d, &y, &h, &mi, &s, &n) == 6 &&
        n == static_cast<int>(text.size()) && valid()) {
        out = FromParts(y, mo, d, h, mi, s);
        return true;
    }
    // The failed attempt may have left time values behind, and valid() checks those as well.
    h = mi = s = 0;
    n = 0;
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d%n", &mo, &d, &y, &n) == 3 && n == static_cast<int>(text.size()) &&
        valid()) {
        out = FromParts(y, mo, d);
        return true;
    }
    n = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &n) == 6 && valid()) {
        // Only nothing or a single Z may follow the seconds; a fraction or an offset such as
        // +02:00 fails.
        std::string rest = text.substr(n);
        if (rest.empty() || rest == "Z") {
            out = FromParts(y, mo, d, h, mi, s);
            return true;
        }
        return false;
    }
    h = mi = s = 0;
    n = 0;
    // Any character after the day would fill `tail` and make the count 4, so 3 means the text
    // ended there.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n%c", &y, &mo, &d, &n, &tail) == 3 &&
        n == static_cast<int>(text.size()) && valid()) {
        out = FromParts(y, mo, d);
        return true;
    }
    return false;
}

} // namespace engine
