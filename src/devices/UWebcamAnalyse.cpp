/*
 * Detects movement by comparing sampled pixels of each frame with a reference picture. Frame
 * drives it: it normalises the picture, lets Analyse count the differences per cell, and calls
 * BuildZones on the first moving frame after a still one. BuildZones depends on the counts Analyse
 * has just left in compteurs_. Drawing touches image_ alone, so outlines never enter the
 * comparison.
 */
#include "devices/UWebcamAnalyse.h"

#include <QPainter>

#include <cstdlib>

namespace {

constexpr int CellSize = 16;
constexpr int SampleStep = 4;
constexpr QRgb ActiveCellColour = 0xFFFF0000;
// Zone box colours by zone number mod 4: aqua, lime, yellow, fuchsia.
constexpr std::array<QRgb, 4> ZoneColours{0xFF00FFFF, 0xFF00FF00, 0xFFFFFF00, 0xFFFF00FF};

QImage Blank(int largeur, int hauteur, QRgb colour)
{
    QImage image(largeur, hauteur, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

QImage ToCaptureImage(const QImage& frame)
{
    if (frame.isNull())
        return {};
    const QSize size(TWebcamAnalyse::Largeur, TWebcamAnalyse::Hauteur);
    // The aspect ratio is given up so that the picture fills the whole cell grid.
    QImage image = frame.size() == size
                       ? frame
                       : frame.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The line-by-line code reads pixels as QRgb, which needs this 32-bit layout.
    if (image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_RGB32);
    return image;
}

bool SameColour(QRgb a, QRgb b, int tolerance)
{
    // With a tolerance of 30, channel values 100 and 130 match, while 100 and 131 do not.
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

void DrawOutline(QImage& image, const QRect& rect, QRgb colour)
{
    // Clipping comes first because the loops below write to scan lines without checking bounds.
    const QRect r = rect.intersected(image.rect());
    if (r.isEmpty())
        return;
    auto* top = reinterpret_cast<QRgb*>(image.scanLine(r.top()));
    auto* bottom = reinterpret_cast<QRgb*>(image.scanLine(r.bottom()));
    for (int x = r.left(); x <= r.right(); ++x) {
        top[x] = colour;
        bottom[x] = colour;
    }
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        line[r.left()] = colour;
        line[r.right()] = colour;
    }
}

TWebcamAnalyse::TWebcamAnalyse(const TClock& clock)
    : clock_(clock)
    , image_(Blank(Largeur, Hauteur, 0xFF000000))
    , current_(image_)
    , reference_(image_)
    , imageZone_(Blank(ZoneLargeur, ZoneHauteur, 0xFFFFFFFF))
    , secondStart_(clock.Tick())
{
}

void TWebcamAnalyse::Frame(const QImage& frame)
{
    if (frame.isNull())
        return;
    const QImage picture = ToCaptureImage(frame);
    current_ = picture;
    image_ = picture;

    // While the camera settles, each frame is compared with itself, so no movement is found in the
    // first 15 frames.
    if (warmUp_ > 0) {
        reference_ = current_;
        --warmUp_;
    }

    const std::uint32_t now = clock_.Tick();
    if (!Analyse()) {
        moving_ = false;
        // The unsigned subtraction stays right when the tick counter wraps. The reference follows
        // slow light changes only while nothing moves.
        if (now - lastRefresh_ > ReferenceRefreshMs) {
            lastRefresh_ = now;
            reference_ = current_;
        }
    } else if (!moving_) {
        // Set until a still frame comes, so one burst builds its zones once.
        moving_ = true;
        BuildZones();
    }

    ++framesCounted_;
    if (now - secondStart_ > 1000) {
        framesShown_ = framesCounted_;
        framesCounted_ = 0;
        secondStart_ = now;
    }
    // The frame rate the webcam really gives, where whoever sets it up looks.
    QPainter peintre(&image_);
    peintre.setPen(Qt::yellow);
    // Drawn after BuildZones, so the counter does not appear in the copy kept in imageZone_.
    peintre.drawText(QRect(2, 2, 60, 16), Qt::AlignLeft | Qt::AlignTop,
                     QString::number(framesShown_));
}

void TWebcamAnalyse::ResetReference()
{
    reference_ = current_;
}

bool TWebcamAnalyse::Analyse()
{
    for (auto& colonne : compteurs_)
        colonne.fill(0);
    for (int y = 0; y < Hauteur; y += SampleStep) {
        const auto* courante = reinterpret_cast<const QRgb*>(current_.constScanLine(y));
        const auto* reference = reinterpret_cast<const QRgb*>(reference_.constScanLine(y));
        for (int x = 0; x < Largeur; x += SampleStep) {
            if (!SameColour(courante[x], reference[x], tolerance_))
                ++compteurs_[x / CellSize][y / CellSize];
        }
    }
    bool movement = false;
    // Border cells are counted but never active: of 22 columns and 18 lines, only 1 to 20 and 1 to
    // 16 are examined.
    for (int c = 1; c <= Colonnes - 2; ++c) {
        for (int l = 1; l <= Lignes - 2; ++l) {
            if (compteurs_[c][l] > ActiveSamples) {
                movement = true;
                DrawOutline(image_, QRect(c * CellSize, l * CellSize, CellSize, CellSize),
                            ActiveCellColour);
            }
        }
    }
    return movement;
}

void TWebcamAnalyse::BuildZones()
{
    zones_.Clear();
    for (int c = 1; c <= Colonnes - 2; ++c) {
        for (int l = 1; l <= Lignes - 2; ++l) {
            if (compteurs_[c][l] > ActiveSamples)
                zones_.Add({c, l});
        }
    }
    zones_.Build();
    const std::vector<TUneZone>& zones = zones_.Zones();
    for (std::size_t z = 0; z < zones.size(); ++z) {
        const QRect boite = zones[z].Boite(Colonnes, Lignes);
        if (OnZone)
            OnZone(0);
        DrawOutline(image_, boite, ZoneColours[z % ZoneColours.size()]);
    }
    if (!zones.empty()) {
        imageZone_ = Blank(ZoneLargeur, ZoneHauteur, 0xFFFFFFFF);
        QPainter painter(&imageZone_);
        // Keeping the ratio turns 352 x 288 into 176 x 144, which leaves one white column at the
        // right of the 177-pixel picture.
        painter.drawImage(QPoint(0, 0), image_.scaled(ZoneLargeur, ZoneHauteur, Qt::KeepAspectRatio,
                                                      Qt::FastTransformation));
    }
}
