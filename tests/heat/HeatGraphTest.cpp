#include "HeatFixture.h"

#include "heat/UHeatGraph.h"
#include "heat/UHeatTables.h"

using namespace Qt::StringLiterals;

namespace {

constexpr TDateTime Second = 1.0 / 86400.0;

TTimeArray Seconds(std::initializer_list<int> seconds)
{
    TTimeArray laps;
    for (const int s : seconds)
        laps.push_back(s * Second);
    return laps;
}

TEST(PositionsByLap, OrderCarriesOverAndFollowsTheTotals)
{
    const struct
    {
        const char* what;
        std::vector<TTimeArray> laps;
        std::vector<TIntArray> expected;
    } cases[] = {
        {"no laps", {Seconds({}), Seconds({})}, {}},
        {"the faster first lap leads, the smaller total after two",
         {Seconds({10, 10}), Seconds({9, 12})},
         {{1, 0}, {0, 1}}},
        {"a car a lap ahead passes one without that lap",
         {Seconds({10}), Seconds({12, 12})},
         {{0, 1}, {-1, 0}}},
        {"a car without laps stays where it is",
         {Seconds({5}), Seconds({4}), Seconds({})},
         {{1, 0, -1}}},
        {"equal totals keep the order of the lap before",
         {Seconds({11, 9}), Seconds({10, 10}), Seconds({12, 8})},
         {{1, 0, 2}, {1, 0, 2}}},
        {"from last to first in one lap",
         {Seconds({10, 10}), Seconds({11, 10}), Seconds({12, 1})},
         {{0, 1, 2}, {1, 2, 0}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PositionsByLap(c.laps), c.expected) << c.what;
}

// A font of 7 pixels a character and 10 high: every width the graphs ask for is easy to follow.
const TGraphFont Font{10, [](const QString& text) { return 7 * static_cast<int>(text.size()); }};

QStringList Texts(const TGraphGeometry& graph)
{
    QStringList texts;
    for (const TGraphText& text : graph.texts)
        texts << u"%1,%2,%3 %4"_s.arg(text.rect.x())
                     .arg(text.rect.y())
                     .arg(text.rect.width())
                     .arg(text.text);
    return texts;
}

class HeatGraph : public HeatFixture
{
};

TEST_F(HeatGraph, EvolutionClimbsALapStepAtTheMinuteEachLapEnded)
{
    MakeRound(2, 1, 1, 5, 10);
    Start();
    PassAt(60000, 0);
    PassAt(90000, 0);
    const TGraphGeometry graph = EvolutionGraph(engine.View(), QSize(500, 210), Font);

    // Two laps: a step of (210 - 10) / 2 + 1 pixels. The legends' column takes 6 + 12 + 4 + 70
    // + 6 pixels, which leaves 402 for five minutes.
    const std::vector<QLine> grid{QLine(0, 109, 402, 109), QLine(0, 8, 402, 8),
                                  QLine(80, 0, 80, 210),   QLine(161, 0, 161, 210),
                                  QLine(241, 0, 241, 210), QLine(322, 0, 322, 210)};
    EXPECT_EQ(graph.grid, grid);
    ASSERT_EQ(graph.segments.size(), 2u);
    EXPECT_EQ(graph.segments[0].line, QLine(0, 210, 80, 109));
    EXPECT_EQ(graph.segments[1].line, QLine(80, 109, 121, 8));
    EXPECT_EQ(graph.segments[1].colour, QColor(255, 0, 0));
    ASSERT_EQ(graph.marks.size(), 2u);
    EXPECT_EQ(graph.marks[1].line.p2(), QPoint(121, 8));

    // Car 1's legend beside its line's end two laps up, car 2's at the bottom where its line
    // waits, kept above the minutes; the "2" of the lap scale would meet "Tours" and is left out.
    EXPECT_EQ(Texts(graph), (QStringList{u"424,3,70 1 Pilote 1"_s, u"424,190,70 2 Pilote 2"_s,
                                         u"0,0,42 Tours "_s, u"479,200,21 Min"_s, u"80,200,7 1"_s,
                                         u"161,200,7 2"_s, u"241,200,7 3"_s, u"322,200,7 4"_s}));
    ASSERT_EQ(graph.keys.size(), 2u);
    EXPECT_EQ(graph.keys[1].line, QLine(408, 195, 420, 195));
    EXPECT_EQ(graph.keys[1].colour, QColor(0, 0, 255));
}

TEST_F(HeatGraph, EvolutionOfALongRoundOnlyClimbs)
{
    MakeRound(1, 1, 1, 1440, 10);
    Start();
    PassAt(60000, 0);
    const TGraphGeometry graph = EvolutionGraph(engine.View(), QSize(300, 100), Font);
    EXPECT_TRUE(graph.segments.empty());
    EXPECT_EQ(graph.grid.size(), 1u) << "one lap line, no minute lines";
}

TEST_F(HeatGraph, PositionLinesFollowThePlacesLapAfterLap)
{
    MakeRound(2, 2, 1, 5, 10);
    Start();
    PassAt(9000, 1);
    PassAt(10000, 0);
    PassAt(20000, 0);
    PassAt(21000, 1);
    // Rows of (148 - 48) / 2 + 1 pixels; 166 pixels left of the legends, columns of (166 - 16) / 2.
    const TGraphGeometry graph = PositionGraph(engine.View(), QSize(264, 148), Font);
    std::vector<QLine> lines;
    for (const TGraphSegment& segment : graph.segments)
        lines.push_back(segment.line);
    const std::vector<QLine> expected{QLine(75, 102, 75, 102), QLine(75, 102, 150, 51),
                                      QLine(75, 51, 75, 51), QLine(75, 51, 150, 102)};
    EXPECT_EQ(lines, expected);
    const QStringList texts = Texts(graph);
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts.mid(0, 2), (QStringList{u"188,46,70 1 Pilote 1"_s, u"188,97,70 2 Pilote 2"_s}))
        << "each legend centred on the height of its last place";

    EXPECT_TRUE(PositionGraph(engine.View(), QSize(3, 148), Font).texts.empty())
        << "more laps than half the width draws nothing";
}

// Cars ending on the same place or the same lap count, in pictures from roomy to cramped: no two
// texts meet, every text is on the picture, each pilot keeps a legend as near its line's end as
// the others let it, written in a shade of its car colour that reads on white.
TEST_F(HeatGraph, NoTwoTextsMeetWhereLinesEndTogether)
{
    MakeRound(10, 1, 1, 2, 10);
    // After three laps cars 1 and 4 both end first, 2 and 3 both second; cars 5 to 10 share
    // one lap count.
    manche->TempsParTour = {Seconds({10, 10, 10}), Seconds({11, 11}), Seconds({12, 12, 12}),
                            Seconds({9}),          Seconds({20}),     Seconds({21}),
                            Seconds({22}),         Seconds({23}),     Seconds({24}),
                            Seconds({25})};
    const auto graphs = {&EvolutionGraph, &PositionGraph};
    for (const QSize size : {QSize(600, 400), QSize(400, 200), QSize(300, 110)})
        for (const auto graphOf : graphs) {
            const TGraphGeometry graph = graphOf(engine.View(), size, Font);
            const std::string where = std::to_string(size.width()) + "x" +
                                      std::to_string(size.height()) +
                                      (graphOf == &EvolutionGraph ? " evolution" : " position");
            int legends = 0;
            for (std::size_t i = 0; i < graph.texts.size(); ++i) {
                const TGraphText& text = graph.texts[i];
                EXPECT_TRUE(QRect(QPoint(), size).contains(text.rect))
                    << where << ": " << text.text.toStdString();
                for (std::size_t j = i + 1; j < graph.texts.size(); ++j)
                    EXPECT_FALSE(text.rect.intersects(graph.texts[j].rect))
                        << where << ": " << text.text.toStdString() << " meets "
                        << graph.texts[j].text.toStdString();
                if (text.text.contains(u"Pilote"_s)) {
                    const int car = text.text.section(u' ', 0, 0).toInt() - 1;
                    EXPECT_EQ(text.colour, ReadableOnWhite(CarColour(car))) << where;
                    ++legends;
                }
            }
            EXPECT_EQ(legends, 10) << where;
        }

    // Where there is room, the legends of the cars sharing the first place stand one under the
    // other right at that place.
    const TGraphGeometry graph = PositionGraph(engine.View(), QSize(600, 400), Font);
    const int rowStep = (400 - 48) / 10 + 1;
    QStringList firsts;
    for (const TGraphText& text : graph.texts)
        if (text.rect.top() < rowStep + 10 && text.text.contains(u"Pilote"_s))
            firsts << u"%1 %2"_s.arg(text.rect.top()).arg(text.text);
    EXPECT_EQ(firsts, (QStringList{u"31 1 Pilote 1"_s, u"41 4 Pilote 4"_s}));
}

TEST(SpreadLabels, EachAsNearItsWantedTopAsItsNeighboursLetIt)
{
    const struct
    {
        const char* what;
        std::vector<int> wanted;
        int low, high;
        std::vector<int> expected;
    } cases[] = {
        {"apart already", {0, 30}, 0, 100, {0, 30}},
        {"three at one height", {20, 20, 20}, 0, 100, {20, 30, 40}},
        {"taken by height, ties in their order", {50, 12, 10, 12}, 0, 100, {50, 20, 10, 30}},
        {"pushed back up from the bottom", {85, 88}, 0, 100, {80, 90}},
        {"kept inside the band", {-5, 0, 200}, 5, 100, {5, 15, 90}},
        {"more than the band holds", {50, 50, 50}, 0, 25, {0, 10, 20}},
        {"none", {}, 0, 10, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpreadLabels(c.wanted, 10, c.low, c.high), c.expected) << c.what;
}

TEST(ReadableOnWhite, EveryCarColourReadsOnWhiteInItsOwnHue)
{
    for (int slot = 0; slot < 10; ++slot) {
        const QColor car = CarColour(slot);
        const QColor text = ReadableOnWhite(car);
        EXPECT_GE(ContrastOnWhite(text), 4.5) << slot;
        EXPECT_NEAR(text.hsvHue(), car.hsvHue(), 2) << slot;
        if (ContrastOnWhite(car) >= 4.5)
            EXPECT_EQ(text, car) << slot << ": dark enough already";
        else
            EXPECT_LT(ContrastOnWhite(text), 5.0) << slot << ": a shade, not black";
    }
    EXPECT_LT(ContrastOnWhite(QColor(0, 255, 255)), 1.3) << "aqua is as faint as it looks";
}

} // namespace
