/*
 * Shows one series as a table edited by clicking small pictures in its cells, and copies it to the
 * public screen. The page owns neither categorie_ nor serie_: they point into the document, whose
 * signals make the page either forget them or redraw. A press goes from eventFilter to
 * GridMouseDown, which finds the picture under it and asks the document for the change. The table
 * is not altered there; ShowSerie rebuilds the grid, the clashes and the button states when the
 * document reports back. appui_ links press and drag: (-1, -1) means that no drag may start.
 */
#include "windows/FSerie.h"

#include "screen/UDoubleEcran.h"

#include "document/UDocument.h"
#include "document/UGlisse.h"
#include "model/UCategorie.h"
#include "reports/FSortie.h"
#include "reports/UExports.h"
#include "support/Notifier_.h"
#include "support/ULang.h"
#include "widgets/FGrilleTable.h"

#include <QCursor>
#include <QEvent>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Shared by the table's preparation, its filling and the delegate, so that the three agree.
const TCouleursTable CouleursSerie{CouleurEnteteSerie(), CouleurDonneesSerie(),
                                   CouleurSelectionSerie()};

QIcon ImageZone(const QStyle& style, TZoneSerie zone)
{
    switch (zone) {
    case TZoneSerie::Monter:
        return style.standardIcon(QStyle::SP_ArrowUp);
    case TZoneSerie::Descendre:
        return style.standardIcon(QStyle::SP_ArrowDown);
    case TZoneSerie::Retirer:
        return style.standardIcon(QStyle::SP_DialogDiscardButton);
    case TZoneSerie::FreqPrecedente:
        return style.standardIcon(QStyle::SP_ArrowLeft);
    case TZoneSerie::FreqSuivante:
        return style.standardIcon(QStyle::SP_ArrowRight);
    // Named instead of left to a default, so that a compiler can warn when a zone is added to the
    // enum and forgotten here.
    case TZoneSerie::Aucune:
        break;
    }
    return {};
}

} // namespace

// Draws the cells of the series grid: colours, the text 2 pixels from the cell's corner, a
// clashing frequency in red and the pictures of the click zones.
class TDessinSerie : public QStyledItemDelegate
{
public:
    // The window is made the parent because a view does not take ownership of its delegate.
    explicit TDessinSerie(TFrmSerie& fenetre)
        : QStyledItemDelegate(&fenetre)
        , fenetre_(fenetre)
    {
    }

    // Paints the whole cell without calling the base class, so the style adds no focus frame or
    // selection of its own.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const int ligne = index.row();
        const int colonne = index.column();
        const QRect cellule = option.rect;
        const bool selection = option.state.testFlag(QStyle::State_Selected);
        // The number column keeps the heading colour even in a selected row.
        const int fond = colonne == ColNumero ? CouleursSerie.entete
                         : selection          ? CouleursSerie.selection
                                              : CouleursSerie.donnees;
        // The view uses one painter for many cells: a font or pen left changed would show in the
        // next ones.
        painter->save();
        painter->fillRect(cellule, CouleurTable(fond));
        QFont police = option.font;
        police.setBold(colonne == ColNumero);
        painter->setFont(police);
        // The size is tested because conflits_ is emptied by Vide and can be shorter than the
        // table.
        const bool conflit = colonne == ColFrequence &&
                             ligne < static_cast<int>(fenetre_.conflits_.size()) &&
                             fenetre_.conflits_[static_cast<std::size_t>(ligne)];
        painter->setPen(conflit ? Qt::red : Qt::black);
        painter->drawText(cellule.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data().toString());
        // x + width, not right(), which is one pixel less. GridMouseDown computes the same edge,
        // so that pictures and click zones coincide: a cell at 100, 80 wide, ends at 180, and a
        // zone with gauche 18 is drawn from 162.
        const int droite = cellule.x() + cellule.width();
        const TLigneZones zones = fenetre_.ZonesLigne(ligne);
        const QStyle& style = *fenetre_.style();
        for (const TZoneRect& zone : ZonesSerie())
            if (zone.colonne == colonne && ZoneOfferte(zone.zone, zones))
                painter->drawPixmap(droite - zone.gauche, cellule.y() + 2,
                                    ImageZone(style, zone.zone).pixmap(16, 16));
        painter->restore();
    }

    // The text and, beside it, the pictures of the cell's click zones.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Measured in the font that paint uses, as bold text is usually wider.
        QFont police = option.font;
        police.setBold(index.column() == ColNumero);
        // The zone that starts farthest from the right edge gives the room needed. Zones count
        // whether or not the row offers them, so the width does not change with the row.
        int zones = 0;
        for (const TZoneRect& zone : ZonesSerie())
            if (zone.colonne == index.column())
                zones = std::max(zones, zone.gauche);
        const int texte = QFontMetrics(police).horizontalAdvance(index.data().toString());
        // A text of 50 beside zones reaching 36 gives 2 + 50 + 4 + 36 = 92; without zones it is 2
        // + 50 + 2 = 54. The height leaves 2 pixels above the text and 2 below.
        return {2 + texte + (zones > 0 ? 4 + zones : 2), QFontMetrics(police).height() + 4};
    }

private:
    TFrmSerie& fenetre_;
};

TFrmSerie::TFrmSerie(TDocument& document, TNotifier& notifier, TSortieTables& sortie,
                     TLanceGlisse lanceGlisse, QWidget* parent)
    : TDockPage(parent)
    , document_(document)
    , notifier_(notifier)
    , sortie_(sortie)
    , lanceGlisse_(std::move(lanceGlisse))
    , lblTitre_(new QLabel(this))
    , grid_(new QTableWidget(this))
    , btAddPilote_(new QPushButton(this))
    , popMnuAddPilote_(new QMenu(this))
    , btAjoutManche_(new QPushButton(this))
    , btExport_(new QPushButton(this))
    , btPrint_(new QPushButton(this))
{
    setObjectName(u"FrmSerie"_s);
    lblTitre_->setObjectName(u"LblTitre"_s);
    grid_->setObjectName(u"Grid"_s);
    btAddPilote_->setObjectName(u"BtAddPilote"_s);
    popMnuAddPilote_->setObjectName(u"PopMnuAddPilote"_s);
    btAjoutManche_->setObjectName(u"BtAjoutManche"_s);
    btExport_->setObjectName(u"BtExport"_s);
    btPrint_->setObjectName(u"BtPrint"_s);
    QFont titre = lblTitre_->font();
    titre.setBold(true);
    titre.setPointSizeF(titre.pointSizeF() * 1.5);
    lblTitre_->setFont(titre);
    PrepareTable(*grid_, CouleursSerie);
    grid_->setItemDelegate(new TDessinSerie(*this));
    // Mouse events of an item view arrive at its viewport, not at the table itself.
    grid_->viewport()->installEventFilter(this);
    btAddPilote_->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(btAddPilote_);
    boutons->addWidget(btAjoutManche_);
    boutons->addStretch(1);
    boutons->addWidget(btExport_);
    boutons->addWidget(btPrint_);
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(lblTitre_);
    colonne->addWidget(grid_, 1);
    colonne->addLayout(boutons);

    connect(btAddPilote_, &QPushButton::clicked, this, &TFrmSerie::BtAddPiloteClick);
    connect(btAjoutManche_, &QPushButton::clicked, this, &TFrmSerie::NouvelleMancheDemandee);
    connect(btExport_, &QPushButton::clicked, this, &TFrmSerie::BtExportClick);
    connect(btPrint_, &QPushButton::clicked, this, &TFrmSerie::Imprime);
    ConnecteDocument();
    // Ends in ShowSerie, which draws the empty state as no series has been chosen yet; the widgets
    // and the delegate must be in place by then.
    ApplyLanguage();
}

// Decides what each document signal means for the shown series. Pointers from the signals are just
// compared with the members, not followed.
void TFrmSerie::ConnecteDocument()
{
    // A change anywhere in the category redraws, even for a pilot outside the series, since he may
    // appear among those that can be added.
    const auto siCategorie = [this](const TCategorie* categorie) {
        if (categorie_ != nullptr && categorie == categorie_)
            ShowSerie();
    };
    // Both pointers are dropped before the redraw, which would otherwise read objects that are
    // going away.
    const auto oublie = [this] {
        categorie_ = nullptr;
        serie_ = nullptr;
        ShowSerie();
    };
    connect(&document_, &TDocument::CourseRemplacee, this, oublie);
    connect(&document_, &TDocument::CategorieSupprimee, this, [this, oublie](TCategorie* c) {
        if (c == categorie_)
            oublie();
    });
    // The category is dropped along with the series: ShowSerie and the commands that edit the
    // series need both.
    connect(&document_, &TDocument::SerieSupprimee, this, [this, oublie](TCategorie*, TSerie* s) {
        if (s == serie_)
            oublie();
    });
    connect(&document_, &TDocument::SerieChangee, this, [this](TCategorie*, TSerie* serie) {
        if (serie_ != nullptr && serie == serie_)
            ShowSerie();
    });
    connect(&document_, &TDocument::CategorieChangee, this, siCategorie);
    connect(&document_, &TDocument::PiloteAjoute, this,
            [siCategorie](TCategorie* categorie, TPilote*) { siCategorie(categorie); });
    connect(&document_, &TDocument::PiloteChange, this,
            [siCategorie](TCategorie* categorie, TPilote*) { siCategorie(categorie); });
    // Told before the pilot goes: drawn again once it is gone.
    connect(
        &document_, &TDocument::PiloteSupprime, this,
        [siCategorie](TCategorie* categorie, TPilote*) { siCategorie(categorie); },
        Qt::QueuedConnection);
}

// Pushes to the public screen once in either case: ShowSerie does it when the page is visible, the
// lines below it when the page is hidden.
void TFrmSerie::MontrePour(const TCibleDock& cible)
{
    categorie_ = cible.categorie;
    serie_ = cible.serie;
    ShowSerie();
    if (!isVisible())
        PushDoubleEcran();
}

// Puts back the state without a series. It leaves the table and the add button alone; ShowSerie
// deals with them after it.
void TFrmSerie::Vide()
{
    lblTitre_->clear();
    grille_ = TGrid(4, 1);
    conflits_.clear();
    btAjoutManche_->setEnabled(false);
    btExport_->setEnabled(false);
    btPrint_->setEnabled(false);
}

// Starts from the empty state and fills in what the series allows, so nothing of the previous
// series stays behind. It can be called at any time, with or without a series.
void TFrmSerie::ShowSerie()
{
    Vide();
    if (serie_ != nullptr && categorie_ != nullptr) {
        grille_ = GrilleSerie(*serie_, categorie_->Pilotes);
        lblTitre_->setText(TitreSerie(categorie_, *serie_));
        // Worked out from the grid just built, so it has to follow it; paint looks the result up
        // by table row.
        conflits_ = ConflitsFrequences(grille_);
        // An empty series can be neither run, exported nor printed.
        const bool pilotes = !serie_->Pilotes.isEmpty();
        btAjoutManche_->setEnabled(pilotes);
        btExport_->setEnabled(pilotes);
        btPrint_->setEnabled(pilotes);
    } else {
        // An empty series still yields a grid, which keeps the headings in place.
        grille_ = GrilleSerie(TSerie(), TLstPilotes());
    }
    // Enabled whenever there is a pilot to add.
    btAddPilote_->setEnabled(serie_ != nullptr && categorie_ != nullptr &&
                             !PilotesAjoutables(*serie_, categorie_->Pilotes).empty());
    // Remembered by number, not by pilot. After a move, GridMouseDown selects the pilot's new row
    // itself.
    const int courante = grid_->currentRow();
    RemplitTable(*grid_, grille_, CouleursSerie);
    if (courante >= 0 && courante < grid_->rowCount())
        grid_->selectRow(courante);
    // Asked for a series (MontrePour) it pushes it, hidden or not; otherwise only what the
    // organiser sees goes to the public screen, never a change made while another page shows.
    if (isVisible())
        PushDoubleEcran();
}

void TFrmSerie::PushDoubleEcran()
{
    // Pushed even while the public screen is hidden, so that it shows this series once shown;
    // a series without pilots leaves it as it was.
    TDoubleEcran* ecran = DoubleEcran();
    // With no series at all the push goes ahead, and an empty title and grid replace what the
    // screen showed.
    if (ecran == nullptr || (serie_ != nullptr && serie_->Pilotes.isEmpty()))
        return;
    // The label is the source of the title, so it must have been set before this is called.
    ecran->PushGrid(lblTitre_->text(), QString(), grille_, QFontInfo(grid_->font()).pixelSize());
    ecran->PushColours({CouleurTable(CouleurEnteteSerie()), Qt::black, true,
                        CouleurTable(CouleurDonneesSerie()), Qt::black, false});
}

void TFrmSerie::ApplyLanguage()
{
    btAjoutManche_->setText(Lang().Texte(1021, u"Nouvelle manche"_s));
    btExport_->setText(Lang().Texte(1, u"Exporter"_s));
    btPrint_->setText(Lang().Texte(2, u"Imprimer"_s));
    btAddPilote_->setText(Lang().Texte(1001, u"Ajouter pilote"_s));
    // The headings.
    ShowSerie();
}

void TFrmSerie::changeEvent(QEvent* event)
{
    TDockPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ApplyLanguage();
}

// Used both for drawing and for clicks, so the two rest on the same counts. Without a series the
// counts stay 0, and a pilot who cannot be found leaves nbFrequences at 0.
TLigneZones TFrmSerie::ZonesLigne(int ligne) const
{
    TLigneZones zones{ligne, 0, 0};
    if (serie_ == nullptr || categorie_ == nullptr)
        return zones;
    zones.lignes = static_cast<int>(serie_->Pilotes.size());
    if (const TPilote* pilote = categorie_->Pilotes.FindById(serie_->PiloteId(ligne)))
        zones.nbFrequences = static_cast<int>(pilote->Frequences.size());
    return zones;
}

void TFrmSerie::GridMouseDown(const QPoint& point)
{
    const QModelIndex index = grid_->indexAt(point);
    // A press outside the rows, or on a row without pilot, does nothing.
    if (serie_ == nullptr || categorie_ == nullptr || !index.isValid() ||
        index.row() >= serie_->Pilotes.size())
        return;
    const int ligne = index.row();
    const QRect cellule = grid_->visualRect(index);
    const TZoneSerie zone =
        ZoneSous(index.column(), point.x(), cellule.x() + cellule.width(), ZonesLigne(ligne));
    // appui_ is left as it was, so this press can still become a drag and the table still selects
    // the row.
    if (zone == TZoneSerie::Aucune)
        return;
    // Tells eventFilter that the press was used by a picture, and keeps the movement that follows
    // from starting a drag.
    appui_ = {-1, -1};
    // Taken once for the whole action: a slot that resets the members during a call below does not
    // change the objects it works on.
    TCategorie& categorie = *categorie_;
    TSerie& serie = *serie_;
    int selection = ligne;
    switch (zone) {
    case TZoneSerie::Monter:
        // The selection follows the pilot only if the exchange was made: from row 3 he goes to row
        // 2, otherwise row 3 stays selected.
        if (document_.EchangePilotesSerie(categorie, serie, ligne, ligne - 1))
            selection = ligne - 1;
        break;
    case TZoneSerie::Descendre:
        if (document_.EchangePilotesSerie(categorie, serie, ligne, ligne + 1))
            selection = ligne + 1;
        break;
    case TZoneSerie::Retirer:
        if (notifier_.Question(
                Lang().Texte(5000, u"Voulez-vous vraiment retirer le pilote de cette série ?"_s),
                TBoutons::OuiNon) == TReponse::Oui)
            document_.RetirePiloteDeSerie(categorie, serie, ligne);
        break;
    case TZoneSerie::FreqPrecedente:
    case TZoneSerie::FreqSuivante:
        if (const TPilote* pilote = categorie.Pilotes.FindById(serie.PiloteId(ligne))) {
            const int pas = zone == TZoneSerie::FreqSuivante ? 1 : -1;
            // A negative answer means there is no frequency to move to, and the document is left
            // alone. This index is that of a frequency and hides the cell's index declared above.
            const int index = FreqIndexVoisin(*pilote, serie.FreqIdx(ligne), pas);
            if (index >= 0)
                document_.SetFreqIndexSerie(categorie, serie, ligne, index);
        }
        break;
    case TZoneSerie::Aucune:
        break;
    }
    // The table may have lost a row meanwhile: with the last of 4 pilots removed, row 3 no longer
    // exists in a table of 3 rows and nothing is selected here.
    if (selection < grid_->rowCount())
        grid_->selectRow(selection);
}

bool TFrmSerie::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != grid_->viewport())
        return TDockPage::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* souris = static_cast<QMouseEvent*>(event);
        if (souris->button() != Qt::LeftButton)
            break;
        // Stored before the call, because GridMouseDown resets it when a picture was hit and the
        // test below reads the outcome.
        appui_ = souris->position().toPoint();
        GridMouseDown(appui_);
        // A click on a picture acted: the row it moved to stays selected.
        if (appui_ == QPoint(-1, -1))
            return true;
        break;
    }
    case QEvent::MouseMove: {
        const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
        // A press that is still pending becomes a drag once the mouse has moved far enough from
        // it; a slight tremor remains a click.
        if (appui_ != QPoint(-1, -1) &&
            GlisseCommence(point.x() - appui_.x(), point.y() - appui_.y())) {
            // The row is looked up where the button went down, as the mouse may already be over
            // another one.
            const int ligne = LigneSous(*grid_, appui_);
            // Cleared before the drag starts: a drag takes over the mouse, so the release that
            // normally clears it may not come here.
            appui_ = {-1, -1};
            if (QMimeData* mime = MimeLigne(ligne))
                lanceGlisse_(grid_, mime);
            // Stops the event so that the table does not stretch its selection over the rows
            // crossed, even when the row had no pilot to carry.
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        appui_ = {-1, -1};
        break;
    default:
        break;
    }
    return TDockPage::eventFilter(watched, event);
}

// Returns null for a row without a pilot, in which case no drag starts. Otherwise the caller must
// pass the object on, since nothing owns it yet.
QMimeData* TFrmSerie::MimeLigne(int ligne) const
{
    if (serie_ == nullptr || categorie_ == nullptr || ligne < 0 || ligne >= serie_->Pilotes.size())
        return nullptr;
    const int categorie = document_.Course().Categories.IndexOf(categorie_);
    auto* mime = new QMimeData; // handed over to the drag
    // One drag carries two formats: the pilot alone, for targets that take pilots such as the race
    // tree, and the exact row of the series.
    mime->setData(FormatPilotesGlisses(),
                  EncodePilotesGlisses({{categorie, serie_->PiloteId(ligne)}}));
    // Positions travel, not pointers: row 3 of the third series in the first category is sent as
    // {0, 2, 3}.
    mime->setData(FormatLigneSerie(),
                  EncodeLigneSerie({categorie, categorie_->Series.IndexOf(serie_), ligne}));
    return mime;
}

void TFrmSerie::BtAddPiloteClick()
{
    // The menu is made afresh at each click, as the pilots that can be added change with the
    // series and the category.
    popMnuAddPilote_->clear();
    if (serie_ == nullptr || categorie_ == nullptr)
        return;
    for (const TPiloteAjoutable& pilote : PilotesAjoutables(*serie_, categorie_->Pilotes)) {
        QAction* action = popMnuAddPilote_->addAction(btAddPilote_->icon(), pilote.nom);
        // Copied for the lambda, which runs when an entry is chosen, long after the loop and its
        // list are gone.
        const std::int32_t id = pilote.id;
        connect(action, &QAction::triggered, this, [this, id] { AjoutePilote(id); });
    }
    btAddPilote_->setEnabled(!popMnuAddPilote_->isEmpty());
    // popup returns at once; the choice arrives later through the action's signal.
    if (!popMnuAddPilote_->isEmpty())
        popMnuAddPilote_->popup(QCursor::pos());
}

void TFrmSerie::AjoutePilote(std::int32_t id)
{
    // Tested again because the series may have been removed while the menu was open.
    if (serie_ != nullptr && categorie_ != nullptr)
        document_.AjoutePiloteASerie(*categorie_, *serie_, id, 0);
}

void TFrmSerie::BtExportClick()
{
    if (serie_ == nullptr)
        return;
    const QString titre = lblTitre_->text();
    // The lines are made once the type is chosen. HTML takes the category's name and the title,
    // while any other type gets the bare grid as CSV. The lambda uses locals by reference and must
    // be called before ExporteTable returns.
    ExporteTable(sortie_, notifier_, this, titre + u".html"_s, document_.Course().NomFichier(),
                 [&](TExportType type) {
                     return type == TExportType::Html
                                ? LignesSerie(categorie_ != nullptr ? categorie_->Libelle
                                                                    : QString(),
                                              titre, grille_, TSortie::Export)
                                : LignesCsv({&grille_});
                 });
}

void TFrmSerie::Imprime()
{
    // Repeats the condition that enables the button, so a call that does not come from it prints
    // nothing for an empty series either.
    if (serie_ == nullptr || serie_->Pilotes.isEmpty())
        return;
    sortie_.Imprime(this, LignesSerie(categorie_ != nullptr ? categorie_->Libelle : QString(),
                                      lblTitre_->text(), grille_, TSortie::Impression));
}
