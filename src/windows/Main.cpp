/*
 * Builds the main window around one race document: menus, toolbar, race tree and dock, with every
 * command held as one shared action. A click on an action goes to the file, tree or second-screen
 * helper, which works on the document; the document's signals then come back here to refresh
 * enabled states, the undo captions and the welcome page. Selecting an entry of the tree hides the
 * docked page, recomputes the actions and shows the page of the new entry. Enabled states are set
 * in two passes: the selection, page and tools first say what is allowed, then
 * BloqueFenetresModales takes away what a running heat forbids, so it has to come last. Closing
 * stops a running heat and settles unsaved changes before anything is hidden.
 */
#include "windows/Main.h"

#include "devices/UGiroZ.h"
#include "devices/ULapZ.h"
#include "document/UDocument.h"
#include "heat/UEnchainement.h"
#include "heat/UHeatSession.h"
#include "model/UCourse.h"
#include "screen/FDoubleEcran.h"
#include "screen/UDoubleEcran.h"
#include "support/FLangue.h"
#include "support/FRegForms.h"
#include "support/Notifier_.h"
#include "support/UChemin.h"
#include "support/ULang.h"
#include "support/USettings.h"
#include "widgets/FBarreOutils.h"
#include "widgets/FDockPanel.h"
#include "windows/FAccueil.h"
#include "windows/FCommandesArbre.h"
#include "windows/FFichiers.h"
#include "windows/FGuide.h"
#include "windows/FPilotageEcran.h"
#include "windows/FRaceTree.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>

using namespace Qt::StringLiterals;

// The order of the steps matters: the helpers receive the menu, dock and tree by reference, so
// CreeMenus and CreeZones come before them, and the connections come after the helpers their
// handlers call. The Update calls at the end give every action and label its first state, as no
// signal has been sent yet.
TFMain::TFMain(TDocument& document, TRegKey& reg, TNotifier& notifier, TFileDialogs& dialogs)
    : document_(document)
    , reg_(reg)
    , notifier_(notifier)
    , actions_(this)
{
    setObjectName(u"FMain"_s);
    setWindowTitle(u"Korv"_s);
    setMinimumSize(640, 480);
    CreeMenus();
    CreeToolBar();
    CreeZones();
    ecran_ = std::make_unique<TPilotageEcran>(
        document_, *dock_,
        TPilotageEcran::TCommandes{*mnuDoubleEcran_, Action(TActionId::DoubleEcran),
                                   Action(TActionId::CheckSerie), Action(TActionId::CheckCourse)},
        *this);
    arbre_ = std::make_unique<TCommandesArbre>(document_, *tree_, *dock_,
                                               [this] { EnableActionsFor(tree_->currentItem()); });
    // Needed before the first EnableActionsFor or UpdateOutils: both end in BloqueFenetresModales,
    // which walks the recent files kept by this object.
    fichiers_ =
        std::make_unique<TFileCommands>(document_, notifier_, dialogs, reg_, *mnuFichier_, *this);
    // What a docked window holds unstored counts as a change of the race.
    fichiers_->AvantQuestion = [this] { dock_->StockeEdition(); };
    accueil_ =
        new TFrmAccueil({&Action(TActionId::NouvelleCategorie), &Action(TActionId::ChargerCourse),
                         &Action(TActionId::Demo), &Action(TActionId::Guide)},
                        dock_);
    dock_->SetAccueil(accueil_);
    ConnecteActions();
    ConnecteDocument();
    EnableActionsFor(nullptr);
    UpdateOutils();
    UpdateHistorique();
    UpdateStatusBar();
    UpdateAccueil();
}

void TFMain::UpdateAccueil()
{
    const TCourse& course = document_.Course();
    // Both conditions must hold: a race with a file name but no category, or an unnamed one with a
    // category, already counts as begun and hides the welcome page.
    const bool vide = course.NomFichier().isEmpty() && course.Categories.Count() == 0;
    if (vide)
        accueil_->SetRecents(fichiers_->FichiersRecents());
    accueil_->setVisible(vide);
}

void TFMain::MontreGuide()
{
    // Created at the first request and kept, so later requests show the same window again; as its
    // parent, this window deletes it.
    if (guide_ == nullptr)
        guide_ = new TFrmGuide(this);
    guide_->Montre();
}

// A null session is allowed: OnSelection then shows rounds without asking anyone, and
// ArreteLaManche finds nothing to stop.
void TFMain::SetSession(THeatSession* session)
{
    session_ = session;
    ecran_->SetSession(session);
}

void TFMain::SetEnchainement(TEnchainement* enchainement)
{
    ecran_->SetEnchainement(enchainement);
    // Null only detaches the screen; there is no sender to connect to.
    if (enchainement == nullptr)
        return;
    connect(enchainement, &TEnchainement::Ouverte, this,
            [this](TCategorie*, TSerie*, TManche* manche) {
                // When a round is opened by the sequence rather than by a click, the tree follows
                // it. A round without an entry in the tree leaves the selection as it is.
                if (QTreeWidgetItem* item = tree_->ItemManche(manche)) {
                    tree_->setCurrentItem(item);
                    tree_->scrollToItem(item);
                }
            });
}

TFMain::~TFMain()
{
    // Before the dock, whose pages it gives the screen.
    ecran_.reset();
}

TDoubleEcran& TFMain::DoubleEcran() const
{
    return ecran_->Ecran();
}

TFrmDoubleEcran& TFMain::FrmDoubleEcran() const
{
    return ecran_->Fenetre();
}

QTimer& TFMain::TimerDoubleEcran() const
{
    return ecran_->Timer();
}

const TRotation& TFMain::Rotation() const
{
    return ecran_->Rotation();
}

void TFMain::TimerDoubleEcranTimer()
{
    ecran_->Pas();
}

void TFMain::ConnecteActions()
{
    // The handler's type is left open so that lambdas and member functions both fit. With this
    // window as context, Qt drops the connections when it is destroyed.
    const auto relie = [this](TActionId id, auto handler) {
        connect(&Action(id), &QAction::triggered, this, handler);
    };
    relie(TActionId::NouvelleCourse, [this] { fichiers_->NouvelleCourse(); });
    relie(TActionId::ChargerCourse, [this] { fichiers_->Charger(); });
    relie(TActionId::SauverCourse, [this] { fichiers_->Sauver(); });
    relie(TActionId::SauverSous, [this] { fichiers_->SauverSous(); });
    relie(TActionId::NouvelleCategorie, [this] { arbre_->NouvelleCategorie(); });
    relie(TActionId::RenommerCategorie, [this] { arbre_->Renommer(); });
    relie(TActionId::SupprimerCategorie, [this] { arbre_->SupprimerCategorie(); });
    relie(TActionId::AjoutPilote, [this] { arbre_->AjoutPilote(); });
    relie(TActionId::SupprimerPilote, [this] { arbre_->SupprimerPilote(); });
    relie(TActionId::AjoutSerie, [this] { arbre_->AjoutSerie(); });
    relie(TActionId::CreerSeries, [this] { arbre_->CreerSeries(); });
    relie(TActionId::RenommerSerie, [this] { arbre_->Renommer(); });
    relie(TActionId::SupprimerSerie, [this] { arbre_->SupprimerSerie(); });
    relie(TActionId::AjoutManche, [this] { arbre_->AjoutManche(); });
    relie(TActionId::SupprimerManche, [this] { arbre_->SupprimerManche(); });
    // The page is looked up at the click, not at connection time, so the command prints whatever
    // is shown then and does nothing when no page is visible.
    relie(TActionId::Print, [this] {
        if (TDockPage* page = dock_->PageVisible())
            page->Imprime();
    });
    relie(TActionId::Guide, &TFMain::MontreGuide);
    relie(TActionId::LangUs, [this] { ChangeLangue(u"english"_s); });
    relie(TActionId::LangEs, [this] { ChangeLangue(u"espanol"_s); });
    relie(TActionId::Quitter, &QWidget::close);
    relie(TActionId::Annuler, [this] { document_.Annuler(); });
    relie(TActionId::Retablir, [this] { document_.Retablir(); });

    for (const TActionId id : {TActionId::CheckSerie, TActionId::CheckCourse})
        Action(id).setCheckable(true);
    // These two need the checked state, which relie's handlers do not take. The signal is
    // triggered, not toggled: only a user's click arrives here, and a setChecked from code does
    // not come back as a new request.
    connect(&Action(TActionId::CheckSerie), &QAction::triggered, this,
            [this](bool coche) { ecran_->Coche(TDoubleEcran::PageSerie, coche); });
    connect(&Action(TActionId::CheckCourse), &QAction::triggered, this,
            [this](bool coche) { ecran_->Coche(TDoubleEcran::PageCourse, coche); });
    ecran_->Update();
    // Only a docked window that prints.
    connect(dock_, &QStackedWidget::currentChanged, this, &TFMain::UpdateImpression);
    Action(TActionId::Print).setEnabled(false);
    // The dock's buttons trigger the actions instead of calling the commands, so button and menu
    // share one handler, and a disabled action ignores the button too.
    connect(&dock_->BtAjoutSerie(), &QPushButton::clicked, &Action(TActionId::AjoutSerie),
            &QAction::trigger);
    connect(&dock_->BtCreerSeries(), &QPushButton::clicked, &Action(TActionId::CreerSeries),
            &QAction::trigger);
}

namespace {

// Each tool has exactly one action. About leaves the switch by break, so its return also serves a
// value outside the enumeration; with no default case, a compiler can warn about a tool added
// without a line here.
TActionId ActionDe(TFMain::TOutil outil)
{
    switch (outil) {
    case TFMain::TOutil::Options:
        return TActionId::Options;
    case TFMain::TOutil::LapRecord:
        return TActionId::LapRecord;
    case TFMain::TOutil::LapRecordLapZ:
        return TActionId::LapRecordLapZ;
    case TFMain::TOutil::Training:
        return TActionId::Training;
    case TFMain::TOutil::BankPilote:
        return TActionId::BankPilote;
    case TFMain::TOutil::Saison:
        return TActionId::Saison;
    case TFMain::TOutil::Demo:
        return TActionId::Demo;
    case TFMain::TOutil::About:
        break;
    }
    return TActionId::About;
}

// The tools that take the LapZ link or change the settings a heat runs with.
bool PrisParLaManche(TFMain::TOutil outil)
{
    // BankPilote, About and Saison are not listed. The first two are still blocked during a heat
    // by BloqueFenetresModales; Saison is in neither list and stays available.
    return outil == TFMain::TOutil::Options || outil == TFMain::TOutil::LapRecord ||
           outil == TFMain::TOutil::LapRecordLapZ || outil == TFMain::TOutil::Training ||
           outil == TFMain::TOutil::Demo;
}

} // namespace

// Gives a tool its command and makes its action usable; until this is called, UpdateOutils keeps
// the action disabled. The command must not be empty, as calling an empty std::function throws.
void TFMain::SetOutil(TOutil outil, std::function<void()> commande)
{
    QAction& action = Action(ActionDe(outil));
    // Drops the earlier command, so a second call for the same tool replaces it instead of running
    // both on one click.
    disconnect(&action, &QAction::triggered, nullptr, nullptr);
    connect(&action, &QAction::triggered, this, [outil, commande = std::move(commande)] {
        commande();
        // Runs after the command returns, so the options command has to return only once its
        // changes are made: the status bar and the captions are refreshed from the settings at
        // this point.
        if (outil == TOutil::Options) {
            SettingsEvents().Notify();
            AnnonceChangementLangue();
        }
    });
    outilsBranches_[outil] = true;
    UpdateOutils();
}

// Recomputes what depends on the heat, both when it starts and when it ends. For example, Options
// with a command is enabled before a heat, disabled during it and enabled again after it, while a
// tool without a command stays disabled throughout.
void TFMain::UpdateOutils()
{
    const bool heat = document_.HeatRunning();
    for (const TOutil outil :
         {TOutil::Options, TOutil::LapRecord, TOutil::LapRecordLapZ, TOutil::Training,
          TOutil::BankPilote, TOutil::About, TOutil::Saison, TOutil::Demo})
        Action(ActionDe(outil))
            .setEnabled(outilsBranches_[outil] && !(heat && PrisParLaManche(outil)));
    Action(TActionId::NouvelleCourse).setEnabled(!heat);
    Action(TActionId::ChargerCourse).setEnabled(!heat);
    // BloqueFenetresModales only disables most actions, so the end of a heat would leave them off
    // if their normal state were not computed again here.
    if (!heat) {
        // Back from a heat: what the selection and the page allow again.
        EnableActionsFor(tree_->currentItem());
        UpdateImpression();
    }
    // With a heat running, the branch above is skipped and this call is the one that blocks the
    // remaining actions.
    BloqueFenetresModales();
}

void TFMain::UpdateImpression()
{
    const TDockPage* page = dock_->PageVisible();
    // A visible page is not enough: it must also say that it can print. The call below may then
    // take the permission away again for a heat.
    Action(TActionId::Print).setEnabled(page != nullptr && page->PeutImprimer());
    BloqueFenetresModales();
}

// The last step of every update of the actions. It does not know why an action was enabled, so
// whoever enables one of those listed here must call it afterwards, or the action becomes usable
// in the middle of a heat.
void TFMain::BloqueFenetresModales()
{
    const bool heat = document_.HeatRunning();
    const QString raison = TexteIndisponiblePendantManche();
    const auto applique = [&](QAction& action, const QString& bulle, bool bloquee) {
        // Works one way on purpose: when not blocked, the enabled state set by the caller is kept
        // and only the tooltip returns to normal.
        if (bloquee)
            action.setEnabled(false);
        action.setToolTip(bloquee ? raison : bulle);
    };
    for (const TActionId id :
         {TActionId::NouvelleCourse, TActionId::ChargerCourse, TActionId::SauverSous,
          TActionId::Print, TActionId::Options, TActionId::LapRecord, TActionId::LapRecordLapZ,
          TActionId::Training, TActionId::BankPilote, TActionId::About, TActionId::Demo,
          TActionId::SupprimerCategorie, TActionId::SupprimerPilote, TActionId::SupprimerSerie,
          TActionId::SupprimerManche})
        applique(Action(id), actions_.Bulle(id), heat);
    // A race without a file yet is saved through the save-as dialog.
    applique(Action(TActionId::SauverCourse), actions_.Bulle(TActionId::SauverCourse),
             heat && document_.Course().NomFichier().isEmpty());
    // No other code here computes a state for the recent files, so they are also enabled again in
    // this loop. The empty tooltip makes Qt fall back on the action's text.
    for (QAction* recent : fichiers_->FichiersRecents()) {
        applique(*recent, QString(), heat);
        recent->setEnabled(!heat);
    }
    // Without a heat, saving depends only on whether the race has changes. During a heat a race
    // with a file name keeps the state it had, so it can still be saved.
    if (!heat)
        Action(TActionId::SauverCourse).setEnabled(document_.Modifie());
}

// Menus, toolbar and tree menu hold the same action objects, so one setEnabled or setShortcut acts
// in all of them. The second-screen submenu made here is handed to ecran_ later, which is why the
// menus are built first.
void TFMain::CreeMenus()
{
    mnuFichier_ = menuBar()->addMenu(u"Fichier"_s);
    mnuFichier_->addAction(&Action(TActionId::NouvelleCourse));
    mnuFichier_->addSeparator();
    mnuFichier_->addAction(&Action(TActionId::ChargerCourse));
    mnuFichier_->addAction(&Action(TActionId::SauverCourse));
    mnuFichier_->addAction(&Action(TActionId::SauverSous));
    mnuFichier_->addSeparator();
    mnuFichier_->addAction(&Action(TActionId::Print));
    Action(TActionId::NouvelleCourse).setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    Action(TActionId::ChargerCourse).setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    Action(TActionId::SauverCourse).setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    Action(TActionId::SauverSous).setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    Action(TActionId::Print).setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // The recent files are listed between these two separators.
    mnuFichier_->addSeparator()->setObjectName(u"MnuDebutLastFiles"_s);
    mnuFichier_->addSeparator()->setObjectName(u"MnuFinLastFiles"_s);
    mnuFichier_->addAction(&Action(TActionId::Quitter));

    mnuEdition_ = menuBar()->addMenu(u"Édition"_s);
    mnuEdition_->addAction(&Action(TActionId::Annuler));
    mnuEdition_->addAction(&Action(TActionId::Retablir));
    Action(TActionId::Annuler).setShortcut(QKeySequence::Undo);
    // Two fixed keys redo, whatever the platform's standard redo key is.
    Action(TActionId::Retablir)
        .setShortcuts(
            {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});

    mnuOutils_ = menuBar()->addMenu(u"Outils"_s);
    mnuDoubleEcran_ = mnuOutils_->addMenu(u"Double écran"_s);
    mnuDoubleEcran_->addAction(&Action(TActionId::CheckSerie));
    mnuDoubleEcran_->addAction(&Action(TActionId::CheckCourse));
    mnuOutils_->addSeparator();
    mnuOutils_->addAction(&Action(TActionId::LapRecord));
    mnuOutils_->addAction(&Action(TActionId::LapRecordLapZ));
    mnuOutils_->addAction(&Action(TActionId::Training));
    mnuOutils_->addSeparator();
    mnuOutils_->addAction(&Action(TActionId::BankPilote));
    mnuOutils_->addAction(&Action(TActionId::Saison));
    mnuOutils_->addSeparator();
    mnuOutils_->addAction(&Action(TActionId::Options));
    mnuAide_ = menuBar()->addMenu(u"Aide"_s);
    mnuAide_->addAction(&Action(TActionId::Guide));
    mnuAide_->addAction(&Action(TActionId::Demo));
    mnuAide_->addSeparator();
    mnuAide_->addAction(&Action(TActionId::About));

    menuArbre_ = new QMenu(this);
    // TActionId::Nombre is no command in this list: the loop below turns it into a separator. It
    // must not reach Action().
    const TActionId entrees[] = {TActionId::AjoutPilote,
                                 TActionId::SupprimerPilote,
                                 TActionId::Nombre,
                                 TActionId::AjoutManche,
                                 TActionId::SupprimerManche,
                                 TActionId::Nombre,
                                 TActionId::AjoutSerie,
                                 TActionId::CreerSeries,
                                 TActionId::RenommerSerie,
                                 TActionId::SupprimerSerie,
                                 TActionId::Nombre,
                                 TActionId::NouvelleCategorie,
                                 TActionId::RenommerCategorie,
                                 TActionId::SupprimerCategorie};
    for (const TActionId id : entrees) {
        if (id == TActionId::Nombre)
            menuArbre_->addSeparator();
        else
            menuArbre_->addAction(&Action(id));
    }
}

void TFMain::CreeToolBar()
{
    auto* barre = new TBarreOutils(u"Outils"_s, this);
    addToolBar(barre);
    barre->setObjectName(u"ToolBar"_s);
    barre->setMovable(false);
    // The desktop theme's icon where it has one, the program's own where it has none.
    const struct
    {
        TActionId id;
        QString theme;
        QString fichier;
    } icones[] = {
        {TActionId::NouvelleCourse, u"document-new"_s, u"nouvelle-course"_s},
        {TActionId::ChargerCourse, u"document-open"_s, u"ouvrir"_s},
        {TActionId::SauverCourse, u"document-save"_s, u"enregistrer"_s},
        {TActionId::Print, u"document-print"_s, u"imprimer"_s},
        {TActionId::NouvelleCategorie, u"folder-new"_s, u"nouvelle-categorie"_s},
        {TActionId::LapRecord, u"camera-web"_s, u"record-webcam"_s},
        {TActionId::LapRecordLapZ, u"chronometer"_s, u"record-lapz"_s},
        {TActionId::Training, u"flag"_s, u"entrainement"_s},
        {TActionId::Options, u"preferences-system"_s, u"options"_s},
    };
    // The program's own icons lie in one folder, one PNG for each command. For Options, the theme
    // is asked for "preferences-system"; if it has none, options.png from this folder is used.
    const QString dossier = Join(Chemin().DossierFournis(), u"icons"_s);
    for (const auto& icone : icones)
        Action(icone.id).setIcon(
            QIcon::fromTheme(icone.theme, QIcon(Join(dossier, icone.fichier + u".png"_s))));
    // As in the tree menu, TActionId::Nombre stands for a separator.
    const TActionId boutons[] = {TActionId::Nombre,        TActionId::NouvelleCourse,
                                 TActionId::ChargerCourse, TActionId::SauverCourse,
                                 TActionId::Nombre,        TActionId::Print,
                                 TActionId::Nombre,        TActionId::NouvelleCategorie,
                                 TActionId::Nombre,        TActionId::LapRecord,
                                 TActionId::LapRecordLapZ, TActionId::Training,
                                 TActionId::Nombre,        TActionId::Options};
    for (const TActionId id : boutons) {
        if (id == TActionId::Nombre)
            barre->addSeparator();
        else
            barre->addAction(&Action(id));
    }
    // Pushes the two language buttons to the right edge at every width.
    auto* espace = new QWidget(barre);
    espace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    barre->addWidget(espace);
    barre->addAction(&Action(TActionId::LangUs));
    barre->addAction(&Action(TActionId::LangEs));
}

void TFMain::CreeZones()
{
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    tree_ = new TRaceTree(document_, splitter);
    // In a Qt scroll area the mouse events go to the viewport, not to the tree itself, so a filter
    // on the tree would miss the moves that hide the hint.
    tree_->viewport()->installEventFilter(this);
    connect(tree_, &TRaceTree::Selection, this, &TFMain::OnSelection);
    // Answers true only when it has opened the entry's page again. It answers false when the dock
    // has no page for that kind of node or already shows this very target, so a page in use is not
    // closed and reopened. The handlers here read dock_ when they run, which is why they may be
    // connected before it is created.
    tree_->Reaffiche = [this](QTreeWidgetItem* item) {
        const TCibleDock cible = TRaceTree::CibleDe(item);
        if (dock_->Page(cible.noeud) == nullptr || dock_->CibleVisible() == cible)
            return false;
        OnSelection(item);
        return true;
    };
    connect(tree_, &TRaceTree::MenuDemande, this, &TFMain::OnMenuArbre);
    connect(tree_, &TRaceTree::EditionCommence, this, [this](QTreeWidgetItem* item) {
        if (NiveauDe(TRaceTree::NoeudDe(item)) == 2)
            CacheEditeurPilote();
    });
    connect(tree_, &TRaceTree::PilotesDeposes, this,
            [this](const std::vector<TPiloteGlisse>& pilotes, QTreeWidgetItem* item, bool copie) {
                // Dropping on the Pilotes entry first closes the pilot page. A target outside any
                // category is ignored; one without a series is passed on with a null series.
                const TCibleDock cible = TRaceTree::CibleDe(item);
                if (cible.noeud == TNoeud::Pilotes)
                    CacheEditeurPilote();
                if (cible.categorie != nullptr)
                    document_.DeposePilotes(pilotes, *cible.categorie, cible.serie, copie);
            });

    connect(tree_, &TRaceTree::LigneSerieDeposee, this,
            [this](const TLigneGlissee& ligne, QTreeWidgetItem* item) {
                // The dragged row names its source by positions, not pointers, so each is checked
                // against the current lists before use. With 3 categories, 0 to 2 are accepted and
                // 3 ends the drop without a change. The series is checked in the same way inside
                // the category found.
                const TCibleDock cible = TRaceTree::CibleDe(item);
                TLstCategories& categories = document_.Course().Categories;
                if (cible.serie == nullptr || ligne.categorie < 0 ||
                    ligne.categorie >= categories.Count())
                    return;
                TCategorie& source = *categories[ligne.categorie];
                if (ligne.serie < 0 || ligne.serie >= source.Series.Count())
                    return;
                document_.DeplaceLigneSerie(source, *source.Series[ligne.serie], ligne.ligne,
                                            *cible.categorie, *cible.serie);
            });

    // A child of the viewport, so it floats above the entries and belongs to no layout.
    // TranslateUI splits this text at its line break and translates the halves separately: keep
    // exactly two lines.
    hint_ = new QLabel(u"Cliquez ici avec le bouton\nde droite "_s, tree_->viewport());
    hint_->setObjectName(u"Hint"_s);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setStyleSheet(u"background: #FFFFE1; border: 1px solid #A0A0A0; padding: 4px;"_s);
    // Without tracking, Qt sends a label move events only while a button is held, and passing over
    // the hint would not hide it.
    hint_->setMouseTracking(true);
    hint_->installEventFilter(this);
    hint_->move(10, 10);
    hint_->adjustSize();

    dock_ = new TDockPanel(splitter);
    splitter->addWidget(tree_);
    splitter->addWidget(dock_);
    // Index 1 is the dock: it takes the extra width when the window grows, and the tree keeps its
    // own.
    splitter->setStretchFactor(1, 1);
    // Only the proportion counts: the splitter scales the two values to its real width, about 26 %
    // for the tree and 74 % for the dock.
    splitter->setSizes({260, 740});
    setCentralWidget(splitter);

    // Four widths for five labels: the test on i keeps the last label from reading past the array.
    // That label gets stretch 1 instead and fills the rest of the bar.
    const int largeurs[] = {55, 55, 70, 80};
    for (int i = 0; i < 5; ++i) {
        status_[i] = new QLabel(this);
        if (i < 4) {
            status_[i]->setMinimumWidth(largeurs[i]);
            status_[i]->setAlignment(Qt::AlignCenter);
        }
        statusBar()->addWidget(status_[i], i == 4 ? 1 : 0);
    }
    statusBar()->setSizeGripEnabled(true);
}

void TFMain::ConnecteDocument()
{
    // The save action first follows the changed flag; the second call may then disable it, when a
    // heat runs and the race has no file yet.
    connect(&document_, &TDocument::ModifieChange, this, [this](bool modifie) {
        Action(TActionId::SauverCourse).setEnabled(modifie);
        BloqueFenetresModales();
    });
    Action(TActionId::SauverCourse).setEnabled(document_.Modifie());
    // The old race's objects are no longer valid targets, so the dock lets go of its page first.
    // The tree is enabled again in case the previous race left it locked.
    connect(&document_, &TDocument::CourseRemplacee, this, [this] {
        dock_->Vide();
        EnableActionsFor(nullptr);
        tree_->setEnabled(true);
        UpdateAccueil();
    });
    connect(&document_, &TDocument::CategorieAjoutee, this, &TFMain::UpdateAccueil);
    connect(&document_, &TDocument::ModifieChange, this, &TFMain::UpdateAccueil);
    // Told before the category goes: the page looks once it is gone.
    connect(
        &document_, &TDocument::CategorieSupprimee, this, [this] { UpdateAccueil(); },
        Qt::QueuedConnection);
    connect(&document_, &TDocument::HeatRunningChange, this, &TFMain::UpdateOutils);
    connect(&document_, &TDocument::HeatRunningChange, this, &TFMain::UpdateHistorique);
    connect(&document_.Historique(), &QUndoStack::indexChanged, this, &TFMain::UpdateHistorique);
    connect(&document_.Historique(), &QUndoStack::cleanChanged, this, &TFMain::UpdateHistorique);
    // What the selected entry offers follows its pilots and series while it stays selected:
    // "Créer les Séries" once pilots are entered, a round once its series has pilots.
    const auto reevalue = [this] { EnableActionsFor(tree_->currentItem()); };
    connect(&document_, &TDocument::PiloteAjoute, this, reevalue);
    connect(&document_, &TDocument::SerieAjoutee, this, reevalue);
    connect(&document_, &TDocument::SerieChangee, this, reevalue);
    // From the countdown to the stop the tree keeps the running round selected.
    connect(&document_, &TDocument::HeatRunningChange, this,
            [this](bool running) { tree_->setEnabled(!running); });
    // A window never goes on showing an object the race is about to free.
    connect(&document_, &TDocument::CategorieSupprimee, this, [this](TCategorie* categorie) {
        // This handler and the three after it must remain direct connections: the signal comes
        // before the object is freed, and a queued call would leave the page holding a dead
        // pointer in between. A target carries its parents too, so removing a category also
        // empties the dock when it shows one of its rounds.
        if (dock_->CibleVisible().categorie == categorie)
            dock_->Vide();
    });
    connect(&document_, &TDocument::PiloteSupprime, this, [this](TCategorie*, TPilote* pilote) {
        if (dock_->CibleVisible().pilote == pilote)
            dock_->Vide();
    });
    connect(&document_, &TDocument::SerieSupprimee, this, [this](TCategorie*, TSerie* serie) {
        if (dock_->CibleVisible().serie == serie)
            dock_->Vide();
    });
    connect(&document_, &TDocument::MancheSupprimee, this, [this](TSerie*, TManche* manche) {
        if (dock_->CibleVisible().manche == manche)
            dock_->Vide();
    });
    connect(&SettingsEvents(), &TSettingsEvents::Changed, this, &TFMain::UpdateStatusBar);
}

bool TFMain::eventFilter(QObject* watched, QEvent* event)
{
    // Only watches: the event goes on to the base class, so the tree still receives the move.
    if ((watched == tree_->viewport() || watched == hint_) && event->type() == QEvent::MouseMove)
        hint_->hide();
    return QMainWindow::eventFilter(watched, event);
}

void TFMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        TranslateUI();
    // Qt sends this event when the window loses activation as well as when it gains it; the second
    // test keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (firstActivation_) {
            // Cleared before the call, so an activation that arrives while FirstActivation is
            // still working does not start it again.
            firstActivation_ = false;
            FirstActivation();
        }
        EveryActivation();
    }
}

void TFMain::FirstActivation()
{
    AnnonceChangementLangue();
    // The list is built before UpdateAccueil, which hands it to the welcome page.
    fichiers_->ConstruitFichiersRecents();
    UpdateAccueil();
    RestoreForm(reg_, *this);
    DoubleEcran().SetNoirEtBlanc(Settings().AffNoirEtBlanc);
}

void TFMain::MontreAppareil(TAppareil appareil, const TEtatAppareil& etat)
{
    const auto index = static_cast<std::size_t>(appareil);
    // The device is used as an index into the stored states and the labels; one without a place
    // there is ignored.
    if (index >= appareils_.size())
        return;
    // Kept as well as shown, because UpdateStatusBar writes the labels again from these states, on
    // each activation and after a change of settings.
    appareils_[index] = etat;
    status_[index]->setText(TDeviceHub::TexteEtat(appareil, etat));
    status_[index]->setToolTip(etat.raison);
    // Connecting the GiroZ receiver holds the program a moment: the panel says why.
    if (appareil == TAppareil::GiroZ) {
        dock_->PanelGiroZ().setVisible(etat.etat == TEtatLien::Opening);
        // repaint draws at once. A plain update would wait for the event loop, which the
        // connection is about to hold up, and the panel would appear too late.
        if (etat.etat == TEtatLien::Opening)
            dock_->PanelGiroZ().repaint();
    }
}

void TFMain::EveryActivation()
{
    // Back from a dialog or another program: the page shown is computed again, not hidden.
    if (TDockPage* page = dock_->PageVisible())
        page->Actualise();
    UpdateStatusBar();
}

void TFMain::UpdateStatusBar()
{
    // The first labels belong to the devices, in the order of TAppareil. The two set below, 3 and
    // 4, are fixed positions, so a longer device list would run into them.
    for (std::size_t i = 0; i < appareils_.size(); ++i)
        status_[i]->setText(TDeviceHub::TexteEtat(static_cast<TAppareil>(i), appareils_[i]));
    status_[3]->clear();
    status_[4]->setText(u"V:"_s + QApplication::applicationVersion());
}

void TFMain::UpdateHistorique()
{
    const QUndoStack& historique = document_.Historique();
    const bool heat = document_.HeatRunning();
    // Joins the verb and the name of the command: "Annuler" with an undo text "X" gives "Annuler
    // X". With nothing to undo or redo the verb stands alone, without a trailing space.
    const auto nomme = [](int numero, const QString& verbe, const QString& commande) {
        const QString texte = Lang().Texte(numero, verbe);
        return commande.isEmpty() ? texte : texte + u' ' + commande;
    };
    QAction& annuler = Action(TActionId::Annuler);
    annuler.setText(nomme(13823, u"Annuler"_s, historique.undoText()));
    // The history is closed during a heat even when it holds commands; HeatRunningChange calls
    // this method again at the end to reopen it.
    annuler.setEnabled(!heat && historique.canUndo());
    QAction& retablir = Action(TActionId::Retablir);
    retablir.setText(nomme(13824, u"Rétablir"_s, historique.redoText()));
    retablir.setEnabled(!heat && historique.canRedo());
}

void TFMain::MontreAvis(const QString& texte)
{
    // The notice stays 60000 ms, one minute, or until another message replaces it. Meanwhile it
    // covers the labels on the left of the status bar.
    statusBar()->showMessage(texte, 60000);
}

void TFMain::ChangeLangue(const QString& langue)
{
    // A failed load is reported with the full path of the file looked for, and the announcement
    // below follows in both cases.
    if (!Lang().Charge(langue))
        notifier_.Erreur(Lang()
                             .Texte(1027, u"Le fichier de langue %1 est introuvable."_s)
                             .arg(Join(Lang().Dossier(), langue + u".txt"_s)));
    AnnonceChangementLangue();
}

// Runs on each LanguageChange event. Captions whose second argument is the current text are
// translated from what is shown now; the others start from a fixed French text.
void TFMain::TranslateUI()
{
    actions_.Traduit();
    // The captions come back with their own tooltips: the heat's reason is put back over them.
    BloqueFenetresModales();
    mnuFichier_->setTitle(Lang().Texte(1019, mnuFichier_->title()));
    mnuEdition_->setTitle(Lang().Texte(13825, u"Édition"_s));
    // Must follow actions_.Traduit: the undo and redo captions also carry the name of a command,
    // which only this method adds behind the translated verb.
    UpdateHistorique();
    mnuOutils_->setTitle(Lang().Texte(1020, mnuOutils_->title()));
    mnuDoubleEcran_->setTitle(Lang().Texte(1014, mnuDoubleEcran_->title()));
    mnuAide_->setTitle(Lang().Texte(13832, u"Aide"_s));
    dock_->BtAjoutSerie().setText(Lang().Texte(1006, dock_->BtAjoutSerie().text()));
    dock_->BtCreerSeries().setText(Lang().Texte(1009, dock_->BtCreerSeries().text()));
    dock_->PanelGiroZ().setText(Lang().Texte(13514, dock_->PanelGiroZ().text()));
    accueil_->Traduit();
    // value() gives an empty string for a missing line where an index would fail. As no layout
    // holds the label, it is resized by hand below to fit the new text.
    const QStringList lignes = hint_->text().split(u'\n');
    hint_->setText(Lang().Texte(1016, lignes.value(0)) + u'\n' +
                   Lang().Texte(1017, lignes.value(1)));
    hint_->adjustSize();
    DoubleEcran().SetNoirEtBlanc(Settings().AffNoirEtBlanc);
}

// The tree ---------------------------------------------------------------------------------

void TFMain::EnableActionsFor(const QTreeWidgetItem* item)
{
    // The counts are filled in only for the two kinds of node whose actions depend on them; for
    // the rest faits keeps its initial values, and the pointers, which may be null there, are not
    // followed. A null item is accepted and gives the actions offered without a selection.
    const TCibleDock cible = TRaceTree::CibleDe(item);
    TFaitsNoeud faits;
    if (cible.noeud == TNoeud::Serie)
        faits.pilotesDeLaSerie = static_cast<int>(cible.serie->Pilotes.size());
    if (cible.noeud == TNoeud::Pilotes) {
        faits.pilotesDeLaCategorie = cible.categorie->Pilotes.Count();
        faits.seriesDeLaCategorie = cible.categorie->Series.Count();
    }
    const TActionsArbre actions = ActionsPour(cible.noeud, faits);
    Action(TActionId::NouvelleCategorie).setEnabled(actions.nouvelleCategorie);
    Action(TActionId::SupprimerCategorie).setEnabled(actions.supprimerCategorie);
    Action(TActionId::AjoutPilote).setEnabled(actions.ajoutPilote);
    Action(TActionId::SupprimerPilote).setEnabled(actions.supprimerPilote);
    Action(TActionId::AjoutSerie).setEnabled(actions.ajoutSerie);
    // The dock's buttons appear and vanish with their actions instead of being greyed. CreerSeries
    // also disappears from the tree menu, while the other entries there stay visible but disabled.
    dock_->BtAjoutSerie().setVisible(actions.ajoutSerie);
    Action(TActionId::CreerSeries).setVisible(actions.creerSeries);
    Action(TActionId::CreerSeries).setEnabled(actions.creerSeries);
    dock_->BtCreerSeries().setVisible(actions.creerSeries);
    Action(TActionId::AjoutManche).setEnabled(actions.ajoutManche);
    Action(TActionId::SupprimerSerie).setEnabled(actions.supprimerSerie);
    Action(TActionId::SupprimerManche).setEnabled(actions.supprimerManche);
    Action(TActionId::RenommerCategorie).setEnabled(cible.noeud == TNoeud::Categorie);
    Action(TActionId::RenommerSerie).setEnabled(cible.noeud == TNoeud::Serie);
    // ActionsPour is not told about a heat, so what it has just allowed, such as deleting a
    // series, is taken back here while one runs.
    BloqueFenetresModales();
}

void TFMain::OnMenuArbre(QTreeWidgetItem* item, const QPoint& global)
{
    // The entry under the pointer decides, even if it is not the current one. A click on the empty
    // area also clears the selection, so that commands do not act on an entry chosen earlier.
    EnableActionsFor(item);
    if (item == nullptr)
        tree_->setCurrentItem(nullptr);
    menuArbre_->popup(global);
}

void TFMain::OnSelection(QTreeWidgetItem* item)
{
    // The old page goes first: if the new entry has no page, or its round is refused below, the
    // dock stays empty instead of showing the previous entry.
    dock_->Cache();
    EnableActionsFor(item);
    const TCibleDock cible = TRaceTree::CibleDe(item);
    // Told before the returns below, so the second screen also learns of a category or of an empty
    // selection.
    ecran_->Selection(cible);
    if (cible.noeud == TNoeud::Aucun || cible.noeud == TNoeud::Categorie)
        return;
    // Entries other than rounds are shown directly, and so are rounds while there is no session.
    // With a session, Ouvre is asked first, and the page appears only if it agrees.
    if (cible.noeud != TNoeud::Manche || session_ == nullptr ||
        session_->Ouvre(*cible.categorie, *cible.serie, *cible.manche))
        dock_->Montre(cible);
}

void TFMain::CacheEditeurPilote()
{
    TDockPage* editeur = dock_->Page(TNoeud::Pilote);
    // The null test is needed: with no pilot page and nothing visible, the comparison alone would
    // hold between two null pointers.
    if (editeur != nullptr && dock_->PageVisible() == editeur)
        dock_->Cache();
}

void TFMain::MontreFinale(TCategorie* finale)
{
    QTreeWidgetItem* item = tree_->ItemCategorie(finale);
    if (item == nullptr)
        return;
    // Both levels are opened so that the series can be seen. The first series becomes current if
    // there is one; otherwise item still points at the category, which is selected instead.
    item->setExpanded(true);
    tree_->ItemFixe(finale, TNoeud::Series)->setExpanded(true);
    if (finale->Series.Count() > 0)
        item = tree_->ItemSerie(finale->Series[0]);
    tree_->setCurrentItem(item);
    tree_->scrollToItem(item);
}

void TFMain::SelectionnePilote(TPilote* pilote)
{
    // Becoming the current entry opens it.
    if (QTreeWidgetItem* item = tree_->ItemPilote(pilote))
        tree_->setCurrentItem(item);
}

void TFMain::SelectionneManche(TManche* manche)
{
    if (QTreeWidgetItem* item = tree_->ItemManche(manche))
        tree_->setCurrentItem(item);
}

// Answers whether the caller may go on: true with no session, with no heat running or after a yes,
// false only when the user keeps the heat running.
bool TFMain::ArreteLaManche()
{
    if (session_ == nullptr || !session_->Running())
        return true;
    if (notifier_.Question(
            Lang().Texte(13850, u"Une manche est en cours. Voulez-vous l'arrêter ?"_s),
            TBoutons::OuiNon) != TReponse::Oui)
        return false;
    // Stopped as the heat window stops it: the laps counted so far stay in the round.
    session_->Arrete();
    return true;
}

void TFMain::FermeSansQuestion()
{
    // Set before close(), which calls closeEvent directly and reads the flag there.
    sansQuestion_ = true;
    close();
}

// Two ways to close: without questions, where a rescue copy replaces the save question, or with
// both questions, where either refusal keeps the window open. The heat is dealt with before
// saving, so the laps it leaves in the round belong to the race the save question is about; a no
// to the first question skips the second.
void TFMain::closeEvent(QCloseEvent* event)
{
    if (sansQuestion_) {
        // Stopped and journaled; while its round is not on the disk its journal stays open, so
        // the next start offers it.
        if (session_ != nullptr)
            session_->Arrete();
        fichiers_->SauveCopieSecours();
    } else if (!ArreteLaManche() || !fichiers_->AskSaveChanges()) {
        event->ignore();
        return;
    }
    // Reached only when the close goes ahead, so a refusal leaves the page and the second screen
    // in view.
    dock_->Cache();
    FrmDoubleEcran().hide();
    fichiers_->EnregistreFichiersRecents();
    SaveForm(reg_, *this);
    event->accept();
}
