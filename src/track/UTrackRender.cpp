/*
 * Paints a track in passes over one 32-bit surface, each pass covering what earlier ones left.
 * Lines and the grid go through QPainter, while grass, kerb squares, grain and markers write QRgb
 * values straight into the scan lines. ChequerKerbs finds its pixels by colour alone, so the red
 * line from DrawClosedLine must be there first. The grain pass follows the path given by
 * TextureLine and advances the caller's random generator.
 */
#include "track/UTrackRender.h"

#include "support/Random_.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr int GrainPerStep = 30;
constexpr int GrainGreyBase = 92;
constexpr int GrainGreySpread = 16;
constexpr int MarkerHalfSide = 3;

double DirectionDegrees(QPoint from, QPoint to)
{
    return std::atan2(double(to.y() - from.y()), double(to.x() - from.x())) * 180.0 /
           std::numbers::pi;
}

QPoint RoundedPoint(double x, double y)
{
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

// Positions off the surface are dropped here, so grain and markers may overlap the edges without
// writing outside the image.
void SetPixel(QImage& surface, int x, int y, QRgb colour)
{
    if (x < 0 || y < 0 || x >= surface.width() || y >= surface.height())
        return;
    reinterpret_cast<QRgb*>(surface.scanLine(y))[x] = colour;
}

// Grain along one segment of the texture line, spread by the grain of its end point.
void ScatterGrain(QImage& surface, QPoint from, QPoint to, int spread, TRandom& random)
{
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    // Stepping along the longer axis leaves no gaps. From (0, 0) to (10, 4) it walks x, and step 5
    // lands on y = 2.
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const int first = alongX ? std::min(from.x(), to.x()) : std::min(from.y(), to.y());
    const int last = alongX ? std::max(from.x(), to.x()) : std::max(from.y(), to.y());
    // Steps whose grain cannot reach the surface are skipped.
    const int axisLength = alongX ? surface.width() : surface.height();
    const int reach = std::max(spread, 0);
    const int begin = std::max(first, -reach);
    const int end = std::min(last, axisLength - 1 + reach);
    for (int step = begin; step <= end; ++step) {
        QPoint at;
        // Here dx is 0 only when both ends coincide, which gives a single step; in the other
        // branch dy is the larger in size and cannot be 0.
        if (alongX)
            at = {step, dx == 0 ? from.y()
                                : from.y() + static_cast<int>(
                                                 std::lround(double(step - from.x()) * dy / dx))};
        else
            at = {from.x() + static_cast<int>(std::lround(double(step - from.y()) * dx / dy)),
                  step};
        for (int i = 0; i < GrainPerStep; ++i) {
            const int x = at.x() + random.Next(spread) - random.Next(spread);
            const int y = at.y() + random.Next(spread) - random.Next(spread);
            const int grey = GrainGreyBase + random.Next(GrainGreySpread);
            SetPixel(surface, x, y, qRgb(grey, grey, grey));
        }
    }
}

void DrawMarker(QImage& surface, QPoint centre, QRgb colour)
{
    for (int i = -MarkerHalfSide; i <= MarkerHalfSide; ++i) {
        SetPixel(surface, centre.x() + i, centre.y() - MarkerHalfSide, colour);
        SetPixel(surface, centre.x() + i, centre.y() + MarkerHalfSide, colour);
        SetPixel(surface, centre.x() - MarkerHalfSide, centre.y() + i, colour);
        SetPixel(surface, centre.x() + MarkerHalfSide, centre.y() + i, colour);
    }
}

} // namespace

void TileGrass(QImage& surface, const QImage& grass)
{
    if (grass.isNull()) {
        surface.fill(FlatGrass);
        return;
    }
    // The rows are copied as raw QRgb values, so the pattern needs the surface's pixel format
    // first.
    const QImage tile =
        grass.format() == surface.format() ? grass : grass.convertToFormat(surface.format());
    const int width = surface.width();
    const int tileWidth = tile.width();
    for (int y = 0; y < surface.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(surface.scanLine(y));
        const QRgb* pattern = reinterpret_cast<const QRgb*>(tile.constScanLine(y % tile.height()));
        // The last copy is cut at the edge: a 100-pixel tile on a 250-pixel row copies 100, 100
        // and 50.
        for (int x = 0; x < width; x += tileWidth)
            std::memcpy(row + x, pattern,
                        sizeof(QRgb) * static_cast<std::size_t>(std::min(tileWidth, width - x)));
    }
}

void DrawGrid(QImage& surface, const std::vector<int>& columns, const std::vector<int>& rows)
{
    QPainter painter(&surface);
    painter.setPen(QPen(QColor(Qt::black), 1, Qt::DotLine));
    for (int x : columns)
        painter.drawLine(x, 0, x, surface.height() - 1);
    for (int y : rows)
        painter.drawLine(0, y, surface.width() - 1, y);
}

void DrawClosedLine(QImage& surface, const TPixelPoints& points, QRgb colour, bool kerbs)
{
    if (points.empty())
        return;
    // Antialiasing stays off, as is QPainter's default, so the line has no blended pixels that
    // ChequerKerbs would fail to match.
    QPainter painter(&surface);
    QPen pen{QColor(colour)};
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    // Starting from the last point closes the loop; a lone point is joined to itself.
    QPoint from = points.back().pos;
    for (const TPixelPoint& point : points) {
        pen.setWidth(std::max(kerbs ? point.kerbWidth : point.width, 0));
        painter.setPen(pen);
        painter.drawLine(from, point.pos);
        from = point.pos;
    }
}

int KerbSquareSize(int viewWidth)
{
    // The floor of 2 also keeps ChequerKerbs from dividing by zero in views under 50 pixels wide.
    // A width of 1000 gives 20.
    return std::max(2, viewWidth / 50);
}

void ChequerKerbs(QImage& surface)
{
    const int side = KerbSquareSize(surface.width());
    for (int y = 0; y < surface.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(surface.scanLine(y));
        // Squares whose column and row numbers have an even sum turn white. With a side of 20, (5,
        // 5) turns white and (25, 5) stays red.
        const int rowParity = (y / side) % 2;
        for (int x = 0; x < surface.width(); ++x)
            if (row[x] == KerbRed && (rowParity + x / side) % 2 == 0)
                row[x] = KerbWhite;
    }
}

TPixelPoints TextureLine(const TPixelPoints& points)
{
    TPixelPoints line;
    const std::size_t count = points.size();
    for (std::size_t i = 0; i < count; ++i) {
        const TPixelPoint& corner = points[i];
        const QPoint c = corner.pos;
        const QPoint previous = points[(i + count - 1) % count].pos;
        const QPoint next = points[(i + 1) % count].pos;

        const double towardsPrevious = DirectionDegrees(c, previous);
        // The turn from the previous point's direction to the next one's, brought into 0 to 360.
        // Around (0, 0), with previous at (10, 0) and next at (0, 10), it is 90 and the bisector
        // lies at 45 degrees.
        double angle = std::fmod(DirectionDegrees(c, next) - towardsPrevious, 360.0);
        if (angle < 0)
            angle += 360.0;
        double bisector = towardsPrevious + angle / 2;
        // From 180 up, half the turn points away from the smaller angle, so it is reversed.
        // Swapping the two neighbours above gives 270, then 90 + 135 = 225, and 45 again.
        if (angle >= 180.0)
            bisector -= 180.0;
        const double radians = bisector * std::numbers::pi / 180.0;
        const double reach = std::hypot(double(previous.x() - c.x()), double(previous.y() - c.y()));
        const QPoint q = c + RoundedPoint(reach * std::cos(radians), reach * std::sin(radians));
        const long distance = std::lround(std::hypot(double(q.x() - c.x()), double(q.y() - c.y())));
        // Happens when the previous point lies on this one, as with a one-point track; the
        // division below needs a length.
        if (distance == 0)
            continue;
        // The fifth is an integer division: a width of 50 moves the point 10 pixels, and one below
        // 5 leaves it in place.
        const double scale = double(corner.width / 5) / double(distance);
        const double ox = c.x() + (q.x() - c.x()) * scale;
        const double oy = c.y() + (q.y() - c.y()) * scale;
        if (!std::isfinite(ox) || !std::isfinite(oy))
            return {};
        TPixelPoint offset = corner;
        offset.pos = RoundedPoint(ox, oy);
        line.push_back(offset);
    }
    return line;
}

void DrawAsphaltTexture(QImage& surface, const TPixelPoints& points, TRandom& random)
{
    const TPixelPoints line = TextureLine(points);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const TPixelPoint& end = line[(i + 1) % line.size()];
        ScatterGrain(surface, line[i].pos, end.pos, end.grain, random);
    }
}

void DrawSelection(QImage& surface, const TPixelPoints& points, int selected)
{
    if (points.empty())
        return;
    {
        // The enclosing block ends this painter before DrawMarker writes raw pixels to the same
        // surface.
        QPainter painter(&surface);
        painter.setPen(QPen(QColor(Qt::black), 1));
        QPoint from = points.back().pos;
        for (const TPixelPoint& point : points) {
            painter.drawLine(from, point.pos);
            from = point.pos;
        }
    }
    // Markers come after the lines so that they stay on top; a selected index of -1 matches no
    // point and leaves them all white.
    for (std::size_t i = 0; i < points.size(); ++i)
        DrawMarker(surface, points[i].pos,
                   static_cast<int>(i) == selected ? qRgb(0, 255, 0) : qRgb(255, 255, 255));
}
