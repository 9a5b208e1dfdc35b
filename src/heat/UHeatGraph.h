#pragma once

#include "support/Types_.h"

#include <QColor>
#include <QLine>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

struct THeatView;

// The two graphs of the heat window as lines, marks and texts on a picture of a given size,
// drawn as they are by the window. Every stored lap time counts, also those beyond a car's lap
// count after a manual correction. The pilots' legends stand in a column at the right, each at
// the height where its line ends, moved apart where they would meet; a scale or axis text that
// would meet a text already placed is left out, so no two texts ever overlap.

// How the window's font measures a text.
struct TGraphFont
{
    int height = 0;
    std::function<int(const QString&)> width;
};

struct TGraphText
{
    QRect rect; // the text is drawn left-aligned at its top left, in the font that measured it
    QString text;
    QColor colour;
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
    std::vector<TGraphSegment> keys;  // a short stroke of the line's colour before each legend
};

// Laps climbing with the time of the round: a step up per lap, across at the time it ended.
TGraphGeometry EvolutionGraph(const THeatView& vue, QSize size, const TGraphFont& font);
// Each car's place lap after lap.
TGraphGeometry PositionGraph(const THeatView& vue, QSize size, const TGraphFont& font);

// The place (0 for the first) of each car after each lap index, -1 where the car has no such
// lap. The order starts as the cars' order and carries over from one lap to the next: after lap
// h, a car with that lap moves ahead of the car before it while its total is smaller (or that
// car's is 0), or while that car has no lap h.
std::vector<TIntArray> PositionsByLap(const std::vector<TTimeArray>& lapTimes);

// Tops for labels of one height wanted at the given tops, inside the band [low, high): taken in
// the order of their wanted tops (ties in their given order), each as near its wanted top as it
// can be without overlapping its neighbours. Labels that need more than the band start at low.
std::vector<int> SpreadLabels(const std::vector<int>& wanted, int height, int low, int high);

// The colour darkened, hue kept, until text in it reads on white (a contrast of at least 4.5 to 1);
// a colour dark enough already comes back as it is.
QColor ReadableOnWhite(const QColor& colour);
// The contrast of the colour against white, from 1 (white) to 21 (black).
double ContrastOnWhite(const QColor& colour);
