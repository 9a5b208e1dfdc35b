#include "windows/Main.h"

#include "devices/UGiroZ.h"
#include "devices/ULapZ.h"
#include "model/UCourse.h"
#include "support/FRegForms.h"
#include "support/Notifier_.h"
#include "support/Reg_.h"
#include "support/UChemin.h"
#include "support/ULang.h"
#include "support/USettings.h"
#include "windows/FTreeImages.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int RoleNoeud = Qt::UserRole;
constexpr int RoleDonnee = Qt::UserRole + 1;

QString TitreApplication()
{
    return u"Korv"_s;
}

QString FiltreCourses()
{
    return u"Fichiers Korv (*.run)"_s;
}

QString TexteErreur(const std::exception& erreur)
{
    return QString::fromUtf8(erreur.what());
}

// The caption of a fixed child of a category: its track, its series, its standings.
QString TexteNoeudFixe(TNoeud noeud)
{
    switch (noeud) {
    case TNoeud::Piste:
        return Lang().Texte(4000, u"Piste"_s);
    case TNoeud::Series:
        return Lang().Texte(13, u"Séries"_s);
    case TNoeud::Classement:
        return Lang().Texte(4001, u"Classement"_s);
    default:
        return {};
    }
}

} // namespace

QString TQtFileDialogs::Ouvrir(QWidget* parent, const QString& dossier)
{
    return QFileDialog::getOpenFileName(parent, QString(), Join(dossier, u"*.run"_s),
                                        FiltreCourses());
}

QString TQtFileDialogs::Enregistrer(QWidget* parent, const QString& dossier)
{
    return QFileDialog::getSaveFileName(parent, QString(), Join(dossier, u"*.run"_s),
                                        FiltreCourses());
}

TRaceTree::TRaceTree(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setMouseTracking(true);
}

QString TRaceTree::FormatPilotes()
{
    return u"application/x-korv-tree-pilots"_s;
}

QStringList TRaceTree::mimeTypes() const
{
    return {FormatPilotes()};
}

QMimeData* TRaceTree::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    const bool pilotes = std::all_of(items.begin(), items.end(), [](const QTreeWidgetItem* item) {
        return TFMain::NoeudDe(item) == TNoeud::Pilote;
    });
    if (items.isEmpty() || !pilotes)
        return nullptr;
    auto* mime = new QMimeData; // handed over to the drag
    mime->setData(FormatPilotes(), QByteArray::number(items.size()));
    return mime;
}

void TRaceTree::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(FormatPilotes()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TRaceTree::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidgetItem* cible = itemAt(event->position().toPoint());
    const bool accepte =
        event->mimeData()->hasFormat(FormatPilotes()) && AccepteDrop && AccepteDrop(cible);
    if (!accepte) {
        event->ignore();
        return;
    }
    event->setDropAction(event->modifiers().testFlag(Qt::ControlModifier) ? Qt::CopyAction
                                                                          : Qt::MoveAction);
    event->accept();
}

void TRaceTree::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* cible = itemAt(event->position().toPoint());
    if (!event->mimeData()->hasFormat(FormatPilotes()) || !AccepteDrop || !AccepteDrop(cible)) {
        event->ignore();
        return;
    }
    // The tree itself moves nothing: the race is changed and the entries follow it.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (OnDropPilotes)
        OnDropPilotes(cible, event->modifiers().testFlag(Qt::ControlModifier));
}

void TRaceTree::contextMenuEvent(QContextMenuEvent* event)
{
    QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(event->globalPos()));
    if (item != nullptr)
        setCurrentItem(item);
    if (OnMenu)
        OnMenu(item, event->globalPos());
}

bool TRaceTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool commence = QTreeWidget::edit(index, trigger, event);
    if (commence && OnEditionCommence)
        OnEditionCommence(itemFromIndex(index));
    return commence;
}

TFMain::TFMain(TRegKey& reg, TNotifier& notifier, TFileDialogs& dialogs, TLapZ* lapZ, TGiroZ* giroZ)
    : reg_(reg)
    , notifier_(notifier)
    , dialogs_(dialogs)
    , lapZ_(lapZ)
    , giroZ_(giroZ)
    , course_(std::make_unique<TCourse>())
    , dossierFichiers_(Join(Chemin().DossierProgramme(), u"Events"_s))
{
    setObjectName(u"FMain"_s);
    setWindowTitle(TitreApplication());
    setMinimumSize(640, 480);
    CreeActions();
    CreeMenus();
    CreeToolBar();
    CreeZones();
    EnableActionsFor(nullptr);
    UpdateSaveAction();
    UpdateStatusBar();
}

TFMain::~TFMain()
{
    // The docked windows belong to their own issues' owners: give them back before the panel
    // goes.
    for (const auto& [noeud, view] : dockViews_)
        if (view->Widget().parent() == panelDock_)
            view->Widget().setParent(nullptr);
}

void TFMain::CreeActions()
{
    const auto action = [this](const QString& texte, auto handler) {
        auto* a = new QAction(texte, this);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    ActionNouvelleCourse = action(u"Nouvelle Course"_s, &TFMain::ActionNouvelleCourseExecute);
    ActionChargerCourse = action(u"Charger une course"_s, &TFMain::ActionChargerCourseExecute);
    ActionSauverCourse = action(u"Enregistrer"_s, &TFMain::ActionSauverCourseExecute);
    ActionSauverSous = action(u"Enregistrer Sous..."_s, &TFMain::ActionSauverSousExecute);
    ActionNouvelleCategorie =
        action(u"Nouvelle Categorie"_s, &TFMain::ActionNouvelleCategorieExecute);
    ActionRenommerCategorie = action(u"Renommer Categorie"_s, &TFMain::ActionRenommerExecute);
    ActionSupprimerCategorie =
        action(u"Supprimer la Categorie"_s, &TFMain::ActionSupprimerCategorieExecute);
    ActionAjoutPilote = action(u"Ajouter un Pilote"_s, &TFMain::ActionAjoutPiloteExecute);
    ActionSupprimerPilote = action(u"Supprimer un Pilote"_s, &TFMain::ActionSupprimerPiloteExecute);
    ActionAjoutSerie = action(u"Nouvelle Série"_s, &TFMain::ActionAjoutSerieExecute);
    ActionCreerSeries = action(u"Créer les Séries"_s, &TFMain::ActionCreerSeriesExecute);
    ActionRenommerSerie = action(u"Renommer Serie"_s, &TFMain::ActionRenommerExecute);
    ActionSupprimerSerie = action(u"Supprimer la Série"_s, &TFMain::ActionSupprimerSerieExecute);
    ActionAjoutManche = action(u"Nouvelle Manche"_s, &TFMain::ActionAjoutMancheExecute);
    ActionSupprimerManche = action(u"Supprimer la Manche"_s, &TFMain::ActionSupprimerMancheExecute);
    ActionPrint = action(u"Imprimer"_s, &TFMain::ActionPrintExecute);
    ActionPrint->setToolTip(u"Imprimer"_s);
    ActionLangUs = new QAction(u"Us/Uk"_s, this);
    ActionLangUs->setToolTip(u"English"_s);
    connect(ActionLangUs, &QAction::triggered, this, [this] { ChangeLangue(u"english"_s); });
    ActionLangEs = new QAction(u"Es"_s, this);
    ActionLangEs->setToolTip(u"Espanol"_s);
    connect(ActionLangEs, &QAction::triggered, this, [this] { ChangeLangue(u"espanol"_s); });
    ActionQuitter = new QAction(u"Quitter"_s, this);
    connect(ActionQuitter, &QAction::triggered, this, &QWidget::close);

    ActionDoubleEcran = new QAction(u"Double écran"_s, this);
    ActionCheckSerie = new QAction(u"Série"_s, this);
    ActionCheckCourse = new QAction(u"Course"_s, this);
    auto* groupe = new QActionGroup(this);
    for (QAction* a : {ActionCheckSerie, ActionCheckCourse}) {
        a->setCheckable(true);
        a->setEnabled(false); // the second screen plugs in here
        groupe->addAction(a);
    }
    ActionCheckCourse->setChecked(true);

    const std::tuple<TOutil, QAction**, QString> outils[] = {
        {TOutil::Options, &ActionOptions, u"Options"_s},
        {TOutil::LapRecord, &ActionLapRecord, u"Record du tour (webcam)"_s},
        {TOutil::LapRecordLapZ, &ActionLapRecordLapZ, u"Record du tour (LapZ)"_s},
        {TOutil::Training, &ActionTraining, u"Entrainement LapZ"_s},
        {TOutil::BankPilote, &ActionBankPilote, u"Editer la banque de pilote"_s},
        {TOutil::About, &ActionAbout, u"Korv"_s},
    };
    for (const auto& [outil, membre, texte] : outils) {
        *membre = new QAction(texte, this);
        (*membre)->setEnabled(false);
        outils_[outil] = *membre;
    }
    ActionOptions->setToolTip(u"Options"_s);
}

void TFMain::SetOutil(TOutil outil, std::function<void()> commande)
{
    QAction* action = outils_.at(outil);
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, [this, outil, commande = std::move(commande)] {
        commande();
        if (outil == TOutil::Options) {
            TranslateUI();
            UpdateStatusBar();
        }
    });
    action->setEnabled(true);
}

void TFMain::CreeMenus()
{
    mnuFichier_ = menuBar()->addMenu(u"Fichier"_s);
    mnuFichier_->addAction(ActionNouvelleCourse);
    mnuFichier_->addSeparator();
    mnuFichier_->addAction(ActionChargerCourse);
    mnuFichier_->addAction(ActionSauverCourse);
    mnuFichier_->addAction(ActionSauverSous);
    // The recent files are listed between these two separators.
    mnuFichier_->addSeparator()->setObjectName(u"MnuDebutLastFiles"_s);
    mnuFichier_->addSeparator()->setObjectName(u"MnuFinLastFiles"_s);
    mnuFichier_->addAction(ActionQuitter);

    mnuOutils_ = menuBar()->addMenu(u"Outils"_s);
    mnuDoubleEcran_ = mnuOutils_->addMenu(u"Double écran"_s);
    mnuDoubleEcran_->addAction(ActionCheckSerie);
    mnuDoubleEcran_->addAction(ActionCheckCourse);
    const bool deuxEcrans = QGuiApplication::screens().size() > 1;
    mnuDoubleEcran_->setEnabled(deuxEcrans);
    ActionDoubleEcran->setEnabled(deuxEcrans);
    mnuOutils_->addSeparator();
    mnuOutils_->addAction(ActionLapRecord);
    mnuOutils_->addAction(ActionLapRecordLapZ);
    mnuOutils_->addAction(ActionTraining);
    mnuOutils_->addSeparator();
    mnuOutils_->addAction(ActionBankPilote);
    mnuOutils_->addSeparator();
    mnuOutils_->addAction(ActionOptions);
    menuBar()->addMenu(u"?"_s)->addAction(ActionAbout);

    menuArbre_ = new QMenu(this);
    menuArbre_->addAction(ActionAjoutPilote);
    menuArbre_->addAction(ActionSupprimerPilote);
    menuArbre_->addSeparator();
    menuArbre_->addAction(ActionAjoutManche);
    menuArbre_->addAction(ActionSupprimerManche);
    menuArbre_->addSeparator();
    menuArbre_->addAction(ActionAjoutSerie);
    menuArbre_->addAction(ActionCreerSeries);
    menuArbre_->addAction(ActionRenommerSerie);
    menuArbre_->addAction(ActionSupprimerSerie);
    menuArbre_->addSeparator();
    menuArbre_->addAction(ActionNouvelleCategorie);
    menuArbre_->addAction(ActionRenommerCategorie);
    menuArbre_->addAction(ActionSupprimerCategorie);
}

void TFMain::CreeToolBar()
{
    QToolBar* barre = addToolBar(u"Outils"_s);
    barre->setObjectName(u"ToolBar"_s);
    barre->setMovable(false);
    barre->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barre->addSeparator();
    barre->addAction(ActionNouvelleCourse);
    barre->addAction(ActionChargerCourse);
    barre->addAction(ActionSauverCourse);
    barre->addSeparator();
    barre->addAction(ActionPrint);
    barre->addSeparator();
    barre->addAction(ActionNouvelleCategorie);
    barre->addSeparator();
    barre->addAction(ActionLapRecord);
    barre->addAction(ActionLapRecordLapZ);
    barre->addAction(ActionTraining);
    barre->addSeparator();
    barre->addAction(ActionOptions);
    // Pushes the two language buttons to the right edge at every width.
    auto* espace = new QWidget(barre);
    espace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    barre->addWidget(espace);
    barre->addAction(ActionLangUs);
    barre->addAction(ActionLangEs);
}

void TFMain::CreeZones()
{
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    tree_ = new TRaceTree(splitter);
    tree_->setObjectName(u"Tree"_s);
    tree_->viewport()->installEventFilter(this);
    tree_->OnDropPilotes = [this](QTreeWidgetItem* cible, bool copie) {
        DropPilotes(cible, copie);
    };
    tree_->AccepteDrop = [this](QTreeWidgetItem* cible) { return AccepteDrop(cible); };
    tree_->OnMenu = [this](QTreeWidgetItem* item, const QPoint& global) {
        OnMenuArbre(item, global);
    };
    tree_->OnEditionCommence = [this](QTreeWidgetItem* item) {
        TDockView* pilote = DockView(TNoeud::Pilote);
        if (NiveauDe(NoeudDe(item)) == 2 && pilote != nullptr && pilote->Widget().isVisible()) {
            pilote->StockeEdition();
            pilote->Widget().hide();
        }
    };
    connect(tree_, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnExpansion(item, true); });
    connect(tree_, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { OnExpansion(item, false); });
    connect(tree_, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int) { OnEdition(item); });
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
                if (!construction_ && !QGuiApplication::mouseButtons().testFlag(Qt::RightButton))
                    OnSelection(item);
            });

    hint_ = new QLabel(u"Cliquez ici avec le bouton\nde droite "_s, tree_->viewport());
    hint_->setObjectName(u"Hint"_s);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setStyleSheet(u"background: #FFFFE1; border: 1px solid #A0A0A0; padding: 4px;"_s);
    hint_->setMouseTracking(true);
    hint_->installEventFilter(this);
    hint_->move(10, 10);
    hint_->adjustSize();

    panelDock_ = new QWidget(splitter);
    panelDock_->setObjectName(u"PanelDock"_s);
    panelDock_->setAutoFillBackground(true);
    QPalette blanc = panelDock_->palette();
    blanc.setColor(QPalette::Window, Qt::white);
    panelDock_->setPalette(blanc);
    panelDock_->installEventFilter(this);
    titre_ = new QLabel(panelDock_);
    titre_->setPixmap(TitlePicture());
    titre_->adjustSize();
    btAjoutSerie_ = new QPushButton(u"Nouvelle Série"_s, panelDock_);
    btAjoutSerie_->setObjectName(u"BtAjoutSerie"_s);
    connect(btAjoutSerie_, &QPushButton::clicked, ActionAjoutSerie, &QAction::trigger);
    btAjoutSerie_->hide();
    btCreerSeries_ = new QPushButton(u"Créer les Séries"_s, panelDock_);
    btCreerSeries_->setObjectName(u"BtCreerSeries"_s);
    connect(btCreerSeries_, &QPushButton::clicked, ActionCreerSeries, &QAction::trigger);
    panelGiroZ_ = new QLabel(u"Detection du système GiroZ en cours !!!"_s, panelDock_);
    panelGiroZ_->setStyleSheet(u"background: yellow; padding: 12px;"_s);
    panelGiroZ_->adjustSize();
    panelGiroZ_->hide();
    splitter->addWidget(tree_);
    splitter->addWidget(panelDock_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 740});
    setCentralWidget(splitter);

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

bool TFMain::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == tree_->viewport() || watched == hint_) && event->type() == QEvent::MouseMove)
        hint_->hide();
    if (watched == panelDock_ && event->type() == QEvent::Resize) {
        const QRect zone = panelDock_->rect();
        titre_->move(zone.center() - titre_->rect().center());
        const int bas = zone.height() - btAjoutSerie_->sizeHint().height() - 8;
        btAjoutSerie_->resize(btAjoutSerie_->sizeHint());
        btAjoutSerie_->move((zone.width() - btAjoutSerie_->width()) / 2, bas);
        btCreerSeries_->resize(btCreerSeries_->sizeHint());
        btCreerSeries_->move(8, bas);
        panelGiroZ_->move(zone.center() - panelGiroZ_->rect().center());
        for (const auto& [noeud, view] : dockViews_)
            if (view->Widget().parent() == panelDock_)
                view->Widget().setGeometry(zone);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (firstActivation_) {
            firstActivation_ = false;
            FirstActivation();
        }
        EveryActivation();
    }
}

void TFMain::FirstActivation()
{
    TranslateUI();
    BuildLastFilesMenu(reg_, *mnuFichier_,
                       [this](const QString& path) { OuvreFichierRecent(path); });
    RestoreForm(reg_, *this);
    if (Settings().LapZ && lapZ_ != nullptr) {
        lapZ_->SetPort(Settings().LapZPort);
        lapZ_->SetDevice(Settings().LapZDevice);
        try {
            lapZ_->Open();
        } catch (const std::exception& erreur) {
            notifier_.Erreur(TexteErreur(erreur));
        }
    }
    if (Settings().GiroZ && giroZ_ != nullptr) {
        panelGiroZ_->show();
        panelGiroZ_->repaint();
        giroZ_->SetPort(Settings().GiroZPort);
        giroZ_->Connect();
        panelGiroZ_->hide();
    }
}

void TFMain::EveryActivation()
{
    if (TDockView* classement = DockView(TNoeud::Classement))
        classement->Widget().hide();
    UpdateStatusBar();
}

void TFMain::UpdateStatusBar()
{
    const auto etat = [](const QString& nom, bool on) { return nom + (on ? u" on"_s : u" off"_s); };
    status_[0]->setText(etat(u"LapZ"_s, Settings().LapZ));
    status_[1]->setText(etat(u"GiroZ"_s, Settings().GiroZ));
    status_[2]->setText(etat(u"Wiimote"_s, Settings().Wiimote));
    status_[3]->clear();
    status_[4]->setText(u"V:"_s + QApplication::applicationVersion());
}

void TFMain::UpdateSaveAction()
{
    ActionSauverCourse->setEnabled(course_->Modifie());
}

void TFMain::ChangeLangue(const QString& langue)
{
    if (!Lang().Charge(langue))
        notifier_.Erreur(Lang()
                             .Texte(1027, u"Le fichier de langue %1 est introuvable."_s)
                             .arg(Join(Lang().Dossier(), langue + u".txt"_s)));
    TranslateUI();
}

void TFMain::TranslateUI()
{
    const std::pair<QAction*, int> actions[] = {
        {ActionNouvelleCourse, 1010},
        {ActionChargerCourse, 1002},
        {ActionSauverCourse, 1003},
        {ActionSauverSous, 1005},
        {ActionNouvelleCategorie, 1000},
        {ActionRenommerCategorie, 1023},
        {ActionSupprimerCategorie, 1012},
        {ActionAjoutPilote, 1001},
        {ActionSupprimerPilote, 1004},
        {ActionAjoutSerie, 1006},
        {ActionCreerSeries, 1009},
        {ActionRenommerSerie, 1024},
        {ActionSupprimerSerie, 1007},
        {ActionAjoutManche, 1021},
        {ActionSupprimerManche, 1011},
        {ActionOptions, 1008},
        {ActionDoubleEcran, 1014},
        {ActionCheckSerie, 13},
        {ActionCheckCourse, 17},
        {ActionLapRecord, 1013},
        {ActionLapRecordLapZ, 1015},
        {ActionTraining, 1025},
        {ActionQuitter, 1018},
    };
    for (const auto& [action, numero] : actions)
        action->setText(Lang().Texte(numero, action->text()));
    // The tool buttons' hints follow the captions, except the two that keep their French hint.
    for (QAction* action :
         {ActionNouvelleCourse, ActionChargerCourse, ActionSauverCourse, ActionNouvelleCategorie,
          ActionLapRecord, ActionLapRecordLapZ, ActionTraining})
        action->setToolTip(action->text());
    mnuFichier_->setTitle(Lang().Texte(1019, mnuFichier_->title()));
    mnuOutils_->setTitle(Lang().Texte(1020, mnuOutils_->title()));
    mnuDoubleEcran_->setTitle(Lang().Texte(1014, mnuDoubleEcran_->title()));
    btAjoutSerie_->setText(Lang().Texte(1006, btAjoutSerie_->text()));
    btCreerSeries_->setText(Lang().Texte(1009, btCreerSeries_->text()));
    const QStringList lignes = hint_->text().split(u'\n');
    hint_->setText(Lang().Texte(1016, lignes.value(0)) + u'\n' +
                   Lang().Texte(1017, lignes.value(1)));
    hint_->adjustSize();
    // The texts of the fixed entries of the tree.
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* categorie = tree_->topLevelItem(i);
        for (const TNoeud fixe : {TNoeud::Piste, TNoeud::Series, TNoeud::Classement})
            SetTexteNoeud(Enfant(categorie, fixe), TexteNoeudFixe(fixe));
        CategorieDe(categorie)->Pilotes.RefreshTreeText();
    }
    for (const auto& [noeud, view] : dockViews_)
        view->ApplyLanguage();
}

// The race tree ---------------------------------------------------------------------------

TNoeud TFMain::NoeudDe(const QTreeWidgetItem* item)
{
    return item == nullptr ? TNoeud::Aucun : static_cast<TNoeud>(item->data(0, RoleNoeud).toInt());
}

void* TFMain::DonneeDe(const QTreeWidgetItem* item)
{
    return item == nullptr ? nullptr
                           : reinterpret_cast<void*>(item->data(0, RoleDonnee).value<quintptr>());
}

TCategorie* TFMain::CategorieDe(const QTreeWidgetItem* item)
{
    while (item != nullptr && item->parent() != nullptr)
        item = item->parent();
    return static_cast<TCategorie*>(DonneeDe(item));
}

QTreeWidgetItem* TFMain::Enfant(QTreeWidgetItem* categorie, TNoeud noeud) const
{
    for (int i = 0; i < categorie->childCount(); ++i)
        if (NoeudDe(categorie->child(i)) == noeud)
            return categorie->child(i);
    return nullptr;
}

QTreeWidgetItem* TFMain::ItemDe(const void* donnee) const
{
    for (QTreeWidgetItemIterator it(tree_); *it != nullptr; ++it)
        if (DonneeDe(*it) == donnee)
            return *it;
    return nullptr;
}

namespace {

QTreeWidgetItem* NouveauNoeud(QTreeWidgetItem* parent, TNoeud noeud, const QString& texte,
                              int image, int imageChoisie)
{
    auto* item = new QTreeWidgetItem(parent); // owned by its parent entry
    item->setData(0, RoleNoeud, static_cast<int>(noeud));
    item->setText(0, texte);
    QIcon icone = TreeImage(image);
    if (imageChoisie != image)
        icone.addPixmap(TreeImage(imageChoisie).pixmap(16), QIcon::Selected);
    item->setIcon(0, icone);
    Qt::ItemFlags flags = item->flags() | Qt::ItemIsDragEnabled;
    if (NiveauDe(noeud) != 1)
        flags |= Qt::ItemIsEditable;
    else
        flags &= ~Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
}

void Attache(QTreeWidgetItem* item, void* donnee)
{
    item->setData(0, RoleDonnee, QVariant::fromValue(reinterpret_cast<quintptr>(donnee)));
}

// A copy of the pilot, made as every new pilot is (the pilot counter moves on); it keeps the
// source's Id unless nouvelId.
std::unique_ptr<TPilote> CopiePilote(const TPilote& source, bool nouvelId)
{
    auto copie = std::make_unique<TPilote>();
    const std::int32_t id = copie->Id;
    copie->AssignPilote(source);
    if (nouvelId)
        copie->Id = id;
    return copie;
}

} // namespace

void TFMain::BuildTree()
{
    const QScopedValueRollback construction(construction_, true);
    tree_->clear();
    for (const auto& categorie : course_->Categories)
        if (categorie != nullptr)
            AjouteNoeudsCategorie(*categorie);
}

QTreeWidgetItem* TFMain::AjouteNoeudsCategorie(TCategorie& categorie)
{
    const QScopedValueRollback construction(construction_, true);
    auto* noeud = NouveauNoeud(nullptr, TNoeud::Categorie, categorie.Libelle, 11, 12);
    tree_->addTopLevelItem(noeud);
    NouveauNoeud(noeud, TNoeud::Piste, TexteNoeudFixe(TNoeud::Piste), 20, 20);
    categorie.Pilotes.SortByName();
    auto* pilotes = NouveauNoeud(noeud, TNoeud::Pilotes, categorie.Pilotes.TreeText(), 15, 15);
    for (const auto& pilote : categorie.Pilotes)
        if (pilote != nullptr)
            AjouteNoeudPilote(pilotes, *pilote);
    auto* series = NouveauNoeud(noeud, TNoeud::Series, TexteNoeudFixe(TNoeud::Series), 13, 14);
    for (const auto& serie : categorie.Series)
        if (serie != nullptr)
            AjouteNoeudSerie(series, *serie);
    NouveauNoeud(noeud, TNoeud::Classement, TexteNoeudFixe(TNoeud::Classement), 17, 17);
    // Opened or closed first, the data attached after: building never rewrites a flag.
    pilotes->setExpanded(categorie.Pilotes.Deplie);
    series->setExpanded(categorie.Series.Deplie);
    noeud->setExpanded(categorie.Deplie);
    Attache(pilotes, &categorie.Pilotes);
    Attache(series, &categorie.Series);
    Attache(noeud, &categorie);
    categorie.Pilotes.OnTreeText = [this, pilotes](const QString& texte) {
        SetTexteNoeud(pilotes, texte);
    };
    return noeud;
}

QTreeWidgetItem* TFMain::AjouteNoeudPilote(QTreeWidgetItem* parent, TPilote& pilote)
{
    const QScopedValueRollback construction(construction_, true);
    auto* noeud = NouveauNoeud(parent, TNoeud::Pilote, pilote.NomPilote, 15, 15);
    Attache(noeud, &pilote);
    return noeud;
}

QTreeWidgetItem* TFMain::AjouteNoeudSerie(QTreeWidgetItem* parent, TSerie& serie)
{
    const QScopedValueRollback construction(construction_, true);
    auto* noeud = NouveauNoeud(parent, TNoeud::Serie, serie.TreeText(), 13, 14);
    for (const auto& manche : serie.Manches)
        if (manche != nullptr)
            AjouteNoeudManche(noeud, *manche);
    noeud->setExpanded(serie.Deplie);
    Attache(noeud, &serie);
    serie.OnTreeText = [this, noeud](const QString& texte) { SetTexteNoeud(noeud, texte); };
    return noeud;
}

QTreeWidgetItem* TFMain::AjouteNoeudManche(QTreeWidgetItem* parent, TManche& manche)
{
    const QScopedValueRollback construction(construction_, true);
    auto* noeud = NouveauNoeud(parent, TNoeud::Manche, manche.Libelle, 16, 16);
    Attache(noeud, &manche);
    return noeud;
}

void TFMain::SetTexteNoeud(QTreeWidgetItem* item, const QString& texte)
{
    const QScopedValueRollback construction(construction_, true);
    item->setText(0, texte);
}

void TFMain::OnExpansion(QTreeWidgetItem* item, bool deplie)
{
    void* donnee = DonneeDe(item);
    if (construction_ || donnee == nullptr)
        return;
    switch (NoeudDe(item)) {
    case TNoeud::Categorie:
        static_cast<TCategorie*>(donnee)->Deplie = deplie;
        break;
    case TNoeud::Pilotes:
        static_cast<TLstPilotes*>(donnee)->Deplie = deplie;
        break;
    case TNoeud::Series:
        static_cast<TLstSeries*>(donnee)->Deplie = deplie;
        break;
    case TNoeud::Serie:
        static_cast<TSerie*>(donnee)->Deplie = deplie;
        break;
    default:
        break;
    }
}

void TFMain::OnEdition(QTreeWidgetItem* item)
{
    void* donnee = DonneeDe(item);
    if (construction_ || donnee == nullptr || NiveauDe(NoeudDe(item)) == 1)
        return;
    const QString texte = CoupeAvantParenthese(item->text(0));
    SetTexteNoeud(item, texte);
    switch (NoeudDe(item)) {
    case TNoeud::Categorie:
        static_cast<TCategorie*>(donnee)->Libelle = texte;
        break;
    case TNoeud::Serie:
        static_cast<TSerie*>(donnee)->Libelle = texte;
        break;
    case TNoeud::Manche:
        static_cast<TManche*>(donnee)->Libelle = texte;
        break;
    case TNoeud::Pilote:
        static_cast<TPilote*>(donnee)->NomPilote = texte;
        break;
    default:
        return;
    }
    CourseModifiee();
}

void TFMain::EnableActionsFor(QTreeWidgetItem* item)
{
    const TNoeud noeud = NoeudDe(item);
    TFaitsNoeud faits;
    if (noeud == TNoeud::Serie)
        faits.pilotesDeLaSerie =
            static_cast<int>(static_cast<TSerie*>(DonneeDe(item))->Pilotes.size());
    if (noeud == TNoeud::Pilotes) {
        const TCategorie* categorie = CategorieDe(item);
        faits.pilotesDeLaCategorie = categorie->Pilotes.Count();
        faits.seriesDeLaCategorie = categorie->Series.Count();
    }
    const TActionsArbre actions = ActionsPour(noeud, faits);
    ActionNouvelleCategorie->setEnabled(actions.nouvelleCategorie);
    ActionSupprimerCategorie->setEnabled(actions.supprimerCategorie);
    ActionAjoutPilote->setEnabled(actions.ajoutPilote);
    ActionSupprimerPilote->setEnabled(actions.supprimerPilote);
    ActionAjoutSerie->setEnabled(actions.ajoutSerie);
    btAjoutSerie_->setVisible(actions.ajoutSerie);
    ActionCreerSeries->setVisible(actions.creerSeries);
    ActionCreerSeries->setEnabled(actions.creerSeries);
    btCreerSeries_->setVisible(actions.creerSeries);
    ActionAjoutManche->setEnabled(actions.ajoutManche);
    ActionSupprimerSerie->setEnabled(actions.supprimerSerie);
    ActionSupprimerManche->setEnabled(actions.supprimerManche);
    ActionRenommerCategorie->setEnabled(noeud == TNoeud::Categorie);
    ActionRenommerSerie->setEnabled(noeud == TNoeud::Serie);
}

void TFMain::OnMenuArbre(QTreeWidgetItem* item, const QPoint& global)
{
    EnableActionsFor(item);
    if (item == nullptr)
        tree_->setCurrentItem(nullptr);
    menuArbre_->popup(global);
}

void TFMain::OnSelection(QTreeWidgetItem* item)
{
    HideDockedWindows();
    EnableActionsFor(item);
    const TNoeud noeud = NoeudDe(item);
    if (noeud == TNoeud::Aucun || noeud == TNoeud::Categorie)
        return;
    ShowDockView(noeud, {noeud, course_.get(), CategorieDe(item), DonneeDe(item)});
}

void TFMain::SetDockView(TNoeud noeud, TDockView* view)
{
    dockViews_[noeud] = view;
    view->OnCourseModifiee = [this] { CourseModifiee(); };
    view->Widget().hide();
}

TDockView* TFMain::DockView(TNoeud noeud) const
{
    const auto trouve = dockViews_.find(noeud);
    return trouve == dockViews_.end() ? nullptr : trouve->second;
}

TDockView* TFMain::VisibleDockView() const
{
    for (const auto& [noeud, view] : dockViews_)
        if (view->Widget().parent() == panelDock_ && !view->Widget().isHidden())
            return view;
    return nullptr;
}

void TFMain::ShowDockView(TNoeud noeud, const TCibleDock& cible)
{
    TDockView* view = DockView(noeud);
    if (view == nullptr)
        return; // that window does not exist yet: the panel keeps its title picture
    QWidget& widget = view->Widget();
    if (widget.parent() != panelDock_)
        widget.setParent(panelDock_);
    widget.setGeometry(panelDock_->rect());
    view->MontrePour(cible);
    widget.show();
    widget.raise();
    ActionPrint->setEnabled(true);
}

void TFMain::HideDockedWindows()
{
    for (const auto& [noeud, view] : dockViews_) {
        if (!view->Widget().isHidden()) {
            view->StockeEdition();
            view->Widget().hide();
        }
    }
    ActionPrint->setEnabled(false);
}

// The commands -----------------------------------------------------------------------------

void TFMain::CourseModifiee()
{
    try {
        course_->SetModified(true);
    } catch (const std::exception& erreur) {
        notifier_.Erreur(TexteErreur(erreur));
    }
    UpdateSaveAction();
}

bool TFMain::AskSaveChanges()
{
    // What a docked window holds unstored counts as a change of the race.
    for (const auto& [noeud, view] : dockViews_)
        if (!view->Widget().isHidden())
            view->StockeEdition();
    if (!course_->Modifie())
        return true;
    switch (notifier_.Question(Lang().Texte(1022, u"Voulez-vous enregistrer ?"_s),
                               TBoutons::OuiNonAnnuler)) {
    case TReponse::Oui:
        // A save that is cancelled or fails stops the pending command: nothing is thrown away.
        return ActionSauverCourseExecute();
    case TReponse::Non:
        return true;
    case TReponse::Annuler:
        return false;
    }
    return false;
}

bool TFMain::Enregistre(const QString& path)
{
    course_->TempsMiniParTour = Settings().TempsMiniParTour;
    try {
        course_->SaveToFile(path);
    } catch (const std::exception& erreur) {
        notifier_.Erreur(TexteErreur(erreur));
        UpdateSaveAction();
        return false;
    }
    UpdateSaveAction();
    return true;
}

bool TFMain::ActionSauverCourseExecute()
{
    if (course_->NomFichier().isEmpty())
        return ActionSauverSousExecute();
    return Enregistre(course_->NomFichier());
}

bool TFMain::ActionSauverSousExecute()
{
    const QString path = dialogs_.Enregistrer(this, dossierFichiers_);
    if (path.isEmpty())
        return false;
    dossierFichiers_ = QFileInfo(path).absolutePath();
    if (!Enregistre(path))
        return false;
    AjouteFichierRecent(course_->NomFichier());
    return true;
}

void TFMain::RaceReplaced()
{
    pisteCourante_.clear();
    BuildTree();
    EnableActionsFor(nullptr);
    UpdateSaveAction();
}

void TFMain::ActionNouvelleCourseExecute()
{
    if (!AskSaveChanges())
        return;
    HideDockedWindows();
    tree_->clear();
    course_ = std::make_unique<TCourse>();
    RaceReplaced();
}

void TFMain::ActionChargerCourseExecute()
{
    const QString path = dialogs_.Ouvrir(this, dossierFichiers_);
    if (path.isEmpty())
        return;
    dossierFichiers_ = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(path))
        return;
    OpenRaceFile(path);
}

void TFMain::AjouteFichierRecent(const QString& path)
{
    AddLastFile(reg_, path, *mnuFichier_,
                [this](const QString& recent) { OuvreFichierRecent(recent); });
}

void TFMain::OuvreFichierRecent(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        notifier_.Erreur(Lang().Texte(1026, u"Le fichier %1 n'existe plus."_s).arg(path));
        return;
    }
    OpenRaceFile(path);
}

void TFMain::OpenRaceFile(const QString& path)
{
    if (!AskSaveChanges())
        return;
    HideDockedWindows();
    try {
        course_->LoadFromFile(path);
    } catch (const std::exception& erreur) {
        notifier_.Erreur(TexteErreur(erreur));
        return; // the race stays as it was
    }
    setWindowTitle(TitreApplication() + u" - "_s + QFileInfo(path).fileName());
    AjouteFichierRecent(path);
    RaceReplaced();
    tree_->setEnabled(true);
}

void TFMain::ActionNouvelleCategorieExecute()
{
    TCategorie* categorie = course_->NouvelleCategorie();
    categorie->Piste = pisteCourante_;
    QTreeWidgetItem* noeud = AjouteNoeudsCategorie(*categorie);
    CourseModifiee();
    tree_->setCurrentItem(noeud);
    tree_->editItem(noeud);
}

void TFMain::ActionRenommerExecute()
{
    QTreeWidgetItem* item = tree_->currentItem();
    const TNoeud noeud = NoeudDe(item);
    if (noeud != TNoeud::Categorie && noeud != TNoeud::Serie)
        return;
    tree_->editItem(item);
    CourseModifiee();
}

void TFMain::ActionSupprimerCategorieExecute()
{
    QTreeWidgetItem* item = tree_->currentItem();
    if (NoeudDe(item) != TNoeud::Categorie)
        return;
    HideDockedWindows();
    course_->Categories.DeleteObject(tree_->indexOfTopLevelItem(item));
    delete item; // the entry goes with its category
    CourseModifiee();
}

void TFMain::ActionAjoutPiloteExecute()
{
    QTreeWidgetItem* item = tree_->currentItem();
    if (NoeudDe(item) != TNoeud::Pilotes)
        return;
    HideDockedWindows();
    ShowDockView(TNoeud::Pilote, {TNoeud::Pilote, course_.get(), CategorieDe(item), nullptr});
}

void TFMain::ActionSupprimerPiloteExecute()
{
    QTreeWidgetItem* item = tree_->currentItem();
    if (NoeudDe(item) != TNoeud::Pilote)
        return;
    HideDockedWindows();
    auto* liste = static_cast<TLstPilotes*>(DonneeDe(item->parent()));
    const std::int32_t id = static_cast<TPilote*>(DonneeDe(item))->Id;
    QTreeWidgetItem* parent = item->parent();
    // Every entry of a pilot with that Id goes with it.
    for (int i = parent->childCount() - 1; i >= 0; --i)
        if (static_cast<TPilote*>(DonneeDe(parent->child(i)))->Id == id)
            delete parent->child(i);
    liste->DeleteById(id);
    liste->RefreshTreeText();
    CourseModifiee();
}

void TFMain::ActionAjoutSerieExecute()
{
    QTreeWidgetItem* liste = tree_->currentItem();
    if (NoeudDe(liste) != TNoeud::Series)
        return;
    TSerie* serie = CategorieDe(liste)->NouvelleSerie();
    QTreeWidgetItem* noeud = AjouteNoeudSerie(liste, *serie);
    liste->setExpanded(true);
    tree_->setCurrentItem(noeud);
    CourseModifiee();
}

void TFMain::ActionCreerSeriesExecute()
{
    QTreeWidgetItem* item = tree_->currentItem();
    if (NoeudDe(item) != TNoeud::Pilotes)
        return;
    HideDockedWindows();
    CreerSeries(*CategorieDe(item), Settings().NbPiloteMaxParSerie);
    CourseModifiee();
    BuildTree();
    EnableActionsFor(nullptr);
}

void TFMain::ActionAjoutMancheExecute()
{
    QTreeWidgetItem* item = tree_->currentItem();
    if (NoeudDe(item) != TNoeud::Serie)
        return;
    auto* serie = static_cast<TSerie*>(DonneeDe(item));
    TCategorie* categorie = CategorieDe(item);
    TManche* manche = serie->NouvelleManche();
    const TRaceParam& param = Settings().RaceParam(categorie->Finale);
    manche->Duree = param.DureeCourse;
    manche->NbTours = param.NbTour;
    manche->Finale = categorie->Finale;
    QTreeWidgetItem* noeud = AjouteNoeudManche(item, *manche);
    item->setExpanded(true);
    tree_->setCurrentItem(noeud);
    CourseModifiee();
}

void TFMain::ActionSupprimerSerieExecute()
{
    QTreeWidgetItem* item = tree_->currentItem();
    if (NoeudDe(item) != TNoeud::Serie)
        return;
    HideDockedWindows();
    auto* series = static_cast<TLstSeries*>(DonneeDe(item->parent()));
    series->RemoveObject(static_cast<TSerie*>(DonneeDe(item)));
    delete item;
    CourseModifiee();
}

void TFMain::ActionSupprimerMancheExecute()
{
    QTreeWidgetItem* item = tree_->currentItem();
    if (NoeudDe(item) != TNoeud::Manche)
        return;
    HideDockedWindows();
    auto* serie = static_cast<TSerie*>(DonneeDe(item->parent()));
    serie->Manches.DeleteObject(item->parent()->indexOfChild(item));
    delete item;
    CourseModifiee();
}

void TFMain::ActionPrintExecute()
{
    if (TDockView* view = VisibleDockView())
        view->Imprime();
}

// Drag and drop of tree pilots -------------------------------------------------------------

bool TFMain::AccepteDrop(QTreeWidgetItem* cible) const
{
    const TNoeud noeud = NoeudDe(cible);
    return noeud == TNoeud::Serie || noeud == TNoeud::Pilotes;
}

void TFMain::DropPilotes(QTreeWidgetItem* cible, bool copie)
{
    std::vector<QTreeWidgetItem*> glisses;
    for (QTreeWidgetItem* item : tree_->selectedItems())
        if (NoeudDe(item) == TNoeud::Pilote)
            glisses.push_back(item);
    if (glisses.empty() || !AccepteDrop(cible))
        return;
    if (NoeudDe(cible) == TNoeud::Serie) {
        // Pilots of another category join this one first, under a new Id.
        TCategorie* categorieCible = CategorieDe(cible);
        QTreeWidgetItem* noeudPilotesCible = Enfant(cible->parent()->parent(), TNoeud::Pilotes);
        auto* serie = static_cast<TSerie*>(DonneeDe(cible));
        for (QTreeWidgetItem* item : glisses) {
            auto* pilote = static_cast<TPilote*>(DonneeDe(item));
            if (CategorieDe(item) == categorieCible) {
                serie->AjoutePilote(pilote->Id, 0);
                continue;
            }
            TPilote& ajoute = *categorieCible->Pilotes.Get(
                categorieCible->Pilotes.Add(CopiePilote(*pilote, true)));
            serie->AjoutePilote(ajoute.Id, 0);
            AjouteNoeudPilote(noeudPilotesCible, ajoute);
        }
        categorieCible->Pilotes.RefreshTreeText();
        CourseModifiee();
        serie->RefreshTreeText();
        return;
    }

    // Onto a pilots entry: moved (or copied with Ctrl) into that list.
    auto* listeCible = static_cast<TLstPilotes*>(DonneeDe(cible));
    TDockView* pilote = DockView(TNoeud::Pilote);
    if (pilote != nullptr && !pilote->Widget().isHidden()) {
        pilote->StockeEdition();
        pilote->Widget().hide();
    }
    for (auto it = glisses.rbegin(); it != glisses.rend(); ++it) {
        QTreeWidgetItem* item = *it;
        auto* listeSource = static_cast<TLstPilotes*>(DonneeDe(item->parent()));
        if (!copie && listeSource == listeCible)
            continue; // already there
        auto* source = static_cast<TPilote*>(DonneeDe(item));
        TPilote& ajoute = *listeCible->Get(listeCible->Add(CopiePilote(*source, copie)));
        if (copie) {
            AjouteNoeudPilote(cible, ajoute);
        } else {
            QTreeWidgetItem* ancienParent = item->parent();
            listeSource->DeleteById(ajoute.Id);
            ancienParent->removeChild(item);
            Attache(item, &ajoute);
            cible->addChild(item);
            listeSource->RefreshTreeText();
        }
        CourseModifiee();
    }
    listeCible->RefreshTreeText();
}

void TFMain::closeEvent(QCloseEvent* event)
{
    if (!AskSaveChanges()) {
        event->ignore();
        return;
    }
    HideDockedWindows();
    SaveLastFilesFromMenu(reg_, *mnuFichier_);
    SaveForm(reg_, *this);
    event->accept();
}
