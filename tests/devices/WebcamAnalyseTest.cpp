/*
 * Feeds drawn frames through the movement analysis and, at the end, through the webcam object that
 * connects a frame source to it. A 352 x 288 frame is a grid of 22 x 18 cells, each with 16
 * samples compared with a reference picture; active cells are grouped into zones, and OnZone is
 * called when a burst of movement begins. The warm-up frames must come first, since they set the
 * reference and show no movement. Time comes from a fake clock moved by the tests, so the frame
 * rate and the refresh of the reference do not depend on the machine.
 */
#include "devices/UWebcam.h"
#include "devices/UWebcamAnalyse.h"

#include "fakes/FakeClock.h"
#include "fakes/SyntheticFrameSource.h"
#include "fakes/TestGlobals.h"
#include "support/USettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Track and Car are 128 apart on each channel, well beyond the tolerances used here. The FF alpha
// matters: pixel() returns opaque values and the comparisons are on all 32 bits.
constexpr QRgb Track = 0xFF606060;
constexpr QRgb Car = 0xFFE0E0E0;
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Aqua = 0xFF00FFFF;
constexpr QRgb Lime = 0xFF00FF00;

TEST(WebcamColour, ToleranceIsTheLargestChannelDifferenceAllowed)
{
    struct Case
    {
        QRgb a;
        QRgb b;
        bool same;
    };
    // The limit is inclusive: 100 against 160 or 40 is a difference of 60 and passes, while 161 or
    // 39 on a single channel is refused.
    const Case cases[] = {
        {qRgb(100, 100, 100), qRgb(160, 160, 160), true},
        {qRgb(100, 100, 100), qRgb(40, 40, 40), true},
        {qRgb(100, 100, 100), qRgb(161, 100, 100), false},
        {qRgb(100, 100, 100), qRgb(100, 39, 100), false},
        {qRgb(100, 100, 100), qRgb(100, 100, 161), false},
        {qRgb(0, 0, 0), qRgb(255, 255, 255), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameColour(c.a, c.b, 60), c.same) << std::hex << c.a << " " << c.b;
}

class WebcamAnalyseTest : public ::testing::Test
{
protected:
    WebcamAnalyseTest()
    {
        analyse.OnZone = [this](int argument) {
            arguments.push_back(argument);
            ++events;
        };
    }

    // The warm-up: the empty track becomes the reference.
    void WarmUp()
    {
        for (int i = 0; i < TWebcamAnalyse::WarmUpFrames; ++i)
            Next(Frames::Solid(Track));
        // The list of arguments is not cleared, so a test that expects exactly {0, 0} after the
        // warm-up also shows that the warm-up raised nothing.
        events = 0;
    }
    void Next(const QImage& frame)
    {
        clock.Advance(33);
        analyse.Frame(frame);
    }
    static QImage With(std::initializer_list<std::pair<int, int>> cells, QRgb colour = Car)
    {
        QImage frame = Frames::Solid(Track);
        Frames::PaintCells(frame, cells, colour);
        return frame;
    }

    // Gives the clock its tick at initialisation, because the constructor body runs after analyse
    // is already built on it.
    static TFakeClock StartedAt(std::uint32_t tick)
    {
        TFakeClock clock;
        clock.SetTick(tick);
        return clock;
    }

    // Must stay declared before analyse, which is built on it: members are constructed in this
    // order and destroyed in reverse.
    TFakeClock clock = StartedAt(50000);
    TWebcamAnalyse analyse{clock};
    int events = 0;
    std::vector<int> arguments;
};

TEST_F(WebcamAnalyseTest, NineOfSixteenSamplesMakeACellActive)
{
    WarmUp();
    for (const int samples : {1, 8}) {
        QImage frame = Frames::Solid(Track);
        Frames::PaintSamples(frame, 5, 5, Car, samples);
        Next(frame);
        EXPECT_EQ(analyse.Compteur(5, 5), samples);
        EXPECT_FALSE(analyse.Moving()) << samples << " samples";
    }
    QImage frame = Frames::Solid(Track);
    Frames::PaintSamples(frame, 5, 5, Car, 9);
    // Pixels between the samples are never looked at.
    frame.setPixel(5 * 16 + 1, 5 * 16 + 1, Car);
    Next(frame);
    EXPECT_EQ(analyse.Compteur(5, 5), 9);
    EXPECT_TRUE(analyse.Moving());
    EXPECT_EQ(events, 1);
    // The active cell is outlined in red.
    EXPECT_EQ(analyse.Image().pixel(5 * 16 + 8, 5 * 16 + 15), Red);
    // Cell 5, 5 covers pixels 80 to 95, so this point is on its right edge and the one before on
    // its bottom edge.
    EXPECT_EQ(analyse.Image().pixel(5 * 16 + 15, 5 * 16 + 8), Red);
}

TEST_F(WebcamAnalyseTest, MovementInTheOuterRingRaisesNothingAndDrawsNothing)
{
    WarmUp();
    const QImage frame = With({{0, 0}, {0, 9}, {21, 4}, {10, 0}, {12, 17}});
    Next(frame);
    // The samples of the outer ring are still counted; they just do not make movement.
    EXPECT_EQ(analyse.Compteur(21, 4), 16);
    EXPECT_FALSE(analyse.Moving());
    EXPECT_EQ(events, 0);
    // Below the frame rate written in the corner, the picture is the frame as it came.
    const QRect sousLeChiffre(0, 20, 352, 268);
    EXPECT_EQ(analyse.Image().copy(sousLeChiffre), frame.copy(sousLeChiffre));
}

TEST_F(WebcamAnalyseTest, OneEventPerZoneAtTheStartOfEachBurst)
{
    WarmUp();
    // Two cars apart, one of them a diagonal chain of cells.
    Next(With({{3, 3}, {4, 4}, {5, 5}, {12, 8}}));
    EXPECT_EQ(events, 2);
    // Both calls carry 0: the argument is not the zone's index.
    EXPECT_EQ(arguments, (std::vector<int>{0, 0}));
    ASSERT_EQ(analyse.Zones().Zones().size(), 2u);
    // Zone 0 boxed in aqua around its cells and their neighbours, zone 1 in lime.
    EXPECT_EQ(analyse.Image().pixel(2 * 16, 2 * 16), Aqua);
    // The chain spans cells 3 to 5; one more on every side makes 2 to 6, or pixels 32 to 111.
    EXPECT_EQ(analyse.Image().pixel(7 * 16 - 1, 7 * 16 - 1), Aqua);
    EXPECT_EQ(analyse.Image().pixel(11 * 16, 7 * 16), Lime);
    EXPECT_NE(analyse.ImageZone().pixel(20, 20), 0xFFFFFFFFu);

    // The cars stay under the camera: the burst goes on without new events.
    Next(With({{3, 3}, {4, 4}, {5, 5}, {12, 8}}));
    Next(With({{4, 4}}));
    EXPECT_EQ(events, 2);

    // A still frame ends the burst; the next car raises an event again.
    Next(Frames::Solid(Track));
    EXPECT_FALSE(analyse.Moving());
    Next(With({{8, 8}}));
    EXPECT_EQ(events, 3);
}

TEST_F(WebcamAnalyseTest, TheFirstFifteenFramesNeverShowMovement)
{
    // The picture changes at every frame, yet no movement may show. Frames 0 and 14, the first and
    // last of the fifteen, both hold the two cells, so the reference has them and the empty track
    // that follows differs in two places: two events.
    for (int i = 0; i < TWebcamAnalyse::WarmUpFrames; ++i) {
        Next(i % 2 == 0 ? With({{5, 5}, {9, 9}}) : Frames::Solid(Track));
        EXPECT_FALSE(analyse.Moving()) << "frame " << i;
    }
    EXPECT_EQ(events, 0);
    EXPECT_EQ(analyse.WarmUpLeft(), 0);
    Next(Frames::Solid(Track));
    EXPECT_TRUE(analyse.Moving());
    EXPECT_EQ(events, 2);
}

TEST_F(WebcamAnalyseTest, ReferenceFollowsSlowLightChangesAfterTenStillSeconds)
{
    struct Case
    {
        std::uint32_t stillFor;
        bool refreshed;
    };
    for (const Case c : {Case{10000, false}, Case{10001, true}}) {
        TFakeClock horloge;
        horloge.SetTick(1000);
        TWebcamAnalyse a(horloge);
        for (int i = 0; i < TWebcamAnalyse::WarmUpFrames; ++i)
            a.Frame(Frames::Solid(qRgb(100, 100, 100)));
        // The first still frame after the warm-up refreshes (the last refresh is at 0).
        horloge.SetTick(20000);
        a.Frame(Frames::Solid(qRgb(100, 100, 100)));
        // The refresh at 20000 is the starting point: 30000 is exactly ten seconds later and keeps
        // the reference, 30001 replaces it.
        horloge.Advance(c.stillFor);
        a.Frame(Frames::Solid(qRgb(120, 120, 120)));
        EXPECT_EQ(a.Reference().pixel(0, 0),
                  c.refreshed ? qRgb(120, 120, 120) : qRgb(100, 100, 100));
        // 25 from the new light, 45 from the old one.
        a.Frame(Frames::Solid(qRgb(145, 145, 145)));
        // Telling the two references apart needs a default tolerance of at least 25 and less than
        // 45.
        EXPECT_EQ(a.Moving(), !c.refreshed) << "still for " << c.stillFor;
    }
}

TEST_F(WebcamAnalyseTest, CarParkedDuringTheWarmUpIsPartOfTheReference)
{
    for (int i = 0; i < TWebcamAnalyse::WarmUpFrames; ++i)
        Next(With({{6, 6}}));
    Next(With({{6, 6}}));
    EXPECT_EQ(events, 0);
    // It drives off: the empty track now differs from the reference.
    Next(Frames::Solid(Track));
    EXPECT_EQ(events, 1);
    // The button makes the current frame the reference.
    analyse.ResetReference();
    Next(Frames::Solid(Track));
    // Without the reset, cell 6, 6 would still differ from the empty track.
    EXPECT_FALSE(analyse.Moving());
}

TEST_F(WebcamAnalyseTest, ToleranceFollowsTheSensitivity)
{
    analyse.SetTolerance(60);
    WarmUp();
    // All three channels are 60 off, 180 together, and that is still within the tolerance:
    // channels are not summed. In the next frame 61 on red alone is enough.
    Next(With({{5, 5}}, qRgb(0x60 + 60, 0x60 + 60, 0x60 + 60)));
    EXPECT_EQ(events, 0);
    Next(With({{5, 5}}, qRgb(0x60 + 61, 0x60, 0x60)));
    EXPECT_EQ(events, 1);
}

TEST_F(WebcamAnalyseTest, FramesOfAnotherSizeAreScaled)
{
    WarmUp();
    QImage frame = Frames::Solid(Track, 704, 576);
    // Cells 10 and 11 cover pixels 160 to 191 of the double-size frame; halved, that is 80 to 95,
    // exactly cell 5, 5 with its 16 samples.
    Frames::PaintCells(frame, {{10, 10}, {11, 10}, {10, 11}, {11, 11}}, Car);
    Next(frame.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(analyse.Image().size(), QSize(352, 288));
    EXPECT_EQ(analyse.Image().format(), QImage::Format_RGB32);
    EXPECT_EQ(analyse.Compteur(5, 5), 16);
    EXPECT_EQ(events, 1);
    // A null frame must not leave an empty picture behind.
    Next(QImage());
    EXPECT_EQ(analyse.Image().size(), QSize(352, 288));
}

TEST_F(WebcamAnalyseTest, CountsTheFramesOfTheLastSecond)
{
    EXPECT_EQ(analyse.FramesPerSecond(), 0);
    for (int i = 0; i < 31; ++i)
        Next(Frames::Solid(Track));
    // 31 frames 33 ms apart: the second is over at the 31st (1023 ms).
    EXPECT_EQ(analyse.FramesPerSecond(), 31);
    // The 32nd frame belongs to the next second, so the figure stays until that one is over.
    Next(Frames::Solid(Track));
    EXPECT_EQ(analyse.FramesPerSecond(), 31);
    // The figure is written over the picture's top left corner, nowhere else.
    const auto encre = [this](const QRect& zone) {
        int points = 0;
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = zone.left(); x <= zone.right(); ++x)
                points += analyse.Image().pixelColor(x, y) != QColor(Track) ? 1 : 0;
        return points;
    };
    EXPECT_GT(encre(QRect(0, 0, 40, 18)), 0);
    EXPECT_EQ(encre(QRect(0, 40, 352, 248)), 0);
}

class WebcamTest : public ::testing::Test
{
protected:
    // The settings are global, so they are reset before and after each test to keep WebcamIndex
    // from reaching the next one.
    WebcamTest() { ResetGlobals(); }
    ~WebcamTest() override { ResetGlobals(); }

    TFakeClock clock;
    TSyntheticFrameSource source;
};

TEST_F(WebcamTest, OpensTheChosenDeviceAndFeedsTheAnalysisUntilClosed)
{
    source.Devices = {u"Camera A"_s, u"Camera B"_s};
    Settings().WebcamIndex = 1;
    int events = 0;
    {
        // The inner block ends the webcam's life while source lives on: the destructor has to
        // close the source and clear OnFrame, so that no later frame reaches a destroyed object.
        TWebcam webcam(source, clock);
        webcam.Analyse().OnZone = [&](int) { ++events; };
        EXPECT_EQ(source.Index, 1);
        EXPECT_TRUE(source.DriverOpen());
        for (int i = 0; i < TWebcamAnalyse::WarmUpFrames; ++i)
            source.Push(Frames::Solid(Track));
        QImage frame = Frames::Solid(Track);
        Frames::PaintCells(frame, {{4, 4}}, Car);
        source.Push(frame);
        EXPECT_EQ(events, 1);
    }
    EXPECT_FALSE(source.DriverOpen());
    EXPECT_FALSE(source.OnFrame);
}

TEST_F(WebcamTest, IndexBeyondTheListKeepsTheFirstDevice)
{
    source.Devices = {u"Camera A"_s};
    Settings().WebcamIndex = 3;
    TWebcam webcam(source, clock);
    EXPECT_EQ(source.Index, 0);
    EXPECT_TRUE(source.DriverOpen());
}

TEST_F(WebcamTest, WithoutACameraNothingArrivesAndNothingIsRaised)
{
    source.Devices.clear();
    int events = 0;
    TWebcam webcam(source, clock);
    webcam.Analyse().OnZone = [&](int) { ++events; };
    EXPECT_FALSE(source.DriverOpen());
    // Fifteen track frames and then five in the car colour would raise an event if they got
    // through; the source is closed, so even the warm-up count stays untouched.
    for (int i = 0; i < 20; ++i)
        source.Push(Frames::Solid(i < 15 ? Track : Car));
    EXPECT_EQ(events, 0);
    EXPECT_EQ(webcam.Analyse().WarmUpLeft(), TWebcamAnalyse::WarmUpFrames);
}

} // namespace
