/*
 * Builds the options dialog and moves the program's settings between Settings() and its controls.
 * The constructor loads the settings from the registry key, then Remplit turns them into a
 * TOptionsControles that Montre spreads over the tabs; showEvent does the same at a later opening.
 * OK takes the reverse path: Controles gathers the raw contents, LitControles checks them, and on
 * success the result replaces Settings(), goes to the device hub, is saved and closes the dialog.
 * Cancelling leaves Settings() as it stands, apart from the Wiimote calibration, which is stored
 * as soon as its own dialog is accepted. Hub, frequencies, Wiimote and the service functions are
 * optional, so they are tested before use.
 */
#include "windows/FOptions.h"

#include "devices/FWiimoteConfig.h"
#include "devices/UDeviceHub.h"
#include "devices/ULapZ.h"
#include "document/UDocument.h"
#include "model/UFichier.h"
#include "model/UFrequences.h"
#include "support/Notifier_.h"
#include "support/Reg_.h"
#include "support/ULang.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The serial ports known to the LapZ driver, which also supply the GiroZ box. Without a hub, or
// with a hub that has no LapZ, the list is empty and both port boxes still work, since a port can
// be typed in.
QList<TSerialPortEntry> PortsDe(const TDeviceHub* hub)
{
    return hub != nullptr && hub->LapZ() != nullptr ? hub->LapZ()->PortEntries()
                                                    : QList<TSerialPortEntry>();
}

// A combo box showing text: its entry when listed, the text itself otherwise.
void MontreTexte(QComboBox& combo, const QString& texte)
{
    // findText looks for an exact match and gives -1 when there is none. setEditText acts on an
    // editable combo only: the two port boxes are editable, but edTempsDb_ is not, so a display
    // time has to be in its list to be shown.
    const int index = combo.findText(texte);
    if (index >= 0)
        combo.setCurrentIndex(index);
    else
        combo.setEditText(texte);
}

QLabel* Paragraphe(const QString& texte, QWidget* parent)
{
    auto* label = new QLabel(texte, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The order of the steps matters: the pages must exist before Remplit writes into them, and
// Remplit must have put the first entry in the address box before ApplyLanguage renames it. The
// service functions are moved into services_, so the code below must use that member and not the
// emptied parameter.
TFrmOptions::TFrmOptions(TDocument& document, TRegKey& reg, TNotifier& notifier,
                         TOptionsServices services, QWidget* parent)
    : QDialog(parent)
    , document_(document)
    , reg_(reg)
    , notifier_(notifier)
    , services_(std::move(services))
{
    setObjectName(u"FrmOptions"_s);
    setWindowTitle(u"Options"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(u"PageControl"_s);
    // The tabs must be added in the order of the page constants (Divers, Interface, Manches and so
    // on): Focalise, showEvent, ApplyLanguage and the handler below use those constants as tab
    // indexes. The tab widget becomes the parent of each page, which is why the pages are created
    // without one.
    pages_->addTab(CreePageDivers(), u"Divers"_s);
    pages_->addTab(CreePageInterface(), u"Interface"_s);
    pages_->addTab(CreePageManches(), u"Manches"_s);
    pages_->addTab(CreePageFrequences(), u"Fréquences"_s);
    pages_->addTab(CreePageDoubleEcran(), u"Double écran"_s);
    pages_->addTab(CreePageSons(), u"Sons"_s);
    pages_->addTab(CreePageWebcam(), u"Webcam"_s);
    pages_->addTab(CreePageDirect(), u"En direct"_s);
    // Cameras and sound output are looked up when their page opens, not when the dialog is built,
    // so a device plugged in meanwhile is found and the other pages don't wait for the camera
    // search.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == Webcam)
            RemplitWebcams();
        if (page == Sons)
            MontreLaSortieSon();
    });

    btShortcut_ = new QPushButton(u"Créer un raccourci sur le bureau"_s, this);
    btOk_ = new QPushButton(u"OK"_s, this);
    // Makes the Enter key press OK.
    btOk_->setDefault(true);
    btAnnuler_ = new QPushButton(u"Annuler"_s, this);
    connect(btShortcut_, &QPushButton::clicked, this, &TFrmOptions::BtShortcutClick);
    connect(btOk_, &QPushButton::clicked, this, &TFrmOptions::BtOkClick);
    connect(btAnnuler_, &QPushButton::clicked, this, &QDialog::reject);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(btShortcut_);
    boutons->addStretch(1);
    boutons->addWidget(btOk_);
    boutons->addWidget(btAnnuler_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(boutons);
    setFixedSize(780, 480);

    // Has to come before Remplit, which reads Settings() to fill the controls.
    LoadSettings(reg_, services_.NativeLanguageName, services_.PremiersRaccourcis);
    Remplit();
    ApplyLanguage();
    // Sent last, so that a listener reading Settings() finds the loaded values.
    SettingsEvents().Notify();
}

// Saves Settings(), not the contents of the controls, so edits dropped with Annuler are not
// written here.
TFrmOptions::~TFrmOptions()
{
    SaveSettings(reg_);
}

// Pages ------------------------------------------------------------------------------------

QWidget* TFrmOptions::CreePageDivers()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    lblLangage_ = new QLabel(u"Langue "_s, page);
    cbLangage_ = new QComboBox(page);
    cbLangage_->setObjectName(u"CBLangage"_s);
    form->addRow(lblLangage_, cbLangage_);
    // Connected while the list is still empty. Filling it later emits this signal too, which
    // LangageChange ignores thanks to remplissage_.
    connect(cbLangage_, &QComboBox::currentIndexChanged, this, &TFrmOptions::LangageChange);
    ckAutoSave_ =
        new QCheckBox(u"Enregistrement automatique du fichier après chaque modification"_s, page);
    form->addRow(ckAutoSave_);
    lblTempsMini_ = new QLabel(u"Temps minimum entre 2 passages (en sec) :"_s, page);
    edTempsMini_ = new QLineEdit(page);
    edTempsMini_->setObjectName(u"EdTEmpsMini"_s);
    edTempsMini_->setMaximumWidth(60);
    form->addRow(lblTempsMini_, edTempsMini_);
    lblNbPiloteMax_ =
        new QLabel(u"Nombre de pilotes max par série (pour la génération automatique) : "_s, page);
    edNbPiloteMax_ = new QLineEdit(page);
    edNbPiloteMax_->setObjectName(u"EdNbPiloteMax"_s);
    edNbPiloteMax_->setMaximumWidth(60);
    form->addRow(lblNbPiloteMax_, edNbPiloteMax_);
    cbPrintCol_ = new QCheckBox(u"Imprimer les documents en couleur"_s, page);
    form->addRow(cbPrintCol_);
    form->addRow(CreeControleTours(page));
    return page;
}

// The thresholds of the lap audit.
QGroupBox* TFrmOptions::CreeControleTours(QWidget* page)
{
    groupeAudit_ = new QGroupBox(u"Contrôle des tours"_s, page);
    auto* form = new QFormLayout(groupeAudit_);
    // The label and spin box members are taken by reference, so the lambda creates the widgets and
    // stores them in the members in one call. The range also binds values coming from the
    // settings: setValue in Montre brings one outside it to the nearest bound, and Controles then
    // returns that bound.
    const auto ligne = [&](QLabel*& label, QSpinBox*& spin, const QString& texte,
                           const QString& nom, int min, int max) {
        label = new QLabel(texte, groupeAudit_);
        spin = new QSpinBox(groupeAudit_);
        spin->setObjectName(nom);
        spin->setRange(min, max);
        form->addRow(label, spin);
    };
    ligne(lblToleranceMultiple_, seToleranceMultiple_,
          u"Tour manqué : écart toléré autour d'un multiple du tour habituel (%)"_s,
          u"SeToleranceMultiple"_s, AuditToleranceMin, AuditToleranceMax);
    ligne(lblDouble_, seDouble_,
          u"Tour double : plus court que ce pourcentage du tour habituel (%)"_s, u"SeDouble"_s,
          AuditDoubleMin, AuditDoubleMax);
    ligne(lblEcartSources_, seEcartSources_,
          u"Deux sources : écart maximal entre leurs passages (ms)"_s, u"SeEcartSources"_s,
          AuditEcartSourcesMin, AuditEcartSourcesMax);
    return groupeAudit_;
}

QWidget* TFrmOptions::CreePageInterface()
{
    auto* page = new QWidget;
    auto* grille = new QGridLayout(page);
    cbUseLapZ_ = new QCheckBox(u"Utiliser le système de comptage LapZ"_s, page);
    lblPort_ = new QLabel(u"Port série"_s, page);
    cbLstPort_ = new QComboBox(page);
    cbLstPort_->setObjectName(u"CBLstPort"_s);
    // Editable so that a port absent from the list, such as that of an unplugged device, can be
    // kept or typed in.
    cbLstPort_->setEditable(true);
    cbLstPort_->setMinimumWidth(200);
    cbUseLapZTiming_ = new QCheckBox(u"Horloge LapZ (max 4h30 de course)"_s, page);
    // Hidden, but still part of the round trip: Montre ticks it from the settings and Controles
    // reads it back, so the stored LapZTiming value survives an OK.
    cbUseLapZTiming_->hide();
    cbUseGiroZ_ = new QCheckBox(u"Utiliser le système de comptage GiroZ (beta)"_s, page);
    cbLstPortGz_ = new QComboBox(page);
    cbLstPortGz_->setObjectName(u"CbLstPortGz"_s);
    cbLstPortGz_->setEditable(true);
    cbUseWiimote_ = new QCheckBox(u"Utiliser une Wiimote (beta)"_s, page);
    btConfigWiimote_ = new QPushButton(u"Configurer la Wiimote"_s, page);
    // The same condition is applied again in Montre, because toggled is emitted only when the tick
    // changes: a box already in the right state would leave the button as it was, even if a heat
    // had started since.
    connect(cbUseWiimote_, &QCheckBox::toggled, this,
            [this](bool on) { btConfigWiimote_->setEnabled(on && !document_.HeatRunning()); });
    connect(btConfigWiimote_, &QPushButton::clicked, this, &TFrmOptions::BtConfigWiimoteClick);

    grille->addWidget(cbUseLapZ_, 0, 0);
    grille->addWidget(lblPort_, 0, 1);
    grille->addWidget(cbLstPort_, 0, 2);
    grille->addWidget(cbUseGiroZ_, 1, 0);
    lblPortGz_ = new QLabel(u"Port série"_s, page);
    grille->addWidget(lblPortGz_, 1, 1);
    grille->addWidget(cbLstPortGz_, 1, 2);
    grille->addWidget(cbUseWiimote_, 2, 0);
    grille->addWidget(btConfigWiimote_, 2, 2);
    // Each link as the device hub holds it now, its reason as the tooltip.
    for (int ligne = 0; ligne < static_cast<int>(etatsLiens_.size()); ++ligne) {
        etatsLiens_[ligne] = new QLabel(page);
        etatsLiens_[ligne]->setObjectName(u"LblEtatLien%1"_s.arg(ligne));
        grille->addWidget(etatsLiens_[ligne], ligne, 3);
    }
    // Keeps the state labels up to date while the dialog is open. Without a hub they show the
    // default state set by MontreEtatsLiens.
    if (services_.Hub != nullptr)
        connect(services_.Hub, &TDeviceHub::EtatChange, this, &TFrmOptions::MontreEtatsLiens);
    groupePrincipe_ = new QGroupBox(u"Principe de fonctionnement"_s, page);
    auto* principe = groupePrincipe_;
    principe->setStyleSheet(u"QGroupBox { font-weight: bold; } QLabel { font-weight: normal; }"_s);
    lblPrincipe_ = Paragraphe(
        u"La Wiimote est fixée au-dessus de la ligne, sa caméra infrarouge tournée vers la "
        u"piste. Chaque voiture porte une source infrarouge ; la taille du point vu par la "
        u"caméra indique la voiture (4 voitures au plus)."_s,
        principe);
    (new QVBoxLayout(principe))->addWidget(lblPrincipe_);
    grille->addWidget(principe, 3, 0, 1, 3);
    grille->setRowStretch(4, 1);
    return page;
}

// Builds the same page for both kinds of heat and stores its widgets in manches_: slot 0 for the
// qualification, slot 1 for the final. The Rb and Ed accessors rely on that same numbering.
QWidget* TFrmOptions::CreeManches(bool finale)
{
    TManchesWidgets& w = manches_[finale ? 1 : 0];
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* depart = new QGroupBox(u"Départ"_s, page);
    auto* departs = new QVBoxLayout(depart);
    const QString textes[] = {u"Départ simultané au signal sonore"_s,
                              u"Départ au passage de la première voiture"_s,
                              u"Départ décalé pour chaque voiture"_s};
    // Radio buttons with the same parent exclude one another, so each set needs its own group box:
    // one choice of start, one of duration and one of ranking can then be ticked at the same time.
    // Slot i stands for start type i + 1, so slot 0 is type 1, the start on the sound signal.
    for (int i = 0; i < 3; ++i) {
        w.depart[static_cast<std::size_t>(i)] = new QRadioButton(textes[i], depart);
        departs->addWidget(w.depart[static_cast<std::size_t>(i)]);
    }
    w.groupeDepart = depart;

    auto* duree = new QGroupBox(u"Durée"_s, page);
    auto* grille = new QGridLayout(duree);
    w.temps = new QRadioButton(u"Temps"_s, duree);
    w.tour = new QRadioButton(u"Tours"_s, duree);
    w.lblTemps = new QLabel(u"Durée de la manche (en min) : "_s, duree);
    w.lblTour = new QLabel(u"Nombre de tours : "_s, duree);
    w.edTemps = new QLineEdit(duree);
    w.edTour = new QLineEdit(duree);
    w.edTemps->setObjectName(finale ? u"EdFinalTemps"_s : u"EdQualifTemps"_s);
    w.edTour->setObjectName(finale ? u"EdFinalTour"_s : u"EdQualifTour"_s);
    w.edTemps->setMaximumWidth(60);
    w.edTour->setMaximumWidth(60);
    grille->addWidget(w.temps, 0, 0);
    grille->addWidget(w.lblTemps, 0, 1);
    grille->addWidget(w.edTemps, 0, 2);
    grille->addWidget(w.tour, 1, 0);
    grille->addWidget(w.lblTour, 1, 1);
    grille->addWidget(w.edTour, 1, 2);
    grille->setColumnStretch(3, 1);
    w.groupeDuree = duree;
    auto* groupeDuree = new QButtonGroup(duree);
    groupeDuree->addButton(w.temps);
    groupeDuree->addButton(w.tour);

    auto* classement = new QGroupBox(u"Classement"_s, page);
    w.groupeClassement = classement;
    auto* calculs = new QVBoxLayout(classement);
    w.lblCalcul = new QLabel(finale ? u"Méthode de calcul"_s : u"Méthode de calcul du classement"_s,
                             classement);
    // The slot is the method number itself, counted from 0, unlike the start types: 0 for best
    // laps and time, 1 for the sum of points.
    w.calcul[0] = new QRadioButton(u"meilleur nombre de tours/meilleur temps"_s, classement);
    w.calcul[1] = new QRadioButton(finale ? u"cumul des points (1er=1 point, 2e=2 points, etc.)"_s
                                          : u"cumul des points des manches (1er=1 pt, 2e=2 pts, "
                                            u"etc.)"_s,
                                   classement);
    calculs->addWidget(w.lblCalcul);
    calculs->addWidget(w.calcul[0]);
    calculs->addWidget(w.calcul[1]);

    auto* haut = new QHBoxLayout;
    haut->addWidget(depart);
    haut->addWidget(duree);
    layout->addLayout(haut);
    layout->addWidget(classement);
    layout->addStretch(1);
    return page;
}

QWidget* TFrmOptions::CreePageManches()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    pagesManches_ = new QTabWidget(page);
    pagesManches_->addTab(CreeManches(false), u"Qualification"_s);
    pagesManches_->addTab(CreeManches(true), u"Finale"_s);
    layout->addWidget(pagesManches_, 1);
    auto* compte = new QHBoxLayout;
    lblCptARebours_ = new QLabel(u"Compte à rebours avant le départ (s)"_s, page);
    seCptARebours_ = new QSpinBox(page);
    seCptARebours_->setObjectName(u"SeCptARebours"_s);
    seCptARebours_->setRange(0, 180);
    compte->addWidget(lblCptARebours_);
    compte->addSpacing(10);
    compte->addWidget(seCptARebours_);
    compte->addStretch(1);
    layout->addLayout(compte);
    // Created without a caption, as are ckEnchainer_ and its pause label; ApplyLanguage gives them
    // their text, French default included.
    ckTourEnCoursDrapeau_ = new QCheckBox(page);
    ckTourEnCoursDrapeau_->setObjectName(u"CkTourEnCoursDrapeau"_s);
    layout->addWidget(ckTourEnCoursDrapeau_);
    auto* enchainement = new QHBoxLayout;
    ckEnchainer_ = new QCheckBox(page);
    ckEnchainer_->setObjectName(u"CkEnchainer"_s);
    lblPauseEnchainement_ = new QLabel(page);
    sePauseEnchainement_ = new QSpinBox(page);
    sePauseEnchainement_->setObjectName(u"SePauseEnchainement"_s);
    // The spin box enforces the bounds, so a stored pause of 2 would show as 5 and be saved as 5
    // on OK.
    sePauseEnchainement_->setRange(5, 3600);
    enchainement->addWidget(ckEnchainer_);
    enchainement->addSpacing(20);
    enchainement->addWidget(lblPauseEnchainement_);
    enchainement->addWidget(sePauseEnchainement_);
    enchainement->addStretch(1);
    layout->addLayout(enchainement);
    return page;
}

QWidget* TFrmOptions::CreePageFrequences()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    lblMemo_ = new QLabel(u"Liste des fréquences utilisables par les pilotes"_s, page);
    memoFreq_ = new QPlainTextEdit(page);
    memoFreq_->setObjectName(u"MemoFreq"_s);
    memoFreq_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(lblMemo_);
    layout->addWidget(memoFreq_, 1);
    return page;
}

QWidget* TFrmOptions::CreePageDoubleEcran()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    lblDoubleEcran1_ = Paragraphe(
        u"Le double écran affiche, sur un second moniteur tourné vers le public, le classement "
        u"de la manche en cours ou de la série."_s,
        page);
    lblDoubleEcran2_ = Paragraphe(
        u"Hors course, les pages se succèdent automatiquement ; chacune reste affichée le temps "
        u"choisi ci-dessous."_s,
        page);
    auto* temps = new QHBoxLayout;
    lblTempsDb_ = new QLabel(u"Temps d'affichage sur le double écran (en s)"_s, page);
    edTempsDb_ = new QComboBox(page);
    edTempsDb_->setObjectName(u"EdTempsDb"_s);
    temps->addWidget(lblTempsDb_);
    temps->addWidget(edTempsDb_);
    temps->addStretch(1);
    ckBw_ = new QCheckBox(u"Affichage noir et blanc"_s, page);
    layout->addWidget(lblDoubleEcran1_);
    layout->addWidget(lblDoubleEcran2_);
    layout->addLayout(temps);
    layout->addWidget(ckBw_);
    layout->addStretch(1);
    return page;
}

QWidget* TFrmOptions::CreePageSons()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    const QString textes[] = {
        u"Jouer un son au départ de la course"_s, u"Jouer un son à la fin de la course"_s,
        u"Jouer un son lors du meilleur temps en course"_s, u"Annoncer le numéro des voitures"_s};
    // The order start, end, best lap, car number is shared with the array in Montre, the list in
    // Controles and the caption numbers in ApplyLanguage. Change it in all four places or a tick
    // will drive another sound.
    for (std::size_t i = 0; i < ckSons_.size(); ++i) {
        ckSons_[i] = new QCheckBox(textes[i], page);
        layout->addWidget(ckSons_[i]);
    }
    lblAucuneSortieSon_ = new QLabel(page);
    lblAucuneSortieSon_->setObjectName(u"LblAucuneSortieSon"_s);
    lblAucuneSortieSon_->setWordWrap(true);
    // Hidden until MontreLaSortieSon has asked whether an output exists.
    lblAucuneSortieSon_->hide();
    layout->addWidget(lblAucuneSortieSon_);
    layout->addStretch(1);
    return page;
}

QWidget* TFrmOptions::CreePageWebcam()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    lbLstWebcam_ = new QListWidget(page);
    lbLstWebcam_->setObjectName(u"LbLstWebcam"_s);
    layout->addWidget(lbLstWebcam_);
    lblAucuneWebcam_ = new QLabel(page);
    lblAucuneWebcam_->setObjectName(u"LblAucuneWebcam"_s);
    lblAucuneWebcam_->setAlignment(Qt::AlignCenter);
    lblAucuneWebcam_->setWordWrap(true);
    layout->addWidget(lblAucuneWebcam_);
    // Needs both the list and the label to exist. The list is still empty here, so the page starts
    // with the sentence.
    MontreLesWebcams();
    return page;
}

QWidget* TFrmOptions::CreePageDirect()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    ckLive_ = new QCheckBox(u"Résultats en direct sur le réseau"_s, page);
    form->addRow(ckLive_);
    lblLivePort_ = new QLabel(u"Port"_s, page);
    seLivePort_ = new QSpinBox(page);
    seLivePort_->setObjectName(u"SeLivePort"_s);
    // The valid TCP port numbers; 0 is left out because it would ask the system to pick a port
    // itself.
    seLivePort_->setRange(1, 65535);
    form->addRow(lblLivePort_, seLivePort_);
    lblLiveAdresse_ = new QLabel(u"Adresse d'écoute"_s, page);
    cbLiveAdresse_ = new QComboBox(page);
    cbLiveAdresse_->setObjectName(u"CbLiveAdresse"_s);
    form->addRow(lblLiveAdresse_, cbLiveAdresse_);
    ckLiveQr_ = new QCheckBox(u"Afficher l'adresse en QR code sur le double écran"_s, page);
    form->addRow(ckLiveQr_);
    lblLiveEtat_ = new QLabel(page);
    lblLiveEtat_->setObjectName(u"LblLiveEtat"_s);
    lblLiveEtat_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblLiveEtat_->setWordWrap(true);
    form->addRow(lblLiveEtat_);
    return page;
}

// Rebuilds the address choices around the current one. Each entry carries its address as item
// data, which is what Controles reads, so the caption of the first entry can be translated without
// touching the stored value.
void TFrmOptions::RemplitAdressesLive(const QString& courante)
{
    cbLiveAdresse_->clear();
    // Must stay at index 0: ApplyLanguage renames it by that index, and the selection below falls
    // back on it.
    cbLiveAdresse_->addItem(Lang().Texte(14033, u"Toutes les interfaces"_s), QString());
    for (const QString& adresse : ChoixAdressesLive(courante))
        cbLiveAdresse_->addItem(adresse, adresse);
    // findData gives -1 for an address that is not listed; max(0, -1) = 0 then selects the entry
    // for all interfaces instead of leaving the box without a selection.
    cbLiveAdresse_->setCurrentIndex(std::max(0, cbLiveAdresse_->findData(courante)));
}

// Start types run from 1 to 3 and slots from 0 to 2, so type 3 is slot 2. A type of 0 would become
// -1, then a huge std::size_t far outside the slots: callers must pass a type already in range.
QRadioButton& TFrmOptions::RbDepart(bool finale, int type) const
{
    return *manches_[finale ? 1 : 0].depart.at(static_cast<std::size_t>(type - 1));
}

QRadioButton& TFrmOptions::RbTemps(bool finale) const
{
    return *manches_[finale ? 1 : 0].temps;
}

QRadioButton& TFrmOptions::RbTour(bool finale) const
{
    return *manches_[finale ? 1 : 0].tour;
}

QRadioButton& TFrmOptions::RbCalcul(bool finale, int methode) const
{
    return *manches_[finale ? 1 : 0].calcul.at(static_cast<std::size_t>(methode));
}

QLineEdit& TFrmOptions::EdTemps(bool finale) const
{
    return *manches_[finale ? 1 : 0].edTemps;
}

QLineEdit& TFrmOptions::EdTour(bool finale) const
{
    return *manches_[finale ? 1 : 0].edTour;
}

// Controls ---------------------------------------------------------------------------------

void TFrmOptions::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored; refilling then would wipe the edits in progress. A show asked by the program
    // starts again from Settings(), which drops whatever a cancelled opening left in the controls.
    if (!event->spontaneous()) {
        Remplit();
        // The dialog reopens on the tab it was closed on, so currentChanged is not emitted and the
        // page's lookup must be done here. It follows Remplit, which empties the camera list.
        if (pages_->currentIndex() == Webcam)
            RemplitWebcams();
        if (pages_->currentIndex() == Sons)
            MontreLaSortieSon();
        // BtOkClick leaves the button disabled after a successful OK; without this line a reused
        // dialog could not be validated a second time.
        btOk_->setEnabled(true);
    }
    QDialog::showEvent(event);
}

void TFrmOptions::MontreEtatsLiens()
{
    // Same order as the rows of CreePageInterface: LapZ, GiroZ, Wiimote. There must be at least as
    // many entries here as labels in etatsLiens_.
    const TAppareil appareils[] = {TAppareil::LapZ, TAppareil::GiroZ, TAppareil::Wiimote};
    for (std::size_t ligne = 0; ligne < etatsLiens_.size(); ++ligne) {
        const TEtatAppareil etat =
            services_.Hub != nullptr ? services_.Hub->Etat(appareils[ligne]) : TEtatAppareil{};
        etatsLiens_[ligne]->setText(TDeviceHub::TexteEtat(appareils[ligne], etat));
        etatsLiens_[ligne]->setToolTip(etat.raison);
    }
}

void TFrmOptions::Remplit()
{
    MontreEtatsLiens();
    // Clearing and filling the language box emits currentIndexChanged. The flag makes
    // LangageChange return early, so the user gets no language message for a change they did not
    // make. It must be lowered on every way out of this method.
    remplissage_ = true;
    // Read once, so that the two port lists and the port texts chosen by ControlesDepuis come from
    // the same set of ports.
    const QList<TSerialPortEntry> ports = PortsDe(services_.Hub);
    const QStringList langues = ListeLangues(Lang().Dossier());
    cbLangage_->clear();
    // The display name is what the user sees; the item data keeps the language's own identifier,
    // which goes into the settings.
    for (const QString& langue : langues)
        cbLangage_->addItem(NomAfficheLangue(langue), langue);
    cbLstPort_->clear();
    cbLstPort_->addItems(TextesPorts(ports));
    cbLstPortGz_->clear();
    cbLstPortGz_->addItems(TextesPortsGiroZ(ports));
    edTempsDb_->clear();
    edTempsDb_->addItems(ChoixTempsAffichage(Settings().TempsDoubleAffichage));
    // One frequency per line. BtOkClick hands the whole text back to be compared and saved.
    if (services_.Frequences != nullptr)
        memoFreq_->setPlainText(services_.Frequences->Frequences().join(u'\n'));
    // Emptied without a new search; RemplitWebcams fills it when its page is shown.
    lbLstWebcam_->clear();
    MontreLesWebcams();
    Montre(ControlesDepuis(Settings(), ports), langues);
    remplissage_ = false;
}

// Writes a set of control values into the widgets, as the mirror of Controles: a new option has to
// be added to both. The lists must be filled beforehand, because language, ports and display time
// are selected among their entries.
void TFrmOptions::Montre(const TOptionsControles& c, const QStringList& langues)
{
    cbLangage_->setCurrentIndex(IndexLangue(langues, c.Langage));
    // The reference against which LangageChange decides whether the user really switched language.
    langageMontre_ = cbLangage_->currentData().toString();
    ckAutoSave_->setChecked(c.AutoSave);
    edTempsMini_->setText(c.TempsMini);
    edNbPiloteMax_->setText(c.NbPiloteMax);
    cbPrintCol_->setChecked(c.PrintInColor);
    cbUseLapZ_->setChecked(c.LapZ);
    cbUseLapZTiming_->setChecked(c.LapZTiming);
    MontreTexte(*cbLstPort_, c.LapZPort);
    cbUseGiroZ_->setChecked(c.GiroZ);
    MontreTexte(*cbLstPortGz_, c.GiroZPort);
    cbUseWiimote_->setChecked(c.Wiimote);
    btConfigWiimote_->setEnabled(c.Wiimote && !document_.HeatRunning());
    // Both kinds of heat go through the same lines. A TypeCourse of 2 ticks the laps button and
    // any other value the time button, while both fields stay enabled, so the duration and the
    // number of laps can both be kept whichever one is in use.
    for (const bool finale : {false, true}) {
        const TManchesControles& m = finale ? c.Finale : c.Qualif;
        RbDepart(finale, m.TypeDepart).setChecked(true);
        (m.TypeCourse == 2 ? RbTour(finale) : RbTemps(finale)).setChecked(true);
        RbCalcul(finale, m.MethodCalcul).setChecked(true);
        EdTemps(finale).setText(m.DureeCourse);
        EdTour(finale).setText(m.NbTour);
        EdTemps(finale).setEnabled(true);
        EdTour(finale).setEnabled(true);
    }
    seCptARebours_->setValue(c.CptARebourds);
    ckTourEnCoursDrapeau_->setChecked(c.TourEnCoursDrapeau);
    ckEnchainer_->setChecked(c.EnchainerManches);
    sePauseEnchainement_->setValue(c.PauseEnchainement);
    MontreTexte(*edTempsDb_, c.TempsDoubleAffichage);
    ckBw_->setChecked(c.AffNoirEtBlanc);
    const bool sons[] = {c.Sons.Start, c.Sons.End, c.Sons.BestLap, c.Sons.CarNumber};
    for (std::size_t i = 0; i < ckSons_.size(); ++i)
        ckSons_[i]->setChecked(sons[i]);
    seToleranceMultiple_->setValue(c.Audit.ToleranceMultiple);
    seDouble_->setValue(c.Audit.Double);
    seEcartSources_->setValue(c.Audit.EcartSources);
    ckLive_->setChecked(c.Live.Actif);
    seLivePort_->setValue(c.Live.Port);
    RemplitAdressesLive(c.Live.Adresse);
    ckLiveQr_->setChecked(c.Live.QrCode);
    lblLiveEtat_->setText(services_.EtatLive ? services_.EtatLive() : QString());
}

// Reads the widgets without judging them: numbers typed in line edits stay text, and LitControles
// decides whether they are valid. It changes nothing, so it can be called at any moment.
TOptionsControles TFrmOptions::Controles() const
{
    TOptionsControles c;
    c.Langage = cbLangage_->currentData().toString();
    c.AutoSave = ckAutoSave_->isChecked();
    c.TempsMini = edTempsMini_->text();
    c.NbPiloteMax = edNbPiloteMax_->text();
    c.PrintInColor = cbPrintCol_->isChecked();
    c.LapZ = cbUseLapZ_->isChecked();
    c.LapZTiming = cbUseLapZTiming_->isChecked();
    c.LapZPort = cbLstPort_->currentText();
    c.GiroZ = cbUseGiroZ_->isChecked();
    c.GiroZPort = cbLstPortGz_->currentText();
    c.Wiimote = cbUseWiimote_->isChecked();
    for (const bool finale : {false, true}) {
        TManchesControles& m = finale ? c.Finale : c.Qualif;
        // The accessor counts from 1, and so does the stored type. If no button were ticked,
        // TypeDepart would keep its initial value.
        for (int type = 1; type <= 3; ++type)
            if (RbDepart(finale, type).isChecked())
                m.TypeDepart = type;
        m.TypeCourse = RbTour(finale).isChecked() ? 2 : 1;
        m.MethodCalcul = RbCalcul(finale, 1).isChecked() ? 1 : 0;
        m.DureeCourse = EdTemps(finale).text();
        m.NbTour = EdTour(finale).text();
    }
    c.CptARebourds = seCptARebours_->value();
    c.TourEnCoursDrapeau = ckTourEnCoursDrapeau_->isChecked();
    c.EnchainerManches = ckEnchainer_->isChecked();
    c.PauseEnchainement = sePauseEnchainement_->value();
    c.TempsDoubleAffichage = edTempsDb_->currentText();
    c.AffNoirEtBlanc = ckBw_->isChecked();
    // Filled by position: the ticks must follow the order of the structure's fields. The same
    // holds for Audit and Live below.
    c.Sons = {ckSons_[0]->isChecked(), ckSons_[1]->isChecked(), ckSons_[2]->isChecked(),
              ckSons_[3]->isChecked()};
    // -1 when no row is selected, as happens when the camera page has not been opened since the
    // last Remplit.
    c.WebcamIndex = lbLstWebcam_->currentRow();
    c.Audit = {seToleranceMultiple_->value(), seDouble_->value(), seEcartSources_->value()};
    c.Live = {ckLive_->isChecked(), seLivePort_->value(), cbLiveAdresse_->currentData().toString(),
              ckLiveQr_->isChecked()};
    return c;
}

void TFrmOptions::RemplitWebcams()
{
    if (!services_.Webcams)
        return;
    // Override cursors are stacked, so each call needs its restoreOverrideCursor. A return added
    // between the two would leave the wait cursor on the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lbLstWebcam_->clear();
    lbLstWebcam_->addItems(services_.Webcams());
    // The saved index may come from a day with more cameras: with 3 saved and two cameras found,
    // min(3, 1) selects row 1, the last one. A saved -1 stays -1 and selects nothing.
    if (lbLstWebcam_->count() > 0)
        lbLstWebcam_->setCurrentRow(std::min(Settings().WebcamIndex, lbLstWebcam_->count() - 1));
    MontreLesWebcams();
    QApplication::restoreOverrideCursor();
}

// The list when it has cameras to choose from, else a sentence saying there is none.
void TFrmOptions::MontreLesWebcams()
{
    const bool aucune = lbLstWebcam_->count() == 0;
    lbLstWebcam_->setVisible(!aucune);
    lblAucuneWebcam_->setVisible(aucune);
}

// Said when the system has nowhere to play the sounds, looked at again each time the page shows
// (a headset plugged in meanwhile).
void TFrmOptions::MontreLaSortieSon()
{
    // Without a SortieSon function nothing is known about the output, so the warning stays hidden
    // rather than claiming there is none.
    lblAucuneSortieSon_->setVisible(services_.SortieSon && !services_.SortieSon());
}

// Tells the user that a restart is needed, but only on a switch to French. BtOkClick can load
// another language at once, whereas French is the text written in the code, and ApplyLanguage has
// replaced it in the widgets by then. Going from English to French shows the message; French to
// English does not.
void TFrmOptions::LangageChange()
{
    const QString langue = cbLangage_->currentData().toString();
    const bool francais = langue.compare(TLang::Francais(), Qt::CaseInsensitive) == 0;
    const bool change = langue.compare(langageMontre_, Qt::CaseInsensitive) != 0;
    if (remplissage_)
        return;
    // Updated before the message, so that the next choice is compared with this one and not with
    // the language shown at opening.
    langageMontre_ = langue;
    if (francais && change)
        notifier_.Message(Lang().Texte(8038, u"Le changement de langue nécessite de quitter et "
                                             u"de relancer le logiciel. Merci"_s));
}

// Brings the user to the field that LitControles refused: opens its tab, then the inner heat tab
// if there is one, and gives it the focus.
void TFrmOptions::Focalise(TChampOption champ)
{
    QWidget* controle = nullptr;
    // The defaults suit the fields of the first tab, whose cases set only the control. manches
    // stays at -1 when no inner tab has to change.
    int page = Divers;
    int manches = -1;
    switch (champ) {
    case TChampOption::TempsMini:
        controle = edTempsMini_;
        break;
    case TChampOption::NbPiloteMax:
        controle = edNbPiloteMax_;
        break;
    case TChampOption::LapZPort:
        controle = cbLstPort_;
        page = Interface;
        break;
    case TChampOption::GiroZPort:
        controle = cbLstPortGz_;
        page = Interface;
        break;
    case TChampOption::QualifTemps:
    case TChampOption::QualifTour:
    case TChampOption::FinaleTemps:
    case TChampOption::FinaleTour: {
        // Two yes/no answers pick one field among four: FinaleTour gives finale = true and temps =
        // false, hence EdTour(true) on inner tab 1.
        const bool finale = champ == TChampOption::FinaleTemps || champ == TChampOption::FinaleTour;
        const bool temps = champ == TChampOption::QualifTemps || champ == TChampOption::FinaleTemps;
        controle = temps ? &EdTemps(finale) : &EdTour(finale);
        page = Manches;
        manches = finale ? 1 : 0;
        break;
    }
    case TChampOption::TempsDoubleAffichage:
        controle = edTempsDb_;
        page = DoubleEcran;
        break;
    }
    // The tabs are switched before setFocus, so that the field is already visible when it takes
    // the focus.
    pages_->setCurrentIndex(page);
    if (manches >= 0)
        pagesManches_->setCurrentIndex(manches);
    if (controle != nullptr) {
        controle->setFocus(Qt::OtherFocusReason);
        // Selected so that typing replaces the refused value. The cast gives null for the combo
        // boxes, which just take the focus.
        if (auto* edit = qobject_cast<QLineEdit*>(controle))
            edit->selectAll();
    }
}

// Commands ---------------------------------------------------------------------------------

void TFrmOptions::BtOkClick()
{
    // The check comes before any change: on an error Settings(), the devices and the registry are
    // untouched and the dialog stays open on the field at fault.
    const TLectureOptions lecture = LitControles(Controles(), Settings());
    if (lecture.Erreur) {
        notifier_.Message(lecture.Erreur->Message);
        Focalise(lecture.Erreur->Champ);
        return;
    }
    // Prevents a second OK while this one is being carried out; showEvent enables the button
    // again.
    btOk_->setEnabled(false);
    // Copied before the overwrite, because the hub is given both the old and the new settings.
    const TSettings avant = Settings();
    Settings() = lecture.Settings;
    // The dialog accepts no mouse or keyboard input while the hub applies the settings.
    setEnabled(false);
    if (services_.Hub != nullptr)
        services_.Hub->Applique(avant, Settings());
    setEnabled(true);
    // French has nothing to load, being the default text in the code.
    if (Settings().Langage.compare(TLang::Francais(), Qt::CaseInsensitive) != 0)
        Lang().Charge(Settings().Langage);
    SaveSettings(reg_);
    if (services_.Frequences != nullptr) {
        // The frequencies are stored apart from the settings, which are already applied and saved
        // at this point. A failure here is therefore reported without undoing them, and the dialog
        // still closes.
        try {
            EnregistreFrequencesSiChangees(*services_.Frequences, memoFreq_->toPlainText());
        } catch (const EFichier& erreur) {
            notifier_.Erreur(QString::fromUtf8(erreur.what()));
        }
    }
    accept();
}

void TFrmOptions::BtShortcutClick()
{
    if (!services_.Raccourcis)
        return;
    const TRaccourcisCrees faits = services_.Raccourcis();
    // Echec leaves the switch for the common return at the end, which also gives the compiler a
    // result for a value outside the enumeration.
    const auto ligne = [](const QString& quoi, TRaccourci etat) {
        switch (etat) {
        case TRaccourci::Cree:
            return quoi + u" : "_s + Lang().Texte(8048, u"créé"_s);
        case TRaccourci::Present:
            return quoi + u" : "_s + Lang().Texte(8049, u"déjà présent"_s);
        case TRaccourci::Echec:
            break;
        }
        return quoi + u" : "_s + Lang().Texte(8050, u"impossible à créer"_s);
    };
    notifier_.Message(
        ligne(Lang().Texte(8051, u"Raccourci du menu des applications"_s), faits.Menu) + u"\n"_s +
        ligne(Lang().Texte(8052, u"Raccourci du bureau"_s), faits.Bureau));
}

void TFrmOptions::BtConfigWiimoteClick()
{
    // Checked again at the click, since a heat may have started after the button was enabled.
    if (services_.Wiimote == nullptr || document_.HeatRunning())
        return;
    TFrmWiimoteConfig config(*services_.Wiimote, Settings().Bornes, Settings().LimitY, this);
    if (config.exec() != QDialog::Accepted)
        return;
    // Written and saved at once: pressing Annuler in the options afterwards does not bring the
    // former calibration back.
    Settings().Bornes = config.Bornes();
    Settings().LimitY = config.LimitY();
    SaveSettings(reg_);
}

// Captions ---------------------------------------------------------------------------------

void TFrmOptions::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ApplyLanguage();
}

// Replaces the captions by number in the current language. Most calls pass the text already on the
// widget as the default, so a number without translation leaves the caption unchanged; it also
// means the French originals are gone once a translation has been applied.
void TFrmOptions::ApplyLanguage()
{
    const TLang& l = Lang();
    const auto texte = [&](QAbstractButton* bouton, int numero) {
        bouton->setText(l.Texte(numero, bouton->text()));
    };
    const auto label = [&](QLabel* lbl, int numero) { lbl->setText(l.Texte(numero, lbl->text())); };
    setWindowTitle(l.Texte(1008, windowTitle()));
    // This label and the next are created empty, so their French default is written here instead
    // of being read from the widget.
    lblAucuneWebcam_->setText(l.Texte(13950, u"Aucune webcam n'a été trouvée."_s));
    lblAucuneSortieSon_->setText(
        l.Texte(14045, u"Aucune sortie son n'a été trouvée : les sons ne seront pas entendus."_s));
    label(lblLangage_, 8008);
    texte(ckAutoSave_, 8010);
    label(lblTempsMini_, 8001);
    label(lblNbPiloteMax_, 8002);
    texte(cbPrintCol_, 8011);
    groupeAudit_->setTitle(l.Texte(13603, groupeAudit_->title()));
    label(lblToleranceMultiple_, 13604);
    label(lblDouble_, 13605);
    label(lblEcartSources_, 13606);
    texte(cbUseLapZ_, 8005);
    label(lblPort_, 8006);
    texte(cbUseLapZTiming_, 8007);
    texte(cbUseGiroZ_, 8031);
    texte(cbUseWiimote_, 8032);
    texte(btConfigWiimote_, 8033);
    pagesManches_->setTabText(0, l.Texte(15, pagesManches_->tabText(0)));
    pagesManches_->setTabText(1, l.Texte(4008, pagesManches_->tabText(1)));
    const auto titre = [&](QWidget* groupe, int numero) {
        // The cast is not checked at run time, so only group boxes may be passed here. The QWidget
        // pointers kept by CreeManches do point to QGroupBox objects.
        auto* boite = static_cast<QGroupBox*>(groupe);
        boite->setTitle(l.Texte(numero, boite->title()));
    };
    const auto onglet = [&](QTabWidget* onglets, int page, int numero) {
        onglets->setTabText(page, l.Texte(numero, onglets->tabText(page)));
    };
    onglet(pages_, Divers, 13500);
    onglet(pages_, Interface, 13501);
    onglet(pages_, Manches, 13502);
    onglet(pages_, Webcam, 13503);
    onglet(pages_, Direct, 14036);
    texte(ckLive_, 14030);
    label(lblLivePort_, 14031);
    label(lblLiveAdresse_, 14032);
    // Renames the entry at index 0, whose data stays as it is; the addresses after it need no
    // translation.
    cbLiveAdresse_->setItemText(0, l.Texte(14033, u"Toutes les interfaces"_s));
    texte(ckLiveQr_, 14034);
    label(lblPortGz_, 8006);
    titre(groupePrincipe_, 13504);
    label(lblPrincipe_, 13505);
    for (TManchesWidgets& w : manches_) {
        titre(w.groupeDepart, 8012);
        titre(w.groupeClassement, 4000);
        auto* duree = static_cast<QGroupBox*>(w.groupeDuree);
        duree->setTitle(l.Texte(8013, duree->title()));
        // The three start captions have consecutive numbers: slots 0, 1 and 2 take 8014, 8015 and
        // 8016.
        for (std::size_t i = 0; i < w.depart.size(); ++i)
            texte(w.depart[i], 8014 + static_cast<int>(i));
        texte(w.tour, 4002);
        texte(w.temps, 8018);
        label(w.lblTemps, 8000);
        label(w.lblTour, 8017);
        label(w.lblCalcul, 4012);
        texte(w.calcul[0], 4013);
        texte(w.calcul[1], 4014);
    }
    label(lblCptARebours_, 8034);
    ckTourEnCoursDrapeau_->setText(
        l.Texte(14706, u"Terminer le tour en cours sous drapeau rouge"_s));
    ckEnchainer_->setText(l.Texte(14707, u"Enchaîner les manches"_s));
    lblPauseEnchainement_->setText(l.Texte(14708, u"Pause entre les manches (s)"_s));
    pages_->setTabText(Frequences, l.Texte(8019, pages_->tabText(Frequences)));
    label(lblMemo_, 8020);
    pages_->setTabText(DoubleEcran, l.Texte(1014, pages_->tabText(DoubleEcran)));
    label(lblDoubleEcran1_, 8021);
    label(lblDoubleEcran2_, 8022);
    label(lblTempsDb_, 8023);
    texte(ckBw_, 8024);
    pages_->setTabText(Sons, l.Texte(8025, pages_->tabText(Sons)));
    // The last two numbers are not in ascending order because the check boxes put the best lap
    // before the car number.
    const int sons[] = {8026, 8027, 8029, 8028}; // start, end, best lap, car number
    for (std::size_t i = 0; i < ckSons_.size(); ++i)
        texte(ckSons_[i], sons[i]);
    texte(btShortcut_, 8030);
    texte(btOk_, 11);
    texte(btAnnuler_, 12);
}
