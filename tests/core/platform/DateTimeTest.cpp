/*
 * Checks DateTime as a count of 100 ns ticks from 0001-01-01 with a kind beside it: built from
 * calendar parts, packed to 64 bits, shifted, subtracted into a TimeSpan and read from the clock.
 * Expected values are mostly literals in tables, so the arithmetic is compared with fixed numbers
 * and not with itself. The fixed "now" is state shared by the whole process, so the test that sets
 * it also clears it.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "core/platform/DateTime.h"

TEST(DateTime, CalendarPartsTicksAndIsoText) {
    struct Case {
        int y, mo, d, h, mi, s;
        int64_t ticks;
        const char* iso;
    };
    // The rows hold the first second of the calendar, the Unix epoch, a leap day and the last
    // whole second. 2000 is divisible by 400, so unlike most century years it has a 29 February.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, "0001-01-01T00:00:00.0000000"},
        {1970, 1, 1, 0, 0, 0, 621355968000000000, "1970-01-01T00:00:00.0000000"},
        {2000, 2, 29, 12, 30, 15, 630874242150000000, "2000-02-29T12:30:15.0000000"},
        {9999, 12, 31, 23, 59, 59, 3155378975990000000, "9999-12-31T23:59:59.0000000"},
    };
    for (const Case& c : cases) {
        const DateTime t = DateTime::FromParts(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.ticks, c.ticks) << c.iso;
        EXPECT_EQ(t.ToIsoString(), c.iso);
        EXPECT_EQ(t.kind, DateTimeKind::Local);
    }
    // MaxTicks is 9,999,999 ticks past the table's last row: the last tick before year 10000.
    EXPECT_EQ(DateTime{DateTime::MaxTicks}.ToIsoString(), "9999-12-31T23:59:59.9999999");
}

TEST(DateTime, BinaryFormKeepsTicksAndKind) {
    const DateTime local = DateTime::FromParts(2024, 5, 6, 7, 8, 9);
    // The kind sits in the top two bits, Local as 2; MaxTicks is below 2^62, so ticks do not reach
    // them.
    EXPECT_EQ(local.ToBinary(), uint64_t(local.ticks) | (2ull << 62));
    EXPECT_EQ(DateTime::FromBinary(local.ToBinary()), local);
    // The leading 8 is binary 10, Local; the low part 0x3C34EB12 is 1010101010.
    EXPECT_EQ(DateTime::FromBinary(0x800000003C34EB12ull).ticks, 1010101010);
    const DateTime utc{123, DateTimeKind::Utc};
    EXPECT_EQ(DateTime::FromBinary(utc.ToBinary()), utc);
    // Both kind bits set (3) also reads as Local.
    EXPECT_EQ(DateTime::FromBinary(0x3ull << 62).kind, DateTimeKind::Local);
}

TEST(DateTime, AddingDaysAndDifferences) {
    const DateTime t = DateTime::FromParts(2023, 12, 31, 22, 0, 0);
    EXPECT_EQ(t.AddDays(1), DateTime::FromParts(2024, 1, 1, 22, 0, 0));
    // 2023 has 365 days, so the step lands on the same date a year earlier.
    EXPECT_EQ(t.AddDays(-365), DateTime::FromParts(2022, 12, 31, 22, 0, 0));
    EXPECT_EQ(t.AddSeconds(7200), DateTime::FromParts(2024, 1, 1, 0, 0, 0));
    // Out of range additions stop at the ends instead of wrapping.
    EXPECT_EQ(t.AddDays(1e9).ticks, DateTime::MaxTicks);
    EXPECT_EQ(t.AddDays(-1e9).ticks, 0);

    struct Span {
        int64_t seconds;
        int d, h, m, s;
    };
    // 90061 = 86400 + 3600 + 60 + 1, one of each part. A negative span carries its sign into its
    // parts: -59 is 0 minutes and -59 seconds, not -1 minute and 1 second.
    const Span spans[] = {
        {0, 0, 0, 0, 0},
        {90061, 1, 1, 1, 1},
        {-90061, -1, -1, -1, -1},
        {-59, 0, 0, 0, -59},
        {86399, 0, 23, 59, 59},
    };
    for (const Span& c : spans) {
        const TimeSpan span = t.AddSeconds(double(c.seconds)) - t;
        EXPECT_EQ(span.days(), c.d) << c.seconds;
        EXPECT_EQ(span.hours(), c.h) << c.seconds;
        EXPECT_EQ(span.minutes(), c.m) << c.seconds;
        EXPECT_EQ(span.seconds(), c.s) << c.seconds;
        EXPECT_DOUBLE_EQ(span.totalSeconds(), double(c.seconds));
    }
    // Parts of fractional spans truncate toward zero.
    EXPECT_EQ(TimeSpan{-TimeSpan::TicksPerSecond / 2}.seconds(), 0);
}

TEST(DateTime, NowIsTheLocalClock) {
    const time_t before = time(nullptr);
    const DateTime now = DateTime::Now();
    tm local{};
    localtime_r(&before, &local);
    // 621355968000000000 is 1970-01-01 in ticks; adding the zone's offset turns UTC seconds into
    // local ones.
    const int64_t expected = 621355968000000000 + (int64_t(before) + local.tm_gmtoff) * TimeSpan::TicksPerSecond;
    EXPECT_EQ(now.kind, DateTimeKind::Local);
    // The expected value has whole seconds and was read first, so a small positive difference is
    // normal.
    EXPECT_NEAR(double(now.ticks - expected) / TimeSpan::TicksPerSecond, 0.0, 2.0);

    const DateTime fixed = DateTime::FromParts(2020, 1, 1);
    DateTime::SetFixedNow(fixed);
    EXPECT_EQ(DateTime::Now(), fixed);
    DateTime::ClearFixedNow();
    EXPECT_NE(DateTime::Now(), fixed);
}

// A device clock far off either way must give a date, never overflow.
TEST(DateTime, AClockReadingOutsideTheCalendarIsHeldAtItsEnds) {
    constexpr int64_t year = 31'556'952;  // seconds in a mean Gregorian year
    // In the second row 999,999,999 ns / 100 truncates to 9,999,999 ticks, and the offset adds
    // 3600 s to the 1 s. 30,000 years are about 9.47e11 s, which times 10,000,000 no longer fits
    // in int64_t, so the limit has to apply before the multiplication. In the last two rows even
    // adding the offset to the seconds would overflow.
    const struct {
        int64_t seconds, nanos, offset;
        int64_t ticks;
    } cases[] = {
        {0, 0, 0, 621355968000000000},
        {1, 999'999'999, 3600, 621355968000000000 + 3601 * TimeSpan::TicksPerSecond + 9'999'999},
        {-62'135'596'800, 0, 0, 0},               // 0001-01-01
        {-62'135'596'801, 0, 0, 0},
        {253'402'300'799, 0, 0, 3155378975990000000},  // 9999-12-31T23:59:59
        {30'000 * year, 0, 0, DateTime::MaxTicks},
        {-30'000 * year, 0, 0, 0},
        {INT64_MAX, 999'999'999, 50'400, DateTime::MaxTicks},
        {INT64_MIN, 0, -43'200, 0},
    };
    for (const auto& c : cases) {
        const DateTime t = DateTime::FromSystemClock(c.seconds, c.nanos, c.offset);
        EXPECT_EQ(t.ticks, c.ticks) << c.seconds;
        EXPECT_EQ(t.kind, DateTimeKind::Local);
    }
}

TEST(DateTime, TwoDigits) {
    // Two is a minimum width: 123 is not cut, and a minus sign is not counted, so -7 becomes
    // "-07".
    const std::pair<int, const char*> cases[] = {{0, "00"}, {7, "07"}, {12, "12"}, {123, "123"}, {-7, "-07"}, {-30, "-30"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(TwoDigits(value), text) << value;
}
