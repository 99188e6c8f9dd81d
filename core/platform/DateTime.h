#pragma once
// Local date and time as 100-ns ticks since 1 January of year 1, with the
// kind bits of the stored 64-bit form (top two bits; 2 is local).

#include <cstdint>
#include <string>

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

struct TimeSpan {
    int64_t ticks = 0;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = 864'000'000'000;
    /// Whole parts, each truncated toward zero (negative for a negative span).
    int days() const;
    int hours() const;     // -23..23
    int minutes() const;   // -59..59
    int seconds() const;   // -59..59
    /// The whole span in seconds, fractions included.
    double totalSeconds() const;
};

struct DateTime {
    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Local;
    /// The last tick of 9999-12-31, the latest representable moment.
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;

    /// The current local time of the device clock (a fixed clock can be set).
    static DateTime Now();
    /// Makes Now() return `t` (tests and tools); ClearFixedNow goes back.
    static void SetFixedNow(DateTime t);
    static void ClearFixedNow();
    /// The local time of a system clock reading (seconds and nanoseconds since
    /// 1970 in UTC, the zone's offset), held inside years 1 to 9999 however far
    /// off the clock is.
    static DateTime FromSystemClock(int64_t unixSeconds, int64_t nanoseconds, int64_t utcOffsetSeconds);
    /// A local time from calendar parts.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    /// This moment moved by a number of days or seconds (rounded to ticks,
    /// held inside years 1 to 9999).
    DateTime AddDays(double days) const;
    DateTime AddSeconds(double seconds) const;
    /// The stored 64-bit form: ticks in the low 62 bits, kind in the top 2.
    uint64_t ToBinary() const;
    static DateTime FromBinary(uint64_t raw);
    /// "YYYY-MM-DDTHH:MM:SS.fffffff".
    std::string ToIsoString() const;

    TimeSpan operator-(const DateTime& o) const { return {ticks - o.ticks}; }
    bool operator==(const DateTime&) const = default;
};

/// Two-digit formatting of a number ("07", "12"); negative numbers keep a sign.
std::string TwoDigits(int value);
