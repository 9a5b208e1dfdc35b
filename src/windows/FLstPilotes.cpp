/*
 * Shows the pilots of one category as three tables: alphabetical, by frequency and with contact
 * details. Rafraichit rebuilds the three grids from categorie_ and fills the tables from them;
 * export, printing and the public screen read those same grids. Document signals trigger it, and
 * categorie_ is cleared when its category or the whole race goes. On the first table, an event
 * filter turns mouse moves into drags and double clicks into OuvrePilote.
 */
#include "windows/FLstPilotes.h"

#include "document/UDocument.h"
#include "document/UGlisse.h"
#include "reports/FSortie.h"
#include "reports/UExports.h"
#include "screen/UDoubleEcran.h"
#include "support/Notifier_.h"
#include "support/ULang.h"
#include "widgets/FGrilleTable.h"
#include "windows/ULstPilotes.h"

#include <QDrag>
#include <QEvent>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const TCouleursTable CouleursListe{CouleurEnteteListe(), CouleurDonneesListe(),
                                   CouleurSelectionListe()};

} // namespace

void LanceGlisseQt(QWidget* source, QMimeData* donnees)
{
    auto* drag = new QDrag(source); // deleted by Qt once the drag is over
    // The drag takes ownership of the data, so the caller must not delete it. exec returns when
    // the drag has ended.
    drag->setMimeData(donnees);
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

TFrmLstPilotes::TFrmLstPilotes(TDocument& document, TNotifier& notifier, TSortieTables& sortie,
                               TLanceGlisse lanceGlisse, QWidget* parent)
    : TDockPage(parent)
    , document_(document)
    , notifier_(notifier)
    , sortie_(sortie)
    , lanceGlisse_(std::move(lanceGlisse))
    , lblTitre_(new QLabel(this))
    , pages_(new QTabWidget(this))
    , grids_{new QTableWidget(this), new QTableWidget(this), new QTableWidget(this)}
    , btExport_(new QPushButton(this))
    , btPrint_(new QPushButton(this))
    , btAjoutPilote_(new QPushButton(this))
{
    setObjectName(u"FrmLstPilotes"_s);
    lblTitre_->setObjectName(u"LblTitre"_s);
    btExport_->setObjectName(u"BtExport"_s);
    btPrint_->setObjectName(u"BtPrint"_s);
    btAjoutPilote_->setObjectName(u"BtAjoutPilote"_s);
    QFont titre = lblTitre_->font();
    titre.setBold(true);
    titre.setPointSizeF(titre.pointSizeF() * 1.5);
    lblTitre_->setFont(titre);
    for (int page = 0; page < 3; ++page) {
        grids_[page]->setObjectName(u"Grid%1"_s.arg(page + 1));
        PrepareTable(*grids_[page], CouleursListe);
        pages_->addTab(grids_[page], QString());
    }
    // A table receives its mouse events on the viewport, not on itself, so the filter sits there
    // and positions are relative to it. The other two tables have no filter and so offer neither
    // drag nor opening.
    grids_[0]->viewport()->installEventFilter(this);

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(btAjoutPilote_);
    boutons->addStretch(1);
    boutons->addWidget(btExport_);
    boutons->addWidget(btPrint_);
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(lblTitre_);
    colonne->addWidget(pages_, 1);
    colonne->addLayout(boutons);

    connect(btExport_, &QPushButton::clicked, this, &TFrmLstPilotes::BtExportClick);
    connect(btPrint_, &QPushButton::clicked, this, &TFrmLstPilotes::Imprime);
    connect(btAjoutPilote_, &QPushButton::clicked, this, &TFrmLstPilotes::AjoutPiloteDemande);
    ConnecteDocument();
    // Sets the texts and, through Rafraichit, fills the tables for the first time.
    ApplyLanguage();
}

void TFrmLstPilotes::ConnecteDocument()
{
    // The category is compared by address and the one received is not dereferenced. This matters
    // for the queued deletion signal below, which arrives after the deletion; the pilot pointer it
    // carries is ignored for the same reason.
    const auto siCategorie = [this](const TCategorie* categorie) {
        if (categorie_ != nullptr && categorie == categorie_)
            Rafraichit();
    };
    // The pointer belongs to the race that was replaced, so it is cleared before the lists are
    // drawn again.
    connect(&document_, &TDocument::CourseRemplacee, this, [this] {
        categorie_ = nullptr;
        Rafraichit();
    });
    connect(&document_, &TDocument::CategorieSupprimee, this, [this](TCategorie* categorie) {
        // The deletion of another category leaves the lists as they are.
        if (categorie == categorie_) {
            categorie_ = nullptr;
            Rafraichit();
        }
    });
    connect(&document_, &TDocument::PiloteAjoute, this,
            [siCategorie](TCategorie* categorie, TPilote*) { siCategorie(categorie); });
    connect(&document_, &TDocument::PiloteChange, this,
            [siCategorie](TCategorie* categorie, TPilote*) { siCategorie(categorie); });
    connect(&document_, &TDocument::PilotesTries, this, siCategorie);
    // Told before the pilot goes: drawn again once it is gone.
    connect(
        &document_, &TDocument::PiloteSupprime, this,
        [siCategorie](TCategorie* categorie, TPilote*) { siCategorie(categorie); },
        Qt::QueuedConnection);
}

void TFrmLstPilotes::MontrePour(const TCibleDock& cible)
{
    categorie_ = cible.categorie;
    Rafraichit();
    // A visible page was already sent to the screen by Rafraichit. The page is usually still
    // hidden when first shown for an entry, and the push is then made here, so it happens once in
    // both cases.
    if (!isVisible())
        PushDoubleEcran();
}

void TFrmLstPilotes::Rafraichit()
{
    // Stands in when no category is chosen, so the grids are built the same way from no pilots. It
    // is static because a reference to it is taken.
    static const TLstPilotes aucun;
    const TLstPilotes& pilotes = categorie_ != nullptr ? categorie_->Pilotes : aucun;
    // The indexes match the tabs: GrillePage uses the tab number, and the public screen takes
    // number 1, the frequencies.
    grilles_[0] = GrilleAlphabetique(pilotes);
    grilles_[1] = GrilleFrequences(pilotes);
    grilles_[2] = GrilleCoordonnees(pilotes);
    for (int page = 0; page < 3; ++page)
        RemplitTable(*grids_[page], grilles_[page], CouleursListe);
    // Only the lists the organiser sees go to the public screen.
    if (isVisible())
        PushDoubleEcran();
}

void TFrmLstPilotes::SetDoubleEcran(TDoubleEcran* ecran)
{
    // Must come before the base class takes the new screen, while DoubleEcran() still gives the
    // old one. Otherwise the old screen would go on triggering pushes.
    if (DoubleEcran() != nullptr)
        disconnect(DoubleEcran(), nullptr, this, nullptr);
    TDockPage::SetDoubleEcran(ecran);
    if (ecran != nullptr)
        connect(ecran, &TDoubleEcran::AfficheChange, this, [this](bool affiche) {
            // Pushes made while the screen was off were dropped, so the list is sent when it comes
            // on.
            if (affiche && isVisible())
                PushDoubleEcran();
        });
}

void TFrmLstPilotes::PushDoubleEcran()
{
    TDoubleEcran* ecran = DoubleEcran();
    // The screen must be there and switched on, and a category chosen. What follows sends the
    // frequencies whichever tab is in front.
    if (ecran == nullptr || !ecran->Affiche() || categorie_ == nullptr)
        return;
    // The frequencies and who runs on each, as the room needs them to tune in.
    ecran->PushGrid(lblTitre_->text(), QString(), grilles_[1],
                    QFontInfo(grids_[1]->font()).pixelSize());
    ecran->PushColours({CouleurTable(CouleurEnteteListe()), Qt::black, true,
                        CouleurTable(CouleurDonneesListe()), Qt::black, false});
}

void TFrmLstPilotes::ApplyLanguage()
{
    // The title is set before Rafraichit runs at the end, since a push to the public screen takes
    // its text from this label.
    lblTitre_->setText(Lang().Texte(2000, u"Liste des pilotes"_s));
    pages_->setTabText(0, Lang().Texte(2001, u"Alphabétique"_s));
    pages_->setTabText(1, Lang().Texte(4, u"Fréquences"_s));
    pages_->setTabText(2, Lang().Texte(2002, u"Coordonnées"_s));
    btAjoutPilote_->setText(Lang().Texte(1001, u"Ajouter un pilote"_s));
    btExport_->setText(Lang().Texte(1, u"Export"_s));
    btPrint_->setText(Lang().Texte(2, u"Imprimer"_s));
    // The column headings.
    Rafraichit();
}

void TFrmLstPilotes::changeEvent(QEvent* event)
{
    TDockPage::changeEvent(event);
    // The tab and button texts were set by hand, so they have to be set again when the language
    // changes.
    if (event->type() == QEvent::LanguageChange)
        ApplyLanguage();
}

const TGrid& TFrmLstPilotes::GrillePage() const
{
    // currentIndex is -1 when no tab is current; the first grid is then used instead of reading
    // outside the array.
    return grilles_[std::max(0, pages_->currentIndex())];
}

QString TFrmLstPilotes::LegendePage() const
{
    return pages_->tabText(std::max(0, pages_->currentIndex()));
}

void TFrmLstPilotes::BtExportClick()
{
    const QString titre = lblTitre_->text();
    // The proposed name joins the title and the tab: "Liste des pilotes - Fréquences.html". The
    // lambda captures titre by reference, so it must not be kept beyond this call.
    ExporteTable(sortie_, notifier_, this, titre + u" - "_s + LegendePage() + u".html"_s,
                 document_.Course().NomFichier(), [&](TExportType type) {
                     // Both formats come from the grid of the tab in front; the title, the tab's
                     // caption and the heading colour go into the HTML page and not into the CSV.
                     return type == TExportType::Html
                                ? LignesPage(titre, LegendePage(), GrillePage(),
                                             CouleurEntete(CouleurListePilotes, TSortie::Export))
                                : LignesCsv({&GrillePage()});
                 });
}

void TFrmLstPilotes::Imprime()
{
    // Prints the tab in front, with the heading colour meant for paper and not the one used for
    // export.
    sortie_.Imprime(this, LignesPage(lblTitre_->text(), LegendePage(), GrillePage(),
                                     CouleurEntete(CouleurListePilotes, TSortie::Impression)));
}

// The table counts its rows from 0 while PiloteDeLigne is asked with one more, so the first row of
// the table is passed as 1. MimeLigne does the same.
void TFrmLstPilotes::Grid1DblClick(const QPoint& point)
{
    if (categorie_ == nullptr)
        return;
    // Outside the rows there is no pilot to open.
    if (TPilote* pilote = PiloteDeLigne(categorie_->Pilotes, LigneSous(*grids_[0], point) + 1))
        emit OuvrePilote(pilote);
}

QMimeData* TFrmLstPilotes::MimeLigne(int ligne) const
{
    const TPilote* pilote =
        categorie_ != nullptr ? PiloteDeLigne(categorie_->Pilotes, ligne + 1) : nullptr;
    // No category, or no pilot on that row: the caller gets null and must not start a drag.
    if (pilote == nullptr)
        return nullptr;
    auto* mime = new QMimeData; // handed over to the drag
    // The drag carries the category's position in the race and the pilot's Id rather than
    // pointers, as one pair in a list.
    mime->setData(
        FormatPilotesGlisses(),
        EncodePilotesGlisses({{document_.Course().Categories.IndexOf(categorie_), pilote->Id}}));
    return mime;
}

bool TFrmLstPilotes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != grids_[0]->viewport())
        return TDockPage::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The press is noted but not consumed, so the table still selects the row.
        appui_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        break;
    case QEvent::MouseMove: {
        const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
        // (-1, -1) stands for no press in progress. After a press at (10, 20), a move to (14, 23)
        // asks GlisseCommence about the distance (4, 3).
        if (appui_ != QPoint(-1, -1) &&
            GlisseCommence(point.x() - appui_.x(), point.y() - appui_.y())) {
            // The row is taken from where the button went down, since the pointer may have reached
            // another row by now.
            const int ligne = LigneSous(*grids_[0], appui_);
            // Cleared before the drag starts: exec handles events while it runs, and the table may
            // not see the release, so a later move could otherwise start a second drag.
            appui_ = {-1, -1};
            if (QMimeData* mime = MimeLigne(ligne))
                lanceGlisse_(grids_[0], mime);
            // The move is consumed even when the row held no pilot, so the table does not treat it
            // as its own.
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // A click without enough movement ends here, and later moves no longer count as a drag.
        appui_ = {-1, -1};
        break;
    case QEvent::MouseButtonDblClick:
        Grid1DblClick(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Consumed, so the table's own handling of a double click does not follow.
        return true;
    default:
        break;
    }
    return TDockPage::eventFilter(watched, event);
}
