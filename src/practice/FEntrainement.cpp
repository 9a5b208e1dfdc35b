/*
 * Shows practice laps in a table and, in the public view, in large letters beside it. Passes come
 * from the receiver's callback or from keys, and both end in Passage, which lets training_ decide
 * whether they count before anything on screen changes. The table keeps no data of its own:
 * Redessine refills it from training_ for the view in vue_, after a pass, a change of view or a
 * change of language. ChoisitVue must therefore set vue_ before it redraws, and the constructor
 * must have built the widgets before either runs.
 */
#include "practice/FEntrainement.h"

#include "devices/UPassageSource.h"
#include "practice/FAvisLapZ.h"
#include "practice/UTempsPratique.h"
#include "support/ULang.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QColor CouleurEntete(106, 206, 160);
const QColor CouleurCellule(208, 255, 240);
const QString StyleGrille = u"QTableWidget { selection-background-color: rgb(178, 255, 210);"
                            u" selection-color: black; }"_s;
// Appended to StyleGrille for the public view, hence the leading blank.
const QString StyleGrillePublique = u" QTableWidget { background-color: black;"
                                    u" gridline-color: rgb(96, 96, 96); }"_s;

} // namespace

// The list view's corner, split by its diagonal: what the columns hold above it, what the rows
// hold below it.
TCoinListe::TCoinListe(QWidget* parent)
    : QWidget(parent)
    , lblColonnes_(new QLabel(this))
    , lblLignes_(new QLabel(this))
{
    setObjectName(u"CoinListe"_s);
    // Without this a plain child widget does not fill its background with the palette colour set
    // below.
    setAutoFillBackground(true);
    QPalette fond = palette();
    fond.setColor(QPalette::Window, CouleurEntete);
    setPalette(fond);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->setSpacing(0);
    layout->addWidget(lblColonnes_, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(lblLignes_, 0, Qt::AlignLeft | Qt::AlignBottom);
    for (QLabel* label : {lblColonnes_, lblLignes_}) {
        QFont gras = label->font();
        gras.setBold(true);
        label->setFont(gras);
    }
}

void TCoinListe::SetTextes(const QString& colonnes, const QString& lignes)
{
    lblColonnes_->setText(colonnes);
    lblLignes_->setText(lignes);
}

// Wide enough for the diagonal to pass between the two captions.
QSize TCoinListe::sizeHint() const
{
    const QSize colonnes = lblColonnes_->sizeHint();
    const QSize lignes = lblLignes_->sizeHint();
    // The 8 and the 2 are the layout's left and right, top and bottom margins. Captions 40 and 30
    // wide and 15 high ask for 78 by 32, so they share neither a column nor a row of pixels.
    return {colonnes.width() + lignes.width() + 8, colonnes.height() + lignes.height() + 2};
}

void TCoinListe::paintEvent(QPaintEvent*)
{
    // The labels are child widgets and are painted after this, so the line runs beneath their
    // text.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(40, 110, 80));
    painter.drawLine(rect().topLeft(), rect().bottomRight());
}

TFrmEntrainement::TFrmEntrainement(const TClock& clock, TSoundPlayer& sound, TPassageSource* lapZ,
                                   std::function<QString(int id)> nomDe, QWidget* parent)
    : QDialog(parent)
    , training_(clock, sound, std::move(nomDe))
{
    setObjectName(u"FrmEntrainement"_s);
    move(0, 0);
    resize(800, 600);

    grid_ = new QTableWidget(this);
    grid_->setObjectName(u"GridTrain"_s);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A focused table would take letters and digits for its own keyboard search, and they would
    // not reach keyPressEvent.
    grid_->setFocusPolicy(Qt::NoFocus);
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(20);

    panel_ = new QWidget(this);
    panel_->setObjectName(u"PanelStandard"_s);
    panel_->setAutoFillBackground(true);
    QPalette noir = panel_->palette();
    noir.setColor(QPalette::Window, Qt::black);
    panel_->setPalette(noir);
    lblNom_ = new QLabel(panel_);
    lblNom_->setObjectName(u"LblNom"_s);
    lblNom_->setStyleSheet(u"color: yellow;"_s);
    lblTemps_ = new QLabel(panel_);
    lblTemps_->setObjectName(u"LblTemps"_s);
    for (QLabel* label : {lblNom_, lblTemps_})
        label->setAlignment(Qt::AlignCenter);
    auto* panneau = new QVBoxLayout(panel_);
    lblAttente_ = new QLabel(panel_);
    lblAttente_->setObjectName(u"LblAttente"_s);
    lblAttente_->setAlignment(Qt::AlignCenter);
    lblAttente_->setWordWrap(true);
    lblAttente_->setStyleSheet(u"color: rgb(170, 170, 170);"_s);
    panneau->addStretch();
    panneau->addWidget(lblAttente_);
    panneau->addWidget(lblNom_);
    panneau->addWidget(lblTemps_);
    panneau->addStretch();

    rbPublic_ = new QRadioButton(this);
    rbChrono_ = new QRadioButton(this);
    rbListe_ = new QRadioButton(this);
    btTermine_ = new QPushButton(this);
    // Done before the signals are connected, so it calls no handler; the constructor chooses the
    // public view itself at its end.
    rbPublic_->setChecked(true);
    // With no control taking the focus, keys go to the dialog, where they stand for transponders.
    for (QWidget* w : std::initializer_list<QWidget*>{rbPublic_, rbChrono_, rbListe_, btTermine_})
        w->setFocusPolicy(Qt::NoFocus);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(rbPublic_);
    boutons->addWidget(rbChrono_);
    boutons->addWidget(rbListe_);
    boutons->addStretch();
    boutons->addWidget(btTermine_);

    auto* vues = new QHBoxLayout;
    vues->setContentsMargins(0, 0, 0, 0);
    vues->addWidget(grid_);
    vues->addWidget(panel_, 1);
    auto* layout = new QVBoxLayout(this);
    // Added to the layout first, so the notice stands above the views.
    if (lapZ == nullptr)
        layout->addWidget(new TAvisLapZ(13852,
                                        u"LapZ est désactivé : aucun transpondeur n'est reçu, "
                                        u"les touches du clavier en tiennent lieu. Activez LapZ "
                                        u"dans Outils > Options."_s,
                                        this));
    layout->addLayout(vues, 1);
    layout->addLayout(boutons);

    // A change of choice fires toggled twice, for the button going off and for the one going on;
    // only the second chooses a view.
    connect(rbPublic_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ChoisitVue(TTraining::TVue::Public);
    });
    connect(rbChrono_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ChoisitVue(TTraining::TVue::Chrono);
    });
    connect(rbListe_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ChoisitVue(TTraining::TVue::Liste);
    });
    connect(btTermine_, &QPushButton::clicked, this, &QDialog::accept);

    ApplyLanguage();
    // The keys still work when the receiver cannot be taken or started.
    lapZ_ = std::make_unique<TPriseSource>(
        lapZ, this, [this](const TPassage& passage) { Passage(passage.brut.toInt()); });
    // Sets the style and width that the public view needs; ApplyLanguage above has only filled the
    // table.
    ChoisitVue(TTraining::TVue::Public);
}

// Defined here because the header only declares TPriseSource, and unique_ptr needs the full type
// to delete it.
TFrmEntrainement::~TFrmEntrainement() = default;

void TFrmEntrainement::ApplyLanguage()
{
    setWindowTitle(Lang().Texte(9000, u"Entraînement"_s));
    rbPublic_->setText(Lang().Texte(9005, u"Mode public"_s));
    rbChrono_->setText(Lang().Texte(9002, u"Mode chronologique"_s));
    rbListe_->setText(Lang().Texte(9001, u"Mode liste"_s));
    btTermine_->setText(Lang().Texte(9003, u"Terminé"_s));
    lblAttente_->setText(Lang().Texte(13951, u"En attente du premier passage..."_s));
    // The table has to be filled again too, as the corner's captions are looked up during the
    // redraw.
    Redessine();
}

void TFrmEntrainement::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ApplyLanguage();
}

void TFrmEntrainement::keyPressEvent(QKeyEvent* event)
{
    const QString texte = event->text();
    // Keys that give no text, such as Shift alone, count as 0, like characters that stand for no
    // transponder. They go on to QDialog, so Escape still closes the window.
    const int id = texte.size() == 1 ? TTraining::IdDeTouche(texte.at(0)) : 0;
    if (id != 0)
        Passage(id);
    else
        QDialog::keyPressEvent(event);
}

void TFrmEntrainement::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    QFont police = lblNom_->font();
    police.setBold(true);
    // The size follows the window's width, so both labels are set again on every resize.
    police.setPointSize(TTraining::TaillePolice(width()));
    lblNom_->setFont(police);
    lblTemps_->setFont(police);
    // The waiting text is a whole sentence and gets half the size, but at least 12: 40 gives 20,
    // while 20 gives 12 rather than 10.
    police.setPointSize(std::max(12, police.pointSize() / 2));
    lblAttente_->setFont(police);
}

void TFrmEntrainement::Passage(int id)
{
    // A pass that training_ turns down leaves the table, the name and the time as they were.
    if (!training_.Passage(id))
        return;
    Redessine();
    // Hidden from the first counted pass on; no method here shows it again.
    lblAttente_->hide();
    lblNom_->setText(training_.DernierNom());
    // A negative lap means there is no time to show yet, so the name stands alone.
    lblTemps_->setText(training_.DernierTour() < 0 ? QString()
                                                   : FormatMmSsMmm(training_.DernierTour()));
    lblTemps_->setStyleSheet(training_.NouveauRecord() ? u"color: lime;"_s : u"color: white;"_s);
}

void TFrmEntrainement::ChoisitVue(TTraining::TVue vue)
{
    vue_ = vue;
    const bool publique = vue == TTraining::TVue::Public;
    panel_->setVisible(publique);
    grid_->setStyleSheet(publique ? StyleGrille + StyleGrillePublique : StyleGrille);
    // This width comes from the columns as they stand; Redessine below sets it again once they
    // hold the public view.
    if (publique)
        AjusteLargeurPublique();
    else {
        // Undoes setFixedWidth, which had set both limits; with either left in place the table
        // could not take the width freed by the hidden panel.
        grid_->setMinimumWidth(0);
        grid_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // Applies the new limits and the panel's visibility at once instead of at the next event.
    layout()->activate();
    Redessine();
}

void TFrmEntrainement::Redessine()
{
    const TGrid grille = training_.Grille(vue_);
    // Shrinking the counts drops the surplus cells of the previous view; the cells that remain are
    // reused below.
    grid_->setColumnCount(grille.ColCount());
    grid_->setRowCount(grille.RowCount());
    // Widths are measured in bold, the wider case, although Colore sets some cells in normal
    // weight.
    QFont gras = grid_->font();
    gras.setBold(true);
    const QFontMetrics mesure(gras);
    // The corner of the list and chronological views is drawn as two labels in place of its
    // text.
    TCoinListe* coin = nullptr;
    if (vue_ != TTraining::TVue::Public && grille.RowCount() > 0 && grille.ColCount() > 0) {
        // The corner from an earlier redraw is kept and only gets new texts.
        coin = dynamic_cast<TCoinListe*>(grid_->cellWidget(0, 0));
        if (coin == nullptr) {
            // Needs no parent here, as setCellWidget makes the table its owner.
            coin = new TCoinListe(nullptr);
            grid_->setCellWidget(0, 0, coin);
        }
        coin->SetTextes(Lang().Texte(7004, u"ID LapZ"_s), Lang().Texte(4010, u"Tour"_s));
    } else if (grid_->cellWidget(0, 0) != nullptr) {
        grid_->removeCellWidget(0, 0);
    }
    // The cell under the corner widget is measured and written as empty, or its text would lie
    // behind the two labels.
    const auto texte = [&](int col, int row) {
        return coin != nullptr && col == 0 && row == 0 ? QString() : grille.Cell(col, row);
    };
    for (int col = 0; col < grille.ColCount(); ++col) {
        // The layout's width, or more where this screen's font needs it to show a whole time.
        int largeur = grille.ColWidth(col);
        if (coin != nullptr && col == 0)
            largeur = std::max(largeur, coin->sizeHint().width() + 8);
        // The 12 leaves some air around the text: a column of 60 whose longest text is 70 wide
        // becomes 82.
        for (int row = 0; row < grille.RowCount(); ++row)
            largeur = std::max(largeur, mesure.horizontalAdvance(texte(col, row)) + 12);
        grid_->setColumnWidth(col, largeur);
        for (int row = 0; row < grille.RowCount(); ++row) {
            auto* item = grid_->item(row, col);
            // Cells are missing after the table has grown; they must exist before Colore, which
            // uses the item without a test.
            if (item == nullptr) {
                item = new QTableWidgetItem;
                grid_->setItem(row, col, item);
            }
            item->setText(texte(col, row));
            Colore(col, row);
        }
    }
    // Twice the default row height, as the corner stacks its two captions in this row.
    if (vue_ != TTraining::TVue::Public)
        grid_->setRowHeight(0, 40);
    else
        AjusteLargeurPublique();
}

// The public view's table is 300 pixels wide, or as wide as its columns where this screen's font
// needs more to show whole headings and times.
void TFrmEntrainement::AjusteLargeurPublique()
{
    // Counts the border on both sides: columns of 150 and 170 with a frame of 1 make 322, while
    // 100 and 120 make 222 and are raised to 300.
    int largeur = 2 * grid_->frameWidth();
    for (int col = 0; col < grid_->columnCount(); ++col)
        largeur += grid_->columnWidth(col);
    grid_->setFixedWidth(std::max(300, largeur));
}

// Sets font and both colours anew each time, since a reused cell still carries those of the
// previous view. The item must exist already. The heading test comes before the one for row 1, so
// the first cell of that row keeps the heading colours.
void TFrmEntrainement::Colore(int col, int row) const
{
    QTableWidgetItem& item = *grid_->item(row, col);
    QFont police = grid_->font();
    item.setTextAlignment(Qt::AlignCenter);
    if (vue_ == TTraining::TVue::Public) {
        police.setBold(true);
        item.setBackground(Qt::black);
        item.setForeground(Qt::white);
    } else if (row == 0 || col == 0) {
        police.setBold(true);
        item.setBackground(CouleurEntete);
        item.setForeground(Qt::black);
    } else if (row == 1) {
        police.setBold(true);
        item.setBackground(Qt::black);
        item.setForeground(Qt::white);
    } else {
        item.setBackground(CouleurCellule);
        item.setForeground(Qt::black);
    }
    item.setFont(police);
}
