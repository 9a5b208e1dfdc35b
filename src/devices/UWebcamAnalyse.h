#pragma once

#include "devices/UZone.h"
#include "support/Time_.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <functional>

// Motion analysis of the webcam watching the line: each frame is compared with a picture of the
// empty track, cell by cell, and each separate changed region raises one zone event at the start
// of a burst of movement.
class TWebcamAnalyse
{
public:
    static constexpr int Largeur = 352;
    static constexpr int Hauteur = 288;
    static constexpr int Colonnes = Largeur / 16;
    static constexpr int Lignes = Hauteur / 16;
    static constexpr int ZoneLargeur = 177;
    static constexpr int ZoneHauteur = 144;
    static constexpr int WarmUpFrames = 15;
    static constexpr std::uint32_t ReferenceRefreshMs = 10000;
    // More than this many of a cell's 16 samples must differ for the cell to be active.
    static constexpr int ActiveSamples = 8;
    static constexpr int DefaultTolerance = 30;

    explicit TWebcamAnalyse(const TClock& clock);

    // Called once for each zone at the start of a burst, always with 0.
    std::function<void(int)> OnZone;

    // The "Sensibilité": the largest channel difference at which two pixels are the same colour.
    int Tolerance() const { return tolerance_; }
    void SetTolerance(int tolerance) { tolerance_ = tolerance; }

    // One captured frame. A frame of another size is scaled to 352 x 288 first.
    void Frame(const QImage& frame);
    // The current frame becomes the reference.
    void ResetReference();

    // The live frame with the active cells and the zone boxes drawn over it.
    const QImage& Image() const { return image_; }
    // A scaled copy of Image() taken at the last zone event (white before the first).
    const QImage& ImageZone() const { return imageZone_; }
    const QImage& Reference() const { return reference_; }

    bool Moving() const { return moving_; }
    int WarmUpLeft() const { return warmUp_; }
    // Frames counted over the last full second, for the counter shown over the picture.
    int FramesPerSecond() const { return framesShown_; }
    // The active inner cells and zones of the last burst start.
    const TZones& Zones() const { return zones_; }
    int Compteur(int colonne, int ligne) const { return compteurs_[colonne][ligne]; }

private:
    // Counts the differing samples of each cell and outlines the active inner cells; true when
    // at least one inner cell is active.
    bool Analyse();
    void BuildZones();

    const TClock& clock_;
    int tolerance_ = DefaultTolerance;
    QImage image_;
    QImage current_;
    QImage reference_;
    QImage imageZone_;
    std::array<std::array<int, TZones::MaxLignes>, TZones::MaxColonnes> compteurs_{};
    TZones zones_;
    int warmUp_ = WarmUpFrames;
    bool moving_ = false;
    std::uint32_t lastRefresh_ = 0;
    int framesCounted_ = 0;
    int framesShown_ = 0;
    std::uint32_t secondStart_;
};

// The frame the analysis works on: 32 bits per pixel, 352 x 288. A frame of another size is
// scaled to it, so the analysis always has the same cell grid; a null frame stays null.
QImage ToCaptureImage(const QImage& frame);
// Two pixels are the same colour when no channel differs by more than the tolerance.
bool SameColour(QRgb a, QRgb b, int tolerance);
// Outlines a rectangle one pixel wide, inside its bounds, clipped to the picture (RGB32).
void DrawOutline(QImage& image, const QRect& rect, QRgb colour);
