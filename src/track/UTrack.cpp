/*
 * Holds a track as a closed ring of points in centimetres, lets the user edit it, reads and writes
 * its file and paints it. ToPixels and ToCentimetres convert between the track's area and the
 * drawing surface, so a new view size changes no track data. MouseDown picks or inserts a point,
 * and MouseMove, DeleteSelected and the width methods then act on that selection. Edits set the
 * modified mark, which Reset, a load or a successful save clears. Render repaints the whole
 * surface before handing it to the caller's picture.
 */
#include "track/UTrack.h"

#include "support/Fichier_.h"
#include "support/Random_.h"
#include "support/Stream_.h"
#include "support/UChemin.h"
#include "support/ULang.h"
#include "track/UTrackRender.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr QImage::Format SurfaceFormat = QImage::Format_RGB32;
constexpr int FlatGrassSide = 32;
// Kerb line width in percent of the track width: a 200 cm track gets a 212 cm line, of which 6 cm
// shows on each side.
constexpr std::int32_t KerbPercent = 106;
// In centimetres, so there is one grid line per metre.
constexpr std::int32_t GridStep = 100;
constexpr int SelectRadius = 8;
constexpr int InsertRadius = 7;
// Three integers: the two dimensions and the number of points.
constexpr qint64 TrkHeaderBytes = 12;
// Three integers for each point, in the order width, x, y.
constexpr qint64 TrkPointBytes = 12;

// Pixel positions far outside any surface still draw nothing and keep the arithmetic safe.
constexpr qint64 PixelLimit = 1'000'000;

// value × numerator div denominator, truncated toward zero; 0 when the denominator is 0.
qint64 Scale(qint64 value, qint64 numerator, qint64 denominator)
{
    return denominator == 0 ? 0 : value * numerator / denominator;
}

int ClampedPixel(qint64 value)
{
    return static_cast<int>(std::clamp(value, -PixelLimit, PixelLimit));
}

std::int32_t ClampedCentimetres(qint64 value)
{
    return static_cast<std::int32_t>(std::clamp<qint64>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Measures to the segment, not to its endless line: t is where p falls along ab, and outside 0 to
// 1 the nearer end is used. With a (0,0), b (10,0) and p (13,4), t is 1.3, the foot is b and the
// distance is 5. Two ends at the same place give t 0 instead of a division by zero.
double DistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    const double t = lengthSquared == 0 ? 0 : QPointF::dotProduct(p - a, ab) / lengthSquared;
    const QPointF foot = t <= 0 ? a : (t >= 1 ? b : a + ab * t);
    return std::hypot(p.x() - foot.x(), p.y() - foot.y());
}

// Builds the exception and leaves the throw to the caller; the message gives the file name without
// its folder.
ETrackFileError TrkError(const QString& path, const QString& reason)
{
    return ETrackFileError(Lang()
                               .Texte(13705, u"Fichier piste \"%1\" illisible : %2"_s)
                               .arg(QFileInfo(path).fileName(), reason)
                               .toStdString());
}

} // namespace

std::int32_t SnapToStep(std::int32_t value)
{
    // The sum is made in 64 bits, because adding a step near the top of the 32-bit range would
    // overflow before the clamp.
    return ClampedCentimetres(static_cast<qint64>(value / SnapStep) * SnapStep + SnapStep);
}

TTracer::TTracer(const QString& grassFile)
{
    LoadGrass(grassFile);
    // One pixel per centimetre until SetViewSize is called again.
    SetViewSize(sizeX_, sizeY_);
    Reset();
}

void TTracer::LoadGrass(const QString& grassFile)
{
    const QString path = FindPathIgnoringCase(grassFile);
    if (!path.isEmpty())
        grass_.load(path);
    // A path that is not found and a picture that cannot be read both leave grass_ null, so the
    // flat tile serves for either and no error is raised.
    if (grass_.isNull()) {
        grass_ = QImage(FlatGrassSide, FlatGrassSide, SurfaceFormat);
        grass_.fill(FlatGrass);
    } else {
        grass_.convertTo(SurfaceFormat);
    }
}

// The points keep their coordinates, so callers that want the default shape for the new area call
// Reset afterwards.
void TTracer::SetSize(std::int32_t sizeX, std::int32_t sizeY)
{
    sizeX_ = sizeX;
    sizeY_ = sizeY;
}

void TTracer::SetViewSize(int width, int height)
{
    // At least one pixel each way, since a QImage without area is null and cannot be painted on.
    // The new pixels are undefined until Render fills them.
    surface_ = QImage(std::max(width, 1), std::max(height, 1), SurfaceFormat);
}

QPoint TTracer::SelectedPosition() const
{
    if (selected_ < 0)
        return {0, 0};
    const TCurvPoint* point = points_[selected_];
    return {point->x, point->y};
}

QPoint TTracer::ToPixels(std::int32_t x, std::int32_t y) const
{
    // Each axis has its own scale: x 2500 on a 5000 cm track and an 800 pixel surface gives 400.
    return {ClampedPixel(Scale(x, surface_.width(), sizeX_)),
            ClampedPixel(Scale(y, surface_.height(), sizeY_))};
}

int TTracer::LengthToPixels(qint64 length) const
{
    // Uses the horizontal scale alone, so widths are true in both directions only while the
    // surface keeps the track's proportions.
    return ClampedPixel(Scale(length, surface_.width(), sizeX_));
}

// Both conversions truncate, so a round trip can lose a pixel: with 1000 cm on 800 pixels, pixel 3
// gives 3 cm, which gives pixel 2. Snapping here covers inserted and dragged points alike.
QPoint TTracer::ToCentimetres(int px, int py) const
{
    std::int32_t x = ClampedCentimetres(Scale(px, sizeX_, surface_.width()));
    std::int32_t y = ClampedCentimetres(Scale(py, sizeY_, surface_.height()));
    if (snapToGrid_) {
        x = SnapToStep(x);
        y = SnapToStep(y);
    }
    return {x, y};
}

void TTracer::Reset()
{
    points_.Clear();
    // Percentages of the area, listed in ring order so that the joining lines do not cross; a size
    // of 5000 puts points at 500 and 4500.
    const int corners[4][2] = {{10, 10}, {90, 10}, {90, 90}, {10, 90}};
    for (const auto& corner : corners)
        points_.Add(std::make_unique<TCurvPoint>(
            ClampedCentimetres(qint64(sizeX_) * corner[0] / 100),
            ClampedCentimetres(qint64(sizeY_) * corner[1] / 100), defaultWidth_));
    selected_ = -1;
    fileName_.clear();
    modified_ = false;
}

void TTracer::MouseDown(Qt::MouseButton, int px, int py)
{
    dragging_ = true;
    selected_ = -1;
    const QPoint click(px, py);
    const int count = points_.Count();
    std::vector<QPointF> pixels;
    pixels.reserve(static_cast<std::size_t>(count));
    for (const auto& point : points_) {
        const QPoint at = ToPixels(point->x, point->y);
        pixels.push_back(at);
        const QPoint d = at - click;
        // The comparison of squares is strict, so a point exactly 8 pixels away is not picked. The
        // loop runs on, and where points overlap the last one wins.
        if (qint64(d.x()) * d.x() + qint64(d.y()) * d.y() < SelectRadius * SelectRadius)
            selected_ = static_cast<int>(pixels.size()) - 1;
    }
    if (selected_ >= 0)
        return;

    int insertAt = -1;
    // The modulo closes the ring: the last point joins the first, and an insert on that segment
    // goes to the end of the list. The last matching segment wins.
    for (int i = 0; i < count; ++i) {
        const QPointF& a = pixels[static_cast<std::size_t>(i)];
        const QPointF& b = pixels[static_cast<std::size_t>((i + 1) % count)];
        if (DistanceToSegment(click, a, b) < InsertRadius)
            insertAt = i + 1;
    }
    if (insertAt < 0)
        return;
    const QPoint at = ToCentimetres(px, py);
    points_.Insert(insertAt, std::make_unique<TCurvPoint>(at.x(), at.y(), defaultWidth_));
    selected_ = insertAt;
    modified_ = true;
}

bool TTracer::MouseMove(int px, int py)
{
    // MouseDown sets dragging_ even when it hits nothing, so the selection has to be tested as
    // well.
    if (selected_ < 0 || !dragging_)
        return false;
    modified_ = true;
    const QPoint at = ToCentimetres(px, py);
    TCurvPoint* point = points_[selected_];
    point->x = at.x();
    point->y = at.y();
    return true;
}

void TTracer::DeleteSelected()
{
    if (selected_ >= 0 && points_.Count() > 4) {
        points_.DeleteObject(selected_);
        modified_ = true;
    }
    // Also cleared when four points or fewer forbid the deletion. After a real one, the old index
    // would name the next point or run past the end.
    selected_ = -1;
}

void TTracer::NarrowSelected()
{
    // A track never gets narrower than one centimetre.
    if (selected_ >= 0 && points_[selected_]->width > 1) {
        --points_[selected_]->width;
        modified_ = true;
    }
}

void TTracer::WidenSelected()
{
    // Signed overflow is undefined in C++, so the largest value is not incremented.
    if (selected_ >= 0 && points_[selected_]->width < std::numeric_limits<std::int32_t>::max()) {
        ++points_[selected_]->width;
        modified_ = true;
    }
}

std::int64_t TTracer::TrackLength() const
{
    const int count = points_.Count();
    std::int64_t length = 0;
    for (int i = 0; i < count; ++i) {
        const TCurvPoint* a = points_[i];
        const TCurvPoint* b = points_[(i + 1) % count];
        // Doubles, because two 32-bit coordinates can lie further apart than 32 bits can hold.
        // Each segment is rounded by itself: sides of 4000, 2400, 4000 and 2400 make 12800 cm.
        length += std::llround(std::hypot(double(b->x) - a->x, double(b->y) - a->y));
    }
    return length;
}

// A missing file returns without an error and leaves the track as it was, so callers test for it
// first. The points are read into a local list and the members change at the end, so a refused
// file does not damage the current track.
void TTracer::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return;
    // A pipe waits for a writer and a device may never end.
    if (!QFileInfo(path).isFile())
        throw TrkError(path, Lang().Texte(13715, u"ce n'est pas un fichier ordinaire"_s));
    if (!file.open(QIODevice::ReadOnly))
        throw TrkError(path, file.errorString());

    if (file.size() < TrkHeaderBytes)
        throw TrkError(path,
                       Lang().Texte(13706, u"fichier tronqué (%1 octets)"_s).arg(file.size()));
    const std::int32_t sizeX = ReadInt(file);
    const std::int32_t sizeY = ReadInt(file);
    const std::int32_t count = ReadInt(file);
    if (sizeX <= 0 || sizeY <= 0)
        throw TrkError(
            path,
            Lang().Texte(13707, u"dimensions impossibles (%1 x %2 cm)"_s).arg(sizeX).arg(sizeY));
    if (count <= 0)
        throw TrkError(
            path, count == 0 ? Lang().Texte(13708, u"la piste n'a aucun point"_s)
                             : Lang().Texte(13709, u"nombre de points négatif (%1)"_s).arg(count));
    // Tested before the loop, so a wrong count cannot start a huge read. A 72-byte file has room
    // for 5 points after its header; surplus bytes are ignored.
    const qint64 available = RemainingBytes(file) / TrkPointBytes;
    if (count > available)
        throw TrkError(path,
                       Lang()
                           .Texte(13710, u"%1 points annoncés, le fichier n'en contient que %2"_s)
                           .arg(count)
                           .arg(available));

    TLstCurvPoints points;
    for (std::int32_t i = 0; i < count; ++i) {
        // Read in separate statements, because C++ does not fix the order in which arguments are
        // evaluated. The file has the width first, the constructor takes it last.
        const std::int32_t width = ReadInt(file);
        const std::int32_t x = ReadInt(file);
        const std::int32_t y = ReadInt(file);
        points.Add(std::make_unique<TCurvPoint>(x, y, width));
    }

    fileName_ = path;
    sizeX_ = sizeX;
    sizeY_ = sizeY;
    points_ = std::move(points);
    // An index into the former list means nothing in the new one.
    selected_ = -1;
    modified_ = false;
}

void TTracer::SaveToFile(const QString& path)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // before that leaves the former drawing intact.
    QSaveFile file(path);
    try {
        if (const QString refus = SortieRefusee(path); !refus.isEmpty())
            throw EStreamError(0, refus);
        if (!file.open(QIODevice::WriteOnly))
            throw EStreamError(0, file.errorString());
        WriteInt(file, sizeX_);
        WriteInt(file, sizeY_);
        WriteInt(file, points_.Count());
        for (const auto& point : points_) {
            WriteInt(file, point->width);
            WriteInt(file, point->x);
            WriteInt(file, point->y);
        }
        QString raison;
        if (!ValideSauvegarde(file, &raison))
            throw EStreamError(file.pos(), raison);
    } catch (const EStreamError& error) {
        // Stream errors are turned into ETrackFileError, the type that TPisteCategorie catches.
        throw ETrackFileError(u"Impossible d'écrire le fichier piste \"%1\" : %2"_s
                                  .arg(path, QString::fromStdString(error.what()))
                                  .toStdString());
    }
    // Reached only when the save succeeded; a failure keeps the former name and the modified mark.
    fileName_ = path;
    modified_ = false;
}

void TTracer::Render(QImage& picture)
{
    TPixelPoints pixels;
    pixels.reserve(static_cast<std::size_t>(points_.Count()));
    // The kerb width is multiplied in 64 bits, since a point's width can reach the 32-bit limit.
    for (const auto& point : points_)
        pixels.push_back({ToPixels(point->x, point->y), LengthToPixels(point->width),
                          LengthToPixels(qint64(point->width) * KerbPercent / 100),
                          LengthToPixels(point->width / 4)});

    TileGrass(surface_, grass_);
    if (showGrid_) {
        // The loops count in 64 bits so that the last step cannot overflow. A size of 1250 cm
        // gives lines up to 1200. A line on the far edge, such as 1000 of 1000 cm on 800 pixels,
        // falls at column 800 and is left out.
        std::vector<int> columns;
        std::vector<int> rows;
        // Lines beyond the surface are not drawn.
        for (qint64 x = GridStep; x <= sizeX_ / GridStep * GridStep; x += GridStep) {
            const int column = ToPixels(static_cast<std::int32_t>(x), 0).x();
            if (column >= surface_.width())
                break;
            columns.push_back(column);
        }
        for (qint64 y = GridStep; y <= sizeY_ / GridStep * GridStep; y += GridStep) {
            const int row = ToPixels(0, static_cast<std::int32_t>(y)).y();
            if (row >= surface_.height())
                break;
            rows.push_back(row);
        }
        DrawGrid(surface_, columns, rows);
    }
    // Painted before the grey line, which is narrower and covers all but the rim.
    if (showKerbs_)
        DrawClosedLine(surface_, pixels, KerbRed, true);
    DrawClosedLine(surface_, pixels, TrackGrey, false);
    // ChequerKerbs receives the surface without the points, so it depends on what both lines have
    // already painted.
    if (showKerbs_)
        ChequerKerbs(surface_);
    if (showTexture_ && points_.Count() > 4)
        DrawAsphaltTexture(surface_, pixels, RandomGenerator());
    if (showSelection_)
        DrawSelection(surface_, pixels, selected_);

    if (picture.isNull()) {
        picture = surface_.copy();
        return;
    }
    // An existing picture keeps its size: a larger surface is cut off, and a smaller one leaves
    // the remaining pixels as they were.
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, surface_);
}

QString TTrack::DefaultGrassFile()
{
    return Join(Chemin().DossierFournis(), u"herbe.bmp"_s);
}
