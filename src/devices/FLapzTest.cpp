/*
 * Shows a round's lanes in a table and marks them as their transponders are seen, while test_ does
 * the detecting. The constructor fills one row per line of test_ and then starts it. From there
 * the OnChange callback and a 500 ms timer both lead to Redessine, which copies the state of test_
 * to the table and labels. Row n of the table stands for line n of test_, so the two must keep the
 * same order and length.
 */
#include "devices/FLapzTest.h"

#include "support/ULang.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor CouleurEntete(106, 160, 206);
const QColor CouleurCellule(208, 240, 255);
const QColor CouleurAllumee(100, 255, 255);
// The fourth column has no heading and no text: it only receives the tick icon.
constexpr int ColCoche = 3;

} // namespace

TFrmLapzTest::TFrmLapzTest(TPassageSource& lapZ, const TClock& clock, TSoundPlayer& sound,
                           const TManche& manche, const TLstPilotes& pilotes, QWidget* parent)
    : QDialog(parent)
    , test_(lapZ, clock, sound)
{
    setObjectName(u"FrmLapzTest"_s);
    setWindowTitle(u"Test LapZ"_s);
    grid_ = new QTableWidget(0, 4, this);
    grid_->setObjectName(u"Grid"_s);
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setFocusPolicy(Qt::NoFocus);
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid_->horizontalHeader()->setStyleSheet(
        u"QHeaderView::section { background: rgb(106, 160, 206); font-weight: bold; }"_s);
    grid_->setStyleSheet(u"QTableWidget { background: rgb(208, 240, 255); }"_s);
    lblId_ = new QLabel(this);
    lblId_->setObjectName(u"LblID"_s);
    lblErreur_ = new QLabel(this);
    lblErreur_->setObjectName(u"LblErreur"_s);
    lblErreur_->setStyleSheet(u"color: rgb(192, 0, 0); font-weight: bold;"_s);
    lblErreur_->setWordWrap(true);
    lblErreur_->hide();
    btOk_ = new QPushButton(u"OK"_s, this);
    btOk_->setObjectName(u"BtOk"_s);
    btOk_->setDefault(true);
    connect(btOk_, &QPushButton::clicked, this, &QDialog::accept);

    auto* bas = new QHBoxLayout;
    bas->addWidget(lblId_, 1);
    bas->addWidget(btOk_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(lblErreur_);
    layout->addLayout(bas);
    resize(360, 260);

    // Loaded before the rows are counted, since the table takes its row count from Lignes().
    test_.Charge(manche, pilotes);
    grid_->setRowCount(static_cast<int>(test_.Lignes().size()));
    for (int row = 0; row < grid_->rowCount(); ++row) {
        const TLigneLapzTest& ligne = test_.Lignes()[static_cast<std::size_t>(row)];
        const QString textes[] = {ligne.Numero, ligne.Nom, ligne.LapZId, QString()};
        for (int col = 0; col < 4; ++col) {
            auto* item = new QTableWidgetItem(textes[col]);
            item->setForeground(Qt::black);
            if (col != 1)
                item->setTextAlignment(Qt::AlignCenter);
            grid_->setItem(row, col, item);
        }
    }
    ApplyLanguage();
    // Hooked up only once every cell has its item: Redessine uses grid_->item() without checking
    // for null.
    test_.OnChange = [this] { Redessine(); };
    test_.Demarre();

    timerAff_ = new QTimer(this);
    timerAff_->setInterval(500);
    connect(timerAff_, &QTimer::timeout, this, &TFrmLapzTest::TimerAffTimer);
    timerAff_->start();
    Redessine();
}

// The callback goes first, so that nothing Ferme does can repaint a window being destroyed. This
// also covers a window destroyed without passing through done().
TFrmLapzTest::~TFrmLapzTest()
{
    test_.OnChange = nullptr;
    test_.Ferme();
}

// The destructor calls Ferme again after this, so Ferme has to accept a second call.
void TFrmLapzTest::done(int result)
{
    timerAff_->stop();
    test_.Ferme();
    QDialog::done(result);
}

void TFrmLapzTest::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ApplyLanguage();
}

void TFrmLapzTest::ApplyLanguage()
{
    // The constructor calls this after filling the rows, so the widths fitted below count the
    // cells as well as the headings.
    grid_->setHorizontalHeaderLabels(
        {u"N°"_s, Lang().Texte(3, u"Nom"_s), Lang().Texte(7004, u"ID LapZ"_s), QString()});
    btOk_->setText(Lang().Texte(11, u"OK"_s));
    // The headings whole in every language; the names take what is left.
    for (const int col : {0, 2})
        grid_->resizeColumnToContents(col);
    grid_->setColumnWidth(ColCoche, style()->pixelMetric(QStyle::PM_SmallIconSize) + 16);
    setWindowTitle(Lang().Texte(13515, u"Test LapZ"_s));
}

void TFrmLapzTest::Redessine()
{
    lblId_->setText(test_.TexteId());
    const QString erreur = test_.Erreur();
    lblErreur_->setText(erreur);
    lblErreur_->setVisible(!erreur.isEmpty());
    const QIcon coche = style()->standardIcon(QStyle::SP_DialogApplyButton);
    for (int row = 0; row < grid_->rowCount(); ++row) {
        const TLigneLapzTest& ligne = test_.Lignes()[static_cast<std::size_t>(row)];
        // Read afresh at each repaint: a row goes back to the plain colour at the first repaint
        // after Allumee turns false, up to 500 ms later.
        const QColor fond = test_.Allumee(row) ? CouleurAllumee : CouleurCellule;
        for (int col = 0; col < 4; ++col)
            grid_->item(row, col)->setBackground(col == 0 ? CouleurEntete : fond);
        QTableWidgetItem* caseCoche = grid_->item(row, ColCoche);
        // A tick is set once and stays for the life of the window; the icon test spares setting it
        // again at each repaint.
        if (ligne.Cochee && caseCoche->icon().isNull())
            caseCoche->setIcon(coche);
    }
}
