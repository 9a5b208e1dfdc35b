/*
 * Lets the user watch what the Wiimote sees and set the detection limit and the dot sizes that
 * belong to the lanes. While the window is open, a 75 ms timer passes the connection state and the
 * dots to config_, then shows what config_ makes of them: the sizes, the lanes seen and the
 * preview. The arrows and the size bar change config_ first and are then redrawn from it, so
 * config_ holds the values and the widgets only display them. showEvent connects the Wiimote, and
 * done() or the destructor releases it; connectee_ records which side of that pair the window is
 * on.
 */
#include "devices/FWiimoteConfig.h"

#include "devices/U_Wiimote.h"
#include "support/ULang.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Sixteen steps, one for each size from 0 to 15 on the scale below the bar.
constexpr int LargeurBarre = 16 * Wiimote::SizeStepPixels;

QString Fond(const QColor& couleur)
{
    return u"background: %1; border: 1px solid gray;"_s.arg(couleur.name());
}

} // namespace

// The fixed policy makes sizeHint the exact size of the light in a layout.
TVoyantWiimote::TVoyantWiimote(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// TimerTimer calls this every 75 ms, so an unchanged state returns before asking for a repaint.
void TVoyantWiimote::SetAllume(bool allume)
{
    if (allume == allume_)
        return;
    allume_ = allume;
    update();
}

QSize TVoyantWiimote::sizeHint() const
{
    return {64, 20};
}

// Four round lights on a rounded white case, as on the Wiimote's foot; lit ones glow blue with a
// light spot, unlit ones stay dull gray.
void TVoyantWiimote::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so that the one-pixel outline stays whole inside the widget.
    const QRectF boitier = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QColor(150, 150, 150));
    painter.setBrush(QColor(245, 245, 245));
    painter.drawRoundedRect(boitier, boitier.height() / 2, boitier.height() / 2);
    // The smaller of what the height and the width allow. At 64 by 20 the case is 63 by 19: the
    // height allows 11, the width 47 / 4 - 4 = 7.75, so the lights are 7.75 wide and 11.75 apart.
    const double diametre = std::min(boitier.height() - 8, (boitier.width() - 16) / 4 - 4);
    const double pas = (boitier.width() - 16) / 4;
    for (int led = 0; led < 4; ++led) {
        const QPointF centre(boitier.left() + 8 + pas * (led + 0.5), boitier.center().y());
        const QRectF rond(centre - QPointF(diametre / 2, diametre / 2), QSizeF(diametre, diametre));
        if (allume_) {
            // The centre of the glow is moved up and left by a fifth of the diameter, which puts
            // the light spot off centre.
            QRadialGradient lueur(centre - QPointF(diametre / 5, diametre / 5), diametre / 2);
            lueur.setColorAt(0, QColor(200, 230, 255));
            lueur.setColorAt(1, QColor(0, 112, 255));
            painter.setBrush(lueur);
            painter.setPen(QColor(0, 70, 170));
        } else {
            painter.setBrush(QColor(120, 120, 120));
            painter.setPen(QColor(90, 90, 90));
        }
        painter.drawEllipse(rond);
    }
}

// Only builds the window: the Wiimote is left alone until showEvent. The texts given here are
// replaced by ApplyLanguage at the end, which needs all the labels to exist.
TFrmWiimoteConfig::TFrmWiimoteConfig(TWiimote& wiimote, const TBornes& bornes, int limitY,
                                     QWidget* parent)
    : QDialog(parent)
    , wiimote_(wiimote)
    , config_(bornes, limitY)
{
    setObjectName(u"FrmWiimoteConfig"_s);
    setWindowTitle(u"Configuration de la Wiimote"_s);

    // Status: the connection light and its text.
    voyant_ = new TVoyantWiimote(this);
    voyant_->setObjectName(u"Voyant"_s);
    lblEtat_ = new QLabel(this);
    lblEtat_->setObjectName(u"LblEtat"_s);
    btReactiver_ = new QPushButton(u"Réactiver infrarouge"_s, this);
    auto* etat = new QHBoxLayout;
    etat->addWidget(voyant_);
    etat->addWidget(lblEtat_, 1);
    etat->addWidget(btReactiver_);

    // Preview with the detection band and its spin button.
    lblZone_ = new QLabel(u"Zone de détection des kesto"_s, this);
    apercu_ = new QLabel(this);
    apercu_->setObjectName(u"Apercu"_s);
    apercu_->setFixedSize(TWiimoteConfig::LargeurApercu, TWiimoteConfig::HauteurApercu);
    btMoins_ = new QToolButton(this);
    btMoins_->setArrowType(Qt::UpArrow);
    btPlus_ = new QToolButton(this);
    btPlus_->setArrowType(Qt::DownArrow);
    auto* fleches = new QVBoxLayout;
    fleches->addWidget(btMoins_);
    fleches->addWidget(btPlus_);
    fleches->addStretch(1);
    auto* tailles = new QGridLayout;
    lblTaille_ = new QLabel(u"Numéro de kesto en fonction de la taille du point détecté"_s, this);
    lblTaille_->setWordWrap(true);
    tailles->addWidget(lblTaille_, 0, 0, 1, 2);
    for (int slot = 0; slot < 2; ++slot) {
        libellesTaille_[static_cast<std::size_t>(slot)] =
            new QLabel(u"Taille du point %1 :"_s.arg(slot + 1), this);
        tailles_[static_cast<std::size_t>(slot)] = new QLabel(this);
        tailles_[static_cast<std::size_t>(slot)]->setMinimumWidth(30);
        tailles->addWidget(libellesTaille_[static_cast<std::size_t>(slot)], slot + 1, 0);
        tailles->addWidget(tailles_[static_cast<std::size_t>(slot)], slot + 1, 1);
    }
    lblVoitures_ = new QLabel(u"Kesto détectée sous la Wiimote"_s, this);
    tailles->addWidget(lblVoitures_, 3, 0, 1, 2);
    auto* voitures = new QHBoxLayout;
    for (int lane = 0; lane < 4; ++lane) {
        auto* voiture = new QLabel(QString::number(lane + 1), this);
        voiture->setAlignment(Qt::AlignCenter);
        voiture->setFixedSize(32, 24);
        voitures_[static_cast<std::size_t>(lane)] = voiture;
        voitures->addWidget(voiture);
    }
    voitures->addStretch(1);
    tailles->addLayout(voitures, 4, 0, 1, 2);
    tailles->setRowStretch(5, 1);
    auto* milieu = new QHBoxLayout;
    milieu->addWidget(apercu_, 0, Qt::AlignTop);
    milieu->addLayout(fleches);
    milieu->addSpacing(12);
    milieu->addLayout(tailles, 1);

    // The size bar over its scale.
    barre_ = new QSplitter(Qt::Horizontal, this);
    barre_->setObjectName(u"Barre"_s);
    barre_->setFixedSize(LargeurBarre, 28);
    barre_->setHandleWidth(3);
    // With the minimum width set below, no panel can be dragged shut: a panel and the handle after
    // it always fill at least one size step.
    barre_->setChildrenCollapsible(false);
    for (int lane = 0; lane < 4; ++lane) {
        auto* panneau = new QLabel(QString::number(lane + 1), barre_);
        panneau->setAlignment(Qt::AlignCenter);
        panneau->setStyleSheet(Fond(CouleurLane(lane)));
        panneau->setMinimumWidth(Wiimote::SizeStepPixels - barre_->handleWidth());
        panneaux_[static_cast<std::size_t>(lane)] = panneau;
        barre_->addWidget(panneau);
    }
    auto* echelle = new QWidget(this);
    echelle->setFixedSize(LargeurBarre + 16, 16);
    for (int taille = 0; taille <= 15; ++taille) {
        auto* graduation = new QLabel(QString::number(taille), echelle);
        // Each number stands at its size times the step: with a step of 24, size 5 is at 120.
        graduation->move(taille * Wiimote::SizeStepPixels, 0);
    }

    btOk_ = new QPushButton(u"OK"_s, this);
    btOk_->setDefault(true);
    btAnnuler_ = new QPushButton(u"Annuler"_s, this);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    boutons->addWidget(btOk_);
    boutons->addWidget(btAnnuler_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(etat);
    layout->addWidget(lblZone_);
    layout->addLayout(milieu);
    layout->addWidget(barre_);
    layout->addWidget(echelle);
    layout->addLayout(boutons);
    // The window follows the size its contents ask for, so a longer translation widens it, and the
    // user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btPlus_, &QToolButton::clicked, this, [this] {
        config_.LimitYPlus();
        MontreApercu();
    });
    // The up arrow is the minus button and the down arrow the plus button. Both redraw the preview
    // at once instead of waiting for the timer.
    connect(btMoins_, &QToolButton::clicked, this, [this] {
        config_.LimitYMoins();
        MontreApercu();
    });
    connect(btReactiver_, &QPushButton::clicked, this, [this] { wiimote_.SetUseIR(true); });
    // The four LEDs tell the Wiimote is watched by this window, once it is set up.
    connect(&wiimote_, &TWiimote::SetUpDone, this, [this] {
        // The setup may finish after the window has let go of the Wiimote; the lights are then
        // left as they are.
        if (connectee_)
            wiimote_.SetLeds(true, true, true, true, false);
    });
    connect(barre_, &QSplitter::splitterMoved, this, &TFrmWiimoteConfig::BarreDeplacee);
    // Both buttons end in done(), which releases the Wiimote. Changes already made stay in config_
    // whichever is pressed; only the dialog's result differs.
    connect(btOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btAnnuler_, &QPushButton::clicked, this, &QDialog::reject);

    timer_ = new QTimer(this);
    timer_->setInterval(75);
    connect(timer_, &QTimer::timeout, this, &TFrmWiimoteConfig::TimerTimer);

    PlaceBarre();
    MontreApercu();
    ApplyLanguage();
}

// For a window destroyed while still holding the Wiimote. After done() connectee_ is false and
// nothing is released twice.
TFrmWiimoteConfig::~TFrmWiimoteConfig()
{
    if (connectee_) {
        if (wiimote_.Connected())
            wiimote_.SetLeds(false, false, false, false, false);
        wiimote_.Disconnect();
    }
}

// A show event also comes when a minimised window is restored, so connectee_ keeps the connection
// from being made twice. done() clears it, and a window opened again connects again.
void TFrmWiimoteConfig::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (connectee_)
        return;
    connectee_ = true;
    wiimote_.SetUseIR(true);
    wiimote_.Connect();
    // A first pass by hand, so that the state and the preview do not wait 75 ms for the timer.
    TimerTimer();
    timer_->start();
}

// OK, Cancel, Escape and the close box all come through here. The timer stops first so that no
// later tick reads the Wiimote, and connectee_ is cleared before disconnecting so that a late
// SetUpDone does not light the LEDs again.
void TFrmWiimoteConfig::done(int result)
{
    timer_->stop();
    if (connectee_) {
        connectee_ = false;
        // The LEDs can only be put out while the link is up, but Disconnect is called either way,
        // to match the Connect made in showEvent.
        if (wiimote_.Connected())
            wiimote_.SetLeds(false, false, false, false, false);
        wiimote_.Disconnect();
    }
    QDialog::done(result);
}

void TFrmWiimoteConfig::TimerTimer()
{
    const bool connecte = wiimote_.Connected();
    // Must come before the display code: the sizes, the lanes seen and the preview read below are
    // those of this tick.
    config_.Tick(connecte, wiimote_.Dots());
    voyant_->SetAllume(connecte);
    lblEtat_->setText(connecte ? Lang().Texte(8045, u"Wiimote connectée"_s)
                               : Lang().Texte(8046, u"Wiimote déconnectée"_s));
    for (int slot = 0; slot < 2; ++slot)
        tailles_[static_cast<std::size_t>(slot)]->setText(
            config_.Tailles()[static_cast<std::size_t>(slot)]);
    for (int lane = 0; lane < 4; ++lane) {
        // A lane's box takes its lane colour while config_ reports it seen, and gray otherwise.
        const bool vue = config_.VoituresVues()[static_cast<std::size_t>(lane)];
        voitures_[static_cast<std::size_t>(lane)]->setStyleSheet(
            Fond(vue ? CouleurLane(lane) : QColor(192, 192, 192)));
    }
    MontreApercu();
}

void TFrmWiimoteConfig::MontreApercu()
{
    apercu_->setPixmap(QPixmap::fromImage(config_.Apercu()));
}

// Sets the panels from the widths held by config_. placement_ is up meanwhile, so that
// BarreDeplacee ignores any move reported during the change.
void TFrmWiimoteConfig::PlaceBarre()
{
    placement_ = true;
    // Each panel ends at its multiple of 24 with the handle after it.
    const std::array<int, 3> largeurs = config_.Largeurs();
    const int poignee = barre_->handleWidth();
    // The last panel takes what is left and has no handle after it. With a step of 24 and three
    // widths of 96, the sizes are 93, 93, 93 and 384 - 288 = 96; with three handles of 3 they fill
    // the 384 pixels.
    const int reste = LargeurBarre - largeurs[0] - largeurs[1] - largeurs[2];
    barre_->setSizes({largeurs[0] - poignee, largeurs[1] - poignee, largeurs[2] - poignee, reste});
    placement_ = false;
}

// Runs when the user drags a handle. The widths go to config_, and the bar is then placed again
// from what config_ kept, so it cannot show a division that config_ does not hold.
void TFrmWiimoteConfig::BarreDeplacee()
{
    if (placement_)
        return;
    const QList<int> tailles = barre_->sizes();
    const int poignee = barre_->handleWidth();
    // The handle is added back because config_ counts it as part of the panel before it, the
    // reverse of what PlaceBarre takes off: a panel dragged to 100 is passed on as 103.
    config_.DeplacePanneaux(tailles.value(0) + poignee, tailles.value(1) + poignee,
                            tailles.value(2) + poignee);
    PlaceBarre();
}

void TFrmWiimoteConfig::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ApplyLanguage();
}

// The connection text is not set here: TimerTimer writes it at each tick, in the language then in
// use.
void TFrmWiimoteConfig::ApplyLanguage()
{
    const TLang& lang = Lang();
    setWindowTitle(lang.Texte(8040, u"Configuration de la Wiimote"_s));
    lblZone_->setText(lang.Texte(8041, u"Zone de détection des kesto"_s));
    lblTaille_->setText(
        lang.Texte(8042, u"Numéro de kesto en fonction de la taille du point détecté"_s));
    // The number is put in after the translation is looked up, so each language can place %1 where
    // it needs it.
    for (int slot = 0; slot < 2; ++slot)
        libellesTaille_[static_cast<std::size_t>(slot)]->setText(
            lang.Texte(8043, u"Taille du point %1 :"_s).arg(slot + 1));
    lblVoitures_->setText(lang.Texte(8044, u"Kesto détectée sous la Wiimote"_s));
    btReactiver_->setText(lang.Texte(8047, u"Réactiver infrarouge"_s));
    btOk_->setText(lang.Texte(11, u"OK"_s));
    btAnnuler_->setText(lang.Texte(12, u"Annuler"_s));
}
