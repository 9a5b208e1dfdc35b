/*
 * Turns a heat's stored lap times into lines, marks and texts at pixel positions, without drawing
 * anything. EvolutionGraph and PositionGraph follow the same path: reserve the legend column, copy
 * the laps per slot, lay out a line per car, then place the legends and last the scale. That order
 * matters, because AddIfFree drops a text that meets one already placed, so the legends win over
 * the scale. PositionGraph takes its places from PositionsByLap, and both graphs space their
 * legends with SpreadLabels and colour them with ReadableOnWhite. Nothing is kept from one call to
 * the next.
 */
#include "heat/UHeatGraph.h"

#include "heat/UHeatTables.h"
#include "heat/UHeatView.h"
#include "model/UManche.h"
#include "model/UPilote.h"
#include "support/ULang.h"

#include <QStringBuilder>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

const QColor Gray(128, 128, 128);
// The legend column: a margin, the key stroke, a gap, the text, a margin.
constexpr int ColumnMargin = 6;
constexpr int KeyLength = 12;
constexpr int KeyGap = 4;

std::size_t At(int index)
{
    return static_cast<std::size_t>(index);
}

int LapCount(const std::vector<TTimeArray>& lapTimes)
{
    int most = 0;
    for (const TTimeArray& laps : lapTimes)
        most = std::max(most, static_cast<int>(laps.size()));
    return most;
}

// One list of laps per slot, so callers can index it by slot: a slot past the stored lists gets an
// empty one, and stored lists past the last slot are dropped. Without a loaded round the result
// has no entries.
std::vector<TTimeArray> StoredLaps(const THeatView& vue)
{
    if (!vue.Loaded())
        return {};
    const TTpsParTour& stored = vue.manche->TempsParTour;
    std::vector<TTimeArray> laps(At(vue.SlotCount()));
    for (int slot = 0; slot < vue.SlotCount() && At(slot) < stored.size(); ++slot)
        laps[At(slot)] = stored[At(slot)];
    return laps;
}

// Reads the pilot's name without a check, so callers pass only slots whose SlotPilot is not null.
QString Legend(const THeatView& vue, int slot)
{
    return QString::number(slot + 1) % u' ' % vue.SlotPilot(slot)->NomPilote;
}

// Wide enough for the widest legend, never more than half the picture; none without pilots.
int LegendColumnWidth(const THeatView& vue, const TGraphFont& font, int width)
{
    // Starts at -1 so that a picture without pilots, which gets no column, differs from one whose
    // legends measure 0. A widest legend of 80 pixels asks for 80 + 12 + 4 + 12 = 108, cut to 100
    // on a picture 200 wide.
    int widest = -1;
    for (int slot = 0; slot < vue.SlotCount(); ++slot)
        if (vue.SlotPilot(slot) != nullptr)
            widest = std::max(widest, font.width(Legend(vue, slot)));
    if (widest < 0)
        return 0;
    return std::min(widest + KeyLength + KeyGap + 2 * ColumnMargin, width / 2);
}

struct TLineEnd
{
    int slot;
    int y;
};

// Each legend beside the height where its line ends, in the column right of plotRight, above
// the bottom row that holds the scale.
void PlaceLegends(TGraphGeometry& graph, const THeatView& vue, const std::vector<TLineEnd>& ends,
                  int plotRight, int height, const TGraphFont& font)
{
    std::vector<int> wanted;
    // Centres each legend on its line's end: with a font 12 high, a line ending at 100 wants its
    // top at 94, and the key at 94 + 6 meets the line again unless SpreadLabels moved the legend.
    for (const TLineEnd& end : ends)
        wanted.push_back(end.y - font.height / 2);
    const std::vector<int> tops = SpreadLabels(wanted, font.height, 0, height - font.height);
    const int keyLeft = plotRight + ColumnMargin;
    const int textLeft = keyLeft + KeyLength + KeyGap;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const QColor colour = CarColour(ends[i].slot);
        const QString text = Legend(vue, ends[i].slot);
        graph.texts.push_back({QRect(textLeft, tops[i], font.width(text), font.height), text,
                               ReadableOnWhite(colour)});
        const int middle = tops[i] + font.height / 2;
        // The key keeps the car's own colour so that it matches the line; only the text is
        // darkened.
        graph.keys.push_back({QLine(keyLeft, middle, keyLeft + KeyLength, middle), colour});
    }
}

// A gray scale or axis text at its top left (or top right), left out where it would meet a
// text placed before it.
void AddIfFree(TGraphGeometry& graph, const TGraphFont& font, QPoint at, const QString& text,
               bool alignRight = false)
{
    const int width = font.width(text);
    const QRect rect(alignRight ? at - QPoint(width, 0) : at, QSize(width, font.height));
    for (const TGraphText& placed : graph.texts)
        if (placed.rect.intersects(rect))
            return;
    graph.texts.push_back({rect, text, Gray});
}

} // namespace

TGraphGeometry EvolutionGraph(const THeatView& vue, QSize size, const TGraphFont& font)
{
    TGraphGeometry graph;
    const int width = size.width();
    const int height = size.height();
    const int plot = width - LegendColumnWidth(vue, font, width);
    const std::vector<TTimeArray> laps = StoredLaps(vue);
    const int most = LapCount(laps);
    // Pixels per lap, sized for the car with the most laps: 300 high and 12 laps give 290 / 12 + 1
    // = 25. The added 1 keeps the step from rounding down to 0 when laps outnumber pixels, which
    // would leave the grid loop below without an end.
    const int step = most > 0 ? (height - 10) / most + 1 : 10;
    const int duree = vue.Loaded() ? vue.manche->Duree : 0;

    // Outside 1 to 1439 minutes nothing is drawn across: the pen still climbs at x = 0, which sets
    // the height of the legend, but no segment or mark is added.
    const bool across = duree >= 1 && duree <= 1439;
    std::vector<TLineEnd> ends;
    for (int slot = 0; slot < vue.SlotCount(); ++slot) {
        if (vue.SlotPilot(slot) == nullptr)
            continue;
        const QColor colour = CarColour(slot);
        QPoint pen(0, height);
        TDateTime total = 0;
        int lap = 0;
        for (const TDateTime time : laps[At(slot)]) {
            ++lap;
            total += time;
            QPoint next(pen.x(), height - lap * step);
            if (across) {
                // Totals are in days, so 1440 turns them into minutes: with a plot 600 wide and a
                // round of 10 minutes, a total of 2.5 minutes lands at 600 * 2.5 / 10 = 150.
                next.setX(static_cast<int>(std::lround(plot * total * 1440.0 / duree)));
                graph.segments.push_back({QLine(pen, next), colour});
                graph.marks.push_back({QLine(next, next), colour});
            }
            pen = next;
        }
        // A car without laps ends at the bottom edge and still gets its legend.
        ends.push_back({slot, pen.y()});
    }
    PlaceLegends(graph, vue, ends, plot, height, font);

    AddIfFree(graph, font, {0, 0}, Lang().Texte(4010, u"Tours "_s));
    AddIfFree(graph, font, {width, height - font.height}, u"Min"_s, true);
    for (int k = 1; height - k * step >= 0; ++k) {
        const int y = height - k * step;
        graph.grid.emplace_back(0, y, plot, y);
        if (k % 2 == 0)
            AddIfFree(graph, font, {0, y - 6}, QString::number(k) % u' ');
    }
    if (duree >= 2 && duree <= 99)
        for (int s = 1; s < duree; ++s) {
            const int x = static_cast<int>(std::lround(double(s) * plot / duree));
            graph.grid.emplace_back(x, 0, x, height);
            AddIfFree(graph, font, {x, height - font.height}, QString::number(s));
        }
    return graph;
}

// Adds each lap to the running totals, then sorts by exchanging neighbours, starting from the
// order the previous lap left. With laps of 10 and 10 for car 0, and 9 and 12 for car 1, the first
// lap gives totals 10 and 9 and puts car 1 in front; the second gives 20 and 21 and puts car 0
// back.
std::vector<TIntArray> PositionsByLap(const std::vector<TTimeArray>& lapTimes)
{
    const int cars = static_cast<int>(lapTimes.size());
    const int most = LapCount(lapTimes);
    std::vector<TIntArray> positions;
    TIntArray order(At(cars));
    for (int car = 0; car < cars; ++car)
        order[At(car)] = car;
    std::vector<TDateTime> sums(At(cars), 0.0);
    const auto has = [&](int car, int lap) {
        return lap < static_cast<int>(lapTimes[At(car)].size());
    };
    for (int lap = 0; lap < most; ++lap) {
        for (int car = 0; car < cars; ++car)
            if (has(car, lap))
                sums[At(car)] += lapTimes[At(car)][At(lap)];
        // Passes of neighbour exchanges until one changes nothing; no exchange can be undone
        // within a lap, so the passes end, the bound only guards the loop.
        bool changed = true;
        for (int pass = 0; changed && pass <= cars * cars; ++pass) {
            changed = false;
            for (int i = 1; i < cars; ++i) {
                const int car = order[At(i)];
                const int before = order[At(i - 1)];
                const TDateTime mine = sums[At(car)];
                const TDateTime theirs = sums[At(before)];
                // A car moves up only if it has this lap and a total other than 0. It passes a
                // larger total, a total of 0, or the smaller total of a car that has no such lap:
                // 20 goes ahead of 9 when the 9 stopped a lap earlier. Equal totals stay in the
                // order they are in.
                const bool ahead =
                    mine != 0 && has(car, lap) &&
                    ((theirs > mine || theirs == 0) || (mine > theirs && !has(before, lap)));
                if (ahead) {
                    std::swap(order[At(i)], order[At(i - 1)]);
                    changed = true;
                }
            }
        }
        TIntArray places(At(cars), -1);
        for (int i = 0; i < cars; ++i)
            if (has(order[At(i)], lap))
                places[At(order[At(i)])] = i;
        positions.push_back(places);
    }
    return positions;
}

TGraphGeometry PositionGraph(const THeatView& vue, QSize size, const TGraphFont& font)
{
    TGraphGeometry graph;
    const int width = size.width();
    const int height = size.height();
    const std::vector<TTimeArray> laps = StoredLaps(vue);
    const int most = LapCount(laps);
    // Past one lap per two pixels the graph stays empty, without legends or scale: a picture 600
    // wide takes at most 300 laps.
    if (most > width / 2)
        return graph;
    const int plot = width - LegendColumnWidth(vue, font, width);
    const int cars = vue.SlotCount();
    // The 48 held back leaves room under the last row: 300 high and 6 cars give 252 / 6 + 1 = 43,
    // so the sixth row lies at 258.
    const int rowStep = cars > 0 ? (height - 48) / cars + 1 : 1;
    // The last lap's line a little before the legends.
    const int colStep = most > 0 ? std::max(1, (plot - 16) / most) : 0;

    const std::vector<TIntArray> positions = PositionsByLap(laps);
    std::vector<TLineEnd> ends;
    for (int car = 0; car < cars; ++car) {
        const QColor colour = CarColour(car);
        int last = -1;
        for (int lap = 0; lap < most; ++lap) {
            const int place = positions[At(lap)][At(car)];
            // A car's laps have no gaps, so after the first missing place the later ones are
            // missing too, and last keeps the place where the line ends.
            if (place < 0)
                continue;
            const QPoint to((lap + 1) * colStep, (place + 1) * rowStep);
            // The first lap has no earlier place to come from, so its segment starts and ends at
            // the same point.
            const QPoint from =
                lap == 0 ? QPoint(colStep, to.y()) : QPoint(lap * colStep, (last + 1) * rowStep);
            graph.segments.push_back({QLine(from, to), colour});
            last = place;
        }
        if (last >= 0 && vue.SlotPilot(car) != nullptr)
            ends.push_back({car, (last + 1) * rowStep});
    }
    PlaceLegends(graph, vue, ends, plot, height, font);

    AddIfFree(graph, font, {0, 0}, Lang().Texte(4001, u"Pos"_s));
    AddIfFree(graph, font, {width, height - font.height}, Lang().Texte(4010, u"Tour"_s), true);
    for (int k = 1; k <= cars; ++k) {
        graph.grid.emplace_back(0, rowStep * k, plot, rowStep * k);
        AddIfFree(graph, font, {0, rowStep * k - font.height / 2}, QString::number(k) % u' ');
    }
    for (int j = 1; j <= most; ++j) {
        graph.grid.emplace_back(colStep * j, 0, colStep * j, height);
        AddIfFree(graph, font, {colStep * j, height - font.height}, QString::number(j));
    }
    return graph;
}

std::vector<int> SpreadLabels(const std::vector<int>& wanted, int height, int low, int high)
{
    const int count = static_cast<int>(wanted.size());
    std::vector<int> order(At(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&wanted](int a, int b) { return wanted[At(a)] < wanted[At(b)]; });
    std::vector<int> tops(At(count));
    // Labels that cannot all fit are stacked from low without gaps and run past high. After this
    // test a band with labels to place holds at least one, so low <= high - height, as std::clamp
    // below requires.
    if (count * height > high - low) {
        for (int i = 0; i < count; ++i)
            tops[At(order[At(i)])] = low + i * height;
        return tops;
    }
    // Down from the top, each below the one before; then back up from the bottom where the
    // last ones ran over it. The band holds them all, so none is pushed above low.
    int below = low;
    for (const int label : order) {
        tops[At(label)] = std::max(std::clamp(wanted[At(label)], low, high - height), below);
        below = tops[At(label)] + height;
    }
    // In a band from 0 to 50, labels 10 high wanted at 38 and 39 come down as 38 and 48; the last
    // runs over, so the way back up moves them to 40 and then 30.
    int above = high;
    for (auto label = order.rbegin(); label != order.rend(); ++label) {
        // The first label that fits ends the walk, since those above it were already spaced on the
        // way down.
        if (tops[At(*label)] + height <= above)
            break;
        tops[At(*label)] = above - height;
        above = tops[At(*label)];
    }
    return tops;
}

double ContrastOnWhite(const QColor& colour)
{
    // Undoes the screen encoding of a channel, because the weighted sum below holds only for
    // linear light.
    const auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
                             0.0722 * linear(colour.blue());
    // White has a luminance of 1, so 1.05 is white's side of the ratio, with the same 0.05 added
    // to both.
    return 1.05 / (luminance + 0.05);
}

QColor ReadableOnWhite(const QColor& colour)
{
    QColor dark = colour;
    // Each step scales the original colour, not the previous result, so the loss from integer
    // division does not pile up. Pure red contrasts at about 4.0 and comes back as (234, 0, 0), at
    // 92 percent.
    for (int percent = 98; percent > 0 && ContrastOnWhite(dark) < 4.5; percent -= 2)
        dark = QColor(colour.red() * percent / 100, colour.green() * percent / 100,
                      colour.blue() * percent / 100);
    return dark;
}
