/*
 * Edits one pilot of a category in a dock page: identity, photo, frequencies and LapZ ids. The
 * controls hold the working copy: Remplit writes an edition into them and Edition reads one back.
 * MontrePour chooses the target, a null pilot meaning a new one, and StorePilot checks the edition
 * before passing it to the document. Reading or writing an id is asynchronous: the request sets
 * attente_ and starts a timer, and the answer, the timeout or LacheLapZ ends the wait. Removing
 * the edited pilot or category from the document makes the editor forget its target.
 */
#include "windows/FPilote.h"

#include "devices/ULapZ.h"
#include "devices/ULapZSource.h"
#include "devices/USound.h"
#include "document/UDocument.h"
#include "model/UCategorie.h"
#include "model/UFrequences.h"
#include "model/UPilote.h"
#include "support/Notifier_.h"
#include "support/ULang.h"
#include "support/USettings.h"
#include "windows/FChoixKesto.h"
#include "windows/UPhotoKesto.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shared by the item size hints and the grid of the available frequencies, so both must use the
// same width for the columns to line up.
constexpr int LargeurColonneFrequences = 64;
// The most suggestion rows visible at once; a longer list scrolls.
constexpr int LignesSuggestions = 3;

QString Texte(int numero, const QString& francais)
{
    return Lang().Texte(numero, francais);
}

// Reads the texts in row order. The frequency and id lists have no other copy in the editor, so
// the controls themselves are the data.
QStringList Entrees(const QListWidget& liste)
{
    QStringList entrees;
    for (int i = 0; i < liste.count(); ++i)
        entrees << liste.item(i)->text();
    return entrees;
}

} // namespace

TFrmPilote::TFrmPilote(TDocument& document, TListeFrequences& frequences, TLstPhotoKesto& photos,
                       TNotifier& notifier, TSoundPlayer& sons, TLapZSource* lapZ, QWidget* parent)
    : TDockPage(parent)
    , ExecuteChoix([](TFrmChoixKesto& choix) { return choix.exec() == QDialog::Accepted; })
    , document_(document)
    , frequences_(frequences)
    , photos_(photos)
    , notifier_(notifier)
    , sons_(sons)
    , lapZ_(lapZ)
{
    // Comes first, because the three calls after it write into the controls it creates.
    Construit();
    RemplitFrequencesDispo();
    Remplit(EditionVide());
    ApplyLanguage();

    // The pilot or category being edited may go while the editor waits: forget it.
    connect(&document_, &TDocument::PiloteSupprime, this, [this](TCategorie*, TPilote* pilote) {
        if (pilote == pilote_)
            Oublie();
    });
    connect(&document_, &TDocument::CategorieSupprimee, this, [this](TCategorie* categorie) {
        if (categorie == categorie_)
            Oublie();
    });
    // The receiver answers whoever asks: only the question this editor asked is taken.
    if (lapZ_ != nullptr) {
        connect(lapZ_, &TLapZSource::IdLu, this, [this](int id) {
            if (attente_ == TAttente::Lecture)
                IdLu(id);
        });
        connect(lapZ_, &TLapZSource::IdEcrit, this, [this](int id) {
            if (attente_ == TAttente::Ecriture)
                IdEcrit(id);
        });
    }
    // A new race invalidates both pointers whatever they point to, so no comparison is made here.
    connect(&document_, &TDocument::CourseRemplacee, this, &TFrmPilote::Oublie);
}

TFrmPilote::~TFrmPilote()
{
    LacheLapZ();
}

void TFrmPilote::Construit()
{
    lblNom_ = new QLabel(u"Nom"_s, this);
    lblAdresse_ = new QLabel(u"Adresse"_s, this);
    lblCp_ = new QLabel(u"Code postal"_s, this);
    lblVille_ = new QLabel(u"Ville"_s, this);
    lblClub_ = new QLabel(u"Club"_s, this);
    lblEmail_ = new QLabel(u"Email"_s, this);
    lblTel_ = new QLabel(u"Tél"_s, this);
    edNom_ = new QLineEdit(this);
    edAddr_ = new QLineEdit(this);
    edCp_ = new QLineEdit(this);
    edVille_ = new QLineEdit(this);
    edTel_ = new QLineEdit(this);
    edEmail_ = new QLineEdit(this);
    edClub_ = new QComboBox(this);
    edClub_->setEditable(true);
    // Pressing Enter on an unknown club does not add it to the list, which is filled by
    // RemplitClubs alone.
    edClub_->setInsertPolicy(QComboBox::NoInsert);

    auto* identite = new QGridLayout;
    const std::pair<QLabel*, QWidget*> lignes[] = {
        {lblNom_, edNom_},   {lblAdresse_, edAddr_}, {lblCp_, edCp_},  {lblVille_, edVille_},
        {lblClub_, edClub_}, {lblEmail_, edEmail_},  {lblTel_, edTel_}};
    int rang = 0;
    for (const auto& [label, champ] : lignes) {
        identite->addWidget(label, rang, 0);
        identite->addWidget(champ, rang, 1);
        ++rang;
    }
    // The loop has used rows 0 to 6 for the seven fields, so rang is now 7 and the warning takes
    // the next free row across both columns.
    lblAnsi_ = new QLabel(this);
    lblAnsi_->setWordWrap(true);
    lblAnsi_->setStyleSheet(u"QLabel { color: rgb(160, 80, 0); }"_s);
    lblAnsi_->hide();
    identite->addWidget(lblAnsi_, rang, 0, 1, 2);
    // MajAnsi reads the whole edition, including the frequency and id lists created further down.
    // No text may be set in these fields before those lists exist.
    for (QLineEdit* champ : {edNom_, edAddr_, edCp_, edVille_, edTel_, edEmail_})
        connect(champ, &QLineEdit::textChanged, this, &TFrmPilote::MajAnsi);
    connect(edClub_, &QComboBox::editTextChanged, this, &TFrmPilote::MajAnsi);

    imgKesto_ = new QLabel(this);
    imgKesto_->setFixedSize(TaillePhoto);
    imgKesto_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter turns the mouse release into a click.
    imgKesto_->installEventFilter(this);
    btSansPhoto_ = new QPushButton(u"Sans photo"_s, this);
    auto* colonnePhoto = new QVBoxLayout;
    colonnePhoto->addWidget(imgKesto_);
    colonnePhoto->addWidget(btSansPhoto_);
    colonnePhoto->addStretch();

    auto* haut = new QHBoxLayout;
    haut->addLayout(identite, 1);
    haut->addLayout(colonnePhoto);

    groupFreq_ = new QGroupBox(u"Fréquences"_s, this);
    lblFreqPilote_ = new QLabel(u"du pilote"_s, groupFreq_);
    lblFreqDispo_ = new QLabel(u"disponibles"_s, groupFreq_);
    lbFreq_ = new QListWidget(groupFreq_);
    lbFreq_->setMaximumWidth(120);
    lbFreqDispo_ = new QListWidget(groupFreq_);
    // Frequencies row after row: a long list scrolls down, never sideways.
    lbFreqDispo_->setFlow(QListView::LeftToRight);
    lbFreqDispo_->setWrapping(true);
    lbFreqDispo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbFreqDispo_->setResizeMode(QListView::Adjust);
    lbFreqDispo_->setUniformItemSizes(true);
    lbFreqDispo_->setStyleSheet(u"QListWidget { background: white; }"_s);
    btAddFreq_ = new QPushButton(u"<"_s, groupFreq_);
    btDelFreq_ = new QPushButton(u">"_s, groupFreq_);
    for (QPushButton* bouton : {btAddFreq_, btDelFreq_})
        bouton->setFixedWidth(32);
    auto* grilleFreq = new QGridLayout(groupFreq_);
    grilleFreq->addWidget(lblFreqPilote_, 0, 0);
    grilleFreq->addWidget(lblFreqDispo_, 0, 2);
    grilleFreq->addWidget(lbFreq_, 1, 0);
    auto* fleches = new QVBoxLayout;
    fleches->addStretch();
    fleches->addWidget(btAddFreq_);
    fleches->addWidget(btDelFreq_);
    fleches->addStretch();
    grilleFreq->addLayout(fleches, 1, 1);
    grilleFreq->addWidget(lbFreqDispo_, 1, 2);
    grilleFreq->setColumnStretch(2, 1);

    groupLapZ_ = new QGroupBox(u"LapZ"_s, this);
    lblListeIds_ = new QLabel(u"Liste des ID"_s, groupLapZ_);
    listeLapZIds_ = new QListWidget(groupLapZ_);
    listeLapZIds_->setMaximumWidth(120);
    btLireId_ = new QPushButton(u"Lire ID"_s, groupLapZ_);
    btWriteId_ = new QPushButton(u"Écrire ID"_s, groupLapZ_);
    btIdAuto_ = new QPushButton(u"ID auto"_s, groupLapZ_);
    btDeleteId_ = new QPushButton(u"Supprimer ID"_s, groupLapZ_);
    edId_ = new QLineEdit(groupLapZ_);
    // Three digits still let 0 or 300 through, so BtWriteIdClick checks the value again.
    edId_->setMaxLength(3);
    edId_->setMaximumWidth(60);
    edId_->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), edId_));
    auto* colonneIds = new QVBoxLayout;
    colonneIds->addWidget(lblListeIds_);
    colonneIds->addWidget(listeLapZIds_, 1);
    auto* ligneEcrire = new QHBoxLayout;
    ligneEcrire->addWidget(btWriteId_);
    ligneEcrire->addWidget(edId_);
    ligneEcrire->addWidget(new QLabel(u"(1..255)"_s, groupLapZ_));
    auto* colonneBoutons = new QVBoxLayout;
    // Leaves the height of the list's caption empty, so that the first button starts level with
    // the list.
    colonneBoutons->addSpacing(lblListeIds_->sizeHint().height());
    colonneBoutons->addWidget(btLireId_);
    colonneBoutons->addWidget(btIdAuto_);
    colonneBoutons->addWidget(btDeleteId_);
    colonneBoutons->addStretch();
    colonneBoutons->addLayout(ligneEcrire);
    auto* lapZ = new QHBoxLayout(groupLapZ_);
    lapZ->addLayout(colonneIds);
    lapZ->addLayout(colonneBoutons);

    auto* milieu = new QHBoxLayout;
    milieu->addWidget(groupFreq_, 3);
    milieu->addWidget(groupLapZ_, 1);

    btOk_ = new QPushButton(u"OK"_s, this);
    btOk_->setDefault(true);
    btCancel_ = new QPushButton(u"Annuler"_s, this);
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(btOk_);
    bas->addWidget(btCancel_);

    auto* page = new QVBoxLayout(this);
    page->addLayout(haut);
    page->addLayout(milieu, 1);
    page->addLayout(bas);

    // Over the other fields, under the name.
    lbBankNom_ = new QListWidget(this);
    // The list belongs to no layout; EdNomKeyUp computes its position and size each time it is
    // shown.
    lbBankNom_->setStyleSheet(u"QListWidget { background: rgb(255, 251, 240); }"_s);
    lbBankNom_->hide();
    lbBankNom_->installEventFilter(this);
    edNom_->installEventFilter(this);

    timerReponse_ = new QTimer(this);
    // One request gives at most one timeout. LacheLapZ stops the timer as soon as an answer
    // arrives or the request is dropped.
    timerReponse_->setSingleShot(true);
    timerReponse_->setInterval(AttenteReponseMs);
    connect(timerReponse_, &QTimer::timeout, this, &TFrmPilote::SansReponse);

    connect(btOk_, &QPushButton::clicked, this, &TFrmPilote::BtOkClick);
    connect(btCancel_, &QPushButton::clicked, this, &TFrmPilote::BtCancelClick);
    connect(btAddFreq_, &QPushButton::clicked, this, &TFrmPilote::BtAddFreqClick);
    connect(btDelFreq_, &QPushButton::clicked, this, &TFrmPilote::BtDelFreqClick);
    // The click makes the item current before the double click is signalled, so the handlers of
    // the arrow buttons, which read the current item, serve here too.
    connect(lbFreqDispo_, &QListWidget::itemDoubleClicked, this, &TFrmPilote::BtAddFreqClick);
    connect(lbFreq_, &QListWidget::itemDoubleClicked, this, &TFrmPilote::BtDelFreqClick);
    connect(btLireId_, &QPushButton::clicked, this, &TFrmPilote::BtLireIdClick);
    connect(btWriteId_, &QPushButton::clicked, this, &TFrmPilote::BtWriteIdClick);
    connect(btIdAuto_, &QPushButton::clicked, this, &TFrmPilote::BtIdAutoClick);
    connect(btDeleteId_, &QPushButton::clicked, this, &TFrmPilote::BtDeleteIdClick);
    connect(edId_, &QLineEdit::textChanged, this, &TFrmPilote::MajBoutonsId);
    connect(listeLapZIds_, &QListWidget::itemSelectionChanged, this, &TFrmPilote::MajBoutonsId);
    connect(btSansPhoto_, &QPushButton::clicked, this, [this] {
        // Zero stands for no photo; ShowPhoto then draws the replacement image.
        photo_ = 0;
        ShowPhoto();
    });
    connect(lbBankNom_, &QListWidget::itemDoubleClicked, this, &TFrmPilote::ChoisitSuggestion);
}

// Changes captions only, so a language switched in the middle of an edit leaves the typed values
// as they are.
void TFrmPilote::ApplyLanguage()
{
    lblNom_->setText(Texte(3, u"Nom"_s));
    lblAdresse_->setText(Texte(6, u"Adresse"_s));
    lblCp_->setText(Texte(7, u"Code postal"_s));
    lblVille_->setText(Texte(8, u"Ville"_s));
    lblClub_->setText(Texte(5, u"Club"_s));
    lblEmail_->setText(Texte(10, u"Email"_s));
    lblTel_->setText(Texte(9, u"Tél"_s));
    lblListeIds_->setText(Texte(3000, u"Liste des ID"_s));
    btLireId_->setText(Texte(3001, u"Lire ID"_s));
    btWriteId_->setText(Texte(3002, u"Écrire ID"_s));
    btDeleteId_->setText(Texte(3003, u"Supprimer ID"_s));
    btIdAuto_->setText(Texte(3004, u"ID auto"_s));
    groupFreq_->setTitle(Texte(4, u"Fréquences"_s));
    lblFreqPilote_->setText(Texte(3005, u"du pilote"_s));
    lblFreqDispo_->setText(Texte(3006, u"disponibles"_s));
    btSansPhoto_->setText(Texte(3014, u"Sans photo"_s));
    btOk_->setText(Texte(11, u"OK"_s));
    btCancel_->setText(Texte(12, u"Annuler"_s));
}

void TFrmPilote::changeEvent(QEvent* event)
{
    TDockPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ApplyLanguage();
}

void TFrmPilote::RemplitFrequencesDispo()
{
    lbFreqDispo_->clear();
    for (const QString& frequence : frequences_.Frequences()) {
        // Giving the list as parent appends the item and makes the list its owner, so clear()
        // above frees the previous ones.
        auto* item = new QListWidgetItem(frequence, lbFreqDispo_);
        item->setForeground(CouleurBande(frequence));
        item->setSizeHint(QSize(LargeurColonneFrequences, fontMetrics().height() + 2));
    }
}

void TFrmPilote::resizeEvent(QResizeEvent* event)
{
    TDockPage::resizeEvent(event);
    // The same size as the item hints, taken again from the current font: with a font 16 pixels
    // high, each cell is 64 by 18.
    lbFreqDispo_->setGridSize(QSize(LargeurColonneFrequences, fontMetrics().height() + 2));
}

void TFrmPilote::MontrePour(const TCibleDock& cible)
{
    // Any pending request belongs to the previous pilot; its answer must not land in the list of
    // the new one. The fields are then overwritten without being stored, so an edit worth keeping
    // has to go through StockeEdition first.
    LacheLapZ();
    CacheSuggestions();
    categorie_ = cible.categorie;
    // Any other kind of node opens an empty form, which StorePilot will turn into a new pilot.
    pilote_ = cible.noeud == TNoeud::Pilote ? cible.pilote : nullptr;
    // Without a category there is nowhere to store the pilot, and StockeEdition does nothing.
    actif_ = categorie_ != nullptr;
    Remplit(pilote_ != nullptr ? EditionDe(*pilote_) : EditionVide());
    const bool lapZ = Settings().LapZ;
    for (QWidget* controle :
         std::initializer_list<QWidget*>{listeLapZIds_, btLireId_, btIdAuto_, edId_})
        controle->setEnabled(lapZ);
    // Set directly rather than through MajBoutonsId: clearing an id field that is already empty
    // emits no signal to call it.
    btWriteId_->setEnabled(false);
    btDeleteId_->setEnabled(false);
    edNom_->setFocus();
}

// Each text that changes here runs MajAnsi on a mix of old and new fields. The last change leaves
// the warning right for the whole edition.
void TFrmPilote::Remplit(const TEditionPilote& edition)
{
    edNom_->setText(edition.Nom);
    edAddr_->setText(edition.Adresse);
    edCp_->setText(edition.CodePostal);
    edVille_->setText(edition.Ville);
    edTel_->setText(edition.Tel);
    edEmail_->setText(edition.Email);
    // The club list is rebuilt before the edition's club is written, because RemplitClubs puts
    // back the text it found, which is still that of the previous pilot.
    RemplitClubs();
    edClub_->setEditText(edition.Club);
    SetFrequencesPilote(edition.Frequences);
    listeLapZIds_->clear();
    listeLapZIds_->addItems(edition.LapZIds);
    edId_->clear();
    // The photo number has no control of its own: photo_ holds it, and the image only reflects it.
    photo_ = edition.Photo;
    ShowPhoto();
}

void TFrmPilote::RemplitClubs()
{
    // Saved because clear() wipes the text, and adding entries to an empty box selects the first
    // one. Without this, the first club of the list would replace the one being typed.
    const QString texte = edClub_->currentText();
    edClub_->clear();
    edClub_->addItems(ListeClubs());
    edClub_->setEditText(texte);
}

// Takes the fields exactly as typed. StorePilot runs the checks, and the conversion of letters is
// only compared or shown, never applied here.
TEditionPilote TFrmPilote::Edition() const
{
    TEditionPilote edition;
    edition.Nom = edNom_->text();
    edition.Adresse = edAddr_->text();
    edition.CodePostal = edCp_->text();
    edition.Ville = edVille_->text();
    edition.Club = edClub_->currentText();
    edition.Email = edEmail_->text();
    edition.Tel = edTel_->text();
    edition.Frequences = FrequencesPilote();
    edition.LapZIds = IdsEdites();
    edition.Photo = photo_;
    return edition;
}

void TFrmPilote::SetFrequencesPilote(const QStringList& frequences)
{
    // The list is rebuilt whole, so its current row is lost after each addition or removal.
    lbFreq_->clear();
    lbFreq_->addItems(frequences);
}

QStringList TFrmPilote::FrequencesPilote() const
{
    return Entrees(*lbFreq_);
}

QStringList TFrmPilote::IdsEdites() const
{
    return Entrees(*listeLapZIds_);
}

void TFrmPilote::AjouteIdEdite(const QString& id)
{
    // Ids are compared as text, so \"7\" and \"07\" would count as two. The callers here pass
    // QString::number output, which has no leading zeros.
    if (!IdsEdites().contains(id))
        listeLapZIds_->addItem(id);
}

// Checks the edition, then adds or modifies the pilot. False means that nothing was stored, and
// BtOkClick then keeps the editor open.
bool TFrmPilote::StorePilot()
{
    const TEditionPilote edition = Edition();
    switch (Verifie(edition)) {
    case TRefusEdition::SansNom:
        notifier_.Message(Texte(3007, u"Le pilote doit avoir un nom"_s));
        return false;
    case TRefusEdition::SansFrequence:
        notifier_.Message(Texte(3008, u"Le pilote doit utiliser au moins une fréquence"_s));
        return false;
    case TRefusEdition::Aucun:
        break;
    }
    // Reached after Oublie, for instance, when the category was removed while its pilot was being
    // edited.
    if (categorie_ == nullptr)
        return false;
    // The new pilot is remembered in pilote_, so storing the same form again modifies it instead
    // of adding a second one.
    if (pilote_ == nullptr) {
        pilote_ = document_.AjoutePilote(*categorie_, edition);
        if (pilote_ == nullptr)
            return false;
    } else {
        document_.ModifiePilote(*categorie_, *pilote_, edition);
    }
    // Asked again after the store, in case it brought a club the list did not have; the typed club
    // is kept.
    RemplitClubs();
    // The fields show what the race holds now.
    const TEditionPilote stockee = EditionEnAnsi(edition);
    const std::pair<QLineEdit*, QString> champs[] = {
        {edNom_, stockee.Nom},     {edAddr_, stockee.Adresse}, {edCp_, stockee.CodePostal},
        {edVille_, stockee.Ville}, {edTel_, stockee.Tel},      {edEmail_, stockee.Email}};
    // Only the fields that differ are rewritten, since setText moves the cursor to the end and
    // clears the undo history.
    for (const auto& [champ, texte] : champs)
        if (champ->text() != texte)
            champ->setText(texte);
    if (edClub_->currentText() != stockee.Club)
        edClub_->setEditText(stockee.Club);
    return true;
}

// Warns while typing about letters the race file cannot keep. Each field is compared with its
// stored form, and the stored forms that differ are listed: if the name and the town both change,
// the label shows the two joined by \" / \", name first.
void TFrmPilote::MajAnsi()
{
    const TEditionPilote saisie = Edition();
    const TEditionPilote stockee = EditionEnAnsi(saisie);
    QStringList changes;
    const std::pair<QString, QString> champs[] = {{saisie.Nom, stockee.Nom},
                                                  {saisie.Adresse, stockee.Adresse},
                                                  {saisie.CodePostal, stockee.CodePostal},
                                                  {saisie.Ville, stockee.Ville},
                                                  {saisie.Club, stockee.Club},
                                                  {saisie.Email, stockee.Email},
                                                  {saisie.Tel, stockee.Tel}};
    for (const auto& [tape, garde] : champs)
        if (tape != garde)
            changes << garde;
    // Hidden again as soon as every field can be stored as typed.
    lblAnsi_->setVisible(!changes.isEmpty());
    if (!changes.isEmpty())
        lblAnsi_->setText(Texte(3015, u"Le fichier de la course n'a pas toutes ces lettres : "
                                      u"sera enregistré « %1 »."_s)
                              .arg(changes.join(u" / "_s)));
}

// Keeps the current edit without closing the editor or calling Termine. An edition refused by
// StorePilot shows its message and is not stored.
void TFrmPilote::StockeEdition()
{
    CacheSuggestions();
    LacheLapZ();
    if (actif_)
        StorePilot();
}

void TFrmPilote::BtOkClick()
{
    // While the suggestion list has the focus, OK takes the highlighted name and the editor stays
    // open.
    if (lbBankNom_->isVisible() && lbBankNom_->hasFocus()) {
        ChoisitSuggestion();
        return;
    }
    // After a refusal actif_ stays true, so the user can correct the fields and try again.
    if (!StorePilot())
        return;
    // Cleared before Termine runs, so that a StockeEdition called while the page closes does not
    // store the pilot a second time.
    actif_ = false;
    CacheSuggestions();
    LacheLapZ();
    if (Termine)
        Termine();
}

// Drops the fields without storing them. Ids that IdEcrit added to an existing pilot, or that
// BtDeleteIdClick removed from one, went straight to the document and are not undone.
void TFrmPilote::BtCancelClick()
{
    actif_ = false;
    CacheSuggestions();
    LacheLapZ();
    if (Termine)
        Termine();
}

// The fields keep their text, but StorePilot refuses to store until MontrePour gives a category
// again.
void TFrmPilote::Oublie()
{
    LacheLapZ();
    actif_ = false;
    categorie_ = nullptr;
    pilote_ = nullptr;
}

void TFrmPilote::hideEvent(QHideEvent* event)
{
    // An answer that comes once the page is hidden finds attente_ at Rien and is ignored.
    LacheLapZ();
    CacheSuggestions();
    TDockPage::hideEvent(event);
}

// Frequencies ------------------------------------------------------------------------------------

void TFrmPilote::BtAddFreqClick()
{
    const QListWidgetItem* item = lbFreqDispo_->currentItem();
    if (item == nullptr)
        return;
    // The change is made on a copy, and the control is refilled only when the helper reports
    // success.
    QStringList frequences = FrequencesPilote();
    if (AjouteFrequencePilote(frequences, item->text()))
        SetFrequencesPilote(frequences);
}

void TFrmPilote::BtDelFreqClick()
{
    QStringList frequences = FrequencesPilote();
    // currentRow() is -1 when no row is current; the helper's result decides whether the list is
    // refilled.
    if (RetireFrequencePilote(frequences, lbFreq_->currentRow()))
        SetFrequencesPilote(frequences);
}

// Photo ------------------------------------------------------------------------------------------

void TFrmPilote::ShowPhoto()
{
    // A QImage created with only a size has undefined pixels, so the fill below must come before
    // any drawing.
    QImage image = photo_ == 0 ? ImageSansPhoto() : QImage(TaillePhoto, QImage::Format_RGB32);
    if (photo_ != 0) {
        // A photo that left the catalogue shows blank, never the car shown before.
        image.fill(Qt::white);
        const QImage voiture = photos_.PhotoPicture(photo_);
        if (!voiture.isNull()) {
            QPainter peintre(&image);
            peintre.drawImage(0, 0, voiture);
        }
    }
    imgKesto_->setPixmap(QPixmap::fromImage(image));
}

// The dialog opens on the current photo. If it is cancelled, photo_ and the image stay as they
// were. It runs through ExecuteChoix, which can be replaced to answer without a modal window.
void TFrmPilote::ImgKestoClick()
{
    TFrmChoixKesto choix(photos_, notifier_, this);
    choix.SetIdChoisi(photo_);
    if (!ExecuteChoix(choix))
        return;
    photo_ = choix.IdChoisi();
    ShowPhoto();
}

// Bank suggestions -------------------------------------------------------------------------------

bool TFrmPilote::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgKesto_ && event->type() == QEvent::MouseButtonRelease) {
        ImgKestoClick();
        return true;
    }
    if (watched == edNom_) {
        // The suggestions are refreshed on release, when the field already contains the typed
        // character. Down is left out because its press moves to the list instead.
        if (event->type() == QEvent::KeyRelease &&
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Down)
            EdNomKeyUp();
        else if (event->type() == QEvent::KeyPress &&
                 static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
            MontreSuggestions();
            return true;
        } else if (event->type() == QEvent::FocusOut && !lbBankNom_->hasFocus()) {
            // At FocusOut the list may be about to receive the focus, after a click on it for
            // instance. The check is therefore put off to the next turn of the event loop, and the
            // list is hidden only if the focus went elsewhere. With this as context, the call is
            // dropped if the editor is destroyed first.
            QTimer::singleShot(0, this, [this] {
                if (!lbBankNom_->hasFocus())
                    CacheSuggestions();
            });
        }
    }
    if (watched == lbBankNom_ && event->type() == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent*>(event)->key();
        // Consumed here so that Enter picks the name and goes no further.
        if (touche == Qt::Key_Return || touche == Qt::Key_Enter) {
            ChoisitSuggestion();
            return true;
        }
    }
    return TDockPage::eventFilter(watched, event);
}

void TFrmPilote::EdNomKeyUp()
{
    const QString texte = edNom_->text();
    // An empty name hides the list instead of searching the bank.
    if (texte.isEmpty()) {
        CacheSuggestions();
        return;
    }
    QStringList noms;
    BankPilotes().MatchingNames(texte, noms);
    lbBankNom_->clear();
    lbBankNom_->addItems(noms);
    if (noms.isEmpty()) {
        CacheSuggestions();
        return;
    }
    // The height follows the number of names up to the limit: with five names, a font 16 pixels
    // high and a frame of 1, it is 3 * 18 + 2 = 56 pixels.
    const int ligne = lbBankNom_->fontMetrics().height() + 2;
    const int lignes = std::min(static_cast<int>(noms.size()), LignesSuggestions);
    // The list is a child of the page, so the bottom left corner of the field is converted to page
    // coordinates.
    const QPoint sous = edNom_->mapTo(this, QPoint(0, edNom_->height()));
    lbBankNom_->setGeometry(sous.x(), sous.y(), edNom_->width(),
                            lignes * ligne + 2 * lbBankNom_->frameWidth());
    lbBankNom_->show();
    // Without this, sibling widgets stacked higher could cover the list.
    lbBankNom_->raise();
}

void TFrmPilote::MontreSuggestions()
{
    // The search is run again, so Down also reopens a list that was hidden. If it is still not
    // visible, no name matched and the focus stays in the field.
    EdNomKeyUp();
    if (!lbBankNom_->isVisible())
        return;
    lbBankNom_->setFocus();
    // Row 0 becomes current so that Enter can pick a name at once.
    lbBankNom_->setCurrentRow(0);
}

void TFrmPilote::ChoisitSuggestion()
{
    const QListWidgetItem* item = lbBankNom_->currentItem();
    if (item == nullptr)
        return;
    const QString nom = item->text();
    CacheSuggestions();
    edNom_->setText(nom);
    edNom_->setFocus();
    // With a name missing from the bank, or no category to check the ids against, only the name
    // field is filled.
    const TPilote* bank = BankPilotes().FindByName(nom);
    if (bank == nullptr || categorie_ == nullptr)
        return;
    // Starts from the form as it stands, so whatever CopieDeBank leaves alone keeps its typed
    // value.
    TEditionPilote edition = Edition();
    const std::vector<TIdRefuse> refuses =
        CopieDeBank(*bank, edition, categorie_->Pilotes, pilote_);
    Remplit(edition);
    // The form is already filled when the messages appear, one for each refused id, with its
    // holder.
    for (const TIdRefuse& refus : refuses)
        notifier_.Message(Texte(3013, u"Un pilote utilise déjà cet ID : "_s) + refus.titulaire +
                          u" (%1)"_s.arg(refus.id));
}

void TFrmPilote::CacheSuggestions()
{
    lbBankNom_->hide();
}

// Transponders -----------------------------------------------------------------------------------

void TFrmPilote::MajBoutonsId()
{
    const bool lapZ = Settings().LapZ;
    // Only an empty field disables writing; the range is checked on the click, where a message can
    // explain the refusal.
    btWriteId_->setEnabled(lapZ && !edId_->text().isEmpty());
    // A current item can be unselected, so both conditions are tested. BtDeleteIdClick tests them
    // again.
    btDeleteId_->setEnabled(listeLapZIds_->currentItem() != nullptr &&
                            listeLapZIds_->currentItem()->isSelected());
}

void TFrmPilote::LacheLapZ()
{
    // Returns to the idle state from any other, and can be called when nothing is pending. A
    // handler that still needs attente_ or idEnAttente_ must copy it first. Zero is outside the 1
    // to 255 range, so it can stand for no id.
    timerReponse_->stop();
    attente_ = TAttente::Rien;
    idEnAttente_ = 0;
}

void TFrmPilote::BtLireIdClick()
{
    // A second click replaces the question already pending and starts the full delay again.
    LacheLapZ();
    if (lapZ_ == nullptr || !lapZ_->DemandeId()) {
        sons_.PlaySoundFile(u"error"_s);
        return;
    }
    attente_ = TAttente::Lecture;
    timerReponse_->start();
}

void TFrmPilote::IdLu(int id)
{
    // The wait ends before the checks, so none of the returns below can leave the timer running.
    LacheLapZ();
    if (!IdLapZValide(id) || categorie_ == nullptr) {
        sons_.PlaySoundFile(u"error"_s);
        return;
    }
    if (const TPilote* titulaire = TitulaireId(categorie_->Pilotes, id)) {
        sons_.PlaySoundFile(u"error"_s);
        notifier_.Message(Texte(3013, u"Un pilote utilise déjà cet ID : "_s) +
                          titulaire->NomPilote);
        return;
    }
    // A read id only joins the list on the form; the pilot gets it when the edition is stored, and
    // Cancel drops it.
    AjouteIdEdite(QString::number(id));
    sons_.PlaySoundFile(u"read-id"_s);
}

void TFrmPilote::BtWriteIdClick()
{
    // This is where a value such as 300, which the input field accepts, is refused.
    const int id = IdSaisi(edId_->text());
    if (!IdLapZValide(id)) {
        notifier_.Message(Texte(3012, u"L'ID LapZ doit être compris entre 1 et 255"_s));
        return;
    }
    if (categorie_ == nullptr)
        return;
    // The edited pilot is passed along so that its own ids can be told apart from those of the
    // others.
    if (const TPilote* titulaire = TitulaireId(categorie_->Pilotes, id, pilote_)) {
        sons_.PlaySoundFile(u"error"_s);
        notifier_.Message(Texte(3013, u"Un pilote utilise déjà cet ID : "_s) +
                          titulaire->NomPilote);
        return;
    }
    Ecrit(id);
}

void TFrmPilote::BtIdAutoClick()
{
    // The search covers the whole race, not just this category, and also receives the ids on the
    // form, which may not be stored yet. Zero means that none is left.
    const int id = IdAutoLibre(document_.Course(), IdsEdites());
    if (id == 0) {
        notifier_.Message(Texte(3011, u"Plus d'ID LapZ disponible"_s));
        return;
    }
    Ecrit(id);
}

void TFrmPilote::Ecrit(int id)
{
    LacheLapZ();
    // The expected id is in place before the request leaves, so IdEcrit recognises the answer
    // however early it comes.
    attente_ = TAttente::Ecriture;
    idEnAttente_ = id;
    // With no receiver, or a request it refuses, the error is reported at once instead of after
    // the delay.
    if (lapZ_ == nullptr || !lapZ_->EcritId(id)) {
        LacheLapZ();
        notifier_.Message(Texte(3010, u"Erreur d'écriture"_s));
        return;
    }
    timerReponse_->start();
}

void TFrmPilote::IdEcrit(int id)
{
    // Copied first, because LacheLapZ resets it to zero. If 12 was asked for, only an answer of 12
    // is accepted; 0 or 13 gives the write error.
    const int attendu = idEnAttente_;
    LacheLapZ();
    if (id != attendu || !IdLapZValide(id)) {
        notifier_.Message(Texte(3010, u"Erreur d'écriture"_s));
        return;
    }
    // For a pilot not yet created, the id waits in this list until the edition is stored.
    AjouteIdEdite(QString::number(id));
    // The transponder now carries the id: the pilot keeps it even if the edit is cancelled.
    if (pilote_ != nullptr && categorie_ != nullptr)
        document_.AjouteLapZId(*categorie_, *pilote_, id);
    sons_.PlaySoundFile(u"write-id"_s);
}

void TFrmPilote::SansReponse()
{
    // Copied before LacheLapZ clears it, to tell which request went unanswered. A lost write shows
    // a message, a lost read only plays the error sound, and with nothing pending nothing happens.
    const TAttente attente = attente_;
    LacheLapZ();
    if (attente == TAttente::Ecriture)
        notifier_.Message(Texte(3010, u"Erreur d'écriture"_s));
    else if (attente == TAttente::Lecture)
        sons_.PlaySoundFile(u"error"_s);
}

void TFrmPilote::BtDeleteIdClick()
{
    const QListWidgetItem* item = listeLapZIds_->currentItem();
    if (item == nullptr || !item->isSelected())
        return;
    // The text is copied because the next line destroys the item.
    const QString id = item->text();
    // takeItem hands ownership to the caller, so the item must be deleted here.
    delete listeLapZIds_->takeItem(listeLapZIds_->row(item));
    // An existing pilot loses the id in the document immediately, without waiting for OK. For a
    // new pilot only the list changes.
    if (pilote_ != nullptr && categorie_ != nullptr)
        document_.RetireLapZId(*categorie_, *pilote_, id);
    // Removing a row can change the selection, so the buttons are brought up to date.
    MajBoutonsId();
}
