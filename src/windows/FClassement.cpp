/*
 * Counts the standings of one category and shows them as a grid, one tab at a time. Rafraichit
 * leads the work: it sets title, tabs and method, then Calculer fills liste_ and Afficher turns
 * liste_ into grille_, which the table, the second screen, the export and the print all use. The
 * method and the number of best rounds are written to the document, not applied here; the
 * document's signals bring the page back to Rafraichit. categorie_ is a borrowed pointer that must
 * be cleared as soon as its object goes, and while it is null the actions do nothing.
 */
#include "windows/FClassement.h"

#include "document/UDocument.h"
#include "reports/FSortie.h"
#include "reports/UExports.h"
#include "screen/UDoubleEcran.h"
#include "support/Notifier_.h"
#include "support/ULang.h"
#include "support/USettings.h"
#include "widgets/FBarreOnglets.h"
#include "widgets/FGridDelegate.h"
#include "widgets/FGridModel.h"
#include "widgets/FGrilleTable.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A text wider than its column (a long name, a total over an hour) widens it on screen.
void AjusteLargeurs(QTableView& table, const TGrid& grille)
{
    for (int col = 0; col < grille.ColCount(); ++col) {
        // Sizes the column to its contents first, then takes the larger of that and the grid's own
        // width: for a grid width of 60, contents of 85 give 85 and contents of 40 give 60.
        table.resizeColumnToContents(col);
        table.setColumnWidth(col, std::max(grille.ColWidth(col), table.columnWidth(col)));
    }
}

} // namespace

TFrmClassement::TFrmClassement(TDocument& document, TNotifier& notifier, TSortieTables& sortie,
                               QWidget* parent)
    : TDockPage(parent)
    , document_(document)
    , notifier_(notifier)
    , sortie_(sortie)
    , lblTitre_(new QLabel(this))
    , tabControl_(new TBarreOnglets(this))
    , grid_(new QTableView(this))
    , modele_(new TGridModel(grid_))
    , lblInfo_(new QLabel(this))
    , upDown_(new QSpinBox(this))
    , lbMethod_(new QLabel(this))
    , rbCalculTemp_(new QRadioButton(this))
    , rbCalculPoint_(new QRadioButton(this))
    , btGenerationFinale_(new QPushButton(this))
    , btExport_(new QPushButton(this))
    , btPrint_(new QPushButton(this))
{
    setObjectName(u"FrmClassement"_s);
    lblTitre_->setObjectName(u"LblTitre"_s);
    tabControl_->setObjectName(u"TabControl"_s);
    grid_->setObjectName(u"Grid"_s);
    lblInfo_->setObjectName(u"LblInfo"_s);
    upDown_->setObjectName(u"UpDown1"_s);
    lbMethod_->setObjectName(u"LbMethod"_s);
    rbCalculTemp_->setObjectName(u"RbCalculTemp"_s);
    rbCalculPoint_->setObjectName(u"RbCalculPoint"_s);
    btGenerationFinale_->setObjectName(u"BtGenerationFinale"_s);
    btExport_->setObjectName(u"BtExport"_s);
    btPrint_->setObjectName(u"BtPrint"_s);

    QFont titre = lblTitre_->font();
    titre.setBold(true);
    titre.setPointSizeF(titre.pointSizeF() * 1.5);
    lblTitre_->setFont(titre);
    tabControl_->setExpanding(false);
    tabControl_->setDrawBase(false);

    // Row 0 is the heading, column 0 the position: both in the fixed colour and bold.
    TGridColours couleurs;
    couleurs.fixed = CouleurTable(CouleurFixeClassement);
    couleurs.fixedText = Qt::black;
    modele_->SetColours(couleurs);
    grid_->setModel(modele_);
    grid_->setItemDelegate(new TGridDelegate(grid_));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->setWordWrap(true);
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid_->horizontalHeader()->setStyleSheet(
        u"QHeaderView::section { background: %1; color: black; font-weight: bold;"
        " border: 1px solid #808080; padding: 2px; }"_s.arg(
            CouleurTable(CouleurFixeClassement).name()));
    QPalette palette = grid_->palette();
    palette.setColor(QPalette::Base, CouleurTable(CouleurDonneesClassement));
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, CouleurTable(CouleurSelectionClassement));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    grid_->setPalette(palette);

    upDown_->setMinimum(1);
    // valueChanged then waits until the entry is finished. With tracking on, typing 12 would first
    // send 1 to the race, then 12.
    upDown_->setKeyboardTracking(false);
    rbCalculTemp_->setChecked(true);
    auto* methodes = new QButtonGroup(this);
    methodes->addButton(rbCalculTemp_);
    methodes->addButton(rbCalculPoint_);

    auto* meilleures = new QHBoxLayout;
    meilleures->addWidget(lblInfo_);
    meilleures->addSpacing(8);
    meilleures->addWidget(upDown_);
    meilleures->addStretch(1);
    auto* methode = new QHBoxLayout;
    methode->addWidget(lbMethod_);
    methode->addWidget(rbCalculTemp_);
    methode->addWidget(rbCalculPoint_);
    methode->addStretch(1);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(btGenerationFinale_);
    boutons->addStretch(1);
    boutons->addWidget(btExport_);
    boutons->addWidget(btPrint_);
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(lblTitre_);
    colonne->addWidget(tabControl_);
    colonne->addWidget(grid_, 1);
    colonne->addLayout(meilleures);
    colonne->addLayout(methode);
    colonne->addLayout(boutons);

    // Only what the user does goes to the race: filling the controls emits nothing that does.
    connect(tabControl_, &QTabBar::currentChanged, this, [this](int) { Afficher(); });
    // clicked is emitted for the user's action, not for setChecked, so Rafraichit can set the
    // buttons without writing to the race. toggled would fire in both cases.
    connect(rbCalculTemp_, &QRadioButton::clicked, this,
            [this] { RbCalculClick(TMethodeCalcul::ToursTemps); });
    connect(rbCalculPoint_, &QRadioButton::clicked, this,
            [this] { RbCalculClick(TMethodeCalcul::Points); });
    // setValue emits this signal as well, which is why Calculer blocks the selector while it fills
    // it.
    connect(upDown_, &QSpinBox::valueChanged, this, &TFrmClassement::UpDownChange);
    connect(btGenerationFinale_, &QPushButton::clicked, this,
            &TFrmClassement::BtGenerationFinaleClick);
    connect(btExport_, &QPushButton::clicked, this, &TFrmClassement::BtExportClick);
    connect(btPrint_, &QPushButton::clicked, this, &TFrmClassement::Imprime);
    ConnecteDocument();
    // Sets the texts; its call to Rafraichit returns at once here, since no category has been
    // given yet.
    ApplyLanguage();
}

// Links the document's signals to the page. Additions and changes redraw at once if they concern
// the shown category, while deletions of pilots, series and rounds are queued and redraw later.
// Signals about rounds name the series and not the category, hence the two kinds of test.
void TFrmClassement::ConnecteDocument()
{
    const auto siCategorie = [this](const TCategorie* categorie) {
        if (Concerne(categorie))
            Rafraichit(tabControl_->currentIndex());
    };
    const auto siSerie = [this](const TSerie* serie) {
        if (Concerne(serie))
            Rafraichit(tabControl_->currentIndex());
    };
    // All categories of the former race go with it, so the pointer is dropped. The page keeps its
    // last drawing until MontrePour gives it another category.
    connect(&document_, &TDocument::CourseRemplacee, this, [this] { categorie_ = nullptr; });
    // Must stay a direct connection: the pointer is cleared before control returns to the event
    // loop, so a queued redraw from the same deletion finds null and reads nothing.
    connect(&document_, &TDocument::CategorieSupprimee, this, [this](TCategorie* categorie) {
        if (categorie == categorie_)
            categorie_ = nullptr;
    });
    connect(&document_, &TDocument::CategorieChangee, this, siCategorie);
    connect(&document_, &TDocument::PiloteAjoute, this,
            [siCategorie](TCategorie* categorie, TPilote*) { siCategorie(categorie); });
    connect(&document_, &TDocument::PiloteChange, this,
            [siCategorie](TCategorie* categorie, TPilote*) { siCategorie(categorie); });
    connect(&document_, &TDocument::SerieAjoutee, this,
            [siCategorie](TCategorie* categorie, TSerie*) { siCategorie(categorie); });
    connect(&document_, &TDocument::SerieChangee, this,
            [siCategorie](TCategorie* categorie, TSerie*) { siCategorie(categorie); });
    connect(&document_, &TDocument::MancheAjoutee, this,
            [siSerie](TSerie* serie, TManche*) { siSerie(serie); });
    connect(&document_, &TDocument::MancheChangee, this,
            [siSerie](TSerie* serie, TManche*) { siSerie(serie); });
    // Told before the object goes: the standings are drawn again once it is gone. Only the
    // shown category is read then, never the object named in the signal.
    connect(
        &document_, &TDocument::PiloteSupprime, this,
        [siCategorie](TCategorie* categorie, TPilote*) { siCategorie(categorie); },
        Qt::QueuedConnection);
    connect(
        &document_, &TDocument::SerieSupprimee, this,
        [siCategorie](TCategorie* categorie, TSerie*) { siCategorie(categorie); },
        Qt::QueuedConnection);
    connect(
        &document_, &TDocument::MancheSupprimee, this,
        [this](TSerie* serie, TManche*) {
            // The series may be gone too: its address is only compared.
            if (categorie_ != nullptr && categorie_->Series.IndexOf(serie) >= 0)
                Rafraichit(tabControl_->currentIndex());
        },
        Qt::QueuedConnection);
}

// A hidden page is not redrawn for each change; it catches up at its next Rafraichit, through
// MontrePour or Actualise.
bool TFrmClassement::Concerne(const TCategorie* categorie) const
{
    return categorie_ != nullptr && categorie == categorie_ && isVisible();
}

// Finds the series by its address in the shown category, so a series of another category gives
// false.
bool TFrmClassement::Concerne(const TSerie* serie) const
{
    return categorie_ != nullptr && isVisible() && categorie_->Series.IndexOf(serie) >= 0;
}

// A new target starts on the first tab, unlike Actualise, which keeps the one in view. With a null
// category nothing is redrawn.
void TFrmClassement::MontrePour(const TCibleDock& cible)
{
    categorie_ = cible.categorie;
    Rafraichit(0);
}

void TFrmClassement::Actualise()
{
    // The tab in view stays: the organiser comes back from exporting it.
    Rafraichit(tabControl_->currentIndex());
}

// The order matters: the tabs must exist before one is chosen, and liste_ must be counted before
// Afficher builds the grid from it.
void TFrmClassement::Rafraichit(int onglet)
{
    if (categorie_ == nullptr)
        return;
    lblTitre_->setText(TitreClassement(*categorie_));
    {
        // Adding or removing tabs can emit currentChanged, which would call Afficher with the new
        // tabs and the old standings.
        const QSignalBlocker bloque(tabControl_);
        RemplitOnglets(OngletsClassement(*categorie_));
        // A tab that no longer exists falls back to the first: with tabs 0 to 2 left, 1 stays 1
        // but 3 becomes 0.
        tabControl_->setCurrentIndex(onglet < tabControl_->count() ? onglet : 0);
    }
    // A tab bar filled while the page is hidden does not tell the layout its new height.
    tabControl_->updateGeometry();
    // Any value but points is counted as laps and time, and shown so.
    const bool points = MethodeDeCategorie(*categorie_) == TMethodeCalcul::Points;
    rbCalculPoint_->setChecked(points);
    rbCalculTemp_->setChecked(!points);
    Calculer();
    Afficher();
}

// Keeps the leading tabs that already have the right text and changes the rest. From Général, A,
// B, C to Général, A, D, memes stops at 2, the fourth tab is removed, tab 2 is renamed D and none
// is added.
void TFrmClassement::RemplitOnglets(const QStringList& textes)
{
    int memes = 0;
    while (memes < textes.size() && memes < tabControl_->count() &&
           tabControl_->tabText(memes) == textes[memes])
        ++memes;
    // Both lengths must match: if the new texts are only the beginning of the old ones, the extra
    // tabs still have to go.
    if (memes == textes.size() && memes == tabControl_->count())
        return;
    // A shown tab bar lays every tab out again at each change: hidden while its tabs change, it
    // is laid out once, however many series the category has.
    const bool montre = !tabControl_->isHidden();
    // The state put back at the end comes from isHidden, which tells whether the bar itself was
    // hidden. isVisible would also be false on a page not yet shown, and the bar would then stay
    // hidden for good.
    tabControl_->hide();
    while (tabControl_->count() > textes.size())
        tabControl_->removeTab(tabControl_->count() - 1);
    for (int i = memes; i < tabControl_->count(); ++i)
        tabControl_->setTabText(i, textes[i]);
    // count() has not changed since the trimming, so this adds just the missing tabs: with 2 tabs
    // and 5 texts, it adds 2, 3 and 4.
    for (int i = tabControl_->count(); i < textes.size(); ++i)
        tabControl_->addTab(textes[i]);
    tabControl_->setVisible(montre);
}

// Counts the general standings into liste_ and adjusts the selector. It draws nothing, so a caller
// that wants the result on screen must follow it with Afficher.
void TFrmClassement::Calculer()
{
    if (categorie_ == nullptr)
        return;
    // A stored count of 0 or less is taken as 1, as in the text Afficher writes.
    const int nombre = std::max(1, categorie_->NbMeilleuresManches);
    // The leading colons are required: inside the class, the plain name means this method and not
    // the free function. That function fills liste_ and returns the upper limit for the selector.
    maxManches_ = ::Calculer(*categorie_, MethodeDeCategorie(*categorie_), nombre, liste_);
    // The selector shows the stored count within the rounds there are; showing it never
    // changes the race.
    const QSignalBlocker bloque(upDown_);
    // The maximum is set before the value, or a growing limit would cut it: going from 3 to 6
    // rounds with 5 stored, the reverse order would show 3. If 5 are stored and the limit is 3,
    // the selector shows 3 while the category keeps 5.
    upDown_->setMaximum(maxManches_);
    upDown_->setValue(nombre);
}

// Builds the grid of the current tab from liste_, which must have been counted with the method the
// category has now, as the grid is laid out by that method.
void TFrmClassement::Afficher()
{
    if (categorie_ == nullptr)
        return;
    // currentIndex is -1 when the bar has no tabs, and max turns that into 0.
    grille_ = GrilleClassement(*categorie_, liste_, MethodeDeCategorie(*categorie_),
                               std::max(0, tabControl_->currentIndex()));
    modele_->SetGrid(grille_);
    AjusteLargeurs(*grid_, grille_);
    lblInfo_->setText(TexteMeilleuresManches(std::max(1, categorie_->NbMeilleuresManches)));
    // The second screen is optional: it may not exist or may not be showing, and the page then
    // works without it. Otherwise it receives the same grid and colours as the table, at the
    // table's text size in pixels.
    if (TDoubleEcran* ecran = DoubleEcran(); ecran != nullptr && ecran->Affiche()) {
        ecran->PushGrid(lblTitre_->text(), QString(), grille_,
                        QFontInfo(grid_->font()).pixelSize());
        ecran->PushColours({CouleurTable(CouleurFixeClassement), Qt::black, true,
                            CouleurTable(CouleurDonneesClassement), Qt::black, false});
    }
}

QString TFrmClassement::TitreOnglet() const
{
    return tabControl_->tabText(std::max(0, tabControl_->currentIndex()));
}

void TFrmClassement::ApplyLanguage()
{
    btGenerationFinale_->setText(Lang().Texte(4011, u"Générer la finale"_s));
    btExport_->setText(Lang().Texte(1, u"Exporter"_s));
    btPrint_->setText(Lang().Texte(2, u"Imprimer"_s));
    lbMethod_->setText(Lang().Texte(4012, u"Méthode de calcul"_s));
    rbCalculTemp_->setText(Lang().Texte(4013, u"Cumul des tours/temps"_s));
    rbCalculPoint_->setText(Lang().Texte(4014, u"par points"_s));
    // The title, the "Général" tab, the headings and the best-rounds text.
    Rafraichit(tabControl_->currentIndex());
}

void TFrmClassement::changeEvent(QEvent* event)
{
    TDockPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ApplyLanguage();
}

// Only writes the choice to the document. The grid is not touched here and follows from the
// document's signal, so other changes of method take the same path.
void TFrmClassement::RbCalculClick(TMethodeCalcul methode)
{
    if (categorie_ != nullptr)
        document_.SetMethodeCalcul(*categorie_, static_cast<std::int32_t>(methode));
}

// Reached only for the user's own changes, since Calculer blocks the signal when it shows the
// stored count.
void TFrmClassement::UpDownChange(int nombre)
{
    if (categorie_ != nullptr)
        document_.SetNbMeilleuresManches(*categorie_, nombre);
}

void TFrmClassement::BtGenerationFinaleClick()
{
    if (categorie_ == nullptr)
        return;
    // The general ranking of the method in force, whatever tab is shown.
    Calculer();
    // GenererFinale can return null, and FinaleGeneree is then not emitted. The number of pilots
    // per series is capped by the program settings, not by the category.
    if (TCategorie* finale =
            document_.GenererFinale(*categorie_, liste_, Settings().NbPiloteMaxParSerie))
        emit FinaleGeneree(finale);
}

// Exports grille_ as last drawn, so the file holds the tab in view and not all of them.
void TFrmClassement::BtExportClick()
{
    if (categorie_ == nullptr)
        return;
    const QString titre = lblTitre_->text();
    const QString onglet = TitreOnglet();
    // The callback makes the lines once the export type is known. It holds the title and tab name
    // by reference, so it may be called only while this method is running. The HTML lines carry
    // title and tab name, the CSV lines only the grid.
    ExporteTable(sortie_, notifier_, this, NomExportClassement(titre, onglet),
                 document_.Course().NomFichier(), [&](TExportType type) {
                     return type == TExportType::Html ? LignesHtmlClassement(titre, onglet, grille_)
                                                      : LignesCsv({&grille_});
                 });
}

// Serves both the page's own button and callers that print through TDockPage. Like the export, it
// prints the grid last drawn, without counting again.
void TFrmClassement::Imprime()
{
    if (categorie_ != nullptr)
        sortie_.Imprime(this,
                        LignesImpressionClassement(lblTitre_->text(), TitreOnglet(), grille_));
}
