#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>

#include <vector>

class TRandom;

// The drawing passes of the track, on a 32-bit surface, with every length already in pixels.

struct TPixelPoint
{
    QPoint pos;
    int width = 0;     // track width
    int kerbWidth = 0; // track width with its kerbs
    int grain = 0;     // spread of the asphalt grain
};

using TPixelPoints = std::vector<TPixelPoint>;

constexpr QRgb KerbRed = qRgb(255, 0, 0);
constexpr QRgb KerbWhite = qRgb(255, 255, 255);
constexpr QRgb TrackGrey = qRgb(108, 108, 108);
constexpr QRgb FlatGrass = qRgb(130, 184, 87);

// Fills the surface with the pattern repeated from the top-left corner; flat grass without one.
void TileGrass(QImage& surface, const QImage& grass);

// Dotted one-pixel lines across the whole surface at those columns and rows.
void DrawGrid(QImage& surface, const std::vector<int>& columns, const std::vector<int>& rows);

// The closed centre line from the last point through every point, each segment drawn with
// round ends in the width of the point it ends at (the kerb width when kerbs is true).
void DrawClosedLine(QImage& surface, const TPixelPoints& points, QRgb colour, bool kerbs);

// Side of the red and white kerb squares for a view of that width.
int KerbSquareSize(int viewWidth);
// Turns every pure red pixel into red and white squares.
void ChequerKerbs(QImage& surface);

// The line the grain follows: each point moved into its corner, along the bisector of the
// smaller angle, by a fifth of its width. A point whose bisector has no length is left out.
TPixelPoints TextureLine(const TPixelPoints& points);
// Scatters grey grain along the texture line; gives up silently on impossible arithmetic.
void DrawAsphaltTexture(QImage& surface, const TPixelPoints& points, TRandom& random);

// The thin closed line through the points and a marker square on each point.
void DrawSelection(QImage& surface, const TPixelPoints& points, int selected);
