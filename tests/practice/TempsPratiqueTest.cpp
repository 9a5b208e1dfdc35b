/*
 * Checks the practice time helpers against fixed values. The formatters turn milliseconds into
 * text and cut off, rather than round, what a format does not show. One test wraps a time of day
 * into 24 hours; another measures the span between two tick readings.
 */
#include "practice/UTempsPratique.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct CasFormat
{
    std::int64_t ms;
    const char16_t* mmSsMmm;
    const char16_t* secMs;
    const char16_t* secDixiemes;
    const char16_t* hMmSs;
    const char16_t* meilleur; // a lap record's best: minutes from 100 s on
};

TEST(TempsPratique, FormatsOfADuration)
{
    // 3723456 ms is 1 h 2 min 3.456 s: mmSsMmm drops the hour and keeps 02:03:456, while the
    // seconds formats count all 3723 s. 99999 ms gives 99:9, not 100:0.
    const CasFormat cas[] = {
        {0, u"00:00:000", u"0:000", u"0:0", u"0:00:00", u"0:000"},
        {8000, u"00:08:000", u"8:000", u"8:0", u"0:00:08", u"8:000"},
        {12345, u"00:12:345", u"12:345", u"12:3", u"0:00:12", u"12:345"},
        {99999, u"01:39:999", u"99:999", u"99:9", u"0:01:39", u"99:999"},
        {100000, u"01:40:000", u"100:000", u"100:0", u"0:01:40", u"1:40:000"},
        {61005, u"01:01:005", u"61:005", u"61:0", u"0:01:01", u"61:005"},
        // Hours are not shown in the lap formats; the duration keeps them.
        {3723456, u"02:03:456", u"3723:456", u"3723:4", u"1:02:03", u"62:03:456"},
        {36000000 + 59 * 60000 + 59999, u"59:59:999", u"39599:999", u"39599:9", u"10:59:59",
         u"659:59:999"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(FormatMmSsMmm(c.ms), QString::fromUtf16(c.mmSsMmm));
        EXPECT_EQ(FormatSecMs(c.ms), QString::fromUtf16(c.secMs));
        EXPECT_EQ(FormatSecDixiemes(c.ms), QString::fromUtf16(c.secDixiemes));
        EXPECT_EQ(FormatHMmSs(c.ms), QString::fromUtf16(c.hMmSs));
        EXPECT_EQ(FormatMeilleurTour(c.ms), QString::fromUtf16(c.meilleur));
    }
    EXPECT_EQ(FormatMmSsMmm(-1), u"00:00:000"_s) << "no time yet";
    EXPECT_EQ(FormatMeilleurTour(-1), QString()) << "no best: blank";
}

TEST(TempsPratique, TimeOfDayWrapsIntoOneDay)
{
    EXPECT_EQ(FormatHeureDuJour(36005000), u"10:00:05"_s);
    EXPECT_EQ(FormatHeureDuJour(-10000), u"23:59:50"_s) << "before midnight";
    EXPECT_EQ(FormatHeureDuJour(86400000 + 1000), u"00:00:01"_s);
}

TEST(TempsPratique, TicksAcrossTheWrapOfTheCounter)
{
    EXPECT_EQ(TicksEntre(1000, 9000), 8000);
    // 0x1000 ticks run up to the wrap and 0xF00 follow it, 0x1F00 in all.
    EXPECT_EQ(TicksEntre(0xFFFFF000u, 0x00000F00u), 0x1F00) << "the counter wrapped";
}

} // namespace
