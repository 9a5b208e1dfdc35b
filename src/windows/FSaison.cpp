/*
 * Puts one open season on screen and edits it. An edit from the title, scale, drop count, ranking,
 * race list or merge buttons runs through Change, which reports an ESaison and then calls
 * Rafraichit whatever the outcome. Rafraichit copies the season back into the controls, rebuilds
 * the race list and the category tabs, and ends in Afficher, which turns the standings of the
 * current tab into grille_. That same grid feeds the table, the public screen, the export and the
 * print. A refresh must not look like an edit, so it blocks the signals of the controls it
 * refills. MetAJourBoutons then decides which commands can run.
 */
#include "windows/FSaison.h"

#include "document/UDocument.h"
#include "reports/FSortie.h"
#include "reports/UExports.h"
#include "screen/UDoubleEcran.h"
#include "support/Notifier_.h"
#include "support/ULang.h"
#include "widgets/FBarreOnglets.h"
#include "widgets/FGridDelegate.h"
#include "widgets/FGridModel.h"
#include "widgets/FGrilleTable.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Built at each call, so that the label follows the language in use; the pattern itself is not
// translated.
QString FiltreSaisons()
{
    return Lang().Texte(14527, u"Saisons Korv"_s) + u" (*.saison)"_s;
}

QString FiltreCourses()
{
    return u"Fichiers Korv (*.run)"_s;
}

// Makes Qt draw the dialogs itself instead of handing them to the platform.
constexpr QFileDialog::Options OptionsDialogue = QFileDialog::DontUseNativeDialog;

} // namespace

QString TQtDialoguesSaison::OuvrirSaison(QWidget* parent, const QString& dossier)
{
    return QFileDialog::getOpenFileName(parent, QString(), dossier, FiltreSaisons(), nullptr,
                                        OptionsDialogue);
}

QString TQtDialoguesSaison::NouvelleSaison(QWidget* parent, const QString& dossier)
{
    QString fichier = QFileDialog::getSaveFileName(parent, QString(), dossier, FiltreSaisons(),
                                                   nullptr, OptionsDialogue);
    // A name without any suffix gets one: "club" becomes "club.saison", while "club.v2" stays as
    // typed. An empty answer must stay empty, because BtNouvelleClick takes it as a cancelled
    // dialog.
    if (!fichier.isEmpty() && QFileInfo(fichier).suffix().isEmpty())
        fichier += u".saison"_s;
    return fichier;
}

QStringList TQtDialoguesSaison::Courses(QWidget* parent, const QString& dossier)
{
    return QFileDialog::getOpenFileNames(parent, QString(), dossier, FiltreCourses(), nullptr,
                                         OptionsDialogue);
}

// Qt::Window keeps this a window of its own even when it has a parent. modele_ is built from
// grid_, so grid_ has to stay declared before it in the class: members are initialised in the
// order of their declaration.
TFrmSaison::TFrmSaison(TNotifier& notifier, TSortieTables& sortie, TDialoguesSaison& dialogues,
                       TDoubleEcran* ecran, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , notifier_(notifier)
    , sortie_(sortie)
    , dialogues_(dialogues)
    , ecran_(ecran)
    , btNouvelle_(new QPushButton(this))
    , btOuvrir_(new QPushButton(this))
    , btAjoutCourses_(new QPushButton(this))
    , btRetireCourse_(new QPushButton(this))
    , lblTitre_(new QLabel(this))
    , lbTitre_(new QLabel(this))
    , edTitre_(new QLineEdit(this))
    , lbBareme_(new QLabel(this))
    , edBareme_(new QLineEdit(this))
    , lbRetires_(new QLabel(this))
    , spRetires_(new QSpinBox(this))
    , lbClassement_(new QLabel(this))
    , cbClassement_(new QComboBox(this))
    , lbCourses_(new QLabel(this))
    , lstCourses_(new QListWidget(this))
    , lblProblemes_(new QLabel(this))
    , tabCategories_(new TBarreOnglets(this))
    , grid_(new QTableView(this))
    , modele_(new TGridModel(grid_))
    , lblVide_(new QLabel(this))
    , btFusionner_(new QPushButton(this))
    , btSeparer_(new QPushButton(this))
    , btDoubleEcran_(new QPushButton(this))
    , btExport_(new QPushButton(this))
    , btPrint_(new QPushButton(this))
{
    setObjectName(u"FrmSaison"_s);
    const std::pair<QWidget*, const char16_t*> noms[] = {
        {btNouvelle_, u"BtNouvelle"},
        {btOuvrir_, u"BtOuvrir"},
        {btAjoutCourses_, u"BtAjoutCourses"},
        {btRetireCourse_, u"BtRetireCourse"},
        {lblTitre_, u"LblTitre"},
        {edTitre_, u"EdTitre"},
        {edBareme_, u"EdBareme"},
        {spRetires_, u"SpRetires"},
        {cbClassement_, u"CbClassement"},
        {lstCourses_, u"LstCourses"},
        {lblProblemes_, u"LblProblemes"},
        {tabCategories_, u"TabCategories"},
        {grid_, u"Grid"},
        {lblVide_, u"LblVide"},
        {btFusionner_, u"BtFusionner"},
        {btSeparer_, u"BtSeparer"},
        {btDoubleEcran_, u"BtDoubleEcran"},
        {btExport_, u"BtExport"},
        {btPrint_, u"BtPrint"},
    };
    // findChild and style sheets reach the widgets by these names; the plain field captions have
    // none.
    for (const auto& [widget, nom] : noms)
        widget->setObjectName(QString::fromUtf16(nom));
    resize(1180, 620);

    QFont titre = lblTitre_->font();
    titre.setBold(true);
    titre.setPointSizeF(titre.pointSizeF() * 1.5);
    lblTitre_->setFont(titre);
    lblProblemes_->setWordWrap(true);
    lblProblemes_->setStyleSheet(u"color: #B00000;"_s);
    lblVide_->setWordWrap(true);
    tabCategories_->setExpanding(false);
    tabCategories_->setDrawBase(false);
    // Values outside the range are clamped by the spin box.
    spRetires_->setRange(0, 1000);
    // Without this, typing 12 would send valueChanged for 1 and again for 12, and each would
    // change the season. Now a typed number is sent once it is complete.
    spRetires_->setKeyboardTracking(false);
    // Two blank entries for ApplyLanguage to name, as setItemText needs them to exist. Their order
    // has a meaning: entry 0 is Finale and entry 1 is Classement, both when the user picks one and
    // in Rafraichit.
    cbClassement_->addItems({QString(), QString()});
    cbClassement_->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    TGridColours couleurs;
    couleurs.fixed = CouleurTable(CouleurFixeSaison);
    couleurs.fixedText = Qt::black;
    modele_->SetColours(couleurs);
    modele_->SetLeftColumn(1);
    // setModel gives the view a new selection model, so it has to come before the connection to
    // selectionModel() further down.
    grid_->setModel(modele_);
    grid_->setItemDelegate(new TGridDelegate(grid_));
    // LignesChoisies relies on this: selectedRows() counts a row only when the whole of it is
    // selected.
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The standings are computed, so a cell cannot be typed into; the controls above and the
    // buttons below change the season instead.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStyleSheet(
        u"QHeaderView::section { background: %1; color: black; font-weight: bold;"
        " border: 1px solid #808080; padding: 2px; }"_s.arg(
            CouleurTable(CouleurFixeSaison).name()));
    // The selected text is set to black like the rest, since the style's own highlighted text
    // colour may not be readable on this selection colour.
    QPalette palette = grid_->palette();
    palette.setColor(QPalette::Base, CouleurTable(CouleurDonneesSaison));
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, CouleurTable(CouleurSelectionSaison));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    grid_->setPalette(palette);

    auto* fichiers = new QHBoxLayout;
    for (QPushButton* bouton : {btNouvelle_, btOuvrir_, btAjoutCourses_, btRetireCourse_})
        fichiers->addWidget(bouton);
    fichiers->addStretch(1);
    edTitre_->setMinimumWidth(260);
    edBareme_->setMinimumWidth(300);
    auto* regles = new QGridLayout;
    regles->addWidget(lbTitre_, 0, 0);
    regles->addWidget(edTitre_, 0, 1);
    regles->addWidget(lbBareme_, 0, 2);
    regles->addWidget(edBareme_, 0, 3);
    regles->addWidget(lbRetires_, 1, 0);
    regles->addWidget(spRetires_, 1, 1, Qt::AlignLeft);
    regles->addWidget(lbClassement_, 1, 2);
    regles->addWidget(cbClassement_, 1, 3, Qt::AlignLeft);
    // Column 4 holds nothing: it takes the spare width, so that the fields stay together on the
    // left.
    regles->setColumnStretch(4, 1);
    auto* gauche = new QWidget(this);
    auto* colonneGauche = new QVBoxLayout(gauche);
    colonneGauche->setContentsMargins(0, 0, 0, 0);
    colonneGauche->addWidget(lbCourses_);
    colonneGauche->addWidget(lstCourses_, 1);
    colonneGauche->addWidget(lblProblemes_);
    auto* droite = new QWidget(this);
    auto* colonneDroite = new QVBoxLayout(droite);
    colonneDroite->setContentsMargins(0, 0, 0, 0);
    colonneDroite->addWidget(tabCategories_);
    colonneDroite->addWidget(grid_, 1);
    colonneDroite->addWidget(lblVide_);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(btFusionner_);
    boutons->addWidget(btSeparer_);
    boutons->addStretch(1);
    boutons->addWidget(btDoubleEcran_);
    boutons->addWidget(btExport_);
    boutons->addWidget(btPrint_);
    colonneDroite->addLayout(boutons);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(gauche);
    splitter->addWidget(droite);
    // Pane 1, the standings, takes the width gained when the window grows; the race list keeps its
    // own.
    splitter->setStretchFactor(1, 1);
    // 240 + 940 = 1180, the width given to resize above. The splitter shares out the space it
    // really has in that proportion.
    splitter->setSizes({240, 940});
    auto* colonne = new QVBoxLayout(this);
    colonne->addLayout(fichiers);
    colonne->addWidget(lblTitre_);
    colonne->addLayout(regles);
    colonne->addWidget(splitter, 1);

    connect(btNouvelle_, &QPushButton::clicked, this, &TFrmSaison::BtNouvelleClick);
    connect(btOuvrir_, &QPushButton::clicked, this, &TFrmSaison::BtOuvrirClick);
    connect(btAjoutCourses_, &QPushButton::clicked, this, &TFrmSaison::BtAjoutCoursesClick);
    connect(btRetireCourse_, &QPushButton::clicked, this, &TFrmSaison::BtRetireCourseClick);
    // editingFinished rather than textChanged: the title goes to the season once typing ends, not
    // at each key.
    connect(edTitre_, &QLineEdit::editingFinished, this,
            [this] { Change([this] { saison_.SetTitre(edTitre_->text()); }); });
    connect(edBareme_, &QLineEdit::editingFinished, this, &TFrmSaison::EdBaremeEditingFinished);
    // valueChanged also fires when code calls setValue, which is why Rafraichit has to block this
    // control.
    connect(spRetires_, &QSpinBox::valueChanged, this, [this](int nombre) {
        Change([this, nombre] { saison_.SetResultatsRetires(nombre); });
    });
    // activated answers only the user's choice, not a setCurrentIndex made by the code.
    connect(cbClassement_, &QComboBox::activated, this, [this](int index) {
        Change([this, index] {
            saison_.SetClassement(index == 0 ? TClassementRetenu::Finale
                                             : TClassementRetenu::Classement);
        });
    });
    // Fires during Rafraichit too, when the list is emptied and filled again; it just works out
    // the button states once more and changes nothing in the season.
    connect(lstCourses_, &QListWidget::currentRowChanged, this, [this] { MetAJourBoutons(); });
    // A change of tab leaves the season alone, so the grid is redrawn without a full refresh.
    connect(tabCategories_, &QTabBar::currentChanged, this, [this] { Afficher(); });
    connect(btFusionner_, &QPushButton::clicked, this, &TFrmSaison::BtFusionnerClick);
    connect(btSeparer_, &QPushButton::clicked, this, &TFrmSaison::BtSeparerClick);
    connect(btDoubleEcran_, &QPushButton::clicked, this, &TFrmSaison::BtDoubleEcranClick);
    connect(btExport_, &QPushButton::clicked, this, &TFrmSaison::BtExportClick);
    connect(btPrint_, &QPushButton::clicked, this, &TFrmSaison::Imprime);
    connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { MetAJourBoutons(); });
    // Has to come last: it ends in Rafraichit, which uses the widgets, the model and the layout
    // set up above.
    ApplyLanguage();
}

// With no season open the change is dropped. The refresh also follows a failure, so that the
// controls show what the season holds rather than what was typed. Just ESaison is caught; another
// exception goes on to the caller, without a refresh. The change runs before this returns, which
// is why callers may capture their locals by reference.
template <class F> void TFrmSaison::Change(F&& change)
{
    if (!saison_.EstOuverte())
        return;
    try {
        change();
    } catch (const ESaison& erreur) {
        notifier_.Erreur(QString::fromUtf8(erreur.what()));
    }
    Rafraichit();
}

void TFrmSaison::Ouvre(const QString& fichier)
{
    try {
        saison_.Ouvre(fichier);
        // Reached only when the file was opened: after a failure the dialogs still start in the
        // previous folder.
        dossier_ = QFileInfo(fichier).absolutePath();
    } catch (const ESaison& erreur) {
        notifier_.Erreur(QString::fromUtf8(erreur.what()));
    }
    Rafraichit();
}

void TFrmSaison::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A race of the season may have been saved since the window was last shown.
    if (saison_.EstOuverte()) {
        // Recalcule comes first, as Rafraichit copies the results and does not compute them.
        saison_.Recalcule();
        Rafraichit();
    }
}

// The single way from the season to the controls. The order counts: the tabs have to match the new
// standings before Afficher uses the tab's position to pick one of them. It also runs with no
// season open, and then leaves the fields disabled.
void TFrmSaison::Rafraichit()
{
    const bool ouverte = saison_.EstOuverte();
    const TSaison& saison = saison_.Saison();
    setWindowTitle(ouverte ? saison_.Titre() : Lang().Texte(14503, u"Saison"_s));
    lblTitre_->setText(ouverte ? saison_.Titre() : Lang().Texte(14524, u"Aucune saison ouverte"_s));
    {
        // Of these three, the spin box is the one that needs it: setValue would call Change, which
        // would write the value back and start another refresh. The blocks end with the braces.
        const QSignalBlocker bloqueTitre(edTitre_);
        const QSignalBlocker bloqueRetires(spRetires_);
        const QSignalBlocker bloqueClassement(cbClassement_);
        edTitre_->setText(saison.Titre);
        edBareme_->setText(TexteBareme(saison.Bareme));
        // The beginnings in view, not the ends.
        edTitre_->setCursorPosition(0);
        edBareme_->setCursorPosition(0);
        spRetires_->setValue(saison.ResultatsRetires);
        cbClassement_->setCurrentIndex(saison.Classement == TClassementRetenu::Finale ? 0 : 1);
    }
    for (QWidget* controle : std::initializer_list<QWidget*>{edTitre_, edBareme_, spRetires_,
                                                             cbClassement_, lstCourses_})
        controle->setEnabled(ouverte);

    // Read before clear(), which leaves no current row.
    const int courante = lstCourses_->currentRow();
    lstCourses_->clear();
    const std::vector<TCourseSaison>& courses = saison_.Courses();
    for (std::size_t n = 0; n < courses.size(); ++n) {
        // Giving the list as parent also appends the item. The numbers start at 1, so the first
        // race reads "1  name", while its row, used to remove it, is 0.
        auto* item =
            new QListWidgetItem(QString::number(n + 1) + u"  "_s + courses[n].fichier, lstCourses_);
        item->setToolTip(courses[n].chemin);
        // A race in any state other than Lue stays in the list, in red, so that it can still be
        // removed.
        if (courses[n].etat != TEtatCourse::Lue)
            item->setForeground(QColor(176, 0, 0));
    }
    // Keeps the position, not the race: with row 4 current and 4 races left, row 3 is taken. No
    // row (-1) stays so, and an empty list gives -1 as well.
    lstCourses_->setCurrentRow(std::min(courante, lstCourses_->count() - 1));
    const QStringList problemes = saison_.Problemes();
    lblProblemes_->setText(problemes.join(u'\n'));
    // Hidden when there is nothing to say, which gives its space back to the list.
    lblProblemes_->setVisible(!problemes.isEmpty());

    QStringList categories;
    for (const TClassementSaison& classement : saison_.Classements())
        categories.append(classement.categorie);
    {
        // Taking tabs out and adding them moves the current tab, and each move would run Afficher
        // on a half-built bar. Afficher is called once below instead.
        const QSignalBlocker bloque(tabCategories_);
        const int montree = tabCategories_->currentIndex();
        while (tabCategories_->count() > 0)
            tabCategories_->removeTab(tabCategories_->count() - 1);
        for (const QString& categorie : categories)
            tabCategories_->addTab(categorie);
        tabCategories_->setCurrentIndex(std::clamp(montree, 0, tabCategories_->count() - 1));
    }
    // The size the bar asks for depends on its tabs, so the layout is told to look at it again.
    tabCategories_->updateGeometry();
    // The rows are those of the new standings: a choice made in the old ones means nothing.
    grid_->clearSelection();
    Afficher();
    // Sent at the end of each refresh, including one caused by a new language or a change that
    // failed; a receiver finds the window already up to date.
    emit SaisonChangee();
}

// Gives -1 when no standings can be shown. The upper bound matters in the middle of a refresh: the
// race list can ask for the button states while the old tabs face the new standings. With tab 2
// current and 2 standings left, 2 < 2 fails and the answer is -1.
int TFrmSaison::CategorieMontree() const
{
    const int index = tabCategories_->currentIndex();
    return index >= 0 && index < static_cast<int>(saison_.Classements().size()) ? index : -1;
}

void TFrmSaison::Afficher()
{
    const int categorie = CategorieMontree();
    // The tabs were added in the order of Classements(), so a tab's position is also the position
    // of its standings.
    if (categorie >= 0)
        grille_ = GrilleSaison(saison_.Classements()[static_cast<std::size_t>(categorie)]);
    else
        grille_ = TGrid(1, 1);
    modele_->SetGrid(grille_);
    for (int col = 0; col < grille_.ColCount(); ++col) {
        // Fitted to the contents first, then widened if the grid asks for more: a text needing 60
        // in a column of 80 gives 80, one needing 120 gives 120.
        grid_->resizeColumnToContents(col);
        grid_->setColumnWidth(col, std::max(grille_.ColWidth(col), grid_->columnWidth(col)));
    }
    // The table with its tabs and the message replace each other; they are never shown together.
    grid_->setVisible(categorie >= 0);
    tabCategories_->setVisible(categorie >= 0);
    lblVide_->setVisible(categorie < 0);
    // Tells an open season that has no standings yet from no season at all.
    lblVide_->setText(saison_.EstOuverte()
                          ? Lang().Texte(14525, u"Aucune course de la saison n'a de résultat."_s)
                          : Lang().Texte(14526, u"Ouvrez une saison, ou créez-en une, puis "
                                                u"ajoutez-lui ses courses."_s));
    MetAJourBoutons();
}

// The position is not checked here: callers must first have had a value of 0 or more from
// CategorieMontree.
QString TFrmSaison::NomCategorie(int categorie) const
{
    return saison_.Classements()[static_cast<std::size_t>(categorie)].categorie;
}

std::vector<int> TFrmSaison::LignesChoisies() const
{
    std::vector<int> lignes;
    // Goes from the view's row to the grid's, then steps over the top row of the grid: grid row 3
    // gives 2.
    for (const QModelIndex& index : grid_->selectionModel()->selectedRows())
        lignes.push_back(modele_->GridRow(index.row()) - 1);
    // selectedRows() promises no order; the season gets the positions ascending, whichever way the
    // user clicked them.
    std::sort(lignes.begin(), lignes.end());
    return lignes;
}

void TFrmSaison::SetMancheEnCours(bool enCours)
{
    mancheEnCours_ = enCours;
    MetAJourBoutons();
}

// Depends on the shown category, the selection, the current race and the running heat, so it is
// called again whenever one of them changes. Removing a race, merging, separating and the public
// screen stay possible during a heat, since they open no dialog of their own.
void TFrmSaison::MetAJourBoutons()
{
    const bool categorie = CategorieMontree() >= 0;
    const std::size_t choisies = LignesChoisies().size();
    const bool dialogues = !mancheEnCours_;
    btNouvelle_->setEnabled(dialogues);
    btOuvrir_->setEnabled(dialogues);
    btAjoutCourses_->setEnabled(dialogues && saison_.EstOuverte());
    btRetireCourse_->setEnabled(saison_.EstOuverte() && lstCourses_->currentRow() >= 0);
    // Merging takes at least two rows, separating exactly one.
    btFusionner_->setEnabled(categorie && choisies >= 2);
    btSeparer_->setEnabled(categorie && choisies == 1);
    btDoubleEcran_->setEnabled(categorie && ecran_ != nullptr);
    btExport_->setEnabled(dialogues && categorie);
    btPrint_->setEnabled(dialogues && categorie);
    // The same five buttons that a heat disables say why; once it is over, the empty text removes
    // the tooltip.
    const QString raison = mancheEnCours_ ? TexteIndisponiblePendantManche() : QString();
    for (QPushButton* bouton : {btNouvelle_, btOuvrir_, btAjoutCourses_, btExport_, btPrint_})
        bouton->setToolTip(raison);
}

void TFrmSaison::ApplyLanguage()
{
    btNouvelle_->setText(Lang().Texte(14510, u"Nouvelle saison..."_s));
    btOuvrir_->setText(Lang().Texte(14511, u"Ouvrir une saison..."_s));
    btAjoutCourses_->setText(Lang().Texte(14512, u"Ajouter des courses..."_s));
    btRetireCourse_->setText(Lang().Texte(14513, u"Retirer la course"_s));
    lbTitre_->setText(Lang().Texte(14514, u"Titre"_s));
    lbBareme_->setText(Lang().Texte(14515, u"Barème"_s));
    lbRetires_->setText(Lang().Texte(14516, u"Résultats retirés"_s));
    lbClassement_->setText(Lang().Texte(14517, u"Classement retenu"_s));
    // The entries are renamed in place, so the chosen index survives a change of language.
    cbClassement_->setItemText(0, Lang().Texte(14518, u"la finale, sinon le classement"_s));
    cbClassement_->setItemText(1, Lang().Texte(14519, u"le classement"_s));
    lbCourses_->setText(Lang().Texte(14523, u"Courses de la saison"_s));
    btFusionner_->setText(Lang().Texte(14520, u"Fusionner"_s));
    btSeparer_->setText(Lang().Texte(14521, u"Séparer"_s));
    btDoubleEcran_->setText(Lang().Texte(1014, u"Double écran"_s));
    btExport_->setText(Lang().Texte(1, u"Exporter"_s));
    btPrint_->setText(Lang().Texte(2, u"Imprimer"_s));
    edBareme_->setToolTip(Lang().Texte(14528, u"Les points des places 1, 2, 3... séparés par "
                                              u"des tirets"_s));
    // The title, the headings and the problems.
    Rafraichit();
}

// Qt sends LanguageChange when a translator is installed or removed, and the texts are then set
// again without rebuilding the window.
void TFrmSaison::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ApplyLanguage();
}

void TFrmSaison::BtNouvelleClick()
{
    const QString fichier = dialogues_.NouvelleSaison(this, dossier_);
    if (fichier.isEmpty())
        return;
    // Not run through Change, which does nothing as long as no season is open, and that is just
    // when a first one is created.
    try {
        saison_.Cree(fichier);
        dossier_ = QFileInfo(fichier).absolutePath();
    } catch (const ESaison& erreur) {
        notifier_.Erreur(QString::fromUtf8(erreur.what()));
    }
    Rafraichit();
}

void TFrmSaison::BtOuvrirClick()
{
    const QString fichier = dialogues_.OuvrirSaison(this, dossier_);
    if (!fichier.isEmpty())
        Ouvre(fichier);
}

void TFrmSaison::BtAjoutCoursesClick()
{
    const QStringList fichiers = dialogues_.Courses(this, dossier_);
    // The dialog folder stays that of the season, even when the races come from elsewhere.
    if (!fichiers.isEmpty())
        Change([this, &fichiers] { saison_.AjouteCourses(fichiers); });
}

void TFrmSaison::BtRetireCourseClick()
{
    // The list is filled in the order of Courses(), so the row is the race's index. With no
    // current row it would be -1, but the button is then disabled.
    const int index = lstCourses_->currentRow();
    Change([this, index] { saison_.RetireCourse(index); });
}

void TFrmSaison::EdBaremeEditingFinished()
{
    std::vector<int> bareme;
    if (!saison_.EstOuverte())
        return;
    // Text that cannot be read is reported and replaced by the scale in force; the season is not
    // touched, so no refresh is needed.
    if (!LitBareme(edBareme_->text(), bareme)) {
        notifier_.Erreur(Lang().Texte(14529, u"Barème incorrect : %1"_s).arg(edBareme_->text()));
        edBareme_->setText(TexteBareme(saison_.Saison().Bareme));
        return;
    }
    Change([this, &bareme] { saison_.SetBareme(bareme); });
}

void TFrmSaison::BtFusionnerClick()
{
    // Copied before the change, because the refresh that follows clears the selection. That there
    // are at least two rows is ensured by the button's state, not tested here.
    const std::vector<int> lignes = LignesChoisies();
    Change([this, &lignes] { saison_.Fusionne(CategorieMontree(), lignes); });
}

void TFrmSaison::BtSeparerClick()
{
    const std::vector<int> lignes = LignesChoisies();
    // front() needs an element, so the count is tested here as well as by the button.
    if (lignes.size() == 1)
        Change([this, &lignes] { saison_.Separe(CategorieMontree(), lignes.front()); });
}

void TFrmSaison::BtDoubleEcranClick()
{
    const int categorie = CategorieMontree();
    if (ecran_ == nullptr || categorie < 0)
        return;
    // The grid goes out as it stands in the window. QFontInfo gives the size really used, whereas
    // QFont::pixelSize() is -1 for a font set in points.
    ecran_->PushGrid(saison_.Titre() + u" - "_s + NomCategorie(categorie), QString(), grille_,
                     QFontInfo(grid_->font()).pixelSize());
    ecran_->PushColours({CouleurTable(CouleurFixeSaison), Qt::black, true,
                         CouleurTable(CouleurDonneesSaison), Qt::black, false});
    // Switched to last, once the page's contents and colours have been handed over.
    ecran_->SetPage(TDoubleEcran::PageSerie);
}

void TFrmSaison::BtExportClick()
{
    const int categorie = CategorieMontree();
    if (categorie < 0)
        return;
    const QString titre = saison_.Titre();
    const QString nom = NomCategorie(categorie);
    // The lines are built once the type is known, and a type other than Html gives CSV. The lambda
    // refers to the locals of this method, so it must not be kept after ExporteTable returns.
    ExporteTable(sortie_, notifier_, this, NomExportSaison(titre, nom), saison_.Fichier(),
                 [&](TExportType type) {
                     return type == TExportType::Html ? LignesHtmlSaison(titre, nom, grille_)
                                                      : LignesCsvSaison(grille_);
                 });
}

// Tests the category and the heat itself, because it is public and can be called without the
// button, whose state would otherwise guard it.
void TFrmSaison::Imprime()
{
    const int categorie = CategorieMontree();
    if (categorie >= 0 && !mancheEnCours_)
        sortie_.Imprime(this,
                        LignesImpressionSaison(saison_.Titre(), NomCategorie(categorie), grille_));
}
