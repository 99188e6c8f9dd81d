/*
 * Turns calendar dates, clock readings, stored 64-bit values and text into one another, with ticks
 * since year 1 as the common form. Calendar work runs through a pair of inverse day counts based
 * on 1970, and DaysTo1970 shifts between that base and year 1. Clock readings and added spans pass
 * through one clamp, while parts and stored values are taken as given. A fixed time, once set,
 * replaces the clock for every caller until cleared.
 */
#include "core/platform/DateTime.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

namespace {
constexpr int64_t TicksPerMinute = 600'000'000;
constexpr int64_t TicksPerHour = 36'000'000'000;
constexpr int64_t DaysTo1970 = 719'162;                      // 0001-01-01 to 1970-01-01
constexpr int64_t UnixEpochTicks = DaysTo1970 * TimeSpan::TicksPerDay;
constexpr int64_t MaxTicks = DateTime::MaxTicks;
constexpr uint64_t TicksMask = 0x3FFF'FFFF'FFFF'FFFFull;

std::optional<DateTime> fixedNow;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // January and February count to the year before, so a leap day is the last day of its shifted
    // year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the shifted year is 1969: era 4, year 369 of it, day 306, so 584388 + 135080
    // - 719468 = 0.
    return era * 146097 + doe - 719468;
}

struct Civil {
    int64_t year;
    int month;
    int day;
};

Civil CivilFromDays(int64_t z) {
    // Counts from 0000-03-01, the start of a 400-year era of 146097 days.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take out leap days before dividing; the era's last day, 146096, becomes
    // 145999 and gives year 399, not 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March: 0 is March, 10 is January, which belongs to the next calendar
    // year.
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2), month, day};
}

// Dates stay inside the representable years instead of wrapping around.
int64_t ClampTicks(long double ticks) {
    // Written as a negation so that NaN also ends up at 0. The range checks must precede the cast,
    // which is undefined for values out of range.
    if (!(ticks > 0)) return 0;
    if (ticks >= (long double)MaxTicks) return MaxTicks;
    return int64_t(ticks);
}
}  // namespace

int TimeSpan::days() const { return int(ticks / TicksPerDay); }
// The remainder keeps the sign: minus 90 minutes gives -1 hours and -30 minutes.
int TimeSpan::hours() const { return int(ticks / TicksPerHour % 24); }
int TimeSpan::minutes() const { return int(ticks / TicksPerMinute % 60); }
int TimeSpan::seconds() const { return int(ticks / TicksPerSecond % 60); }
double TimeSpan::totalSeconds() const { return double(ticks) / double(TicksPerSecond); }

DateTime DateTime::Now() {
    if (fixedNow) return *fixedNow;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    const time_t seconds = ts.tv_sec;
    localtime_r(&seconds, &local);
    return FromSystemClock(int64_t(ts.tv_sec), int64_t(ts.tv_nsec), int64_t(local.tm_gmtoff));
}

DateTime DateTime::FromSystemClock(int64_t unixSeconds, int64_t nanoseconds, int64_t utcOffsetSeconds) {
    // In long double: a clock beyond about 29,000 years overflows 64-bit ticks.
    const long double ticks = (long double)UnixEpochTicks +
                              ((long double)unixSeconds + (long double)utcOffsetSeconds) * TimeSpan::TicksPerSecond +
                              (long double)(nanoseconds / 100);
    return {ClampTicks(ticks), DateTimeKind::Local};
}

void DateTime::SetFixedNow(DateTime t) { fixedNow = t; }
void DateTime::ClearFixedNow() { fixedNow.reset(); }

// Parts are summed without a range check, so 32 January comes out as 1 February.
DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    const int64_t days = DaysFromCivil(year, month, day) + DaysTo1970;
    const int64_t ticks = days * TimeSpan::TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute +
                          second * TimeSpan::TicksPerSecond;
    return {ticks, DateTimeKind::Local};
}

DateTime DateTime::AddDays(double days) const {
    return {ClampTicks((long double)ticks + std::roundl((long double)days * TimeSpan::TicksPerDay)), kind};
}

DateTime DateTime::AddSeconds(double seconds) const {
    return {ClampTicks((long double)ticks + std::roundl((long double)seconds * TimeSpan::TicksPerSecond)), kind};
}

// MaxTicks is below 2^62, so ticks in range never reach the kind bits.
uint64_t DateTime::ToBinary() const { return (uint64_t(kind) << 62) | (uint64_t(ticks) & TicksMask); }

DateTime DateTime::FromBinary(uint64_t raw) {
    // Kind 3 is how a local time in an ambiguous daylight-saving hour is kept: still local.
    const uint64_t kindBits = raw >> 62;
    const DateTimeKind kind = kindBits == 0 ? DateTimeKind::Unspecified
                              : kindBits == 1 ? DateTimeKind::Utc
                                              : DateTimeKind::Local;
    return {int64_t(raw & TicksMask), kind};
}

std::string DateTime::ToIsoString() const {
    const int64_t days = ticks / TimeSpan::TicksPerDay;
    const int64_t rest = ticks % TimeSpan::TicksPerDay;
    const Civil c = CivilFromDays(days - DaysTo1970);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02lld:%02lld:%02lld.%07lld", (long long)c.year, c.month, c.day,
                  (long long)(rest / TicksPerHour), (long long)(rest / TicksPerMinute % 60),
                  (long long)(rest / TimeSpan::TicksPerSecond % 60), (long long)(rest % TimeSpan::TicksPerSecond));
    return text;
}

std::string TwoDigits(int value) {
    char text[16];
    // Widened before llabs, since the lowest int has no positive int counterpart.
    std::snprintf(text, sizeof text, "%s%02lld", value < 0 ? "-" : "", std::llabs((long long)value));
    return text;
}
