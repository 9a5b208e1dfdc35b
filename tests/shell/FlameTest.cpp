/*
 * Exercises the fire effect: its heat buffer, cooling map and palette, a single simulation step,
 * text drawn as heat, and the blend onto a picture. A step blurs, calls Feed, then lifts the rows
 * by two while subtracting cooling read from the map at a moving offset. The tests steer that path
 * by writing cells through SetHeat, DrawHeatText or a feed callback, and read the outcome back
 * through Heat or from the blended picture. A resize empties the buffer, so sizes are set before
 * heat is written.
 */
#include "fakes/TestGlobals.h"
#include "shell/UFlame.h"

#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// A flame whose buffer a test fills between the blur and the rise.
class TProbeFlame : public TCustomFlame
{
public:
    // Left empty by tests that need no feeding; Feed checks for that because calling an empty
    // std::function throws.
    std::function<void(TProbeFlame&)> feed;
    using TCustomFlame::Row;

protected:
    void Feed() override
    {
        if (feed)
            feed(*this);
    }
};

std::vector<int> RowOf(const TCustomFlame& flame, int y)
{
    std::vector<int> row;
    for (int x = 0; x < flame.FlameWidth(); ++x)
        row.push_back(flame.Heat(x, y));
    return row;
}

void FillHeat(TCustomFlame& flame, std::uint8_t heat)
{
    for (int y = 0; y < flame.FlameHeight(); ++y)
        for (int x = 0; x < flame.FlameWidth(); ++x)
            flame.SetHeat(x, y, heat);
}

int HotCells(const TCustomFlame& flame)
{
    int hot = 0;
    for (int y = 0; y < flame.FlameHeight(); ++y)
        for (int x = 0; x < flame.FlameWidth(); ++x)
            hot += flame.Heat(x, y) > 0 ? 1 : 0;
    return hot;
}

class Flame : public ::testing::Test
{
protected:
    void SetUp() override { ResetGlobals(); }
};

TEST_F(Flame, BufferIsAtLeastTenByFiveAndClearedOnEveryResize)
{
    const int cases[][4] = {
        {4, 2, 10, 5}, {10, 5, 10, 5}, {11, 6, 11, 6}, {-1, 0, 10, 5}, {960, 200, 960, 200}};
    for (const auto& c : cases) {
        TCustomFlame flame;
        // Cell (3, 3) lies inside even the smallest 10 by 5 buffer, so it can be written at each
        // stage. It is heated again after the width is set, which leaves the height change
        // something to clear, also where the requested height is raised to 5.
        flame.SetHeat(3, 3, 99);
        flame.SetFlameWidth(c[0]);
        flame.SetHeat(3, 3, 99);
        flame.SetFlameHeight(c[1]);
        EXPECT_EQ(flame.FlameWidth(), c[2]);
        EXPECT_EQ(flame.FlameHeight(), c[3]);
        EXPECT_EQ(HotCells(flame), 0);
    }
}

TEST_F(Flame, CoolingShiftIsClampedToZeroToTen)
{
    TCustomFlame flame;
    EXPECT_EQ(flame.Cooling(), 6);
    const int cases[][2] = {{-3, 0}, {0, 0}, {4, 4}, {10, 10}, {11, 10}};
    for (const auto& c : cases) {
        flame.SetCooling(c[0]);
        EXPECT_EQ(flame.Cooling(), c[1]);
    }
}

TEST_F(Flame, PaletteHasItsTellingEntries)
{
    const int cases[][4] = {{0, 0, 0, 0},        {1, 1, 0, 0},        {64, 96, 9, 1},
                            {128, 192, 78, 16},  {170, 255, 182, 49}, {200, 255, 255, 95},
                            {255, 255, 255, 252}};
    const auto& palette = FirePalette();
    for (const auto& c : cases) {
        const QRgb colour = palette[std::size_t(c[0])];
        EXPECT_EQ(qRed(colour), c[1]) << c[0];
        EXPECT_EQ(qGreen(colour), c[2]) << c[0];
        EXPECT_EQ(qBlue(colour), c[3]) << c[0];
    }
}

TEST_F(Flame, PaletteRisesFromBlackToNearlyWhite)
{
    const auto& palette = FirePalette();
    for (int heat = 1; heat < 256; ++heat) {
        const QRgb colour = palette[std::size_t(heat)];
        const QRgb before = palette[std::size_t(heat - 1)];
        // Red grows by one and a half per unit of heat with the fraction dropped: heat 1 gives 1,
        // heat 64 gives 96. Heat 170 reaches 255 exactly and 171 would give 256, hence the cap.
        EXPECT_EQ(qRed(colour), std::min(255, 3 * heat / 2)) << heat;
        EXPECT_GE(qGreen(colour), qGreen(before)) << heat;
        EXPECT_GE(qBlue(colour), qBlue(before)) << heat;
        if (heat <= 30) {
            EXPECT_EQ(qGreen(colour), 0) << heat;
        }
        if (heat >= 190) {
            EXPECT_EQ(qGreen(colour), 255) << heat;
        }
        if (heat <= 128) {
            EXPECT_LE(qBlue(colour), 16) << heat;
        }
    }
    // Green climbs ever faster: each stretch of 40 gains more than the one before.
    int gain = 0;
    // Four stretches are compared, from 30, 70, 110 and 150; the last ends at 190, where green has
    // reached 255. As green is still 0 at heat 30, the four gains add up to 255.
    for (int heat = 30; heat + 40 <= 190; heat += 40) {
        const int next =
            qGreen(palette[std::size_t(heat + 40)]) - qGreen(palette[std::size_t(heat)]);
        EXPECT_GT(next, gain) << heat;
        gain = next;
    }
}

TEST_F(Flame, CoolingMapHasItsCharacter)
{
    const TCoolingMap& map = CoolingMap();
    // The values that make up the bulk of the map. The rest must be cold (17 or less) or harsh
    // (238 or 247); a value outside these groups fails the test.
    const QSet<int> main = {73, 82, 91, 155, 164};
    std::map<int, int> counts;
    for (std::uint8_t value : map)
        ++counts[value];
    int mainCells = 0;
    int cold = 0;
    int harsh = 0;
    for (const auto& [value, count] : counts) {
        if (main.contains(value))
            mainCells += count;
        else if (value <= 17)
            cold += count;
        else if (value == 238 || value == 247)
            harsh += count;
        else
            ADD_FAILURE() << "unexpected cooling value " << value;
    }
    const int cells = CoolingMapWidth * CoolingMapHeight;
    EXPECT_GT(mainCells, cells * 95 / 100);
    // Each main value needs more than a twentieth of the cells, so a map dominated by one or two
    // of them fails. A value that never occurs is inserted by counts[] as 0 and fails too.
    for (int value : main)
        EXPECT_GT(counts[value], cells / 20) << value;
    EXPECT_GT(cold, 0);
    EXPECT_LT(cold, cells / 20);
    EXPECT_GT(harsh, 0);
    EXPECT_LT(harsh, cells / 20);
    // Both calls must refer to one and the same table, not merely to equal ones.
    EXPECT_EQ(&CoolingMap(), &map);
}

TEST_F(Flame, StepBlursRowTwoTwiceThenRisesTwoRows)
{
    TProbeFlame flame;
    flame.SetCooling(10); // the map values shifted by 10 bits cool nothing
    flame.SetHeat(3, 2, 200);
    flame.Step();
    // Worked by hand: row 2 against row 0 and itself, then itself and row 3; row 3 once.
    const std::vector<int> blurredRow2 = {0, 12, 31, 27, 11, 3, 0, 0, 0, 0};
    const std::vector<int> blurredRow3 = {0, 3, 8, 8, 4, 1, 0, 0, 0, 0};
    const std::vector<int> cold(10, 0);
    // Rows 2, 3 and 4 have moved to 0, 1 and 2. Nothing lies below to replace rows 3 and 4, so
    // blurred row 3 shows up twice, at 1 and at 3.
    EXPECT_EQ(RowOf(flame, 0), blurredRow2);
    EXPECT_EQ(RowOf(flame, 1), blurredRow3);
    EXPECT_EQ(RowOf(flame, 2), cold);
    EXPECT_EQ(RowOf(flame, 3), blurredRow3); // the last two rows keep their content
    EXPECT_EQ(RowOf(flame, 4), cold);
}

TEST_F(Flame, RisingCellsCoolByTheMapShiftedByTheCoolingShift)
{
    for (int shift : {0, 4, 6}) {
        TProbeFlame flame;
        flame.SetFlameWidth(300);
        flame.SetFlameHeight(8);
        flame.SetCooling(shift);
        // Feeding after the blur puts exact values into the two bottom rows just before they rise,
        // so the result depends on the cooling alone. Row 6 is hot enough to show the full
        // subtraction, while row 7 runs through all heats from 0 to 255 and so also meets the
        // floor at zero.
        flame.feed = [](TProbeFlame& f) {
            for (int c = 0; c < f.FlameWidth(); ++c) {
                f.Row(6)[c] = 250;
                f.Row(7)[c] = static_cast<std::uint8_t>(c % 256);
            }
        };
        // Step advances the offset before it cools, so the expected value is one ahead of the
        // current one, wrapped at the map height. It has to be read before Step changes it.
        const int offset = (flame.CoolingOffset() + 1) % CoolingMapHeight;
        flame.Step();
        EXPECT_EQ(flame.CoolingOffset(), offset);
        const TCoolingMap& map = CoolingMap();
        for (int c = 0; c < flame.FlameWidth(); ++c) {
            // The map is indexed by the row a cell comes from, not the one it lands on, and
            // repeats across a wider flame. With a map value of 73, heat 250 becomes 177 at shift
            // 0, 246 at shift 4 and 249 at shift 6.
            const auto cooling = [&](int row) {
                return map[std::size_t(((row + offset) % CoolingMapHeight) * CoolingMapWidth +
                                       c % CoolingMapWidth)] >>
                       shift;
            };
            EXPECT_EQ(flame.Heat(c, 4), std::max(0, 250 - cooling(6))) << shift << " " << c;
            EXPECT_EQ(flame.Heat(c, 5), std::max(0, c % 256 - cooling(7))) << shift << " " << c;
        }
    }
}

TEST_F(Flame, CoolingOffsetStartsWithinTheHeightAndWrapsAtTheMapHeight)
{
    TCustomFlame flame;
    flame.SetFlameHeight(50);
    EXPECT_GE(flame.CoolingOffset(), 0);
    EXPECT_LT(flame.CoolingOffset(), 50);
    const int start = flame.CoolingOffset();
    // Each step moves the offset on by one, so as many steps as the map has rows bring it back to
    // where it began.
    for (int i = 0; i < CoolingMapHeight; ++i)
        flame.Step();
    EXPECT_EQ(flame.CoolingOffset(), start);
}

TEST_F(Flame, BlendingByHeat)
{
    const QRgb background = qRgba(20, 140, 230, 255);
    TCustomFlame flame;
    flame.SetHeat(1, 1, 255);
    flame.SetHeat(2, 1, 128);
    QImage picture(12, 6, QImage::Format_RGB32);
    picture.fill(background);
    flame.BlendOnto(0, 0, picture);

    // Cold cells must be skipped, not blended with weight zero: the formula below would darken a
    // red of 20 to 20 * 255 / 256 = 19.
    EXPECT_EQ(picture.pixel(0, 0), background);
    EXPECT_EQ(picture.pixel(5, 3), background);

    const QRgb full = picture.pixel(1, 1);
    const QRgb white = FirePalette()[255];
    EXPECT_EQ(qRed(full), 255 * 255 / 256);
    EXPECT_EQ(qGreen(full), 255 * 255 / 256);
    EXPECT_EQ(qBlue(full), 252 * 255 / 256);
    EXPECT_LE(std::abs(qBlue(full) - qBlue(white)), 1);

    const QRgb half = picture.pixel(2, 1);
    const QRgb fire = FirePalette()[128];
    // Fire is weighted by heat and background by 255 - heat, yet the sum is divided by 256, so
    // results come out slightly dark. Here red is (192 * 128 + 20 * 127) / 256 = 105.
    EXPECT_EQ(qRed(half), (qRed(fire) * 128 + 20 * 127) / 256);
    EXPECT_EQ(qGreen(half), (qGreen(fire) * 128 + 140 * 127) / 256);
    EXPECT_EQ(qBlue(half), (qBlue(fire) * 128 + 230 * 127) / 256);
}

TEST_F(Flame, BlendingIsClippedToPictureAndBuffer)
{
    TCustomFlame flame;
    flame.SetFlameWidth(20);
    flame.SetFlameHeight(10);
    FillHeat(flame, 255);

    struct Case
    {
        QPoint at;
        int changed;
    };
    // The expected count is the overlap of the 20 by 10 flame with the 30 by 12 picture. At (-15,
    // -5) a 5 by 5 corner remains; at 30 and at -20 the flame lies just outside.
    const Case cases[] = {{{0, 0}, 200},     {{-15, -5}, 25}, {{25, 10}, 5 * 2},
                          {{29, 0}, 1 * 10}, {{30, 0}, 0},    {{-20, 0}, 0}};
    for (const Case& c : cases) {
        QImage picture(30, 12, QImage::Format_ARGB32);
        picture.fill(qRgba(0, 0, 0, 77));
        flame.BlendOnto(c.at.x(), c.at.y(), picture);
        int changed = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                // The picture starts black and the flame is at full heat, so red above zero marks
                // a blended pixel. Alpha has to stay at 77 whether or not the pixel was touched.
                changed += qRed(picture.pixel(x, y)) > 0 ? 1 : 0;
                EXPECT_EQ(qAlpha(picture.pixel(x, y)), 77);
            }
        EXPECT_EQ(changed, c.changed) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(Flame, HeatTextSetsExactlyTheCoveredCells)
{
    TCustomFlame flame;
    flame.SetFlameWidth(300);
    flame.SetFlameHeight(120);
    FillHeat(flame, 7);
    const QSize extent = flame.TextExtent(u"Korv"_s);
    ASSERT_GT(extent.width(), 20);
    ASSERT_GT(extent.height(), 20);

    flame.DrawHeatText(40, 30, 200, u"Korv"_s);
    int covered = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 300; ++x) {
            const int heat = flame.Heat(x, y);
            // Only the old heat or the text's own may occur: glyph edges are not smoothed into
            // values in between.
            ASSERT_TRUE(heat == 7 || heat == 200) << heat;
            if (heat == 200) {
                ++covered;
                EXPECT_GE(y, 30);
                EXPECT_LT(y, 30 + extent.height());
                // Letters may reach past their measured width, so a quarter of the text height is
                // allowed on either side. Vertically the extent is a strict limit.
                EXPECT_GE(x, 40 - extent.height() / 4);
                EXPECT_LT(x, 40 + extent.width() + extent.height() / 4);
            }
        }
    EXPECT_GT(covered, 100);

    // The same text again at another heat covers the very same cells.
    flame.DrawHeatText(40, 30, 90, u"Korv"_s);
    int again = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 300; ++x)
            again += flame.Heat(x, y) == 90 ? 1 : 0;
    // The second heat is lower than the first, so equal counts also show that text replaces the
    // heat in a cell and does not keep the larger value.
    EXPECT_EQ(again, covered);
}

TEST_F(Flame, HeatTextIsClippedToTheBuffer)
{
    TCustomFlame flame;
    flame.SetFlameWidth(200);
    flame.SetFlameHeight(80);
    flame.DrawHeatText(-1000, 10, 255, u"Korv"_s);
    flame.DrawHeatText(500, 10, 255, u"Korv"_s);
    flame.DrawHeatText(10, -500, 255, u"Korv"_s);
    EXPECT_EQ(HotCells(flame), 0);

    const int width = flame.TextExtent(u"Korv"_s).width();
    // Shifted left by half its width, the text loses its first half at the buffer edge and must
    // heat fewer cells than the same text drawn whole.
    flame.DrawHeatText(-width / 2, 10, 255, u"Korv"_s);
    const int half = HotCells(flame);
    EXPECT_GT(half, 0);
    TCustomFlame whole;
    whole.SetFlameWidth(200);
    whole.SetFlameHeight(80);
    whole.DrawHeatText(10, 10, 255, u"Korv"_s);
    EXPECT_LT(half, HotCells(whole));
}

TEST_F(Flame, LargerFontCoversMoreCells)
{
    TCustomFlame flame;
    flame.SetFlameWidth(900);
    flame.SetFlameHeight(200);
    flame.DrawHeatText(0, 0, 255, u"Korv"_s);
    const int small = HotCells(flame);
    // The new height empties the buffer, so cells heated by the smaller text are not counted with
    // the larger.
    flame.SetFlameHeight(201);
    flame.SetFont(ScreenFont(u"comic sans ms"_s, 96, true));
    flame.DrawHeatText(0, 0, 255, u"Korv"_s);
    EXPECT_GT(HotCells(flame), 2 * small);
}

TEST_F(Flame, ColdFlameWithoutSeedingStaysCold)
{
    TFlame flame;
    flame.SetAutoSeed(false);
    flame.SetFlameWidth(100);
    flame.SetFlameHeight(40);
    for (int i = 0; i < 20; ++i)
        flame.Step();
    EXPECT_EQ(HotCells(flame), 0);
}

TEST_F(Flame, SeededFlameBurnsByItselfAndRises)
{
    TFlame flame;
    EXPECT_TRUE(flame.AutoSeed());
    flame.SetCooling(6);
    flame.SetFlameWidth(100);
    flame.SetFlameHeight(40);
    // At two rows a step, 15 steps can carry heat from the last row, 39, up to row 9, well into
    // the upper half.
    for (int i = 0; i < 15; ++i)
        flame.Step();
    int upperHalf = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            upperHalf += flame.Heat(x, y) > 0 ? 1 : 0;
    EXPECT_GT(upperHalf, 0);
}

TEST_F(Flame, HeatFadesAwayOnceNothingFeedsIt)
{
    TCustomFlame flame;
    flame.SetCooling(4);
    flame.SetFlameWidth(200);
    flame.SetFlameHeight(60);
    flame.DrawHeatText(10, 10, 255, u"Korv"_s);
    // Sixty steps of two rows amount to twice the buffer height, so the text's heat has time to
    // leave at the top even where the map barely cools.
    for (int i = 0; i < 60; ++i)
        flame.Step();
    EXPECT_EQ(HotCells(flame), 0);
}

} // namespace
