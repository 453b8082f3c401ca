#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// A UTC calendar instant with whole-second precision, counted from 1 January of year 1.
// Text forms are culture-independent: short date "MM/dd/yyyy", full "MM/dd/yyyy HH:mm:ss".
class DateTime {
public:
    DateTime() = default;
    static DateTime FromSecondsSinceYear1(int64_t seconds) { return DateTime(seconds); }
    // False-free construction: out-of-range parts are clamped into a valid date.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    // Current UTC time; tests can replace the clock.
    static DateTime UtcNow();
    static void SetUtcNowOverride(std::function<DateTime()> clock);
    static void ClearUtcNowOverride();

    int64_t SecondsSinceYear1() const { return seconds_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>((seconds_ % 86400) / 3600); }
    int Minute() const { return static_cast<int>((seconds_ % 3600) / 60); }
    int Second() const { return static_cast<int>(seconds_ % 60); }
    int DayOfWeek() const; // 0 Sunday .. 6 Saturday
    int DayOfYear() const; // 1-based
    DateTime Date() const { return DateTime(seconds_ - seconds_ % 86400); }

    DateTime AddSeconds(int64_t s) const { return DateTime(seconds_ + s); }
    DateTime AddDays(int64_t d) const { return DateTime(seconds_ + d * 86400); }
    int64_t SecondsUntil(const DateTime& later) const { return later.seconds_ - seconds_; }

    // Week of the year where week 1 holds 1 January and weeks start on Monday.
    int WeekOfYearFirstDayMonday() const;

    // The same instant as the device's local wall-clock time (the zone's offset at that instant).
    DateTime ToLocalTime() const;

    std::string ToShortDateString() const;
    std::string ToString() const;
    std::string ToIso8601() const;
    // Reads "MM/dd/yyyy", "MM/dd/yyyy HH:mm:ss" or ISO "yyyy-MM-dd[THH:mm:ss[Z]]". False on anything else.
    static bool TryParse(const std::string& text, DateTime& out);

    auto operator<=>(const DateTime&) const = default;

private:
    explicit DateTime(int64_t s) : seconds_(s) {}
    void Civil(int& y, int& m, int& d) const;
    int64_t seconds_ = 0;
};

} // namespace engine
