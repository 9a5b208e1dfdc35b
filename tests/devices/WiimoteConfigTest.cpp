/*
 * Tests the model behind the Wiimote settings: the five bounds that split dot sizes among four
 * lanes, the LimitY margin and the preview picture. Bounds come from stored values, which are
 * repaired, or from panel widths, where 24 pixels stand for one size. Tick takes the current dots
 * and updates the size texts, the lit cars and the preview; it compares them with positions
 * remembered from earlier calls, so the order of the calls within a test matters.
 */
#include "devices/UWiimoteConfig.h"

#include <gtest/gtest.h>

namespace {

TEST(WiimoteConfigTest, BoundsAreMadeReachableForEveryLane)
{
    struct TCas
    {
        TBornes stockees;
        TBornes attendues;
    };
    // Each inner bound becomes at least one more than the bound before it and at most 12, 13 and
    // 14 in turn, so a size is left for every lane: 5, 3, 1 gives 5, 6, 7.
    const TCas cas[] = {
        {{0, 1, 2, 3, 15}, {0, 1, 2, 3, 15}},       {{0, 4, 9, 12, 15}, {0, 4, 9, 12, 15}},
        {{0, 2, 2, 3, 15}, {0, 2, 3, 4, 15}},       // Borne2 = Borne1
        {{0, 0, 0, 0, 15}, {0, 1, 2, 3, 15}},       // nothing stored right
        {{0, 14, 15, 20, 15}, {0, 12, 13, 14, 15}}, // lane 3 stays reachable
        {{0, 1, 2, 15, 15}, {0, 1, 2, 14, 15}},     {{0, 5, 3, 1, 15}, {0, 5, 6, 7, 15}},
        {{0, -4, 2, 3, 15}, {0, 1, 2, 3, 15}},
    };
    for (const TCas& un : cas) {
        const TWiimoteConfig config(un.stockees, 0);
        EXPECT_EQ(config.Bornes(), un.attendues)
            << un.stockees[1] << " " << un.stockees[2] << " " << un.stockees[3];
        // The upper bound of a lane is itself a size of that lane; with two equal bounds an
        // earlier lane would come back.
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_EQ(
                LaneOfSize(config.Bornes()[static_cast<std::size_t>(lane) + 1], config.Bornes()),
                lane);
    }
}

TEST(WiimoteConfigTest, SplittersSnapToSizeStepsOfAtLeastOneStep)
{
    struct TCas
    {
        std::array<int, 3> largeurs;
        std::array<int, 3> arrondies;
        TBornes bornes;
    };
    // Widths round to multiples of 24, with 24 as the least, and the bounds are their running sum
    // in steps: 5, 30, 80 gives 24, 24, 72 and bounds 1, 2, 5. The bounds stop at 12, 13 and 14,
    // so 300 is cut to 288 and each 48 after it to 24.
    const TCas cas[] = {
        {{40, 24, 24}, {48, 24, 24}, {0, 2, 3, 4, 15}},
        {{35, 24, 24}, {24, 24, 24}, {0, 1, 2, 3, 15}},
        {{5, 30, 80}, {24, 24, 72}, {0, 1, 2, 5, 15}},
        {{300, 48, 48}, {288, 24, 24}, {0, 12, 13, 14, 15}},
        {{200, 24, 100}, {192, 24, 96}, {0, 8, 9, 13, 15}},
        {{72, 48, 300}, {72, 48, 216}, {0, 3, 5, 14, 15}},
    };
    for (const TCas& un : cas) {
        TWiimoteConfig config({0, 1, 2, 3, 15}, 0);
        EXPECT_EQ(config.DeplacePanneaux(un.largeurs[0], un.largeurs[1], un.largeurs[2]),
                  un.arrondies)
            << un.largeurs[0];
        EXPECT_EQ(config.Bornes(), un.bornes) << un.largeurs[0];
    }
}

TEST(WiimoteConfigTest, LimitYStaysWithinItsRangeAndMovesTheBand)
{
    TWiimoteConfig config({0, 1, 2, 3, 15}, 46);
    config.LimitYPlus();
    config.LimitYPlus();
    EXPECT_EQ(config.LimitY(), 47);
    const QColor blanc(Qt::white);
    // The white marks are at rows LimitY and 95 - LimitY of the 96 rows, here 47 and 48.
    EXPECT_EQ(config.Apercu().pixelColor(0, 47), blanc);
    EXPECT_EQ(config.Apercu().pixelColor(0, 48), blanc);
    EXPECT_EQ(config.Apercu().pixelColor(0, 46), QColor(128, 128, 128));

    TWiimoteConfig haut({0, 1, 2, 3, 15}, 1);
    haut.LimitYMoins();
    haut.LimitYMoins();
    EXPECT_EQ(haut.LimitY(), 0);
    EXPECT_EQ(haut.Apercu().pixelColor(0, 0), blanc);
    EXPECT_EQ(haut.Apercu().pixelColor(0, 95), blanc);
    EXPECT_EQ(TWiimoteConfig({0, 1, 2, 3, 15}, 90).LimitY(), 47);
}

TDots Dots(TDot slot1, TDot slot2 = {})
{
    return {slot1, slot2, TDot{}};
}

TEST(WiimoteConfigTest, AMovedDotIsDrawnInItsLaneColourAndLightsItsCar)
{
    TWiimoteConfig config({0, 1, 2, 3, 15}, 0);
    // Camera bytes 0x10 0x20 0x5A: X 272, Y 288, size 10.
    config.Tick(true, Dots({272, 288, 10}, {80, 400, 2}));
    EXPECT_EQ(config.Tailles()[0], QStringLiteral("10"));
    EXPECT_EQ(config.Tailles()[1], QStringLiteral("2"));
    EXPECT_EQ(config.VoituresVues(), (std::array<bool, 4>{false, true, false, true}));
    // Preview pixels are camera coordinates divided by 8: 272, 288 gives 34, 36. Size 10 is above
    // the bound 3, so it is lane 3.
    EXPECT_EQ(config.Apercu().pixelColor(34, 36), CouleurLane(3));
    EXPECT_EQ(config.Apercu().pixelColor(10, 50), CouleurLane(1));

    // Unmoved: nothing lit, the preview keeps the dots drawn last.
    config.Tick(true, Dots({272, 288, 10}, {80, 400, 2}));
    EXPECT_EQ(config.VoituresVues(), (std::array<bool, 4>{}));
    EXPECT_EQ(config.Apercu().pixelColor(34, 36), CouleurLane(3));
    EXPECT_EQ(config.Tailles()[0], QStringLiteral("10"));

    // Moved only sideways: not seen again.
    config.Tick(true, Dots({500, 288, 10}));
    EXPECT_EQ(config.VoituresVues(), (std::array<bool, 4>{}));
}

TEST(WiimoteConfigTest, ADotOutsideTheBandIsDrawnButLightsNoCar)
{
    TWiimoteConfig config({0, 1, 2, 3, 15}, 10);
    config.Tick(true, Dots({400, 80, 1})); // row 10 = LimitY
    EXPECT_EQ(config.Tailles()[0], QStringLiteral("1"));
    EXPECT_EQ(config.VoituresVues(), (std::array<bool, 4>{}));
    EXPECT_EQ(config.Apercu().pixelColor(50, 10), CouleurLane(0));
}

TEST(WiimoteConfigTest, NoDotOrNoWiimoteDrawsNothing)
{
    TWiimoteConfig config({0, 1, 2, 3, 15}, 0);
    // QImage shares its pixels until one copy is written to, so this stays a snapshot of the
    // preview.
    const QImage avant = config.Apercu();
    config.Tick(true, Dots({}));
    EXPECT_EQ(config.Apercu(), avant);
    config.Tick(true, Dots({100, 100, 3}));
    EXPECT_FALSE(config.Tailles()[0].isEmpty());
    // Without a Wiimote the dots passed in are ignored and the earlier size text is cleared.
    config.Tick(false, Dots({200, 200, 3}));
    EXPECT_TRUE(config.Tailles()[0].isEmpty());
    EXPECT_EQ(config.VoituresVues(), (std::array<bool, 4>{}));
}

} // namespace
