#include "HeatFixture.h"

#include "heat/UHeatGraph.h"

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

class HeatGraph : public HeatFixture
{
};

TEST_F(HeatGraph, EvolutionClimbsALapStepAtTheMinuteEachLapEnded)
{
    MakeRound(2, 1, 1, 5, 10);
    Start();
    PassAt(60000, 0);
    PassAt(90000, 0);
    const TGraphGeometry graph = EvolutionGraph(engine.View(), QSize(500, 210), 10);

    // Two laps: a step of (210 - 10) / 2 + 1 pixels; five minutes across 500 pixels.
    const std::vector<QLine> grid{QLine(0, 109, 500, 109), QLine(0, 8, 500, 8),
                                  QLine(100, 0, 100, 210), QLine(200, 0, 200, 210),
                                  QLine(300, 0, 300, 210), QLine(400, 0, 400, 210)};
    EXPECT_EQ(graph.grid, grid);
    ASSERT_EQ(graph.segments.size(), 2u);
    EXPECT_EQ(graph.segments[0].line, QLine(0, 210, 100, 109));
    EXPECT_EQ(graph.segments[1].line, QLine(100, 109, 150, 8));
    EXPECT_EQ(graph.segments[1].colour, QColor(255, 0, 0));
    ASSERT_EQ(graph.marks.size(), 2u);
    EXPECT_EQ(graph.marks[1].line.p2(), QPoint(150, 8));

    QStringList texts;
    for (const TGraphText& text : graph.texts)
        texts << u"%1,%2%3 %4"_s.arg(text.at.x())
                     .arg(text.at.y())
                     .arg(text.alignRight ? u"R"_s : QString(), text.text);
    EXPECT_EQ(texts, (QStringList{u"0,2 2 "_s, u"0,0 Tours "_s, u"100,200 1"_s, u"200,200 2"_s,
                                  u"300,200 3"_s, u"400,200 4"_s, u"500,200R Min"_s,
                                  u"500,105R 1 Pilote 1"_s, u"500,115R 2 Pilote 2"_s}));
}

TEST_F(HeatGraph, EvolutionOfALongRoundOnlyClimbs)
{
    MakeRound(1, 1, 1, 1440, 10);
    Start();
    PassAt(60000, 0);
    const TGraphGeometry graph = EvolutionGraph(engine.View(), QSize(300, 100), 10);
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
    // Rows of (148 - 48) / 2 + 1 pixels, columns of (264 - 64) / 2 + 1.
    const TGraphGeometry graph = PositionGraph(engine.View(), QSize(264, 148), 10);
    std::vector<QLine> lines;
    for (const TGraphSegment& segment : graph.segments)
        lines.push_back(segment.line);
    const std::vector<QLine> expected{QLine(101, 102, 101, 102), QLine(101, 102, 202, 51),
                                      QLine(101, 51, 101, 51), QLine(101, 51, 202, 102)};
    EXPECT_EQ(lines, expected);
    ASSERT_GE(graph.texts.size(), 2u);
    const TGraphText& legend = graph.texts[graph.texts.size() - 2];
    EXPECT_EQ(legend.text, u"1 Pilote 1"_s);
    EXPECT_EQ(legend.at, QPoint(248, 36)) << "15 pixels above its final place";
    EXPECT_TRUE(legend.alignRight);

    EXPECT_TRUE(PositionGraph(engine.View(), QSize(3, 148), 10).texts.empty())
        << "more laps than half the width draws nothing";
}

} // namespace
