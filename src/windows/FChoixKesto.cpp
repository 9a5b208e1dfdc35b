/*
 * Lists the photos of the catalogue in two tables, factory and personal, and lets the user pick
 * one or edit the personal ones. Each row carries its photo's id, and the buttons work from that
 * id rather than from the row's position, which sorting changes. After a change to the catalogue
 * both lists are filled again, which destroys the old rows, so a selection has to be restored by
 * id afterwards. The chosen id is written by SetIdChoisi and by OK; cancelling leaves it alone.
 */
#include "windows/FChoixKesto.h"

#include "support/Notifier_.h"
#include "support/ULang.h"
#include "windows/FAddPhoto.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The photo id is kept in column 0 of each row under this role; RemplitListe writes it, and
// selection, OK, modify and delete read it back.
constexpr int RoleId = Qt::UserRole;
const QColor VertClair(204, 255, 204);

QTreeWidget* ListePhotos(QWidget* parent)
{
    auto* liste = new QTreeWidget(parent);
    liste->setColumnCount(4);
    liste->setRootIsDecorated(false);
    // Holds because RemplitListe gives each row the same height hint, with or without a picture.
    liste->setUniformRowHeights(true);
    liste->setIconSize(TaillePhoto);
    liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without clickable sections the header would not emit sectionClicked, and Trie would never
    // run. The tree's own sorting stays off, as the rows are put in order before they are
    // inserted.
    liste->header()->setSectionsClickable(true);
    liste->header()->setSortIndicatorShown(false);
    const int largeurs[] = {140, 400, 100, 100};
    for (int i = 0; i < 4; ++i)
        liste->setColumnWidth(i, largeurs[i]);
    return liste;
}

} // namespace

// ExecuteEntree starts out running the entry dialog modally; being public, it can be replaced to
// answer without showing a window.
TFrmChoixKesto::TFrmChoixKesto(TLstPhotoKesto& catalogue, TNotifier& notifier, QWidget* parent)
    : QDialog(parent)
    , ExecuteEntree([](TFrmAddPhoto& dialogue) { return dialogue.exec() == QDialog::Accepted; })
    , catalogue_(catalogue)
    , notifier_(notifier)
{
    pages_ = new QTabWidget(this);
    lvPhoto_ = ListePhotos(this);
    pages_->addTab(lvPhoto_, u"Originale"_s);
    auto* perso = new QWidget(this);
    lvPhotoPerso_ = ListePhotos(perso);
    btAddPhoto_ = new QPushButton(u"Ajouter"_s, perso);
    btModifPhoto_ = new QPushButton(u"Modifier"_s, perso);
    btDelPhoto_ = new QPushButton(u"Supprimer"_s, perso);
    auto* colonnePerso = new QVBoxLayout(perso);
    colonnePerso->addWidget(lvPhotoPerso_);
    auto* boutonsPerso = new QHBoxLayout;
    boutonsPerso->addWidget(btAddPhoto_);
    boutonsPerso->addWidget(btModifPhoto_);
    boutonsPerso->addWidget(btDelPhoto_);
    boutonsPerso->addStretch();
    colonnePerso->addLayout(boutonsPerso);
    pages_->addTab(perso, u"Perso"_s);

    btOk_ = new QPushButton(u"&OK"_s, this);
    btOk_->setDefault(true);
    btCancel_ = new QPushButton(u"&Annuler"_s, this);
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(btOk_);
    bas->addWidget(btCancel_);
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(pages_);
    colonne->addLayout(bas);
    resize(820, 520);

    connect(btOk_, &QPushButton::clicked, this, &TFrmChoixKesto::BtOkClick);
    connect(btCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btAddPhoto_, &QPushButton::clicked, this, &TFrmChoixKesto::BtAddPhotoClick);
    connect(btModifPhoto_, &QPushButton::clicked, this, &TFrmChoixKesto::BtModifPhotoClick);
    connect(btDelPhoto_, &QPushButton::clicked, this, &TFrmChoixKesto::BtDelPhotoClick);
    // A double click makes its row current on the page in view, so it can share the handler of OK.
    // Each header passes its own list to Trie.
    for (QTreeWidget* liste : {lvPhoto_, lvPhotoPerso_}) {
        connect(liste, &QTreeWidget::itemDoubleClicked, this, &TFrmChoixKesto::BtOkClick);
        connect(liste->header(), &QHeaderView::sectionClicked, this,
                [this, liste](int colonne) { Trie(*liste, colonne); });
    }
    // Comes after the buttons are created, because Remplit ends by enabling or disabling them.
    Remplit();
    ApplyLanguage();
}

// The id is kept even if no row carries it: nothing is then selected, and OK returns the same id
// unless the user picks a row.
void TFrmChoixKesto::SetIdChoisi(std::int32_t id)
{
    idChoisi_ = id;
    Selectionne(id);
}

// The pointers lead into the catalogue and are meant for immediate use: the callers fill a list
// with them and let them go before the catalogue can change.
std::vector<const TPhotoKesto*> TFrmChoixKesto::PhotosDe(bool perso) const
{
    std::vector<const TPhotoKesto*> photos;
    for (int i = 0; i < catalogue_.Count(); ++i)
        if (catalogue_.Get(i).Perso() == perso)
            photos.push_back(&catalogue_.Get(i));
    return photos;
}

// Puts both lists back in catalogue order, dropping any sort and selection. descendant_ is not
// reset, so the next header click still reverses the last direction.
void TFrmChoixKesto::Remplit()
{
    RemplitListe(*lvPhoto_, PhotosDe(false));
    RemplitListe(*lvPhotoPerso_, PhotosDe(true));
    MetAJourBoutons();
}

void TFrmChoixKesto::RemplitListe(QTreeWidget& liste, const std::vector<const TPhotoKesto*>& photos)
{
    // Deletes the existing rows, so no item pointer obtained earlier may be used after this call.
    liste.clear();
    for (std::size_t rang = 0; rang < photos.size(); ++rang) {
        const TPhotoKesto& photo = *photos[rang];
        auto* item =
            new QTreeWidgetItem(&liste, {QString(), photo.Nom, photo.Chassis, photo.Marque});
        item->setData(0, RoleId, photo.Id);
        item->setSizeHint(0, QSize(140, TaillePhoto.height()));
        if (!photo.Image.isNull())
            item->setIcon(0, QPixmap::fromImage(photo.Image));
        // Tints every second row: ranks 1, 3 and 5 are coloured, 0, 2 and 4 are not. The tint
        // follows the rank, so it stays regular after a sort.
        if (rang % 2 == 1)
            for (int colonne = 0; colonne < 4; ++colonne)
                item->setBackground(colonne, VertClair);
    }
}

void TFrmChoixKesto::Trie(QTreeWidget& liste, int colonne)
{
    // One switch for every column of both lists: the first click sorts in descending order.
    descendant_ = !descendant_;
    std::vector<const TPhotoKesto*> photos = PhotosDe(&liste == lvPhotoPerso_);
    // The column number is cast straight to TColonnePhoto, so the order of that enumeration must
    // match the order of the columns. Because the switch is shared, a first click on column 1
    // sorts descending and a next click on column 2 ascending.
    TriePhotos(photos, static_cast<TColonnePhoto>(colonne), descendant_);
    RemplitListe(liste, photos);
}

// Looks through the factory list first, then the personal one, and stops at the first row with
// this id, bringing its page to the front. A list searched in vain loses its current row, so a
// personal photo does not leave a factory row current.
void TFrmChoixKesto::Selectionne(std::int32_t id)
{
    for (QTreeWidget* liste : {lvPhoto_, lvPhotoPerso_}) {
        for (int i = 0; i < liste->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = liste->topLevelItem(i);
            if (item->data(0, RoleId).toInt() == id) {
                liste->setCurrentItem(item);
                pages_->setCurrentIndex(liste == lvPhoto_ ? 0 : 1);
                return;
            }
        }
        liste->setCurrentItem(nullptr);
    }
}

void TFrmChoixKesto::BtOkClick()
{
    QTreeWidget* liste = pages_->currentIndex() == 0 ? lvPhoto_ : lvPhotoPerso_;
    // A row can be current without being selected, so both are required; otherwise idChoisi_ keeps
    // the value it had.
    if (QTreeWidgetItem* item = liste->currentItem(); item != nullptr && item->isSelected())
        idChoisi_ = item->data(0, RoleId).toInt();
    accept();
}

// Each entry gets a new dialog, so its chassis and make choices include those of photos just
// added. The unique_ptr deletes it before the parent does, and Qt then removes it from the
// parent's children.
std::unique_ptr<TFrmAddPhoto> TFrmChoixKesto::PreparePhotoForm()
{
    return std::make_unique<TFrmAddPhoto>(catalogue_.ListeChassis(), catalogue_.ListeMarques(),
                                          notifier_, this);
}

void TFrmChoixKesto::BtAddPhotoClick()
{
    const std::unique_ptr<TFrmAddPhoto> dialogue = PreparePhotoForm();
    if (!ExecuteEntree(*dialogue))
        return;
    try {
        const std::int32_t id = catalogue_.AjoutePhoto(dialogue->Nom(), dialogue->Chassis(),
                                                       dialogue->Marque(), dialogue->Image());
        // The new photo has no row until the lists are filled, so it can be selected only after
        // that. When the catalogue throws, both steps are skipped and the lists stay as they were.
        Remplit();
        Selectionne(id);
    } catch (const EFichier& erreur) {
        notifier_.Erreur(QString::fromUtf8(erreur.what()));
    }
}

void TFrmChoixKesto::BtModifPhotoClick()
{
    const QTreeWidgetItem* item = lvPhotoPerso_->currentItem();
    if (item == nullptr)
        return;
    const std::int32_t id = item->data(0, RoleId).toInt();
    const TPhotoKesto* photo = catalogue_.FindPhoto(id);
    if (photo == nullptr)
        return;
    const std::unique_ptr<TFrmAddPhoto> dialogue = PreparePhotoForm();
    // The photo pointer is read only here, before the dialog runs; the change itself goes through
    // the id.
    dialogue->Remplit(photo->Nom, photo->Chassis, photo->Marque, photo->Image);
    if (!ExecuteEntree(*dialogue))
        return;
    try {
        catalogue_.ModifiePhoto(id, dialogue->Nom(), dialogue->Chassis(), dialogue->Marque(),
                                dialogue->Image());
    } catch (const EFichier& erreur) {
        notifier_.Erreur(QString::fromUtf8(erreur.what()));
    }
    // Runs after a failure too, so the rows show what the catalogue holds at that point.
    Remplit();
    Selectionne(id);
}

void TFrmChoixKesto::BtDelPhotoClick()
{
    // The id and the name are taken from the row before the question and before Remplit, which
    // destroys the row.
    const QTreeWidgetItem* item = lvPhotoPerso_->currentItem();
    if (item == nullptr)
        return;
    const std::int32_t id = item->data(0, RoleId).toInt();
    const QString question =
        Lang().Texte(10010, u"Supprimer la photo \"%1\" ?"_s).arg(item->text(1));
    if (notifier_.Question(question, TBoutons::OuiNon) != TReponse::Oui)
        return;
    try {
        catalogue_.DeletePhoto(id);
    } catch (const EFichier& erreur) {
        notifier_.Erreur(QString::fromUtf8(erreur.what()));
    }
    Remplit();
}

// Looks at whether there are personal rows, not at whether one is selected, which is why the
// modify and delete handlers still test for a missing current row.
void TFrmChoixKesto::MetAJourBoutons()
{
    const bool lignes = lvPhotoPerso_->topLevelItemCount() > 0;
    btModifPhoto_->setEnabled(lignes);
    btDelPhoto_->setEnabled(lignes);
}

void TFrmChoixKesto::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ApplyLanguage();
}

void TFrmChoixKesto::ApplyLanguage()
{
    setWindowTitle(Lang().Texte(10000, u"Choix Kesto"_s));
    const QStringList titres = {Lang().Texte(10001, u"Photo"_s), Lang().Texte(10002, u"Nom"_s),
                                Lang().Texte(10003, u"Châssis"_s),
                                Lang().Texte(10004, u"Marque"_s)};
    lvPhoto_->setHeaderLabels(titres);
    lvPhotoPerso_->setHeaderLabels(titres);
    btAddPhoto_->setText(Lang().Texte(10005, u"Ajouter"_s));
    btModifPhoto_->setText(Lang().Texte(10006, u"Modifier"_s));
    btDelPhoto_->setText(Lang().Texte(10007, u"Supprimer"_s));
    btOk_->setText(Lang().Texte(11, u"&OK"_s));
    btCancel_->setText(Lang().Texte(12, u"&Annuler"_s));
    // The page numbers follow the order of the addTab calls in the constructor, the same order
    // that Selectionne and BtOkClick count on.
    pages_->setTabText(0, Lang().Texte(13506, u"Originale"_s));
    pages_->setTabText(1, Lang().Texte(13507, u"Perso"_s));
}
