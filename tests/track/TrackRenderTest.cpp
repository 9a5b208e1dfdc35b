/*
 * Renders tracks into QImages and checks single pixels, colour counts or whole pictures against
 * what the geometry predicts. The fixture tests start from a 1000 x 600 view and a rectangular
 * track with corners (100, 60), (900, 60), (900, 540) and (100, 540); they set options or points
 * first and then call RenderOf, so a picture shows the state at that call. ChequerKerbs and
 * TextureLine are also called directly on hand-made surfaces and points. The last test saves two
 * pictures as PNG and reads them back.
 */
#include "fakes/TestGlobals.h"
#include "support/Random_.h"
#include "track/TrackFixtures.h"
#include "track/UTrack.h"
#include "track/UTrackRender.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Render receives a null image here and gives it the view's size.
QImage RenderOf(TTracer& tracer)
{
    QImage picture;
    tracer.Render(picture);
    return picture;
}

// Grain is grey, so the three channels must be equal, and both ends of 92 to 107 count: qRgb(92,
// 92, 92) passes, qRgb(92, 92, 93) does not.
bool IsGrain(QRgb pixel)
{
    return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) && qRed(pixel) >= 92 &&
           qRed(pixel) <= 107;
}

int CountPixels(const QImage& picture, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixel(x, y) == colour ? 1 : 0;
    return count;
}

// Pixels of other colours are passed over, so a picture without kerbs also gives true; callers
// must look at the counts too. After a false return the counts stop at the first misplaced pixel.
bool ChequerParityHolds(const QImage& picture, int side, int& red, int& white)
{
    red = white = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            // With side 16, pixel (20, 5) gives (0 + 1) % 2 = 1, a red square, and (20, 18) gives
            // (1 + 1) % 2 = 0, a white one.
            const bool whiteSquare = ((y / side) % 2 + x / side) % 2 == 0;
            if (pixel == KerbRed) {
                ++red;
                if (whiteSquare)
                    return false;
            } else if (pixel == KerbWhite) {
                ++white;
                if (!whiteSquare)
                    return false;
            }
        }
    return true;
}

class TrackRender : public ::testing::Test, public TTracerFixture
{
protected:
    // Grid lines would put black dots on sampled columns such as x = 500, so a test that wants the
    // grid switches it on itself.
    void SetUp() override { tracer.ShowGrid(false); }
};

TEST_F(TrackRender, MissingPatternFileGivesFlatGrass)
{
    EXPECT_EQ(tracer.Grass().size(), QSize(32, 32));
    EXPECT_EQ(tracer.Grass().pixel(31, 31), FlatGrass);
    const QImage picture = RenderOf(tracer);
    EXPECT_EQ(picture.size(), QSize(1000, 600));
    EXPECT_EQ(picture.pixel(5, 5), FlatGrass);
    EXPECT_EQ(picture.pixel(500, 300), FlatGrass);
}

TEST_F(TrackRender, ShippedPatternIsTiledFromTheTopLeftCorner)
{
    TTracer withPattern(QStringLiteral(KORV_DATA_DIR "/herbe.bmp"));
    withPattern.SetViewSize(1000, 600);
    withPattern.ShowGrid(false);
    const QImage& grass = withPattern.Grass();
    // Larger than the window's own picture drawn over its corner, so the pattern shows.
    ASSERT_GT(grass.width(), 57);
    ASSERT_GT(grass.height(), 37);

    const QImage picture = RenderOf(withPattern);
    // These rows lie above the track, whose edge is at 60 - 45 = 15, so they hold nothing but
    // grass.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(picture.pixel(x, y), grass.pixel(x % grass.width(), y % grass.height()))
                << x << "," << y;
}

TEST_F(TrackRender, DrawingOnThePatternShowsInEveryTile)
{
    const QRgb mark = qRgb(200, 10, 200);
    {
        // The braces end the painter before the tile is read by the render.
        QPainter painter(&tracer.Grass());
        painter.fillRect(0, 0, 4, 4, QColor(mark));
    }
    QImage picture = RenderOf(tracer);
    EXPECT_EQ(picture.pixel(3, 3), mark);
    // Pixel (161, 162) is in the sixth tile across and down, at offset (1, 2), inside the 4 x 4
    // mark.
    EXPECT_EQ(picture.pixel(32 * 5 + 1, 32 * 5 + 2), mark);
    EXPECT_EQ(picture.pixel(4, 4), FlatGrass);

    // A pattern of another pixel format is tiled the same way.
    QImage other(40, 40, QImage::Format_RGB888);
    other.fill(QColor(mark));
    tracer.Grass() = other;
    picture = RenderOf(tracer);
    EXPECT_EQ(picture.pixel(39, 5), mark);
}

TEST_F(TrackRender, GridHasADottedLineAtEveryWholeMetre)
{
    tracer.ShowGrid(true);
    const QImage picture = RenderOf(tracer);
    std::vector<int> columnsWithBlack;
    for (int x = 0; x < picture.width(); ++x) {
        int black = 0;
        // Ten rows are enough, as the track starts below them. A solid line would count 10 and
        // fail.
        for (int y = 0; y < 10; ++y)
            black += picture.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
        if (black > 0) {
            columnsWithBlack.push_back(x);
            EXPECT_LT(black, 10) << "line at " << x << " is not dotted";
        }
    }
    // The view has 100 pixels to the metre, and the left edge x = 0 gets no line.
    EXPECT_EQ(columnsWithBlack, (std::vector<int>{100, 200, 300, 400, 500, 600, 700, 800, 900}));

    tracer.ShowGrid(false);
    EXPECT_EQ(CountPixels(RenderOf(tracer), qRgb(0, 0, 0)), 0);
}

TEST_F(TrackRender, TrackIsGreyInItsWidthWithChequeredKerbsAround)
{
    tracer.ShowKerbs(true);
    const QImage picture = RenderOf(tracer);
    // Top side along y = 60: 90 px of track inside 95 px of kerb.
    EXPECT_EQ(picture.pixel(500, 60), TrackGrey);
    EXPECT_EQ(picture.pixel(500, 16), TrackGrey);
    EXPECT_EQ(picture.pixel(500, 104), TrackGrey);
    // Half widths around y = 60 are 45 for the track and 47.5 for the kerb, which leaves strips of
    // about 2.5 pixels outside 15 and 105. Either colour is accepted, as the chequer square
    // decides; rows 10 and 110 are beyond the kerb.
    for (int y : {13, 14, 106})
        EXPECT_TRUE(picture.pixel(500, y) == KerbRed || picture.pixel(500, y) == KerbWhite) << y;
    EXPECT_EQ(picture.pixel(500, 10), FlatGrass);
    EXPECT_EQ(picture.pixel(500, 110), FlatGrass);

    tracer.ShowKerbs(false);
    const QImage plain = RenderOf(tracer);
    EXPECT_EQ(CountPixels(plain, KerbRed) + CountPixels(plain, KerbWhite), 0);
    EXPECT_EQ(plain.pixel(500, 13), FlatGrass);
}

TEST_F(TrackRender, KerbSquaresAreSixteenPixelsAtEightHundred)
{
    tracer.SetViewSize(800, 480);
    tracer.ShowKerbs(true);
    EXPECT_EQ(KerbSquareSize(800), 16);
    int red = 0;
    int white = 0;
    EXPECT_TRUE(ChequerParityHolds(RenderOf(tracer), 16, red, white));
    EXPECT_GT(red, 500);
    EXPECT_GT(white, 500);
}

TEST(ChequerKerbs, TurnsRedIntoSquaresSizedByTheViewWidth)
{
    // The square is a fiftieth of the width in whole pixels, but at least 2: 60 / 50 = 1 becomes
    // 2, 149 / 50 gives 2 and 150 / 50 gives 3.
    const int cases[][2] = {{800, 16}, {60, 2}, {100, 2}, {149, 2}, {150, 3}, {1000, 20}};
    for (const auto& c : cases) {
        QImage surface(c[0], 50, QImage::Format_RGB32);
        surface.fill(KerbRed);
        // This pixel sits in the first, white square and must survive, since just kerb red may be
        // recoloured. Hence the total of width * 50 - 1, which is 39999 for width 800.
        surface.setPixel(1, 1, FlatGrass);
        ChequerKerbs(surface);
        EXPECT_EQ(KerbSquareSize(c[0]), c[1]);
        int red = 0;
        int white = 0;
        EXPECT_TRUE(ChequerParityHolds(surface, c[1], red, white)) << c[0];
        EXPECT_EQ(red + white, c[0] * 50 - 1) << c[0];
        EXPECT_EQ(surface.pixel(1, 1), FlatGrass);
    }
}

TEST_F(TrackRender, TextureNeedsMoreThanFourPoints)
{
    tracer.ShowTexture(false);
    const QImage without = RenderOf(tracer);
    tracer.ShowTexture(true);
    EXPECT_EQ(RenderOf(tracer), without);

    // A press in the middle of the top side inserts the fifth point.
    tracer.MouseDown(Qt::LeftButton, 500, 60);
    tracer.MouseUp();
    ASSERT_EQ(tracer.Points().Count(), 5);
    tracer.ShowTexture(false);
    const QImage fivePlain = RenderOf(tracer);
    tracer.ShowTexture(true);
    const QImage fiveTextured = RenderOf(tracer);

    int grain = 0;
    // Both pictures differ in the texture option alone, so a changed pixel must be grain. Grain
    // that equals the plain colour is not counted.
    for (int y = 0; y < fiveTextured.height(); ++y)
        for (int x = 0; x < fiveTextured.width(); ++x)
            if (fiveTextured.pixel(x, y) != fivePlain.pixel(x, y)) {
                ASSERT_TRUE(IsGrain(fiveTextured.pixel(x, y))) << x << "," << y;
                ++grain;
            }
    EXPECT_GT(grain, 10000);
}

TEST_F(TrackRender, TextureRepeatsFromTheSameSeed)
{
    // With four points there would be no grain, and the picture from seed 8 would equal the
    // others.
    SetPoints({{90, 100, 60}, {90, 500, 200}, {90, 900, 60}, {90, 900, 540}, {90, 100, 540}});
    tracer.ShowTexture(true);
    RandomGenerator().Seed(7);
    const QImage first = RenderOf(tracer);
    RandomGenerator().Seed(7);
    EXPECT_EQ(RenderOf(tracer), first);
    RandomGenerator().Seed(8);
    EXPECT_NE(RenderOf(tracer), first);
}

TEST(TextureLine, MovesEachPointAFifthOfItsWidthIntoItsCorner)
{
    const TPixelPoints square = {{{100, 60}, 90, 95, 22},
                                 {{900, 60}, 90, 95, 22},
                                 {{900, 540}, 90, 95, 22},
                                 {{100, 540}, 90, 95, 22}};
    const TPixelPoints line = TextureLine(square);
    ASSERT_EQ(line.size(), 4u);
    // A fifth of 90 is 18; along the bisector of a right angle that is 18 / sqrt(2) = 12.7,
    // rounded to 13 on both axes. So (100, 60) becomes (113, 73).
    const QPoint expected[] = {{113, 73}, {887, 73}, {887, 527}, {113, 527}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(line[i].pos, expected[i]) << i;
        EXPECT_EQ(line[i].grain, 22);
    }

    // At the inner corner of an L the smaller angle opens outwards.
    const TPixelPoints ell = {{{100, 100}, 90, 95, 22}, {{500, 100}, 90, 95, 22},
                              {{500, 300}, 90, 95, 22}, {{300, 300}, 90, 95, 22},
                              {{300, 500}, 90, 95, 22}, {{100, 500}, 90, 95, 22}};
    // The neighbours of (300, 300) are (500, 300) and (300, 500), so the right angle faces down
    // and right, outside the L.
    EXPECT_EQ(TextureLine(ell)[3].pos, QPoint(313, 313));
}

TEST(TextureLine, LeavesOutAPointOnTopOfItsPredecessor)
{
    const TPixelPoints doubled = {{{100, 60}, 90, 95, 22},
                                  {{100, 60}, 90, 95, 22},
                                  {{900, 60}, 90, 95, 22},
                                  {{900, 540}, 90, 95, 22},
                                  {{100, 540}, 90, 95, 22}};
    EXPECT_EQ(TextureLine(doubled).size(), 4u);
}

TEST_F(TrackRender, SelectionShowsTheLineAndAGreenMarkerOnTheSelectedPoint)
{
    tracer.ShowSelection(true);
    tracer.MouseDown(Qt::LeftButton, 900, 60);
    const QImage picture = RenderOf(tracer);
    EXPECT_EQ(picture.pixel(500, 60), qRgb(0, 0, 0));
    const QRgb green = qRgb(0, 255, 0);
    const QRgb white = qRgb(255, 255, 255);
    // Markers are outlines of 7 x 7 squares centred on the point. The loop follows the top and
    // right edges around (900, 60), and the bottom and left edges around the unselected (100,
    // 540).
    for (int i = -3; i <= 3; ++i) {
        EXPECT_EQ(picture.pixel(900 + i, 57), green);
        EXPECT_EQ(picture.pixel(903, 60 + i), green);
        EXPECT_EQ(picture.pixel(100 + i, 543), white);
        EXPECT_EQ(picture.pixel(97, 540 + i), white);
    }
    EXPECT_NE(picture.pixel(901, 59), green);

    tracer.ShowSelection(false);
    EXPECT_EQ(CountPixels(RenderOf(tracer), green), 0);
}

TEST_F(TrackRender, SurfaceIsCopiedToTheTopLeftOfALargerPicture)
{
    QImage picture(1200, 700, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    tracer.Render(picture);
    EXPECT_EQ(picture.pixel(5, 5), FlatGrass);
    EXPECT_EQ(picture.pixel(999, 599), FlatGrass);
    EXPECT_EQ(picture.pixel(1000, 5), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(5, 650), qRgb(0, 0, 255));
}

TEST_F(TrackRender, PointsFarOutsideTheAreaDrawWithoutFault)
{
    // 2000000000 fits a 32-bit int but twice that does not. Five points are used so that the
    // texture is drawn as well.
    SetPoints({{4000, -5000, -5000},
               {90, 2000000000, 60},
               {90, 900, 2000000000},
               {90, 100, 540},
               {1, 500, 300}});
    tracer.ShowKerbs(true);
    tracer.ShowTexture(true);
    tracer.ShowSelection(true);
    tracer.ShowGrid(true);
    const QImage picture = RenderOf(tracer);
    EXPECT_EQ(picture.size(), QSize(1000, 600));
}

TEST_F(TrackRender, TinyViewIsOnePixelAtLeast)
{
    tracer.SetViewSize(0, -4);
    EXPECT_EQ(tracer.ViewSize(), QSize(1, 1));
    EXPECT_EQ(RenderOf(tracer).size(), QSize(1, 1));
}

// Writes the drawings to the build folder, to be looked at.
TEST(TrackPictures, DefaultAndTexturedTracksAreSavedAsPng)
{
    ResetGlobals();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(KORV_PICTURES_DIR)));
    TTrack track(QStringLiteral(KORV_DATA_DIR "/herbe.bmp"));
    track.SetViewSize(1000, 600);
    track.ShowKerbs(true);
    track.ShowTexture(true);
    track.ShowSelection(true);
    // The press lands on an existing corner and selects it without adding a point, so with four
    // points this picture has no grain.
    track.MouseDown(Qt::LeftButton, 900, 60);
    track.MouseUp();

    QImage picture;
    track.Render(picture);
    const QString defaultPath = QStringLiteral(KORV_PICTURES_DIR "/track-default.png");
    ASSERT_TRUE(picture.save(defaultPath));
    // Comparing QImages also compares their formats, and the PNG reader picks its own, so the
    // loaded image is converted first. PNG is lossless, so the pixels must match exactly.
    EXPECT_EQ(QImage(defaultPath).convertToFormat(QImage::Format_RGB32), picture);

    // Presses in the middle of three sides add points there, which takes the track past the four
    // points below which no grain is drawn.
    for (QPoint press : {QPoint(500, 60), QPoint(900, 300), QPoint(100, 300)}) {
        track.MouseDown(Qt::LeftButton, press.x(), press.y());
        track.MouseUp();
    }
    track.MouseDown(Qt::LeftButton, 525, 75);
    track.MouseMove(500, 250);
    track.MouseUp();
    track.ShowGrid(false);
    track.ShowSelection(false);
    track.Render(picture);
    const QString texturedPath = QStringLiteral(KORV_PICTURES_DIR "/track-textured.png");
    ASSERT_TRUE(picture.save(texturedPath));
    EXPECT_EQ(QImage(texturedPath).convertToFormat(QImage::Format_RGB32), picture);
}

} // namespace
