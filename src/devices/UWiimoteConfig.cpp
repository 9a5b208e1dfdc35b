/*
 * Holds the lane size limits and the detection band while they are being set, and draws the
 * preview of the dots. Every change of limits goes through BornesAtteignables, which keeps them
 * strictly increasing. Each Tick starts from a fresh background, reports the lanes seen and
 * replaces the preview only if something was drawn.
 */
#include "devices/UWiimoteConfig.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

QColor CouleurLane(int lane)
{
    static const QColor couleurs[] = {QColor(0, 255, 0), QColor(0, 255, 255), QColor(255, 0, 255),
                                      QColor(255, 255, 0)};
    return couleurs[std::clamp(lane, 0, 3)];
}

TBornes BornesAtteignables(const TBornes& bornes)
{
    const int max = Wiimote::MaxDotSize;
    TBornes resultat = bornes;
    resultat[0] = 0;
    // Sizes stop at 15: the last lane needs Borne3 below it.
    resultat[1] = std::clamp(bornes[1], 1, max - 3);
    resultat[2] = std::clamp(bornes[2], resultat[1] + 1, max - 2);
    resultat[3] = std::clamp(bornes[3], resultat[2] + 1, max - 1);
    resultat[4] = max;
    return resultat;
}

// Fond() reads limitY_, so apercu_ must be initialised after it.
TWiimoteConfig::TWiimoteConfig(const TBornes& bornes, int limitY)
    : bornes_(BornesAtteignables(bornes))
    , limitY_(std::clamp(limitY, 0, Wiimote::MaxLimitY))
    , apercu_(Fond())
{
}

void TWiimoteConfig::LimitYPlus()
{
    limitY_ = std::min(limitY_ + 1, Wiimote::MaxLimitY);
    RedessineFond();
}

void TWiimoteConfig::LimitYMoins()
{
    limitY_ = std::max(limitY_ - 1, 0);
    RedessineFond();
}

std::array<int, 3> TWiimoteConfig::DeplacePanneaux(int largeur1, int largeur2, int largeur3)
{
    const int pas = Wiimote::SizeStepPixels;
    // A panel narrower than one step is widened to one, so no lane starts out with zero width.
    const auto arrondi = [pas](int largeur) { return std::max(SnapToSizeStep(largeur), pas); };
    const std::array<int, 3> bornes =
        BornesFromPanelWidths(arrondi(largeur1), arrondi(largeur2), arrondi(largeur3));
    bornes_ = BornesAtteignables({0, bornes[0], bornes[1], bornes[2], Wiimote::MaxDotSize});
    return Largeurs();
}

QImage TWiimoteConfig::Fond() const
{
    QImage fond(LargeurApercu, HauteurApercu, QImage::Format_RGB32);
    fond.fill(QColor(128, 128, 128));
    QPainter painter(&fond);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.drawLine(0, limitY_, LargeurApercu - 1, limitY_);
    // The mirror of the upper line: a limit of 10 draws on the eleventh row from the top and from
    // the bottom.
    const int bas = HauteurApercu - 1 - limitY_;
    painter.drawLine(0, bas, LargeurApercu - 1, bas);
    return fond;
}

void TWiimoteConfig::RedessineFond()
{
    apercu_ = Fond();
}

void TWiimoteConfig::Tick(bool connecte, const TDots& dots)
{
    // Cleared at each tick, connected or not, so a lane is reported only for the tick that saw it.
    voituresVues_ = {};
    if (!connecte) {
        tailles_ = {};
        return;
    }
    QImage image = Fond();
    bool dessine = false;
    {
        // The inner block ends the painter before the image is copied into apercu_.
        QPainter painter(&image);
        for (std::size_t slot = 0; slot < dernieres_.size(); ++slot) {
            const TDot& dot = dots[slot];
            TDot& derniere = dernieres_[slot];
            if (dot.X == Wiimote::NoDot || dot.X == derniere.X || dot.Y == derniere.Y)
                continue;
            const int lane = LaneOfSize(dot.Taille, bornes_);
            // The point grows with the lane: 4 pixels for lane 0, 10 for lane 3.
            painter.setPen(QPen(CouleurLane(lane), 4 + 2 * lane));
            painter.drawPoint(dot.X / Wiimote::PreviewScale, dot.Y / Wiimote::PreviewScale);
            tailles_[slot] = QString::number(dot.Taille);
            derniere = {dot.X, dot.Y, dot.Taille};
            if (InDetectionBand(dot.Y, limitY_))
                voituresVues_[static_cast<std::size_t>(lane)] = true;
            dessine = true;
        }
    }
    // Without a new dot the previous preview stays visible.
    if (dessine)
        apercu_ = image;
}
