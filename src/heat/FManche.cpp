/*
 * Shows one round in tables, graphs and clocks, and passes the marshal's clicks and keys to the
 * session. The session owns the state: it reports through its Change signal, and OnChange picks
 * what to redraw, each time from a fresh View(). AppliqueEtat sets which controls are shown and
 * enabled, and runs after anything that loads, starts, stops or flags a heat. Manual corrections
 * take another path: the table's delegate calls Corrige, which writes to the document. CreeZones
 * must run before everything else in the constructor, since the other methods use its widgets
 * unchecked.
 */
#include "heat/FManche.h"
#include "devices/UDeviceHub.h"
#include "heat/FPanneauAudit.h"

#include "devices/FWebcam.h"
#include "document/UDocument.h"
#include "heat/UEnchainement.h"
#include "heat/UHeatEngine.h"
#include "heat/UHeatGraph.h"
#include "heat/UHeatSession.h"
#include "model/UCourse.h"
#include "reports/FPrintHtml.h"
#include "reports/FSortie.h"
#include "reports/UExports.h"
#include "support/Notifier_.h"
#include "support/ULang.h"
#include "support/USettings.h"
#include "widgets/FGridDelegate.h"
#include "widgets/FGridModel.h"
#include "widgets/FTableGrille.h"
#include "widgets/FTextesCoupes.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Colours of a table: heading row and column, data cells, and the two highlights of a heat.
struct TCouleurs
{
    QColor fixe;
    QColor donnee;
    QColor passage;
    QColor termine;
    // May be left invalid, as in CouleursGrid; CreeTable then uses donnee, so a selected row looks
    // like the others.
    QColor selection;
};

const TCouleurs CouleursGrid{
    {106, 160, 206}, {208, 240, 255}, {100, 255, 255}, {255, 128, 128}, {}};
const TCouleurs CouleursOrdre{
    {206, 160, 106}, {255, 240, 208}, {255, 255, 100}, {128, 128, 255}, {255, 210, 178}};
const QColor CouleurCorrection(255, 255, 128);
const QColor CouleurMeilleurTour(160, 0, 160);
const QColor CouleurSuspect(255, 176, 96);
// The two columns of the results table that can be corrected by hand. BtModifToggled opens them
// and Corrige tells them apart, so they must follow the column order of ResultsGrid.
constexpr int ColTours = 3;
constexpr int ColTemps = 4;

// A graph of the round, drawn from its geometry at the size it is shown.
class TGraphView : public QWidget
{
public:
    using TSource = std::function<TGraphGeometry(QSize size, const TGraphFont& font)>;
    TGraphView(TSource source, QWidget* parent)
        : QWidget(parent)
        , source_(std::move(source))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const QFontMetrics mesure = painter.fontMetrics();
        // The geometry is worked out again at each paint, so it follows the widget's size and
        // font. The measuring function refers to a local of this call, so the source must not keep
        // it.
        const TGraphGeometry graph =
            source_(size(), {mesure.height(), [&mesure](const QString& texte) {
                                 return mesure.horizontalAdvance(texte);
                             }});
        painter.setPen(QPen(QColor(192, 192, 192), 1, Qt::DotLine));
        painter.drawLines(graph.grid.data(), static_cast<int>(graph.grid.size()));
        for (const TGraphSegment& segment : graph.segments) {
            painter.setPen(segment.colour);
            painter.drawLine(segment.line);
        }
        for (const TGraphSegment& mark : graph.marks) {
            painter.setPen(mark.colour);
            // A mark uses only the end of its line. For an end at (10, 10) the rectangle starts at
            // (9, 9), and its one-pixel outline covers 9 to 11 both ways, centred on the point.
            painter.drawRect(QRect(mark.line.p2() - QPoint(1, 1), QSize(2, 2)));
        }
        for (const TGraphSegment& key : graph.keys) {
            painter.setPen(QPen(key.colour, 3));
            painter.drawLine(key.line);
        }
        for (const TGraphText& text : graph.texts) {
            painter.setPen(text.colour);
            painter.drawText(text.rect, Qt::AlignLeft | Qt::AlignTop, text.text);
        }
    }

private:
    TSource source_;
};

const TCouleurs CouleursGrid2{{106, 206, 160}, {208, 255, 240}, {}, {}, {178, 255, 210}};

// A heat table in its colours, the cars' colours in their column.
QTableView* CreeTable(const TCouleurs& couleurs, int colGauche, QWidget* parent)
{
    // The values are matched by position, so their order must follow the parameter's declaration
    // in the grid delegate.
    return CreeTableGrille({couleurs.fixe,
                            {},
                            Qt::black,
                            Qt::black,
                            true,
                            false,
                            couleurs.passage,
                            couleurs.termine,
                            CouleurCorrection,
                            CarColour,
                            CouleurMeilleurTour,
                            CouleurSuspect},
                           couleurs.donnee,
                           couleurs.selection.isValid() ? couleurs.selection : couleurs.donnee,
                           colGauche, parent);
}

// The columns whose width AjusteColonneNoms sets. CreeZones passes the same numbers to CreeTable
// as colGauche; change both together.
constexpr int ColonneNomsResultats = 1;
constexpr int ColonneNomsOrdre = 2;

std::optional<THeatKey> TouchePrecise(const QKeyEvent& key)
{
    // Relies on F1 to F9 being consecutive in THeatKey as they are in Qt: F3 gives F1 + 2.
    if (key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F9)
        return static_cast<THeatKey>(static_cast<int>(THeatKey::F1) + key.key() - Qt::Key_F1);
    // Only the keypad's minus is told apart here. It also types "-", so CaractereManche accepts
    // the same key and CleManche sends both forms.
    if (key.key() == Qt::Key_Minus && key.modifiers().testFlag(Qt::KeypadModifier))
        return THeatKey::NumpadMinus;
    return std::nullopt;
}

// The character a key types for the heat: a car, "-" or Backspace (removal of a lap).
std::optional<QChar> CaractereManche(const QKeyEvent& key)
{
    // Tested before the text, because the character of Backspace is outside the ranges accepted
    // below.
    if (key.key() == Qt::Key_Backspace)
        return QChar(8);
    // Arrows, Shift and other keys that type nothing have an empty text and stop here.
    if (key.text().size() != 1)
        return std::nullopt;
    const QChar caractere = key.text().at(0);
    // Upper case serves the test only: "a" is accepted and handed on as "a".
    const char16_t c = caractere.toUpper().unicode();
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u'-')
        return caractere;
    return std::nullopt;
}

} // namespace

TFrmManche::TFrmManche(TDocument& document, THeatSession& session, TNotifier& notifier,
                       TSortieTables& sortie, TFrameSource* webcam, QWidget* parent)
    : TDockPage(parent)
    , document_(document)
    , session_(session)
    , engine_(session.Engine())
    , notifier_(notifier)
    , sortie_(sortie)
    , webcam_(webcam)
{
    // Set before CreeZones, which derives the bold title and the clock fonts from font().
    QFont police(u"Verdana"_s);
    police.setPixelSize(13);
    setFont(police);
    CreeZones();

    connect(btDepart_, &QPushButton::clicked, this, &TFrmManche::BtDepartClick);
    connect(btnTestLapZ_, &QPushButton::clicked, this, [this] {
        // OnTestLapZ is looked at when the button is clicked, so it may be set after construction;
        // without it the button does nothing.
        if (OnTestLapZ && session_.Loaded() && !session_.Busy())
            OnTestLapZ(*session_.Categorie(), *session_.Manche());
    });
    connect(btArrivee_, &QPushButton::clicked, this, [this] { session_.Arrete(); });
    connect(btDrapeau_, &QPushButton::clicked, this, [this] { session_.DrapeauRouge(); });
    connect(btDrapeauVoitures_, &QPushButton::clicked, this, [this] { session_.DrapeauRouge(); });
    connect(btReprise_, &QPushButton::clicked, this, [this] { session_.RepriseDrapeau(); });
    connect(btRecommence_, &QPushButton::clicked, this, &TFrmManche::BtRecommenceClick);
    connect(btPrint_, &QPushButton::clicked, this, &TFrmManche::Imprime);
    connect(btExport_, &QPushButton::clicked, this, &TFrmManche::Exporte);
    // The tag counts from 0 while the button's label counts from 1: the button marked 3 sends 2.
    for (int tag = 0; tag < static_cast<int>(boutons_.size()); ++tag)
        connect(boutons_[static_cast<std::size_t>(tag)], &QPushButton::clicked, this,
                [this, tag] { session_.Bouton(tag); });
    // OnChange refreshes the order table only while its page is in front, so a change of page
    // brings it up to date.
    connect(pageControl_, &QTabWidget::currentChanged, this, [this] { RefreshOrdre(); });
    connect(&document_, &TDocument::HeatRunningChange, this, [this] { AppliqueEtat(); });
    connect(&SettingsEvents(), &TSettingsEvents::Changed, this, [this] { AppliqueEtat(); });
    connect(btModif_, &QPushButton::toggled, this, &TFrmManche::BtModifToggled);
    connect(cbWebCam_, &QCheckBox::toggled, this, &TFrmManche::AppliqueWebcam);
    // The cast is unchecked: it needs the table to carry a TGridDelegate, so replacing the
    // delegate of grid_ breaks corrections and SetPhotos.
    static_cast<TGridDelegate*>(grid_->itemDelegate())->OnEdit =
        [this](int row, int col, const QString& texte) { Corrige(row, col, texte); };

    // Any change to the loaded round made through the document redraws it in full. While the
    // session is busy, redrawing is left to its own Change signals.
    connect(&document_, &TDocument::MancheChangee, this, [this](TSerie*, TManche* manche) {
        if (manche == session_.Manche() && !session_.Busy())
            Redessine();
    });
    connect(&session_, &THeatSession::Change, this, &TFrmManche::OnChange);
    ApplyLanguage();
    RefreshHeat();
    RefreshOrdre();
    AppliqueEtat();
    // The session may have no hub; MontreAppareils then lists nothing and hides its label.
    if (TDeviceHub* hub = session_.Hub())
        connect(hub, &TDeviceHub::EtatChange, this, &TFrmManche::MontreAppareils);
    connect(&SettingsEvents(), &TSettingsEvents::Changed, this, &TFrmManche::MontreAppareils);
    MontreAppareils();
}

void TFrmManche::SetPhotos(TCachePhotos* photos)
{
    for (QTableView* table :
         {static_cast<QTableView*>(grid_), static_cast<QTableView*>(gridOrdre_)}) {
        static_cast<TGridDelegate*>(table->itemDelegate())->Photos = photos;
        // Setting the pointer draws nothing by itself, so each table is asked to repaint.
        table->viewport()->update();
    }
}

TFrmManche::~TFrmManche()
{
    // Deleted here rather than as a child widget: the base destructor would reach it only after
    // this class's members are gone, and its zone callback uses session_. Null is fine.
    delete frmWebCam_;
    qApp->removeEventFilter(this);
}

// Builds the page from top to bottom: title, notices, the splitter with results above the tabs,
// car buttons, the director's row, then clocks with Start and Stop. Most texts are left empty for
// ApplyLanguage, and visibility is left to AppliqueEtat.
void TFrmManche::CreeZones()
{
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(4, 4, 4, 4);

    auto* haut = new QHBoxLayout;
    lblTitre_ = new QLabel(this);
    QFont gras = font();
    gras.setBold(true);
    lblTitre_->setFont(gras);
    haut->addWidget(lblTitre_, 1);
    btModif_ = new QPushButton(this);
    btModif_->setCheckable(true);
    btModif_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    btModif_->setFocusPolicy(Qt::NoFocus);
    haut->addWidget(btModif_);
    principal->addLayout(haut);

    auto* ordre = new QHBoxLayout;
    label2_ = new QLabel(this);
    lblOrdre_ = new QLabel(this);
    ordre->addWidget(label2_);
    ordre->addWidget(lblOrdre_, 1);
    principal->addLayout(ordre);

    lblAvis_ = new QLabel(this);
    lblAvis_->setObjectName(u"LblAvis"_s);
    lblAvis_->setWordWrap(true);
    lblAvis_->setStyleSheet(
        u"QLabel { background-color: rgb(255, 236, 160); color: rgb(160, 0, 0); padding: 3px; }"_s);
    lblAvis_->hide();
    principal->addWidget(lblAvis_);

    lblDrapeau_ = new QLabel(this);
    lblDrapeau_->setObjectName(u"LblDrapeau"_s);
    lblDrapeau_->setAlignment(Qt::AlignCenter);
    lblDrapeau_->setStyleSheet(u"QLabel { background-color: rgb(204, 0, 0); color: white; "
                               u"font-weight: bold; font-size: 28px; padding: 6px; }"_s);
    lblDrapeau_->hide();
    principal->addWidget(lblDrapeau_);

    panelEnchainement_ = new QWidget(this);
    // The style sheet below selects the panel by this name, so the two must stay equal.
    panelEnchainement_->setObjectName(u"PanelEnchainement"_s);
    panelEnchainement_->setStyleSheet(
        u"#PanelEnchainement { background-color: rgb(0, 96, 160); } "
        u"#PanelEnchainement QLabel { color: white; font-weight: bold; font-size: 18px; }"_s);
    panelEnchainement_->setAttribute(Qt::WA_StyledBackground);
    auto* enchainement = new QHBoxLayout(panelEnchainement_);
    enchainement->setContentsMargins(6, 4, 6, 4);
    lblEnchainement_ = new QLabel(panelEnchainement_);
    enchainement->addWidget(lblEnchainement_, 1);
    // The loop goes through the addresses of the members, so each new button lands in its own
    // field. Their texts come from ApplyLanguage and MontreEnchainement.
    for (QPushButton** bt : {&btPauseEnchainement_, &btSauteManche_, &btDemarreMaintenant_}) {
        *bt = new QPushButton(panelEnchainement_);
        (*bt)->setFocusPolicy(Qt::NoFocus);
        enchainement->addWidget(*bt);
    }
    panelEnchainement_->hide();
    principal->addWidget(panelEnchainement_);

    splitter1_ = new QSplitter(Qt::Vertical, this);
    grid_ = CreeTable(CouleursGrid, 1, splitter1_);
    // Rows cannot be selected until BtModifToggled opens the table for correction.
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    pageControl_ = new QTabWidget(splitter1_);
    tabGrid_ = new QWidget;
    pageControl_->addTab(tabGrid_, QString());
    // The graph asks the session for its view at each paint, so a plain update() is enough to
    // refresh it. It is built without a parent because addTab gives it one.
    tabGraph_ = new TGraphView(
        [this](QSize taille, const TGraphFont& police) {
            return EvolutionGraph(session_.View(), taille, police);
        },
        nullptr);
    pageControl_->addTab(tabGraph_, QString());
    tabGraph2_ = new TGraphView(
        [this](QSize taille, const TGraphFont& police) {
            return PositionGraph(session_.View(), taille, police);
        },
        nullptr);
    pageControl_->addTab(tabGraph2_, QString());
    tabGraph3_ = new QWidget;
    pageControl_->addTab(tabGraph3_, QString());
    tabWebcam_ = new QWidget;
    pageControl_->addTab(tabWebcam_, u"Webcam"_s);
    // Hidden until AppliqueWebcam has a camera view to put in it. Tabs are found with indexOf
    // throughout, so their order can change freely.
    pageControl_->setTabVisible(pageControl_->indexOf(tabWebcam_), false);
    auto* webcam = new QHBoxLayout(tabWebcam_);
    webcam->setContentsMargins(0, 0, 0, 0);
    // The webcam pictures keep their size: a low tab scrolls instead of squeezing them.
    webcamHost_ = new QScrollArea(tabWebcam_);
    webcamHost_->setFrameShape(QFrame::NoFrame);
    webcamHost_->setWidgetResizable(true);
    webcam->addWidget(webcamHost_, 1);
    listBox1_ = new QListWidget(tabWebcam_);
    // The width is fixed from the widest expected time plus 40 pixels, so the list does not change
    // size as passages come in.
    listBox1_->setFixedWidth(listBox1_->fontMetrics().horizontalAdvance(u"00:00:000"_s) + 40);
    listBox1_->setFocusPolicy(Qt::NoFocus);
    webcam->addWidget(listBox1_);
    // Changes the current page while currentChanged is still unconnected. Connected earlier, it
    // would call RefreshOrdre, which uses gridOrdre_ before it is created below.
    pageControl_->setCurrentWidget(tabGraph3_);
    grid2_ = CreeTable(CouleursGrid2, -1, tabGrid_);
    grid2_->setHorizontalHeader(new TEnteteTempsParTour(CouleursGrid2.fixe, grid2_));
    // A car a column: many cars scroll sideways.
    grid2_->setProperty(DefilementVoulu, true);
    grid2_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid2_->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* tempsEtAudit = new QHBoxLayout(tabGrid_);
    tempsEtAudit->setContentsMargins(0, 0, 0, 0);
    tempsEtAudit->addWidget(grid2_, 1);
    panneauAudit_ = new TPanneauAudit(document_, session_, tabGrid_);
    tempsEtAudit->addWidget(panneauAudit_);
    // Both tables must exist before the event filters are installed, because eventFilter reads the
    // viewports of grid_ and gridOrdre_ for every event it sees.
    gridOrdre_ = CreeTable(CouleursOrdre, 2, tabGraph3_);
    gridOrdre_->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridOrdre_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The window, its splitter and the order's page resize the tables' rows and names through
    // their viewports.
    gridOrdre_->viewport()->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    // The marshal's keys, wherever they are typed.
    qApp->installEventFilter(this);
    (new QVBoxLayout(tabGraph3_))->addWidget(gridOrdre_);
    tabGraph3_->layout()->setContentsMargins(0, 0, 0, 0);
    splitter1_->setStretchFactor(0, 3);
    splitter1_->setStretchFactor(1, 2);
    principal->addWidget(splitter1_, 1);

    // Car buttons never take the focus: Space or Enter must not count a lap for the car whose
    // button was clicked last.
    panelBt_ = new QWidget(this);
    auto* rangee = new QHBoxLayout(panelBt_);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(2);
    // All the buttons are made once; AppliqueEtat then shows as many as the round has cars.
    for (std::size_t i = 0; i < boutons_.size(); ++i) {
        boutons_[i] = new QPushButton(QString::number(i + 1), panelBt_);
        boutons_[i]->setFocusPolicy(Qt::NoFocus);
        boutons_[i]->setFixedWidth(32);
        rangee->addWidget(boutons_[i]);
    }
    rangee->addStretch(1);
    // A second red flag button beside the car buttons. MontreDrapeau enables it together with
    // btDrapeau_, but leaves it in view, greyed, under the flag.
    btDrapeauVoitures_ = new QPushButton(panelBt_);
    btDrapeauVoitures_->setObjectName(u"BtDrapeauVoitures"_s);
    btDrapeauVoitures_->setFocusPolicy(Qt::NoFocus);
    btDrapeauVoitures_->setStyleSheet(
        u"QPushButton { background-color: rgb(204, 0, 0); color: white; font-weight: bold; }"_s);
    rangee->addWidget(btDrapeauVoitures_);
    principal->addWidget(panelBt_);

    // Start's right edge and Stop's left edge meet at the middle of the window.
    auto* bas = new QGridLayout;
    bas->setColumnStretch(0, 1);
    bas->setColumnStretch(1, 1);
    auto* gauche = new QHBoxLayout;
    auto* droite = new QHBoxLayout;
    lblTpsEcoule_ = new QLabel(this);
    lblTpsRestant_ = new QLabel(this);
    lblTpsRestant_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont horloge = font();
    horloge.setBold(true);
    horloge.setPixelSize(21);
    lblTpsEcoule_->setFont(horloge);
    lblTpsRestant_->setFont(horloge);
    lblTpsEcoule_->setStyleSheet(u"color: rgb(0, 128, 0);"_s);
    lblTpsRestant_->setStyleSheet(u"color: rgb(128, 0, 0);"_s);
    btDepart_ = new QPushButton(this);
    btDepart_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    btDepart_->setIconSize(QSize(32, 32));
    btDepart_->setToolTip(u"Démarrer la manche"_s);
    btDepart_->setFocusPolicy(Qt::NoFocus);
    btArrivee_ = new QPushButton(this);
    btArrivee_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    btArrivee_->setIconSize(QSize(32, 32));
    btArrivee_->setToolTip(u"Arrêter la manche"_s);
    btArrivee_->setFocusPolicy(Qt::NoFocus);

    // Makes a button that never takes the focus; its text is set later by ApplyLanguage.
    const auto bouton = [this](const QString& nom) {
        auto* bt = new QPushButton(this);
        bt->setObjectName(nom);
        bt->setFocusPolicy(Qt::NoFocus);
        return bt;
    };
    btDrapeau_ = bouton(u"BtDrapeau"_s);
    btDrapeau_->setStyleSheet(
        u"QPushButton { background-color: rgb(204, 0, 0); color: white; font-weight: bold; "
        u"padding: 4px 8px; }"_s);
    btReprise_ = bouton(u"BtReprise"_s);
    btReprise_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    btRecommence_ = bouton(u"BtRecommence"_s);
    btRecommence_->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));

    groupBoxLapZ_ = new QGroupBox(u"LapZ"_s, this);
    auto* lapZ = new QGridLayout(groupBoxLapZ_);
    lapZ->setContentsMargins(4, 2, 4, 2);
    lbLapZ_ = new QLabel(groupBoxLapZ_);
    lbLapZNum_ = new QLabel(groupBoxLapZ_);
    // Keeps room for both values, so the box does not shrink while they are empty.
    lbLapZ_->setMinimumWidth(30);
    lbLapZNum_->setMinimumWidth(30);
    lblId_ = new QLabel(u"ID :"_s, groupBoxLapZ_);
    lblNum_ = new QLabel(u"N° :"_s, groupBoxLapZ_);
    lapZ->addWidget(lblId_, 0, 0);
    lapZ->addWidget(lbLapZ_, 0, 1);
    lapZ->addWidget(lblNum_, 1, 0);
    lapZ->addWidget(lbLapZNum_, 1, 1);

    gauche->addWidget(lblTpsEcoule_);
    gauche->addWidget(groupBoxLapZ_);
    lblAppareils_ = new QLabel(this);
    lblAppareils_->setObjectName(u"LblAppareils"_s);
    lblAppareils_->setWordWrap(true);
    gauche->addWidget(lblAppareils_);
    cbWebCam_ = new QCheckBox(u"webcam"_s, this);
    cbWebCam_->setFocusPolicy(Qt::NoFocus);
    gauche->addWidget(cbWebCam_);
    btnTestLapZ_ = new QPushButton(u"Test LapZ"_s, this);
    btnTestLapZ_->setObjectName(u"BtnTestLapZ"_s);
    btnTestLapZ_->setToolTip(u"Test LapZ"_s);
    btnTestLapZ_->setFocusPolicy(Qt::NoFocus);
    gauche->addWidget(btnTestLapZ_);
    gauche->addStretch(1);
    gauche->addWidget(btDepart_);
    droite->addWidget(btArrivee_);
    droite->addStretch(1);
    btExport_ = new QPushButton(this);
    btExport_->setFocusPolicy(Qt::NoFocus);
    droite->addWidget(btExport_);
    btPrint_ = new QPushButton(this);
    btPrint_->setFocusPolicy(Qt::NoFocus);
    droite->addWidget(btPrint_);
    droite->addWidget(lblTpsRestant_);
    // The race director's buttons on a row of their own, shown while the heat runs: beside Start
    // and Stop they would widen both halves of the row below.
    auto* direction = new QHBoxLayout;
    direction->addWidget(btDrapeau_);
    direction->addWidget(btReprise_);
    direction->addWidget(btRecommence_);
    direction->addStretch(1);
    principal->addLayout(direction);
    bas->addLayout(gauche, 0, 0);
    bas->addLayout(droite, 0, 1);
    principal->addLayout(bas);
}

// Looks each text up by its number, with the French text as the second argument. It runs at
// construction and at each language change, so it must stay repeatable. Table headings are not set
// here: changeEvent fills the tables again after it.
void TFrmManche::ApplyLanguage()
{
    const TLang& lang = Lang();
    label2_->setText(lang.Texte(6000, u"Ordre : "_s));
    pageControl_->setTabText(pageControl_->indexOf(tabGrid_),
                             lang.Texte(6001, u"Temps par tour"_s));
    pageControl_->setTabText(pageControl_->indexOf(tabGraph_), lang.Texte(6002, u"Évolution"_s));
    pageControl_->setTabText(pageControl_->indexOf(tabGraph2_), lang.Texte(6005, u"Position"_s));
    pageControl_->setTabText(pageControl_->indexOf(tabGraph3_), lang.Texte(6006, u"Ordre"_s));
    btExport_->setText(lang.Texte(1, u"Exporter"_s));
    btPrint_->setText(lang.Texte(2, u"Imprimer"_s));
    btModif_->setToolTip(lang.Texte(6007, u"Correction manuelle des tours et des temps"_s));
    pageControl_->setTabText(pageControl_->indexOf(tabWebcam_), lang.Texte(13503, u"Webcam"_s));
    btDepart_->setToolTip(lang.Texte(13510, u"Démarrer la manche"_s));
    btArrivee_->setToolTip(lang.Texte(13511, u"Arrêter la manche"_s));
    btDrapeau_->setText(lang.Texte(14701, u"Drapeau rouge"_s));
    btDrapeau_->setToolTip(lang.Texte(14705, u"Drapeau rouge (F12)"_s));
    // Copied from btDrapeau_, whose text and tooltip must therefore be set first.
    btDrapeauVoitures_->setText(btDrapeau_->text());
    btDrapeauVoitures_->setToolTip(btDrapeau_->toolTip());
    btReprise_->setText(lang.Texte(14702, u"Reprendre"_s));
    btRecommence_->setText(lang.Texte(14703, u"Recommencer la manche"_s));
    lblDrapeau_->setText(lang.Texte(14700, u"DRAPEAU ROUGE"_s));
    btSauteManche_->setText(lang.Texte(14712, u"Passer cette manche"_s));
    btDemarreMaintenant_->setText(lang.Texte(14713, u"Démarrer maintenant"_s));
    // The label of the pause button depends on the state, so it is not set here directly.
    MontreEnchainement();
    lblId_->setText(lang.Texte(13512, u"ID :"_s));
    lblNum_->setText(lang.Texte(13513, u"N° :"_s));
    cbWebCam_->setText(lang.Texte(13509, u"webcam"_s));
    btnTestLapZ_->setText(lang.Texte(13508, u"Test LapZ"_s));
    btnTestLapZ_->setToolTip(btnTestLapZ_->text());
    panneauAudit_->Traduit();
}

void TFrmManche::changeEvent(QEvent* event)
{
    TDockPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The tables hold texts made when they were filled, so they are filled again once the new
        // language is in place.
        ApplyLanguage();
        RefreshHeat();
        RefreshOrdre();
    }
}

void TFrmManche::MontrePour(const TCibleDock&)
{
    // The main window has opened the round in the session: a new round starts a new lap-time
    // table with its first row selected.
    btModif_->setChecked(false);
    panneauAudit_->Oublie();
    // The lap-time table lives on from one refresh to the next, so the new round gets a fresh one.
    // The model is emptied as well, so that RefreshHeat compares its row count with 0.
    tempsParTour_ = TLapTimesTable();
    ModeleDe(*grid2_).SetGrid(TGrid(0, 0));
    RefreshHeat();
    RefreshOrdre();
    RefreshClock();
    // A round without laps may have no row to select.
    if (ModeleDe(*grid2_).rowCount() > 0)
        grid2_->selectRow(0);
    AppliqueEtat();
    RefreshPassages();
}

// Redraws only what the change touches. Tables brings new results, Clock moves the times and
// highlights, and Running or Drapeau changes which buttons apply.
void TFrmManche::OnChange(THeatChange change)
{
    switch (change) {
    case THeatChange::Tables:
        RefreshHeat();
        // RefreshHeat has already filled the lap-time page, so only the others need work: the
        // order table is filled again, and the graphs and webcam page are repainted. Hidden pages
        // are skipped and catch up when they are shown.
        if (pageControl_->currentWidget() == tabGraph3_)
            RefreshOrdre();
        else if (pageControl_->currentWidget() != tabGrid_)
            pageControl_->currentWidget()->update();
        break;
    case THeatChange::Clock:
        RefreshClock();
        Colore();
        break;
    case THeatChange::LapZBox:
        RefreshLapZ();
        break;
    case THeatChange::Running:
        OnRunning();
        break;
    case THeatChange::PassageQueue:
        RefreshPassages();
        break;
    case THeatChange::Drapeau:
        AppliqueEtat();
        break;
    // Nothing on this page depends on these two.
    case THeatChange::Depart:
    case THeatChange::ASauver:
        break;
    }
}

void TFrmManche::RefreshHeat()
{
    // The view is taken once a refresh: it copies the round's live state.
    const THeatView vue = session_.View();
    lblTitre_->setText(HeatTitle(vue));
    lblOrdre_->setText(OrderLabel(vue));
    const TGrid resultats = ResultsGrid(vue);
    MontreGrille(resultats, *grid_);
    AjusteLignes();
    // Read before the update to see whether rows were added. Going from 12 to 13 scrolls to the
    // newest; a refresh that adds none leaves the table where the user scrolled it.
    const int lignes = ModeleDe(*grid2_).rowCount();
    MontreGrille(tempsParTour_.Update(vue), *grid2_);
    if (ModeleDe(*grid2_).rowCount() > lignes)
        grid2_->scrollToBottom();
    // Gets the same view as the tables, so that the panel and the tables show the same moment.
    panneauAudit_->Actualise(vue);
}

void TFrmManche::MontreAppareils()
{
    const TDeviceHub* hub = session_.Hub();
    QStringList lignes;
    QStringList raisons;
    bool enDefaut = false;
    // Each device is paired with its setting; one that is switched off gets no line, whatever its
    // state.
    const std::pair<TAppareil, bool> voulus[] = {{TAppareil::LapZ, Settings().LapZ},
                                                 {TAppareil::GiroZ, Settings().GiroZ},
                                                 {TAppareil::Wiimote, Settings().Wiimote}};
    for (const auto& [appareil, voulu] : voulus) {
        if (hub == nullptr || !voulu)
            continue;
        const TEtatAppareil etat = hub->Etat(appareil);
        lignes << TDeviceHub::TexteEtat(appareil, etat);
        if (!etat.raison.isEmpty())
            raisons << etat.raison;
        // One lost or failed device is enough to turn the whole label red.
        enDefaut = enDefaut || etat.etat == TEtatLien::Lost || etat.etat == TEtatLien::Failed;
    }
    lblAppareils_->setText(lignes.join(u'\n'));
    lblAppareils_->setToolTip(raisons.join(u'\n'));
    lblAppareils_->setStyleSheet(enDefaut ? u"color: #c00000; font-weight: bold;"_s : QString());
    lblAppareils_->setVisible(!lignes.isEmpty());
}

// Rebuilds the tables of the round already shown. Unlike MontrePour it leaves correction mode as
// it is and selects no row.
void TFrmManche::Redessine()
{
    panneauAudit_->Oublie();
    tempsParTour_ = TLapTimesTable();
    ModeleDe(*grid2_).SetGrid(TGrid(0, 0));
    RefreshHeat();
    RefreshOrdre();
}

void TFrmManche::RefreshOrdre()
{
    MontreGrille(OrderGrid(session_.View()), *gridOrdre_);
    // New contents can bring longer names, so the column is fitted after each fill.
    AjusteColonneNoms(*gridOrdre_, ColonneNomsOrdre);
}

void TFrmManche::RefreshClock()
{
    lblTpsEcoule_->setText(session_.Ecoule());
    lblTpsRestant_->setText(session_.Restant());
}

void TFrmManche::RefreshLapZ()
{
    lbLapZ_->setText(engine_.LapZBoxId());
    lbLapZNum_->setText(engine_.LapZBoxNum());
}

// The number of cars, or 0 with no round loaded, which spares callers the null check on Manche().
// It bounds the car buttons shown and the rows that Corrige accepts.
int TFrmManche::Voitures() const
{
    return session_.Loaded() ? static_cast<int>(session_.Manche()->Pilotes.size()) : 0;
}

void TFrmManche::AjusteLignes()
{
    // Each table gets its own row height from its own viewport, both for the same number of cars.
    // This runs at every resize of either viewport, so it must stay cheap.
    for (QTableView* table : {grid_, gridOrdre_})
        table->verticalHeader()->setDefaultSectionSize(
            ResultsRowHeight(table->viewport()->height(), Voitures()));
    AjusteColonneNoms(*grid_, ColonneNomsResultats);
    AjusteColonneNoms(*gridOrdre_, ColonneNomsOrdre);
}

// Puts new contents in both tables without fitting rows or columns again, which is enough for each
// tick of the clock.
void TFrmManche::Colore()
{
    const THeatView vue = session_.View();
    ModeleDe(*grid_).SetGrid(ResultsGrid(vue));
    ModeleDe(*gridOrdre_).SetGrid(OrderGrid(vue));
}

void TFrmManche::AppliqueEtat()
{
    const bool charge = session_.Loaded();
    // A loaded round is either still to run or finished, and the controls follow: Start and Stop
    // belong to the first, correction, print and export to the second.
    const bool aCourir = charge && !session_.Manche()->Terminee;
    // True only for this session's engine, while HeatRunning speaks for the whole document. The
    // tests below combine the two so that either one blocks correction and printing or keeps the
    // LapZ box in view.
    const bool enCours = engine_.Running();
    btDepart_->setVisible(aCourir);
    btArrivee_->setVisible(aCourir);
    btDepart_->setEnabled(aCourir && !document_.HeatRunning());
    btModif_->setEnabled(charge && !aCourir && !document_.HeatRunning());
    btPrint_->setEnabled(charge && !aCourir && !document_.HeatRunning());
    btExport_->setEnabled(btPrint_->isEnabled());
    const QString pendantManche =
        document_.HeatRunning() ? TexteIndisponiblePendantManche() : QString();
    btPrint_->setToolTip(pendantManche);
    btExport_->setToolTip(pendantManche);
    groupBoxLapZ_->setVisible(enCours || document_.HeatRunning());
    panelBt_->setVisible(enCours || document_.HeatRunning());
    // With 6 cars the first six buttons show and the rest are hidden; with a finished round none
    // show.
    for (int i = 0; i < static_cast<int>(boutons_.size()); ++i)
        boutons_[static_cast<std::size_t>(i)]->setVisible(aCourir && i < Voitures());
    // The box disappears while a heat runs, so the camera cannot be switched on or off in the
    // middle of it.
    cbWebCam_->setVisible(webcam_ != nullptr && aCourir && !enCours && !document_.HeatRunning());
    btnTestLapZ_->setVisible(Settings().LapZ && aCourir && !enCours && !document_.HeatRunning());
    MontreDrapeau();
    panneauAudit_->AppliqueEtat();
    // Called from here too, because a round that finishes or is unloaded must close the camera
    // view even though the box stays ticked.
    AppliqueWebcam();
}

void TFrmManche::AppliqueWebcam()
{
    // Compared below with whether the view exists, so repeated calls with nothing new create and
    // delete nothing.
    const bool voulu = webcam_ != nullptr && cbWebCam_->isChecked() && session_.Loaded() &&
                       !session_.Manche()->Terminee;
    const int onglet = pageControl_->indexOf(tabWebcam_);
    if (voulu && frmWebCam_ == nullptr) {
        frmWebCam_ = new TFrmWebCam(*webcam_, engine_.Clock(), webcamHost_);
        frmWebCam_->SetOnZone([this](int) { session_.DetectionWebcam(); });
        webcamHost_->setWidget(frmWebCam_);
        pageControl_->setTabVisible(onglet, true);
    } else if (!voulu && frmWebCam_ != nullptr) {
        // Leaves the webcam page before its tab is hidden, so that the user lands on the lap
        // times.
        if (pageControl_->currentWidget() == tabWebcam_)
            pageControl_->setCurrentWidget(tabGrid_);
        pageControl_->setTabVisible(onglet, false);
        delete frmWebCam_;
        // Cleared because the pointer itself tells whether the camera is open, here and in the
        // destructor.
        frmWebCam_ = nullptr;
    }
    // Told on every call, so the session's flag always matches the view that exists.
    session_.SetWebcam(frmWebCam_ != nullptr);
}

void TFrmManche::RefreshPassages()
{
    const QStringList lignes = engine_.PassageQueue().Display(engine_.RoundStart());
    // The list is rebuilt from the engine's queue each time, so entries cannot pile up.
    listBox1_->clear();
    listBox1_->addItems(lignes);
}

// The notice stays until the next start, when BtDepartClick clears it.
void TFrmManche::MontreAvis(const QString& texte)
{
    lblAvis_->setText(texte);
    lblAvis_->show();
}

// Runs when the heat starts and when it ends. The order table is filled here whichever page is in
// front, unlike in OnChange.
void TFrmManche::OnRunning()
{
    AppliqueEtat();
    RefreshPassages();
    RefreshOrdre();
    Colore();
}

void TFrmManche::MontreDrapeau()
{
    const bool enCours = engine_.Running();
    const TDrapeau drapeau = session_.Drapeau();
    // Under the flag its button gives way to Resume.
    btDrapeau_->setVisible(enCours && drapeau == TDrapeau::Vert);
    btDrapeau_->setEnabled(enCours && drapeau == TDrapeau::Vert);
    btDrapeauVoitures_->setVisible(enCours);
    btDrapeauVoitures_->setEnabled(btDrapeau_->isEnabled());
    btReprise_->setVisible(enCours && drapeau != TDrapeau::Vert);
    // Resume is shown in any state but Vert, yet works only in Rouge; in a state that is neither,
    // it stays visible and greyed.
    btReprise_->setEnabled(drapeau == TDrapeau::Rouge);
    btRecommence_->setVisible(enCours);
    lblDrapeau_->setVisible(enCours && drapeau != TDrapeau::Vert);
}

// Null is accepted and leaves the panel as it is. Call it once with a real object: a second call
// would connect the clicks again, and one click on Pause would then pause and continue at once.
void TFrmManche::SetEnchainement(TEnchainement* enchainement)
{
    enchainement_ = enchainement;
    if (enchainement_ == nullptr)
        return;
    connect(enchainement_, &TEnchainement::Change, this, &TFrmManche::MontreEnchainement);
    connect(btPauseEnchainement_, &QPushButton::clicked, this, [this] {
        if (enchainement_->Etat() == TEnchainement::TEtat::Pause)
            enchainement_->Continue();
        else
            enchainement_->Pause();
    });
    connect(btSauteManche_, &QPushButton::clicked, enchainement_, &TEnchainement::Saute);
    connect(btDemarreMaintenant_, &QPushButton::clicked, enchainement_,
            &TEnchainement::DemarreMaintenant);
    MontreEnchainement();
}

void TFrmManche::MontreEnchainement()
{
    const bool attend =
        enchainement_ != nullptr && enchainement_->Etat() != TEnchainement::TEtat::Inactif;
    // With nothing waiting, the method ends here, so the calls below can rely on enchainement_
    // being set.
    panelEnchainement_->setVisible(attend);
    if (!attend)
        return;
    // The time only: the tables below show the round's pilots and frequencies.
    lblEnchainement_->setText(TexteBandeau(session_, enchainement_).section(u'\n', 0, 0));
    // The button names what a click will do: it reads Continue while paused and Pause otherwise.
    btPauseEnchainement_->setText(enchainement_->Etat() == TEnchainement::TEtat::Pause
                                      ? Lang().Texte(14711, u"Continuer"_s)
                                      : Lang().Texte(14710, u"Pause"_s));
}

void TFrmManche::BtRecommenceClick()
{
    if (!engine_.Running())
        return;
    const QString question =
        Lang().Texte(14704, u"Recommencer la manche ? Ses tours sont abandonnés (le journal des "
                            u"passages les garde) et cela ne pourra pas être annulé."_s);
    // The laps are lost for good, so any answer other than Oui leaves the heat untouched.
    if (notifier_.Question(question, TBoutons::OuiNon) != TReponse::Oui)
        return;
    session_.Recommence();
    AppliqueEtat();
}

void TFrmManche::BtDepartClick()
{
    if (!session_.Loaded() || session_.Busy())
        return;
    // Disabled before the start so that a second click cannot ask for another one. AppliqueEtat at
    // the end enables it again if no heat is running after all.
    btDepart_->setEnabled(false);
    groupBoxLapZ_->show();
    panelBt_->show();
    // The old notice goes before Demarre, so that a notice shown during the start stays on screen.
    lblAvis_->clear();
    lblAvis_->hide();
    session_.Demarre();
    AppliqueEtat();
}

void TFrmManche::StockeEdition()
{
    // Moving the current cell ends an open edit: its text goes to the round still loaded.
    grid_->setCurrentIndex({});
    // If correction was on, this fires BtModifToggled, which closes the columns again. Call this
    // method before another round is opened, or the open edit would go to the wrong one.
    btModif_->setChecked(false);
}

void TFrmManche::BtModifToggled(bool on)
{
    // Ends an open edit while its column is still editable, so its text reaches Corrige before the
    // table is locked.
    if (!on)
        grid_->setCurrentIndex({});
    grid_->setSelectionMode(on ? QAbstractItemView::SingleSelection
                               : QAbstractItemView::NoSelection);
    grid_->setEditTriggers(on ? QAbstractItemView::DoubleClicked |
                                    QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed
                              : QAbstractItemView::NoEditTriggers);
    // Only the laps and total time columns open; the others stay read-only even in correction
    // mode.
    ModeleDe(*grid_).SetEditableColumns(on ? std::vector<int>{ColTours, ColTemps}
                                           : std::vector<int>{});
    if (!on)
        grid_->clearSelection();
    RefreshHeat();
}

// Takes the text typed in a cell of the results table; the table's row serves as the car's slot in
// the round.
void TFrmManche::Corrige(int slot, int col, const QString& texte)
{
    TManche* manche = session_.Manche();
    // Blank text means no correction, not zero. Rows beyond the cars of the round are ignored.
    if (manche != nullptr && !texte.trimmed().isEmpty() && slot < Voitures()) {
        if (col == ColTours) {
            if (const std::optional<std::int32_t> tours = LapsTyped(texte)) {
                document_.CorrigeTours(*session_.Serie(), *manche, slot, *tours);
            } else {
                // Told once the edit has closed: a box opened inside it would end it again.
                const QString message =
                    Lang()
                        .Texte(6008, u"« %1 » n'est pas un nombre de tours de 0 à 9999."_s)
                        .arg(texte);
                QMetaObject::invokeMethod(
                    this, [this, message] { notifier_.Message(message); }, Qt::QueuedConnection);
            }
        } else if (col == ColTemps) {
            // A text that is not a time is dropped without a message, and the refresh below puts
            // the old time back.
            if (const std::optional<TDateTime> temps = TotalTimeTyped(texte))
                document_.CorrigeTempsTotal(*session_.Serie(), *manche, slot, *temps);
        }
    }
    // Done in every case, so that the cell shows what the round holds and not what was typed.
    RefreshHeat();
}

void TFrmManche::Imprime()
{
    if (!session_.Loaded())
        return;
    // One view serves both tables, so the results and lap times on paper agree.
    const THeatView vue = session_.View();
    PrintHtml(LignesManche(session_.Categorie()->Libelle, session_.Serie()->Libelle,
                           session_.Manche()->Libelle, ResultsGrid(vue), LapTimesGrid(vue),
                           TSortie::Impression),
              this);
}

void TFrmManche::Exporte()
{
    if (!session_.Loaded())
        return;
    // The lines are built only when ExporteTable calls back with the chosen type. The suggested
    // name comes from the heat's title and ends in .html, and CSV gets the same two tables without
    // the titles.
    ExporteTable(sortie_, notifier_, this, ExportTitleName(HeatTitle(session_.View())) + u".html"_s,
                 document_.Course().NomFichier(), [this](TExportType type) {
                     const THeatView vue = session_.View();
                     const TGrid resultats = ResultsGrid(vue);
                     const TGrid tempsParTour = LapTimesGrid(vue);
                     return type == TExportType::Html
                                ? LignesManche(session_.Categorie()->Libelle,
                                               session_.Serie()->Libelle,
                                               session_.Manche()->Libelle, resultats, tempsParTour,
                                               TSortie::Export)
                                : LignesCsv({&resultats, &tempsParTour});
                 });
}

void TFrmManche::showEvent(QShowEvent* event)
{
    TDockPage::showEvent(event);
    // An id read before the page was hidden is not shown again as if it were new.
    lbLapZ_->clear();
}

// Tells whether the key belongs to the heat and, with transmettre, sends it. A repeat of a held
// key sends nothing but still returns true, so eventFilter keeps it from the widget in focus.
bool TFrmManche::CleManche(const QKeyEvent& key, bool transmettre)
{
    const std::optional<THeatKey> precise = TouchePrecise(key);
    const std::optional<QChar> caractere = CaractereManche(key);
    if (!precise && !caractere)
        return false;
    // A key held down counts once.
    if (transmettre && !key.isAutoRepeat()) {
        // Not an either-or: the keypad's minus has both forms and both are sent.
        if (precise)
            session_.Touche(*precise);
        if (caractere)
            session_.Caractere(*caractere);
    }
    return true;
}

// Qt has no key preview: while a heat runs, the keys typed in any of the program's windows go to
// the heat, whatever has the focus and whichever page the main window shows. Outside a heat they
// go on to their widget.
bool TFrmManche::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only noticed here; the event still goes on to its table.
    if ((watched == gridOrdre_->viewport() || watched == grid_->viewport()) &&
        event->type() == QEvent::Resize)
        AjusteLignes();
    const bool touche = event->type() == QEvent::KeyPress;
    // Qt sends ShortcutOverride before it tries a shortcut. Accepting it makes the key arrive as a
    // KeyPress instead of setting off a menu command, so both events are claimed but only the
    // KeyPress acts.
    if (!touche && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* cible = qobject_cast<QWidget*>(watched);
    // The application filter also sees objects that are not widgets, such as the native window
    // that gets the key first; skipping them keeps one press from counting twice. Modal windows
    // keep their keys, so a question can be answered during a heat.
    if (cible == nullptr || !engine_.Running() || cible->window()->isModal())
        return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    // F12 is outside the F1 to F9 range of TouchePrecise, so it is handled here. A held key raises
    // the flag once, but its repeats are still swallowed.
    if (key.key() == Qt::Key_F12) {
        if (touche && !key.isAutoRepeat())
            session_.DrapeauRouge();
        event->accept();
        return true;
    }
    if (!CleManche(key, touche))
        return false;
    // Returning true ends the delivery, so the key neither reaches the widget in focus nor climbs
    // to its parents, where this filter would see it again.
    event->accept();
    return true;
}
