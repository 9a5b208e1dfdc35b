/*
 * Follows a dot from raw camera bytes to a lane number: the decoding of a report, the test of the
 * detection band, the mapping of a size to a lane, and the detector that turns successive dots
 * into passages. The detector remembers a position per watched slot, so a result depends on the
 * calls made before it. The last test covers the conversion between panel widths and bounds, in
 * both directions.
 */
#include "devices/UWiimoteDetection.h"

#include <gtest/gtest.h>

namespace {

QByteArray CameraReport(std::initializer_list<std::uint8_t> dotBytes)
{
    // Report 0x33: two button bytes and three accelerometer bytes before the camera bytes.
    QByteArray report("\x33\x00\x00\x80\x80\x80", 6);
    for (const std::uint8_t b : dotBytes)
        report.append(static_cast<char>(b));
    // These fill a fourth slot of three bytes; three slots are decoded.
    report.append(QByteArray(3, '\xFF'));
    return report;
}

TEST(WiimoteDots, DecodesTheThreeSlotsFromTheCameraBytes)
{
    TDots dots{};
    ASSERT_TRUE(
        DecodeDots(CameraReport({0x10, 0x20, 0x5A, 0xFF, 0xFF, 0xFF, 0x05, 0x07, 0xF3}), dots));
    // The third byte of a slot holds two high bits for each coordinate and the size in its low
    // four bits: 0x5A adds 256 to both 0x10 and 0x20 and leaves size 10.
    EXPECT_EQ(dots[0], (TDot{272, 288, 10}));
    EXPECT_EQ(dots[1], (TDot{1023, 1023, 15}));
    EXPECT_EQ(dots[2], (TDot{5 + 3 * 256, 7 + 3 * 256, 3}));
}

TEST(WiimoteDots, ReportTooShortForTheDotsLeavesThemAsTheyWere)
{
    TDots dots{};
    dots[0] = TDot{100, 200, 4};
    // The length is given because the bytes contain zeros, which would end a plain C string.
    const QByteArray status("\x20\x00\x00\x02\x00\x00\x64", 7);
    EXPECT_FALSE(DecodeDots(status, dots));
    EXPECT_EQ(dots[0], (TDot{100, 200, 4}));
}

TEST(WiimoteDetection, DetectionBandIsStrict)
{
    struct Case
    {
        int limitY;
        int row;
        bool inBand;
    };
    // A row is in the band when it is greater than LimitY and less than 96 - LimitY: rows 11 to 85
    // for 10, row 48 alone for 47.
    const Case cases[] = {
        {0, 0, false},  {0, 1, true},    {0, 95, true},   {10, 10, false},
        {10, 11, true}, {10, 85, true},  {10, 86, false}, {47, 47, false},
        {47, 48, true}, {47, 49, false}, {0, 127, false}, // a slot without a dot
    };
    for (const Case& c : cases) {
        // Every camera row of the preview row must agree.
        for (const int y : {c.row * 8, c.row * 8 + 7})
            EXPECT_EQ(InDetectionBand(y, c.limitY), c.inBand)
                << "LimitY " << c.limitY << ", y " << y;
    }
}

TEST(WiimoteDetection, SizesToLanesWithBounds123)
{
    const TBornes bornes{0, 1, 2, 3, 15};
    // A size goes to the first lane whose upper bound it does not exceed: 2 is lane 1, 3 is lane
    // 2. Size 0 falls in lane 0 too.
    const int expected[16] = {0, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    for (int taille = 0; taille <= 15; ++taille)
        EXPECT_EQ(LaneOfSize(taille, bornes), expected[taille]) << "size " << taille;
}

TEST(WiimoteDetection, EqualBoundsLeaveALaneEmpty)
{
    const TBornes bornes{0, 2, 2, 5, 15};
    for (int taille = 0; taille <= 15; ++taille)
        EXPECT_NE(LaneOfSize(taille, bornes), 1) << "size " << taille;
    EXPECT_EQ(LaneOfSize(2, bornes), 0);
    EXPECT_EQ(LaneOfSize(3, bornes), 2);
}

class WiimoteDetector : public ::testing::Test
{
protected:
    static TDots Dots(TDot slot1, TDot slot2 = {}, TDot slot3 = {})
    {
        return {slot1, slot2, slot3};
    }

    TWiimoteDetector detector;
    const TBornes bornes{0, 1, 2, 3, 15};
};

TEST_F(WiimoteDetector, ParkedCarCountsOnceAndMovesMustChangeBothCoordinates)
{
    detector.Reset();
    EXPECT_EQ(detector.Check(Dots({500, 400, 2}), bornes, 0), std::vector<int>{1});
    EXPECT_EQ(detector.Check(Dots({500, 400, 2}), bornes, 0), std::vector<int>{});
    // Only horizontal, then only vertical: not seen again.
    EXPECT_EQ(detector.Check(Dots({600, 400, 2}), bornes, 0), std::vector<int>{});
    // The comparison is with 500, 400 and not with 600, 400: a move in one coordinate leaves the
    // remembered position as it was. Had 600, 400 been stored, both coordinates would differ here
    // and the car would count.
    EXPECT_EQ(detector.Check(Dots({500, 300, 2}), bornes, 0), std::vector<int>{});
    EXPECT_EQ(detector.Check(Dots({510, 310, 2}), bornes, 0), std::vector<int>{1});
}

TEST_F(WiimoteDetector, DotLeavingAndComingBackCountsAgain)
{
    detector.Reset();
    EXPECT_EQ(detector.Check(Dots({500, 400, 1}), bornes, 0), std::vector<int>{0});
    // The empty slot must replace the remembered position, or the same 500, 400 would pass for a
    // parked car.
    EXPECT_EQ(detector.Check(Dots({}), bornes, 0), std::vector<int>{});
    EXPECT_EQ(detector.Check(Dots({500, 400, 1}), bornes, 0), std::vector<int>{0});
}

TEST_F(WiimoteDetector, OutsideTheBandStoresThePositionWithoutAPassage)
{
    detector.Reset();
    // Row 5 lies outside a LimitY of 10, yet the position is remembered.
    EXPECT_EQ(detector.Check(Dots({300, 40, 3}), bornes, 10), std::vector<int>{});
    // The size of 3 is not kept, 15 stands in its place; X and Y are what the next call is
    // compared with.
    EXPECT_EQ(detector.LastSeen()[0], (TDot{300, 40, 15}));
    EXPECT_EQ(detector.Check(Dots({310, 160, 3}), bornes, 10), std::vector<int>{2});
}

TEST_F(WiimoteDetector, WatchesSlotsOneAndTwoInOrderButNotThree)
{
    detector.Reset();
    // The order follows the slots, not the lanes: size 9 in slot 1 gives 3, then size 1 in slot 2
    // gives 0. Slot 3 would have added lane 1.
    EXPECT_EQ(detector.Check(Dots({100, 100, 9}, {200, 200, 1}, {300, 300, 2}), bornes, 0),
              (std::vector<int>{3, 0}));
    EXPECT_EQ(detector.Check(Dots({100, 100, 9}, {200, 200, 1}, {400, 400, 2}), bornes, 0),
              std::vector<int>{});
}

TEST(WiimoteSizeBar, PanelWidthsSnapToTheNearestStep)
{
    // Steps are 24 wide and half a step goes up: 36 gives 48, 35 gives 24.
    const int cases[][2] = {{40, 48}, {35, 24}, {24, 24}, {36, 48}, {59, 48}, {60, 72}};
    for (const auto& c : cases)
        EXPECT_EQ(SnapToSizeStep(c[0]), c[1]) << "width " << c[0];
    EXPECT_EQ(BornesFromPanelWidths(SnapToSizeStep(40), 24, 24), (std::array<int, 3>{2, 3, 4}));
    EXPECT_EQ(BornesFromPanelWidths(SnapToSizeStep(35), 24, 24), (std::array<int, 3>{1, 2, 3}));
    // The way back: the differences 1, 2 and 4 between the bounds, times 24.
    EXPECT_EQ(PanelWidthsFromBornes({0, 1, 3, 7, 15}), (std::array<int, 3>{24, 48, 96}));
}

} // namespace
