/*
 * Checks the editing rules of a tracer: its default track, selecting, inserting, dragging,
 * deleting and widening points, and converting between pixels and centimetres. The fixture's view
 * shows 1 px per cm of the default area, so most mouse positions read directly as centimetres. A
 * press chooses or inserts a point and later calls act on that selection; a drag lasts until
 * MouseUp, while the selection outlives it. The tests also follow the modified mark, which must be
 * set by real changes alone.
 */
#include "track/TrackFixtures.h"
#include "track/UTrack.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Copies the points into plain values, so that whole tracks can be compared with ==.
std::vector<TTrkPoint> PointsOf(const TTracer& tracer)
{
    std::vector<TTrkPoint> points;
    for (const auto& point : tracer.Points())
        points.push_back({point->width, point->x, point->y});
    return points;
}

// Corners at one tenth and nine tenths of the 1000 × 600 area.
const std::vector<TTrkPoint> DefaultPoints = {
    {90, 100, 60}, {90, 900, 60}, {90, 900, 540}, {90, 100, 540}};

class TrackModel : public ::testing::Test, public TTracerFixture
{
};

TEST_F(TrackModel, NewTracerHasTheDefaultTrackOf2560Centimetres)
{
    EXPECT_EQ(tracer.GetSize(), QSize(1000, 600));
    EXPECT_EQ(PointsOf(tracer), DefaultPoints);
    EXPECT_EQ(tracer.TrackLength(), 800 + 480 + 800 + 480);
    EXPECT_EQ(tracer.Selected(), -1);
    EXPECT_EQ(tracer.SelectedPosition(), QPoint(0, 0));
    EXPECT_TRUE(tracer.FileName().isEmpty());
    EXPECT_FALSE(tracer.IsModified());
}

TEST_F(TrackModel, ResetUsesTheAreaAndDefaultWidthAndForgetsTheFile)
{
    tracer.MouseDown(Qt::LeftButton, 900, 60);
    tracer.WidenSelected();
    ASSERT_TRUE(tracer.IsModified());
    tracer.SetSize(1234, 567);
    tracer.SetDefaultWidth(120);
    tracer.SetFileName(u"/tmp/old.trk"_s);
    tracer.Reset();
    // Both edges are fractions of the area, cut to whole centimetres: 1234 / 10 gives 123 and 1234
    // × 9 / 10 gives 1110. Taking 123 off the full width would give 1111 instead.
    const std::vector<TTrkPoint> expected = {
        {120, 123, 56}, {120, 1110, 56}, {120, 1110, 510}, {120, 123, 510}};
    EXPECT_EQ(PointsOf(tracer), expected);
    EXPECT_EQ(tracer.Selected(), -1);
    EXPECT_TRUE(tracer.FileName().isEmpty());
    EXPECT_FALSE(tracer.IsModified()) << "the default track holds no edit";
}

TEST_F(TrackModel, TrackLengthRoundsEachSegment)
{
    // Sides of 10.05, 10 and 14.14, and the closing side of 14.87, each rounded on its own.
    SetPoints({{90, 0, 0}, {90, 10, 1}, {90, 20, 1}, {90, 10, 11}});
    // The sum is 49; cutting the decimals of each side instead of rounding would give 48.
    EXPECT_EQ(tracer.TrackLength(), 10 + 10 + 14 + 15);
}

TEST(SnapToStep, GoesToTheNextMultipleOf25Above)
{
    // A value already on a multiple still moves up, as 125 does. Negative values follow division
    // cut toward zero: -10 / 25 is 0, and one step more gives 25, while -30 / 25 is -1 and gives
    // 0.
    const int cases[][2] = {{130, 150}, {124, 125}, {125, 150}, {0, 25}, {-10, 25}, {-30, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SnapToStep(c[0]), c[1]) << c[0];
}

TEST_F(TrackModel, PixelsConvertWithTheViewScaleAndSnapWhenAsked)
{
    tracer.SetViewSize(800, 480);
    EXPECT_EQ(tracer.ToPixels(900, 540), QPoint(720, 432));
    EXPECT_EQ(tracer.LengthToPixels(90), 72);
    // At 0.8 px per cm, 104 px is 130 cm and snaps to 150. 100 px is exactly 125 cm, which also
    // moves on to 150.
    EXPECT_EQ(tracer.ToCentimetres(104, 100), QPoint(150, 150)); // 130 cm, 125 cm
    tracer.SnapToGrid(false);
    EXPECT_EQ(tracer.ToCentimetres(104, 100), QPoint(130, 125));
    // One pixel is 1.25 cm, cut to 1.
    EXPECT_EQ(tracer.ToCentimetres(1, 1), QPoint(1, 1));
}

TEST_F(TrackModel, PressWithinSevenPixelsSelectsAPointEightPixelsDoesNot)
{
    struct Case
    {
        QPoint press;
        int selected;
    };
    // The press at (95, 55) is 5 px off on both axes, about 7.07 px away in a straight line, and
    // is still in reach.
    const Case cases[] = {{{900, 60}, 1}, {{893, 60}, 1}, {{900, 67}, 1},
                          {{95, 55}, 0},  {{92, 60}, -1}, {{100, 548}, -1}};
    for (const Case& c : cases) {
        // The right button selects but must not insert, so the count stays at four even for a
        // miss.
        tracer.MouseDown(Qt::RightButton, c.press.x(), c.press.y());
        tracer.MouseUp();
        EXPECT_EQ(tracer.Selected(), c.selected) << c.press.x() << "," << c.press.y();
        EXPECT_EQ(tracer.Points().Count(), 4);
    }
}

TEST_F(TrackModel, LastPointInReachWins)
{
    SetPoints({{90, 100, 60}, {90, 904, 60}, {90, 900, 60}, {90, 900, 540}, {90, 100, 540}});
    // 2 px from both the point at 904 and the one at 900: the later one in the list is taken, not
    // the first found.
    tracer.MouseDown(Qt::LeftButton, 902, 60);
    EXPECT_EQ(tracer.Selected(), 2);
}

TEST_F(TrackModel, PressNearASegmentInsertsASnappedPointBetweenItsEnds)
{
    tracer.MouseDown(Qt::LeftButton, 500, 66); // 6 px under the top side
    ASSERT_EQ(tracer.Points().Count(), 5);
    EXPECT_EQ(tracer.Selected(), 1);
    // 500 is a multiple of 25 and moves on to 525, and 66 goes up to 75, so the new point does not
    // lie exactly under the press.
    EXPECT_EQ(tracer.SelectedPosition(), QPoint(525, 75));
    EXPECT_EQ(tracer.Points()[1]->width, 90);
    EXPECT_TRUE(tracer.IsModified()) << "an inserted point is an edit to keep";
}

TEST_F(TrackModel, PressSevenPixelsFromASegmentInsertsNothing)
{
    // One pixel further than the press that inserts. A side's reach ends before 7 px, while a
    // point's includes it.
    tracer.MouseDown(Qt::LeftButton, 500, 67);
    EXPECT_EQ(tracer.Points().Count(), 4);
    EXPECT_EQ(tracer.Selected(), -1);
}

TEST_F(TrackModel, PressNearTheClosingSegmentAppendsAfterTheLastPoint)
{
    tracer.SetDefaultWidth(70);
    // 6 px from the left side, which joins the last point to the first. The new point goes to the
    // end of the list, not to index 0, and takes the default width set above.
    tracer.MouseDown(Qt::LeftButton, 106, 300);
    ASSERT_EQ(tracer.Points().Count(), 5);
    EXPECT_EQ(tracer.Selected(), 4);
    EXPECT_TRUE((PointsOf(tracer)[4] == TTrkPoint{70, 125, 325}));
}

TEST_F(TrackModel, DraggingMovesTheSelectedPointAndMarksTheTrackModified)
{
    // Returns false when nothing is dragged, so a caller can tell whether the track changed.
    EXPECT_FALSE(tracer.MouseMove(300, 200)); // no press yet

    tracer.MouseDown(Qt::LeftButton, 900, 60);
    EXPECT_TRUE(tracer.MouseMove(310, 210));
    EXPECT_TRUE(tracer.IsModified());
    EXPECT_EQ(tracer.SelectedPosition(), QPoint(325, 225));
    tracer.SnapToGrid(false);
    EXPECT_TRUE(tracer.MouseMove(311, 212));
    EXPECT_EQ(tracer.SelectedPosition(), QPoint(311, 212));

    // Ends the drag but keeps the selection, whose position can still be read.
    tracer.MouseUp();
    EXPECT_FALSE(tracer.MouseMove(400, 400));
    EXPECT_EQ(tracer.SelectedPosition(), QPoint(311, 212));
}

TEST_F(TrackModel, PressOnEmptyGrassDragsNothing)
{
    // Far from every point and side, so the press neither selects nor inserts.
    tracer.MouseDown(Qt::LeftButton, 500, 300);
    EXPECT_FALSE(tracer.MouseMove(510, 310));
    EXPECT_FALSE(tracer.IsModified());
    EXPECT_EQ(PointsOf(tracer), DefaultPoints);
}

TEST_F(TrackModel, DeleteKeepsAtLeastFourPointsAndAlwaysClearsTheSelection)
{
    // The default track with one more point in the middle of the top side, so deleting that point
    // has to give DefaultPoints back.
    SetPoints({{90, 100, 60}, {90, 500, 60}, {90, 900, 60}, {90, 900, 540}, {90, 100, 540}});
    ASSERT_FALSE(tracer.IsModified());
    tracer.MouseDown(Qt::LeftButton, 500, 60);
    tracer.MouseUp();
    ASSERT_EQ(tracer.Selected(), 1);
    tracer.DeleteSelected();
    EXPECT_EQ(PointsOf(tracer), DefaultPoints);
    EXPECT_EQ(tracer.Selected(), -1);
    EXPECT_TRUE(tracer.IsModified()) << "a deleted point is an edit to keep";

    // Clears the mark left by the first deletion, so the last check sees the refused one alone.
    tracer.Reset();
    tracer.MouseDown(Qt::LeftButton, 900, 60);
    tracer.DeleteSelected();
    EXPECT_EQ(PointsOf(tracer), DefaultPoints);
    EXPECT_EQ(tracer.Selected(), -1);
    EXPECT_FALSE(tracer.IsModified()) << "four points stay: nothing changed";
}

TEST_F(TrackModel, WidthChangesActOnTheSelectedPointOnly)
{
    // Without a selection both calls must change nothing and leave the mark clear.
    tracer.WidenSelected();
    tracer.NarrowSelected();
    EXPECT_EQ(PointsOf(tracer), DefaultPoints);

    EXPECT_FALSE(tracer.IsModified());

    tracer.MouseDown(Qt::LeftButton, 900, 540);
    for (int i = 0; i < 5; ++i)
        tracer.WidenSelected();
    // Each call adds 1 cm, and the selection holds through all five.
    EXPECT_EQ(tracer.Points()[2]->width, 95);
    EXPECT_TRUE(tracer.IsModified());
    tracer.NarrowSelected();
    EXPECT_EQ(tracer.Points()[2]->width, 94);
}

TEST_F(TrackModel, NarrowingStopsAtOneCentimetre)
{
    SetPoints({{2, 100, 60}, {90, 900, 60}, {90, 900, 540}, {90, 100, 540}});
    tracer.MouseDown(Qt::LeftButton, 100, 60);
    // Goes from 2 to 1, then two further calls hold it there, so a width cannot reach zero.
    for (int i = 0; i < 3; ++i)
        tracer.NarrowSelected();
    EXPECT_EQ(tracer.Points()[0]->width, 1);
}

TEST_F(TrackModel, TrackForwardsToItsTracer)
{
    // A separate TTrack with a tracer of its own, so its view size has to be set again.
    TTrack track(Path(u"none.bmp"_s));
    track.SetViewSize(1000, 600);
    EXPECT_EQ(track.TrackLength(), 2560);
    track.MouseDown(Qt::LeftButton, 100, 540);
    EXPECT_TRUE(track.MouseMove(200, 500));
    track.MouseUp();
    // The drag to (200, 500) ends one step further on both axes, as both values are already
    // multiples of 25.
    EXPECT_EQ(track.SelectedPosition(), QPoint(225, 525));
    EXPECT_TRUE(track.IsModified());
    EXPECT_TRUE(track.FileName().isEmpty());
}

} // namespace
