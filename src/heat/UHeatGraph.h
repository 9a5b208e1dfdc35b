#pragma once

#include "support/Types_.h"

#include <QColor>
#include <QLine>
#include <QPoint>
#include <QSize>
#include <QString>

#include <vector>

struct THeatView;

// The two graphs of the heat window as lines, marks and texts on a picture of a given size,
// drawn as they are by the window. Every stored lap time counts, also those beyond a car's lap
// count after a manual correction.

struct TGraphText
{
    QPoint at; // top left, or top right when right-aligned
    QString text;
    QColor colour;
    bool alignRight = false;
};

struct TGraphSegment
{
    QLine line;
    QColor colour;
};

struct TGraphGeometry
{
    std::vector<QLine> grid; // dotted silver
    std::vector<TGraphText> texts;
    std::vector<TGraphSegment> segments;
    std::vector<TGraphSegment> marks; // small squares round line's p2 (p1 unused)
};

// Laps climbing with the time of the round: a step up per lap, across at the time it ended.
TGraphGeometry EvolutionGraph(const THeatView& vue, QSize size, int textHeight);
// Each car's place lap after lap.
TGraphGeometry PositionGraph(const THeatView& vue, QSize size, int textHeight);

// The place (0 for the first) of each car after each lap index, -1 where the car has no such
// lap. The order starts as the cars' order and carries over from one lap to the next: after lap
// h, a car with that lap moves ahead of the car before it while its total is smaller (or that
// car's is 0), or while that car has no lap h.
std::vector<TIntArray> PositionsByLap(const std::vector<TTimeArray>& lapTimes);
