#include "heat/UHeatGraph.h"

#include "heat/UHeatTables.h"
#include "heat/UHeatView.h"
#include "model/UManche.h"
#include "model/UPilote.h"
#include "support/ULang.h"

#include <QStringBuilder>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QColor Gray(128, 128, 128);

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

QString Legend(const THeatView& vue, int slot)
{
    return QString::number(slot + 1) % u' ' % vue.SlotPilot(slot)->NomPilote;
}

} // namespace

TGraphGeometry EvolutionGraph(const THeatView& vue, QSize size, int textHeight)
{
    TGraphGeometry graph;
    const int width = size.width();
    const int height = size.height();
    const std::vector<TTimeArray> laps = StoredLaps(vue);
    const int most = LapCount(laps);
    const int step = most > 0 ? (height - 10) / most + 1 : 10;

    for (int k = 1; height - k * step >= 0; ++k) {
        const int y = height - k * step;
        graph.grid.emplace_back(0, y, width, y);
        if (k % 2 == 0)
            graph.texts.push_back({{0, y - 6}, QString::number(k) % u' ', Gray});
    }
    graph.texts.push_back({{0, 0}, Lang().Texte(4010, u"Tours "_s), Gray});

    const int duree = vue.Loaded() ? vue.manche->Duree : 0;
    if (duree >= 2 && duree <= 99)
        for (int s = 1; s < duree; ++s) {
            const int x = static_cast<int>(std::lround(double(s) * width / duree));
            graph.grid.emplace_back(x, 0, x, height);
            graph.texts.push_back({{x, height - textHeight}, QString::number(s), Gray});
        }
    graph.texts.push_back({{width, height - textHeight}, u"Min"_s, Gray, true});

    const bool across = duree >= 1 && duree <= 1439;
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
                next.setX(static_cast<int>(std::lround(width * total * 1440.0 / duree)));
                graph.segments.push_back({QLine(pen, next), colour});
                graph.marks.push_back({QLine(next, next), colour});
            }
            pen = next;
        }
        graph.texts.push_back(
            {{width, textHeight * slot + height / 2}, Legend(vue, slot), colour, true});
    }
    return graph;
}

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

TGraphGeometry PositionGraph(const THeatView& vue, QSize size, int textHeight)
{
    TGraphGeometry graph;
    const int width = size.width();
    const int height = size.height();
    const std::vector<TTimeArray> laps = StoredLaps(vue);
    const int most = LapCount(laps);
    if (most > width / 2)
        return graph;
    const int cars = vue.SlotCount();
    const int rowStep = cars > 0 ? (height - 48) / cars + 1 : 1;
    const int colStep = most > 0 ? (width - 64) / most + 1 : 0;

    for (int k = 1; k <= cars; ++k) {
        graph.grid.emplace_back(0, rowStep * k, width, rowStep * k);
        graph.texts.push_back({{0, rowStep * k - 15}, QString::number(k) % u' ', Gray});
    }
    graph.texts.push_back({{0, 0}, Lang().Texte(4001, u"Pos"_s), Gray});
    for (int j = 1; j <= most; ++j) {
        graph.grid.emplace_back(colStep * j, 0, colStep * j, height);
        graph.texts.push_back({{colStep * j, height - textHeight}, QString::number(j), Gray});
    }
    graph.texts.push_back(
        {{width, height - textHeight}, Lang().Texte(4010, u"Tour"_s), Gray, true});

    const std::vector<TIntArray> positions = PositionsByLap(laps);
    for (int car = 0; car < cars; ++car) {
        const QColor colour = CarColour(car);
        int last = -1;
        for (int lap = 0; lap < most; ++lap) {
            const int place = positions[At(lap)][At(car)];
            if (place < 0)
                continue;
            const QPoint to((lap + 1) * colStep, (place + 1) * rowStep);
            const QPoint from =
                lap == 0 ? QPoint(colStep, to.y()) : QPoint(lap * colStep, (last + 1) * rowStep);
            graph.segments.push_back({QLine(from, to), colour});
            last = place;
        }
        if (last >= 0 && vue.SlotPilot(car) != nullptr)
            graph.texts.push_back(
                {{width - 16, (last + 1) * rowStep - 15}, Legend(vue, car), colour, true});
    }
    return graph;
}
