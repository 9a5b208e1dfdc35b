/*
 * Times laps with a camera and shows them in figures that grow with the window. The camera widget
 * calls Zone for what it detects, and record_ decides whether that starts the timing, is ignored,
 * ends a lap or sets a record. A lap updates the labels and the list and may be spoken through
 * annonceur_. Between laps timerTour_, first started by the departure, refreshes the running lap
 * and the duration from record_. The figures choose their own font size from their label's size,
 * so the layout must not depend on that font.
 */
#include "practice/FLapRecord.h"

#include "devices/FWebcam.h"
#include "practice/UTempsPratique.h"
#include "support/ULang.h"
#include "support/USettings.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Returns TChiffres rather than QLabel on purpose: setText is not virtual in QLabel, and through a
// QLabel pointer the figures would not be fitted again.
TChiffres* GrandLabel(QWidget* parent, const QColor& couleur, const QString& modele, int part)
{
    auto* label = new TChiffres(modele, part, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, couleur);
    label->setPalette(palette);
    return label;
}

QLabel* Titre(QWidget* parent)
{
    auto* titre = new QLabel(parent);
    QFont police = titre->font();
    // Multiplied before dividing, to lose less in whole numbers: 9 points become 13, where 3 / 2
    // first would leave 9.
    police.setPointSize(police.pointSize() * 3 / 2);
    titre->setFont(police);
    return titre;
}

} // namespace

TChiffres::TChiffres(const QString& modele, int part, QWidget* parent)
    : QLabel(parent)
    , modele_(modele)
    , part_(part)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont police = font();
    police.setBold(true);
    setFont(police);
}

QSize TChiffres::sizeHint() const
{
    // Asks for no more than the minimum. A hint taken from the current font would grow with each
    // fitting and push the layout wider in turn.
    return minimumSizeHint();
}

// Small enough that the layout, not the figures, decides how big they are.
QSize TChiffres::minimumSizeHint() const
{
    // A fixed size on a copy of the font, so the result does not change when Ajuste changes the
    // label's own font.
    QFont police = font();
    police.setPixelSize(16);
    const QFontMetrics mesure(police);
    return {mesure.horizontalAdvance(modele_), mesure.height()};
}

void TChiffres::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Ajuste();
}

void TChiffres::setText(const QString& texte)
{
    QLabel::setText(texte);
    // A text longer than the model may need a smaller font, even though the label has kept its
    // size.
    Ajuste();
}

// The largest pixel size at which the longer of the model and the text fits the label's width,
// and its lines fill no more than part percent of its height.
void TChiffres::Ajuste()
{
    QFont police = font();
    police.setPixelSize(100);
    const QFontMetrics mesure(police);
    const int large = std::max(mesure.horizontalAdvance(modele_), mesure.horizontalAdvance(text()));
    // With both texts empty there is no width to divide by, and 100 stands in.
    const int parLargeur = large > 0 ? (width() - 4) * 100 / large : 100;
    const int parHauteur = height() * part_ / mesure.height();
    // The floor of 12 also covers labels so small that the results reach zero or below.
    const int taille = std::max(12, std::min(parLargeur, parHauteur));
    // Leaves the font alone when nothing changes, which spares the layout a needless pass. A font
    // sized in points reports -1 here, so the first fitting goes through.
    if (taille == font().pixelSize())
        return;
    police.setPixelSize(taille);
    setFont(police);
}

TFrmLapRecord::TFrmLapRecord(TFrameSource& source, const TClock& clock, TWordOut& words,
                             const QString& soundFolder, QWidget* parent)
    : QDialog(parent)
    , record_(clock)
    , annonceur_(words)
    , soundFolder_(soundFolder)
{
    setObjectName(u"FrmLapRecord"_s);
    resize(1024, 700);

    titreBest_ = Titre(this);
    titreLast_ = Titre(this);
    titreTours_ = Titre(this);
    titreEnCours_ = Titre(this);
    titreNbTour_ = Titre(this);
    titreDuree_ = Titre(this);
    lblBestLap_ = GrandLabel(this, Qt::red, u"00:000"_s, 95);
    lblBestLap_->setObjectName(u"LblBestLap"_s);
    lblLastLap_ = GrandLabel(this, Qt::blue, u"00:000"_s, 95);
    lblLastLap_->setObjectName(u"LblLastLap"_s);
    lblTour_ = GrandLabel(this, Qt::black, u"00:0"_s, 90);
    lblTour_->setObjectName(u"LblTour"_s);
    lblNbTour_ = GrandLabel(this, Qt::black, u"000"_s, 90);
    lblNbTour_->setObjectName(u"LblNbTour"_s);
    lblDuree_ = GrandLabel(this, Qt::black, u"0:00:00"_s, 90);
    lblDuree_->setObjectName(u"lblDuree"_s);
    lbTpsParTour_ = new QListWidget(this);
    lbTpsParTour_->setObjectName(u"LbTpsParTour"_s);
    QFont temps = lbTpsParTour_->font();
    temps.setPointSize(temps.pointSize() * 3 / 2);
    temps.setBold(true);
    lbTpsParTour_->setFont(temps);
    // Measured in the list's own bold font, with 48 pixels more than the sample text.
    lbTpsParTour_->setFixedWidth(QFontMetrics(temps).horizontalAdvance(u"00:00:000"_s) + 48);
    cbAnnonce_ = new QCheckBox(this);
    cbAnnonce_->setChecked(true);
    btReinitialiser_ = new QPushButton(this);
    lblBestLap_->setText(u"99:999"_s);
    lblLastLap_->setText(u"00:000"_s);
    lblNbTour_->setText(u"0"_s);

    // The best and the last lap across the top, as large as the window lets them be; the running
    // lap, the count and the duration under them; the camera and the buttons at the bottom.
    auto* chiffres = new QGridLayout;
    // Six columns let the same grid hold two figures of three columns above three figures of two.
    chiffres->addWidget(titreBest_, 0, 0, 1, 3);
    chiffres->addWidget(lblBestLap_, 1, 0, 1, 3);
    chiffres->addWidget(titreLast_, 0, 3, 1, 3);
    chiffres->addWidget(lblLastLap_, 1, 3, 1, 3);
    chiffres->addWidget(titreEnCours_, 2, 0, 1, 2);
    chiffres->addWidget(lblTour_, 3, 0, 1, 2);
    chiffres->addWidget(titreNbTour_, 2, 2, 1, 2);
    chiffres->addWidget(lblNbTour_, 3, 2, 1, 2);
    chiffres->addWidget(titreDuree_, 2, 4, 1, 2);
    chiffres->addWidget(lblDuree_, 3, 4, 1, 2);
    chiffres->setRowStretch(1, 3);
    chiffres->setRowStretch(3, 2);
    // Equal shares keep the columns from following the width of their contents.
    for (int col = 0; col < 6; ++col)
        chiffres->setColumnStretch(col, 1);

    auto* panelWebcam = new QWidget(this);
    panelWebcam->setObjectName(u"PanelWebcam"_s);
    webcam_ = new TFrmWebCam(source, clock, panelWebcam);
    auto* dansPanel = new QVBoxLayout(panelWebcam);
    dansPanel->setContentsMargins(0, 0, 0, 0);
    dansPanel->addWidget(webcam_);
    auto* commandes = new QVBoxLayout;
    commandes->addStretch(1);
    commandes->addWidget(cbAnnonce_);
    commandes->addWidget(btReinitialiser_);
    auto* bas = new QHBoxLayout;
    bas->addWidget(panelWebcam);
    bas->addStretch(1);
    bas->addLayout(commandes);

    auto* gauche = new QVBoxLayout;
    gauche->addLayout(chiffres, 1);
    gauche->addLayout(bas);
    auto* listes = new QVBoxLayout;
    listes->addWidget(titreTours_);
    listes->addWidget(lbTpsParTour_, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(gauche, 1);
    layout->addLayout(listes);

    // The zone's number is dropped: any zone counts as the line. The callback holds this window,
    // which is why the destructor removes it.
    webcam_->SetOnZone([this](int) { Zone(); });
    // Matches the tenths of a second that the running lap shows; the timer is not started until
    // Zone reports a departure.
    timerTour_.setInterval(100);
    connect(&timerTour_, &QTimer::timeout, this, &TFrmLapRecord::TimerTourTimer);
    connect(btReinitialiser_, &QPushButton::clicked, this, &TFrmLapRecord::Reset);
    ApplyLanguage();
}

TFrmLapRecord::~TFrmLapRecord()
{
    // The camera widget is a child and is deleted by the base class, after record_ and the other
    // members are gone; a call to Zone by then would use them.
    webcam_->SetOnZone(nullptr);
}

void TFrmLapRecord::ApplyLanguage()
{
    // Only captions are set here; the times and the laps already listed contain no translated
    // words.
    setWindowTitle(Lang().Texte(7002, u"Record du tour"_s));
    titreBest_->setText(Lang().Texte(4004, u"Meilleur tour"_s));
    titreLast_->setText(Lang().Texte(7000, u"Dernier tour"_s));
    titreTours_->setText(Lang().Texte(7001, u"Temps par tour"_s));
    titreEnCours_->setText(Lang().Texte(13952, u"Tour en cours"_s));
    titreNbTour_->setText(Lang().Texte(8017, u"Nombre de tours"_s));
    titreDuree_->setText(Lang().Texte(8013, u"Durée :"_s));
    cbAnnonce_->setText(Lang().Texte(7003, u"Annoncer le temps"_s));
    btReinitialiser_->setText(Lang().Texte(7005, u"Réinitialiser"_s));
}

void TFrmLapRecord::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ApplyLanguage();
}

void TFrmLapRecord::Zone()
{
    const auto evenement = record_.Zone();
    switch (evenement) {
    case TWebcamLapRecord::TEvenement::Depart:
        timerTour_.start();
        // A departure ends no lap, so there is nothing to show or speak yet.
        return;
    case TWebcamLapRecord::TEvenement::Ignore:
        return;
    case TWebcamLapRecord::TEvenement::Tour:
    case TWebcamLapRecord::TEvenement::Record:
        break;
    }
    // One text serves the label, the list and the voice, so what is spoken matches what is shown.
    const QString dernier = FormatSecMs(record_.Dernier());
    lblLastLap_->setText(dernier);
    lblBestLap_->setText(FormatMeilleurTour(record_.Meilleur()));
    // The finished lap's time stands here until the next timer tick puts the new running lap in
    // its place.
    lblTour_->setText(FormatSecDixiemes(record_.Dernier()));
    lblNbTour_->setText(QString::number(record_.NbTours()));
    lbTpsParTour_->addItem(dernier);
    // A record is announced by its own sound, subject to the setting and not to the check box, and
    // its time is not spoken.
    if (evenement == TWebcamLapRecord::TEvenement::Record) {
        if (Settings().Sons.BestLap)
            Dit({u"bestlap"_s});
    } else if (cbAnnonce_->isChecked()) {
        Dit(MotsDuTemps(dernier, RegleNombresDe(Settings().Langage)));
    }
}

void TFrmLapRecord::Dit(const QStringList& mots)
{
    QStringList fichiers;
    for (const QString& mot : mots)
        fichiers << FichierDuMot(soundFolder_, Settings().Langage, mot);
    // The files go out as one list in word order, so a time is a single announcement.
    annonceur_.Annonce(fichiers);
}

void TFrmLapRecord::TimerTourTimer()
{
    // Both values are read from record_ at each tick rather than counted up here, so late ticks
    // add no error.
    lblTour_->setText(FormatSecDixiemes(record_.TourEnCours()));
    lblDuree_->setText(FormatHMmSs(record_.Duree()));
}

void TFrmLapRecord::Reset()
{
    // The timing and the list are emptied together: Zone only appends to the list, and old laps
    // would otherwise stand beside a count that starts again at 0.
    record_.Reset();
    lbTpsParTour_->clear();
    lblLastLap_->clear();
    lblNbTour_->setText(u"0"_s);
    lblDuree_->clear();
    // No best any more: the old one is not shown as if it still stood.
    lblBestLap_->clear();
}
