#pragma once

#include "devices/U_Wiimote_constantes.h"

#include <QByteArray>

#include <array>
#include <vector>

// One camera dot: position on the camera's 1024 x 1024 scale and apparent size 0..15.
struct TDot
{
    int X = Wiimote::NoDot;
    int Y = Wiimote::NoDot;
    int Taille = Wiimote::MaxDotSize;

    bool operator==(const TDot&) const = default;
};

// The three dot slots kept from the camera (its fourth dot is dropped); index 0 is slot 1.
using TDots = std::array<TDot, Wiimote::DotSlotCount>;

// The size bounds B = [0, Borne1, Borne2, Borne3, 15] that tell the cars apart.
using TBornes = std::array<int, 5>;

// Decodes the three dots of an input report (report id first). False, leaving the dots as they
// are, when the report is too short to hold them.
bool DecodeDots(const QByteArray& report, TDots& dots);

// The lane of a dot of this size: the last k of 0..3 with B[k] < size <= B[k + 1], else lane 0.
int LaneOfSize(int taille, const TBornes& bornes);

// Whether a dot at camera row y lies strictly inside the detection band of the preview scale.
bool InDetectionBand(int y, int limitY);

// The heat's detection rule for dot slots 1 and 2, sampled at every poll. A dot is seen again
// only after it moved in both coordinates, so a car that stays under the camera counts once.
class TWiimoteDetector
{
public:
    // Forgets the last-seen positions (both become "no dot").
    void Reset();
    // The lanes passing at this poll, slot 1 first.
    std::vector<int> Check(const TDots& dots, const TBornes& bornes, int limitY);

    const std::array<TDot, 2>& LastSeen() const { return lastSeen_; }

private:
    std::array<TDot, 2> lastSeen_{};
};

// Configuration window's size bar: a panel width snapped to the nearest size step.
int SnapToSizeStep(int width);
// The working bounds Borne1..Borne3 from the widths of the first three (snapped) panels.
std::array<int, 3> BornesFromPanelWidths(int width1, int width2, int width3);
// The widths of the first three panels that show the bounds Borne1..Borne3.
std::array<int, 3> PanelWidthsFromBornes(const TBornes& bornes);
