/*
 * Shows the race as a tree of categories, pilots, series and heats, and turns user actions in it
 * into document calls or signals. Each entry carries the target it stands for, and lookups walk
 * the tree comparing those targets. Control runs in a loop: an edit or a fold calls the document,
 * and the document's signals come back to add, retext or delete entries. The shared construction_
 * flag separates the two directions: while it is set, changes made by code are not taken for user
 * actions. Drops never move entries here; they are only announced by signals.
 */
#include "windows/FRaceTree.h"

#include "document/UDocument.h"
#include "support/ULang.h"
#include "widgets/FTreeImages.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {

// An entry with the objects it stands for.
class TNoeudArbre : public QTreeWidgetItem
{
public:
    // The UserType tag is what CibleDe tests before casting back to this class, so every entry
    // that carries a target needs it.
    explicit TNoeudArbre(const TCibleDock& cible)
        : QTreeWidgetItem(UserType)
        , cible(cible)
    {
    }
    // An entry keeps its target for life. The pointers inside are not owned here, and they also
    // serve as the keys by which entries are found again.
    const TCibleDock cible;
};

// A drag that started in this tree carries this format too.
QString FormatArbre()
{
    return u"application/x-korv-tree-drag"_s;
}

// The caption of a fixed child of a category: its track, its series, its standings.
QString TexteNoeudFixe(TNoeud noeud)
{
    // The pilots entry is not handled here, because its caption comes from the pilot list's own
    // TreeText; asking for it would give an empty text.
    switch (noeud) {
    case TNoeud::Piste:
        return Lang().Texte(4015, u"Piste"_s);
    case TNoeud::Series:
        return Lang().Texte(13, u"Séries"_s);
    case TNoeud::Classement:
        return Lang().Texte(4000, u"Classement"_s);
    default:
        return {};
    }
}

// Creates an entry and sets its caption, icon and edit flags. With a null parent the entry stays
// detached, so the caller must insert it; the builders use this to choose the position themselves.
QTreeWidgetItem* NouveauNoeud(QTreeWidgetItem* parent, const TCibleDock& cible,
                              const QString& texte, int image, int imageChoisie)
{
    auto* item = new TNoeudArbre(cible); // owned by its parent entry or by the tree
    if (parent != nullptr)
        parent->addChild(item);
    item->setText(0, texte);
    QIcon icone = TreeImage(image);
    // A second picture is added only when it differs. A category, with 11 and 12, changes picture
    // when selected; a pilot, with 15 and 15, does not.
    if (imageChoisie != image)
        icone.addPixmap(TreeImage(imageChoisie).pixmap(16), QIcon::Selected);
    item->setIcon(0, icone);
    Qt::ItemFlags flags = item->flags() | Qt::ItemIsDragEnabled;
    // Level 1 entries cannot be renamed in place. For the others the typed text arrives in
    // OnEdition.
    if (NiveauDe(cible.noeud) != 1)
        flags |= Qt::ItemIsEditable;
    else
        flags &= ~Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
}

} // namespace

TRaceTree::TRaceTree(TDocument& document, QWidget* parent)
    : QTreeWidget(parent)
    , document_(document)
{
    setObjectName(u"Tree"_s);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setMouseTracking(true);

    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnDeplie(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { OnDeplie(item, false); });
    connect(this, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int) { OnEdition(item); });
    // The right button also makes an entry current, but opening a context menu must not count as
    // choosing that entry, so Selection is held back while the button is down. It is held back
    // during construction too, when clearing or deleting entries can move the current one.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
                if (!construction_ && !QGuiApplication::mouseButtons().testFlag(Qt::RightButton))
                    emit Selection(item);
            });

    connect(&document_, &TDocument::CourseRemplacee, this, &TRaceTree::Construit);
    connect(&document_, &TDocument::CategorieAjoutee, this,
            [this](TCategorie* categorie) { AjouteCategorie(*categorie); });
    connect(&document_, &TDocument::CategorieChangee, this, &TRaceTree::TexteCategorie);
    // The removal handlers use the pointer only as a key to compare with; they do not read the
    // object behind it.
    connect(&document_, &TDocument::CategorieSupprimee, this,
            [this](TCategorie* categorie) { Supprime(ItemCategorie(categorie)); });
    connect(&document_, &TDocument::PiloteAjoute, this,
            [this](TCategorie* categorie, TPilote* pilote) {
                AjoutePilote(ItemFixe(categorie, TNoeud::Pilotes), *categorie, *pilote);
                // The captions of the pilots entry and of the series are computed texts, so they
                // are read again once the pilot is in.
                TexteCategorie(categorie);
            });
    // After a sort the pilot entries are thrown away and rebuilt in list order instead of being
    // moved. Pointers to the old entries are invalid afterwards.
    connect(&document_, &TDocument::PilotesTries, this, [this](TCategorie* categorie) {
        QTreeWidgetItem* pilotes = ItemFixe(categorie, TNoeud::Pilotes);
        const QScopedValueRollback construction(construction_, true);
        qDeleteAll(pilotes->takeChildren());
        for (const auto& pilote : categorie->Pilotes)
            AjoutePilote(pilotes, *categorie, *pilote);
    });
    connect(&document_, &TDocument::PiloteChange, this, [this](TCategorie*, TPilote* pilote) {
        SetTexte(ItemPilote(pilote), pilote->NomPilote);
    });
    connect(&document_, &TDocument::PiloteSupprime, this,
            [this](TCategorie*, TPilote* pilote) { Supprime(ItemPilote(pilote)); });
    connect(&document_, &TDocument::SerieAjoutee, this,
            [this](TCategorie* categorie, TSerie* serie) {
                AjouteSerie(ItemFixe(categorie, TNoeud::Series), categorie->Series.IndexOf(serie),
                            *categorie, *serie);
            });
    connect(&document_, &TDocument::SerieChangee, this,
            [this](TCategorie*, TSerie* serie) { SetTexte(ItemSerie(serie), serie->TreeText()); });
    connect(&document_, &TDocument::SerieSupprimee, this,
            [this](TCategorie*, TSerie* serie) { Supprime(ItemSerie(serie)); });
    connect(&document_, &TDocument::MancheAjoutee, this, [this](TSerie* serie, TManche* manche) {
        // The signal does not name the category, so it is taken from the target of the series
        // entry. Without such an entry there is nowhere to add the heat, and nothing happens.
        if (QTreeWidgetItem* parent = ItemSerie(serie))
            AjouteManche(parent, *CibleDe(parent).categorie, *serie, *manche);
    });
    connect(&document_, &TDocument::MancheChangee, this,
            [this](TSerie*, TManche* manche) { SetTexte(ItemManche(manche), manche->Libelle); });
    connect(&document_, &TDocument::MancheSupprimee, this,
            [this](TSerie*, TManche* manche) { Supprime(ItemManche(manche)); });
    // Fills the tree from the race already in the document; from here on the signals connected
    // above keep it up to date.
    Construit();
}

// Returns an empty target for null or for an entry of another type, so callers can pass the result
// of itemAt or of a lookup unchecked.
TCibleDock TRaceTree::CibleDe(const QTreeWidgetItem* item)
{
    if (item == nullptr || item->type() != QTreeWidgetItem::UserType)
        return {};
    return static_cast<const TNoeudArbre*>(item)->cible;
}

// Walks the whole tree from the top and returns the first entry whose target satisfies the test,
// or null. Each lookup therefore costs up to one full pass. The const_cast is there because the Qt
// iterator takes a non-const tree; nothing is changed.
template <typename Critere> QTreeWidgetItem* TRaceTree::Cherche(Critere critere) const
{
    for (QTreeWidgetItemIterator it(const_cast<TRaceTree*>(this)); *it != nullptr; ++it)
        if (critere(CibleDe(*it)))
            return *it;
    return nullptr;
}

QTreeWidgetItem* TRaceTree::ItemCategorie(const TCategorie* categorie) const
{
    return ItemFixe(categorie, TNoeud::Categorie);
}

QTreeWidgetItem* TRaceTree::ItemFixe(const TCategorie* categorie, TNoeud noeud) const
{
    // Both parts are needed: pilots, series and heats carry the same category pointer as the
    // category entry and its fixed children.
    return Cherche([=](const TCibleDock& cible) {
        return cible.noeud == noeud && cible.categorie == categorie;
    });
}

QTreeWidgetItem* TRaceTree::ItemPilote(const TPilote* pilote) const
{
    return Cherche([=](const TCibleDock& cible) {
        return cible.noeud == TNoeud::Pilote && cible.pilote == pilote;
    });
}

QTreeWidgetItem* TRaceTree::ItemSerie(const TSerie* serie) const
{
    return Cherche([=](const TCibleDock& cible) {
        return cible.noeud == TNoeud::Serie && cible.serie == serie;
    });
}

QTreeWidgetItem* TRaceTree::ItemManche(const TManche* manche) const
{
    return Cherche([=](const TCibleDock& cible) {
        return cible.noeud == TNoeud::Manche && cible.manche == manche;
    });
}

// Building ---------------------------------------------------------------------------------

void TRaceTree::Construit()
{
    // Set before clear, which can already change the current entry. The rollback restores the
    // earlier value rather than false, so the nested builders can set the flag again without
    // ending the protection early.
    const QScopedValueRollback construction(construction_, true);
    clear();
    for (const auto& categorie : document_.Course().Categories)
        AjouteCategorie(*categorie);
}

QTreeWidgetItem* TRaceTree::AjouteCategorie(TCategorie& categorie)
{
    const QScopedValueRollback construction(construction_, true);
    TCibleDock cible{TNoeud::Categorie, &categorie};
    auto* noeud = NouveauNoeud(nullptr, cible, categorie.Libelle, 11, 12);
    // The category must already be in the race's list, since its index there gives its place among
    // the top entries.
    insertTopLevelItem(document_.Course().Categories.IndexOf(&categorie), noeud);
    // One target is reused with only its kind changed; each entry stores its own copy, so later
    // changes do not reach entries already made.
    const auto fixe = [&](TNoeud kind, const QString& texte, int image, int imageChoisie) {
        cible.noeud = kind;
        return NouveauNoeud(noeud, cible, texte, image, imageChoisie);
    };
    fixe(TNoeud::Piste, TexteNoeudFixe(TNoeud::Piste), 20, 20);
    QTreeWidgetItem* pilotes = fixe(TNoeud::Pilotes, categorie.Pilotes.TreeText(), 15, 15);
    for (const auto& pilote : categorie.Pilotes)
        AjoutePilote(pilotes, categorie, *pilote);
    QTreeWidgetItem* series = fixe(TNoeud::Series, TexteNoeudFixe(TNoeud::Series), 13, 14);
    for (int i = 0; i < categorie.Series.Count(); ++i)
        AjouteSerie(series, i, categorie, *categorie.Series[i]);
    fixe(TNoeud::Classement, TexteNoeudFixe(TNoeud::Classement), 17, 17);
    // Folding is restored last because setExpanded has no effect on an item that is not yet in a
    // tree. The flag is still set, so this does not write the state back to the document.
    pilotes->setExpanded(categorie.Pilotes.Deplie);
    series->setExpanded(categorie.Series.Deplie);
    noeud->setExpanded(categorie.Deplie);
    return noeud;
}

QTreeWidgetItem* TRaceTree::AjoutePilote(QTreeWidgetItem* parent, TCategorie& categorie,
                                         TPilote& pilote)
{
    const QScopedValueRollback construction(construction_, true);
    TCibleDock cible{TNoeud::Pilote, &categorie};
    cible.pilote = &pilote;
    // A pilot brought back by an undo takes its place again.
    auto* noeud = NouveauNoeud(nullptr, cible, pilote.NomPilote, 15, 15);
    // The pilot must already be in the category's list: one at index 2 becomes the third child.
    // During a full build the pilots come in list order, so each lands at the end.
    parent->insertChild(categorie.Pilotes.IndexOf(&pilote), noeud);
    return noeud;
}

// The caller gives the position: the loop counter during a build, or the index in the category's
// list when a single series is added. The parent must already be in the tree for the fold state
// set at the end to take effect.
QTreeWidgetItem* TRaceTree::AjouteSerie(QTreeWidgetItem* parent, int index, TCategorie& categorie,
                                        TSerie& serie)
{
    const QScopedValueRollback construction(construction_, true);
    TCibleDock cible{TNoeud::Serie, &categorie};
    cible.serie = &serie;
    auto* noeud = NouveauNoeud(nullptr, cible, serie.TreeText(), 13, 14);
    parent->insertChild(index, noeud);
    for (const auto& manche : serie.Manches)
        AjouteManche(noeud, categorie, serie, *manche);
    noeud->setExpanded(serie.Deplie);
    return noeud;
}

QTreeWidgetItem* TRaceTree::AjouteManche(QTreeWidgetItem* parent, TCategorie& categorie,
                                         TSerie& serie, TManche& manche)
{
    const QScopedValueRollback construction(construction_, true);
    TCibleDock cible{TNoeud::Manche, &categorie};
    cible.serie = &serie;
    cible.manche = &manche;
    auto* noeud = NouveauNoeud(nullptr, cible, manche.Libelle, 16, 16);
    parent->insertChild(serie.Manches.IndexOf(&manche), noeud);
    return noeud;
}

// A change to the category rewrites its own caption and also those of its pilots entry and its
// series, whose texts are computed and not stored in the entries.
void TRaceTree::TexteCategorie(TCategorie* categorie)
{
    SetTexte(ItemCategorie(categorie), categorie->Libelle);
    SetTexte(ItemFixe(categorie, TNoeud::Pilotes), categorie->Pilotes.TreeText());
    for (const auto& serie : categorie->Series)
        SetTexte(ItemSerie(serie.get()), serie->TreeText());
}

void TRaceTree::TraduitNoeudsFixes()
{
    for (const auto& categorie : document_.Course().Categories) {
        for (const TNoeud fixe : {TNoeud::Piste, TNoeud::Series, TNoeud::Classement})
            SetTexte(ItemFixe(categorie.get(), fixe), TexteNoeudFixe(fixe));
        SetTexte(ItemFixe(categorie.get(), TNoeud::Pilotes), categorie->Pilotes.TreeText());
    }
}

// Qt reports setText through the same itemChanged signal as a user's edit. Without the flag,
// OnEdition would send the text back to the document as a rename. A null entry is ignored, so
// lookup results can be passed directly.
void TRaceTree::SetTexte(QTreeWidgetItem* item, const QString& texte)
{
    if (item == nullptr)
        return;
    const QScopedValueRollback construction(construction_, true);
    item->setText(0, texte);
}

void TRaceTree::Supprime(QTreeWidgetItem* item)
{
    const QScopedValueRollback construction(construction_, true);
    // Deleting an item also takes it out of its tree, and deleting null does nothing. The current
    // entry may move to a neighbour, which the flag keeps from being announced as a selection.
    delete item; // its entries go with it
}

// What the user does in the tree ------------------------------------------------------------

void TRaceTree::OnDeplie(QTreeWidgetItem* item, bool deplie)
{
    // Folding done by the builders comes from the document and must not be stored again. Only the
    // user's folding passes, and the builders read it back when entries are recreated.
    if (construction_)
        return;
    const TCibleDock cible = CibleDe(item);
    switch (cible.noeud) {
    case TNoeud::Categorie:
        document_.SetDeplie(*cible.categorie, deplie);
        break;
    case TNoeud::Pilotes:
        document_.SetPilotesDeplie(*cible.categorie, deplie);
        break;
    case TNoeud::Series:
        document_.SetSeriesDeplie(*cible.categorie, deplie);
        break;
    case TNoeud::Serie:
        document_.SetDeplie(*cible.serie, deplie);
        break;
    default:
        break;
    }
}

void TRaceTree::OnEdition(QTreeWidgetItem* item)
{
    if (construction_)
        return;
    const TCibleDock cible = CibleDe(item);
    // Read before the document is called, because the handlers of its change signals may rewrite
    // this entry's text. The entry itself is used again after the switch, so a rename must not
    // lead to its removal.
    const QString saisi = item->text(0);
    switch (cible.noeud) {
    case TNoeud::Categorie:
        document_.RenommerCategorie(*cible.categorie, saisi);
        break;
    case TNoeud::Serie:
        document_.RenommerSerie(*cible.categorie, *cible.serie, saisi);
        break;
    case TNoeud::Manche:
        document_.RenommerManche(*cible.serie, *cible.manche, saisi);
        break;
    case TNoeud::Pilote:
        document_.RenommerPilote(*cible.categorie, *cible.pilote, saisi);
        break;
    default:
        return;
    }
    // The entry shows the text kept, without what followed the bracket.
    SetTexte(item, CoupeAvantParenthese(saisi));
}

QStringList TRaceTree::mimeTypes() const
{
    return {FormatPilotesGlisses(), FormatArbre()};
}

// Describes the dragged pilots, or returns null if the selection holds any other kind of entry; Qt
// then starts no drag. A mixed selection is thus refused as a whole.
QMimeData* TRaceTree::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    std::vector<TPiloteGlisse> pilotes;
    for (const QTreeWidgetItem* item : items) {
        const TCibleDock cible = CibleDe(item);
        if (cible.noeud != TNoeud::Pilote)
            return nullptr;
        // A pilot travels as its category's index and its own Id, not as a pointer. Pilot 7 of the
        // second category becomes {1, 7}, which holds only while the category order stays the
        // same.
        pilotes.push_back(
            {document_.Course().Categories.IndexOf(cible.categorie), cible.pilote->Id});
    }
    if (pilotes.empty())
        return nullptr;
    auto* mime = new QMimeData; // handed over to the drag
    mime->setData(FormatPilotesGlisses(), EncodePilotesGlisses(pilotes));
    // The data is empty on purpose of the test in AccepteDepot, which looks only at whether the
    // format is present.
    mime->setData(FormatArbre(), {});
    return mime;
}

bool TRaceTree::AccepteDepot(const QDropEvent* event) const
{
    if (!event->mimeData()->hasFormat(FormatPilotesGlisses()))
        return false;
    const TNoeud cible = NoeudDe(itemAt(event->position().toPoint()));
    // Grid rows go to a series only; tree pilots to a series or to the pilots of a category.
    return cible == TNoeud::Serie ||
           (cible == TNoeud::Pilotes && event->mimeData()->hasFormat(FormatArbre()));
}

void TRaceTree::dragEnterEvent(QDragEnterEvent* event)
{
    // Only the format is checked on entry; whether the place under the pointer takes the drop is
    // decided at each move.
    if (event->mimeData()->hasFormat(FormatPilotesGlisses()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TRaceTree::dragMoveEvent(QDragMoveEvent* event)
{
    if (!AccepteDepot(event)) {
        event->ignore();
        return;
    }
    // Ctrl means copy, otherwise move. The event is then taken with accept, since
    // acceptProposedAction would put the proposed action back.
    event->setDropAction(event->modifiers().testFlag(Qt::ControlModifier) ? Qt::CopyAction
                                                                          : Qt::MoveAction);
    event->accept();
}

void TRaceTree::dropEvent(QDropEvent* event)
{
    if (!AccepteDepot(event)) {
        event->ignore();
        return;
    }
    // The tree itself moves nothing: the race is changed and the entries follow it.
    event->setDropAction(Qt::IgnoreAction);
    // If the drag ended as a move, the source view would remove the dragged rows itself, on top of
    // the change made to the race.
    event->accept();
    // A series row also carries the pilot format, without which AccepteDepot would have refused
    // it, so the row format has to be tested first. A row that cannot be decoded emits nothing and
    // is not retried as pilots.
    if (event->mimeData()->hasFormat(FormatLigneSerie())) {
        if (const auto ligne = DecodeLigneSerie(event->mimeData()->data(FormatLigneSerie())))
            emit LigneSerieDeposee(*ligne, itemAt(event->position().toPoint()));
        return;
    }
    // The drop action was overwritten above, so copy or move is read again from the Ctrl key and
    // passed on as the last argument.
    emit PilotesDeposes(DecodePilotesGlisses(event->mimeData()->data(FormatPilotesGlisses())),
                        itemAt(event->position().toPoint()),
                        event->modifiers().testFlag(Qt::ControlModifier));
}

void TRaceTree::contextMenuEvent(QContextMenuEvent* event)
{
    // itemAt expects viewport coordinates, hence the mapping from the global position. Over empty
    // space the entry is null, and the menu is still requested, with the current entry left as it
    // was.
    QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(event->globalPos()));
    if (item != nullptr)
        setCurrentItem(item);
    emit MenuDemande(item, event->globalPos());
}

bool TRaceTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The base class returns false when the entry is not editable or the trigger is not enabled;
    // nothing is announced then.
    const bool commence = QTreeWidget::edit(index, trigger, event);
    if (commence)
        emit EditionCommence(itemFromIndex(index));
    return commence;
}

void TRaceTree::changeEvent(QEvent* event)
{
    QTreeWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        TraduitNoeudsFixes();
}
