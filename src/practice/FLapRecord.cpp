#include "practice/FLapRecord.h"

#include "devices/FWebcam.h"
#include "practice/UTempsPratique.h"
#include "support/ULang.h"
#include "support/USettings.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel* GrandLabel(QWidget* parent, const QColor& couleur, int taille)
{
    auto* label = new QLabel(parent);
    QFont police = label->font();
    police.setPointSize(taille);
    police.setBold(true);
    label->setFont(police);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, couleur);
    label->setPalette(palette);
    return label;
}

} // namespace

TFrmLapRecord::TFrmLapRecord(TFrameSource& source, const TClock& clock, TWordOut& words,
                             const QString& soundFolder, QWidget* parent)
    : QDialog(parent)
    , record_(clock)
    , annonceur_(words)
    , soundFolder_(soundFolder)
{
    setObjectName(u"FrmLapRecord"_s);

    titreBest_ = new QLabel(this);
    titreLast_ = new QLabel(this);
    titreTours_ = new QLabel(this);
    titreNbTour_ = new QLabel(this);
    titreDuree_ = new QLabel(this);
    lblBestLap_ = GrandLabel(this, Qt::red, 48);
    lblBestLap_->setObjectName(u"LblBestLap"_s);
    lblLastLap_ = GrandLabel(this, Qt::blue, 48);
    lblLastLap_->setObjectName(u"LblLastLap"_s);
    lblTour_ = GrandLabel(this, Qt::black, 28);
    lblTour_->setObjectName(u"LblTour"_s);
    lblNbTour_ = GrandLabel(this, Qt::black, 20);
    lblNbTour_->setObjectName(u"LblNbTour"_s);
    lblDuree_ = GrandLabel(this, Qt::black, 20);
    lblDuree_->setObjectName(u"lblDuree"_s);
    lbTpsParTour_ = new QListWidget(this);
    lbTpsParTour_->setObjectName(u"LbTpsParTour"_s);
    lbTpsParTour_->setMaximumWidth(200);
    cbAnnonce_ = new QCheckBox(this);
    cbAnnonce_->setChecked(true);
    button1_ = new QPushButton(this);
    lblBestLap_->setText(u"99:999"_s);
    lblLastLap_->setText(u"00:000"_s);
    lblNbTour_->setText(u"0"_s);

    auto* haut = new QGridLayout;
    haut->addWidget(titreBest_, 0, 0);
    haut->addWidget(lblBestLap_, 1, 0);
    haut->addWidget(titreLast_, 0, 1);
    haut->addWidget(lblLastLap_, 1, 1);
    haut->addWidget(lblTour_, 1, 2);
    haut->addWidget(titreNbTour_, 2, 0);
    haut->addWidget(lblNbTour_, 2, 1);
    haut->addWidget(titreDuree_, 3, 0);
    haut->addWidget(lblDuree_, 3, 1);
    haut->addWidget(cbAnnonce_, 4, 0);
    haut->addWidget(button1_, 4, 1);
    auto* listes = new QVBoxLayout;
    listes->addWidget(titreTours_);
    listes->addWidget(lbTpsParTour_, 1);
    auto* dessus = new QHBoxLayout;
    dessus->addLayout(haut, 1);
    dessus->addLayout(listes);

    auto* panelWebcam = new QWidget(this);
    panelWebcam->setObjectName(u"PanelWebcam"_s);
    webcam_ = new TFrmWebCam(source, clock, panelWebcam);
    auto* dansPanel = new QVBoxLayout(panelWebcam);
    dansPanel->setContentsMargins(0, 0, 0, 0);
    dansPanel->addWidget(webcam_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dessus);
    layout->addWidget(panelWebcam, 1);

    webcam_->SetOnZone([this](int) { Zone(); });
    timerTour_.setInterval(100);
    connect(&timerTour_, &QTimer::timeout, this, &TFrmLapRecord::TimerTourTimer);
    connect(button1_, &QPushButton::clicked, this, &TFrmLapRecord::Reset);
    ApplyLanguage();
}

TFrmLapRecord::~TFrmLapRecord()
{
    webcam_->SetOnZone(nullptr);
}

void TFrmLapRecord::ApplyLanguage()
{
    setWindowTitle(Lang().Texte(7002, u"Record du tour"_s));
    titreBest_->setText(Lang().Texte(4004, u"Meilleur tour"_s));
    titreLast_->setText(Lang().Texte(7000, u"Dernier tour"_s));
    titreTours_->setText(Lang().Texte(7001, u"Temps par tour"_s));
    titreNbTour_->setText(Lang().Texte(8017, u"Nombre de tours"_s));
    titreDuree_->setText(Lang().Texte(8013, u"Durée :"_s));
    cbAnnonce_->setText(Lang().Texte(7003, u"Annoncer le temps"_s));
    button1_->setText(Lang().Texte(7005, u"Réinitialiser"_s));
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
        return;
    case TWebcamLapRecord::TEvenement::Ignore:
        return;
    case TWebcamLapRecord::TEvenement::Tour:
    case TWebcamLapRecord::TEvenement::Record:
        break;
    }
    const QString dernier = FormatSecMs(record_.Dernier());
    lblLastLap_->setText(dernier);
    lblBestLap_->setText(FormatMeilleurTour(record_.Meilleur()));
    lblTour_->setText(FormatSecDixiemes(record_.Dernier()));
    lblNbTour_->setText(QString::number(record_.NbTours()));
    lbTpsParTour_->addItem(dernier);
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
    annonceur_.Annonce(fichiers);
}

void TFrmLapRecord::TimerTourTimer()
{
    lblTour_->setText(FormatSecDixiemes(record_.TourEnCours()));
    lblDuree_->setText(FormatHMmSs(record_.Duree()));
}

void TFrmLapRecord::Reset()
{
    record_.Reset();
    lbTpsParTour_->clear();
    lblLastLap_->clear();
    lblNbTour_->setText(u"0"_s);
    lblDuree_->clear();
    // No best any more: the old one is not shown as if it still stood.
    lblBestLap_->clear();
}
