/*
 * Checks the formatting of times held as a double counting days, so one hour is 1/24 and half a
 * day is 0.5. Durations are rounded to the millisecond before being split into parts, which hides
 * floating-point noise. Dates use the same unit, counted from the Windows epoch.
 */
#include "support/Time_.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

TEST(Time, DurationsAreFormattedToTheMillisecond)
{
    EXPECT_EQ(FormatNnSsZzz(EncodeTime(0, 0, 1, 50)), u"00:01:050"_s);
    EXPECT_EQ(FormatNnSsZzz(EncodeTime(0, 5, 1, 999)), u"05:01:999"_s);
    EXPECT_EQ(FormatNnSsZzz(0), u"00:00:000"_s);
    // A value a hair below a whole millisecond still shows that millisecond.
    EXPECT_EQ(FormatNnSsZzz(EncodeTime(0, 0, 9, 123) - 1e-12), u"00:09:123"_s);
    EXPECT_EQ(FormatLongTime(EncodeTime(14, 3, 9, 700)), u"14:03:09"_s);
    // The whole days are ignored, and the remaining 0.5 is noon.
    EXPECT_EQ(FormatLongTime(40000.5), u"12:00:00"_s);
    EXPECT_DOUBLE_EQ(EncodeTime(1, 0, 0, 0), 1.0 / 24);
}

TEST(Time, LongDurationsShowTheirHours)
{
    // Hours appear only from one full hour up and do not wrap at 24; a NaN is shown as zero.
    const struct
    {
        TDateTime value;
        QString expected;
    } cases[] = {
        {0, u"00:00:000"_s},
        {EncodeTime(0, 59, 59, 999), u"59:59:999"_s},
        {EncodeTime(1, 0, 0, 0), u"1h00:00:000"_s},
        {EncodeTime(0, 65, 0, 0), u"1h05:00:000"_s},
        {EncodeTime(25, 2, 3, 4), u"25h02:03:004"_s},
        // Rounded to the millisecond first: the carry reaches the hour.
        {EncodeTime(1, 0, 0, 0) - 1e-10, u"1h00:00:000"_s},
        {std::numeric_limits<double>::quiet_NaN(), u"00:00:000"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDuree(c.value), c.expected) << c.expected.toStdString();
}

TEST(Time, WallClockDaysCountFromTheWindowsEpoch)
{
    const QDateTime noon(QDate(2026, 12, 15), QTime(12, 0));
    const TDateTime value = DateTimeFromQDateTime(noon);
    // 46371 whole days since 30 December 1899, plus half a day for noon.
    EXPECT_DOUBLE_EQ(value, 46371.5);
    EXPECT_EQ(QDateTimeFromDateTime(value), noon);
}

TEST(Time, SystemClockMoves)
{
    TSystemClock clock;
    const TDateTime before = clock.Now();
    EXPECT_GT(before, 40000);
    // Equality is allowed because two quick readings can give the same time.
    EXPECT_GE(clock.Now(), before);
}

} // namespace
