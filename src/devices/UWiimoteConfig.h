#pragma once

#include "devices/UWiimoteDetection.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <array>

// The lane colours of the configuration window: lime, aqua, fuchsia, yellow.
QColor CouleurLane(int lane);

// Bounds every lane can be reached with: 1 <= Borne1 < Borne2 < Borne3 <= 14.
TBornes BornesAtteignables(const TBornes& bornes);

// What the Wiimote configuration window edits and shows: the working size bounds and the
// detection band, and the preview of the camera's dots, refreshed at every tick.
class TWiimoteConfig
{
public:
    static constexpr int LargeurApercu = 128;
    static constexpr int HauteurApercu = 96;

    // The bounds are made reachable and LimitY kept within 0..47.
    TWiimoteConfig(const TBornes& bornes, int limitY);

    const TBornes& Bornes() const { return bornes_; }
    int LimitY() const { return limitY_; }
    // The spin button's down arrow widens the margin, the up arrow narrows it.
    void LimitYPlus();
    void LimitYMoins();

    // The widths of the first three panels of the size bar, for the working bounds.
    std::array<int, 3> Largeurs() const { return PanelWidthsFromBornes(bornes_); }
    // A splitter moved: the widths are snapped to whole size steps (each at least one step,
    // the three together leaving the fourth panel one step) and become the working bounds.
    // Returns the snapped widths.
    std::array<int, 3> DeplacePanneaux(int largeur1, int largeur2, int largeur3);

    // One refresh of the preview: with a connected Wiimote, each of dot slots 1 and 2 that
    // moved in both coordinates is drawn in its lane's colour, its size shown, and its lane lit
    // when it lies in the detection band. Without one, the sizes are emptied.
    void Tick(bool connecte, const TDots& dots);
    // A new background with the band; the dots drawn since stay until a later tick draws one.
    void RedessineFond();

    const QImage& Apercu() const { return apercu_; }
    const std::array<QString, 2>& Tailles() const { return tailles_; }
    const std::array<bool, 4>& VoituresVues() const { return voituresVues_; }

private:
    QImage Fond() const;

    TBornes bornes_;
    int limitY_;
    QImage apercu_;
    std::array<QString, 2> tailles_;
    std::array<bool, 4> voituresVues_{};
    std::array<TDot, 2> dernieres_{};
};
