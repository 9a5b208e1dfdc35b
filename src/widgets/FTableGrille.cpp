/*
 * Builds and feeds the QTableView that shows a TGridModel, and paints the heading of the lap-time
 * table. CreeTableGrille makes the view with its model and delegate, MontreGrille hands it a grid,
 * and AjusteColonneNoms then gives the names' column the room that is left. Both of these keep
 * what they last measured in a dynamic property of the table and return early when it is
 * unchanged. AjusteColonneNoms reads the grid and the widths MontreGrille has set, so it comes
 * second.
 */
#include "widgets/FTableGrille.h"

#include "reports/UGrid.h"
#include "widgets/FGridDelegate.h"
#include "widgets/FGridModel.h"

#include <QPainter>
#include <QTableView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString Rgb(const QColor& couleur)
{
    return u"rgb(%1, %2, %3)"_s.arg(couleur.red()).arg(couleur.green()).arg(couleur.blue());
}

} // namespace

QTableView* CreeTableGrille(const TGridColours& couleurs, const QColor& fond,
                            const QColor& selection, int colGauche, QWidget* parent)
{
    auto* table = new QTableView(parent);
    // Model and delegate are children of the table and are deleted with it.
    auto* modele = new TGridModel(table);
    modele->SetColours(couleurs);
    modele->SetLeftColumn(colGauche);
    table->setModel(modele);
    table->setItemDelegate(new TGridDelegate(table));
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setMinimumSectionSize(16);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setHighlightSections(false);
    QFont gras = table->horizontalHeader()->font();
    gras.setBold(true);
    table->horizontalHeader()->setFont(gras);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->setStyleSheet(u"QTableView { background-color: %1; color: black;"
                         " selection-background-color: %2; selection-color: black; }"
                         " QHeaderView::section { background-color: %3; color: black;"
                         " font-weight: bold; border: none; border-right: 1px solid gray;"
                         " border-bottom: 1px solid gray; padding: 1px; }"_s.arg(
                             Rgb(fond), Rgb(selection), Rgb(couleurs.fixed)));
    return table;
}

TGridModel& ModeleDe(const QTableView& table)
{
    // The cast is unchecked: the table must come from CreeTableGrille, or at least hold a
    // TGridModel, and must not have been given a proxy model.
    return static_cast<TGridModel&>(*table.model());
}

void MontreGrille(const TGrid& grille, QTableView& table)
{
    TGridModel& modele = ModeleDe(table);
    // The cells are updated at every call; only the widths below depend on the headings.
    modele.SetGrid(grille);
    // Measuring the headings costs more than the rest of a passage: only when they change.
    QStringList entetes;
    for (int col = 0; col < grille.ColCount(); ++col)
        entetes << grille.Cell(col, 0);
    // The property is unset at first and reads as an empty list, so the first grid with columns is
    // always measured. Later, equal headings leave the columns as they are, including a names'
    // column already adjusted.
    if (table.property("korvEntetes").toStringList() == entetes)
        return;
    table.setProperty("korvEntetes", entetes);
    // Times and lap times keep their width whatever font stands in for Verdana.
    const int temps = table.fontMetrics().horizontalAdvance(u"00:00:000"_s) + 8;
    for (int col = 0; col < grille.ColCount(); ++col) {
        // A grid width of 60 or more marks a column wide enough for a time. If temps is 75, a
        // width of 60 becomes 75, while 90 stays 90 and 40 stays 40.
        const int largeur = grille.ColWidth(col) >= 60 ? std::max(grille.ColWidth(col), temps)
                                                       : grille.ColWidth(col);
        table.setColumnWidth(col,
                             std::max(largeur, table.horizontalHeader()->sectionSizeHint(col)));
    }
}

void AjusteColonneNoms(QTableView& table, int colonneNoms)
{
    const TGrid& grille = ModeleDe(table).Grid();
    // A names' column the grid does not have leaves the table untouched.
    if (colonneNoms >= grille.ColCount() || colonneNoms >= table.model()->columnCount())
        return;
    int autres = 0;
    for (int col = 0; col < table.model()->columnCount(); ++col)
        if (col != colonneNoms)
            autres += table.columnWidth(col);
    // Measuring the names is the costly part of a passage: only when they or the room change.
    QString cle = u"%1|%2|"_s.arg(table.viewport()->width()).arg(autres);
    for (int row = 0; row < table.model()->rowCount(); ++row)
        cle += table.model()->index(row, colonneNoms).data().toString() + u'|';
    if (table.property("korvCleNoms").toString() == cle)
        return;
    table.setProperty("korvCleNoms", cle);
    const int besoin =
        std::max(static_cast<const QAbstractItemView&>(table).sizeHintForColumn(colonneNoms),
                 table.horizontalHeader()->sectionSizeHint(colonneNoms));
    const int reste = table.viewport()->width() - autres;
    // With a viewport of 400, other columns of 250 and a grid width of 200, 150 is left: a need of
    // 120 gives 150, a need of 180 gives 180. With a viewport of 600, 350 is left and the grid's
    // 200 is the limit. The need wins over both.
    table.setColumnWidth(colonneNoms,
                         std::max(besoin, std::min(reste, grille.ColWidth(colonneNoms))));
}

TEnteteTempsParTour::TEnteteTempsParTour(const QColor& fond, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
    , fond_(fond)
{
    setSectionResizeMode(QHeaderView::Fixed);
    setHighlightSections(false);
    setFixedHeight(Hauteur);
    QFont gras = font();
    gras.setPointSize(8);
    gras.setBold(true);
    setFont(gras);
}

QSize TEnteteTempsParTour::sizeHint() const
{
    // The height is constant, so a view laying out its header by this hint reserves the two lines
    // paintSection draws.
    return {QHeaderView::sizeHint().width(), Hauteur};
}

void TEnteteTempsParTour::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    painter->fillRect(rect, fond_);
    painter->setPen(Qt::gray);
    // Only the right and bottom edges are drawn; the neighbouring sections supply the others, so
    // the lines are not doubled.
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->setPen(Qt::black);
    painter->setFont(font());
    const QString texte = model()->headerData(logicalIndex, orientation()).toString();
    // Section 0 has no number and uses the whole height for its text. The others show their own
    // logical index, so the first car's column is numbered 1.
    if (logicalIndex == 0) {
        painter->drawText(rect.adjusted(1, 1, -1, -1), Qt::AlignCenter, texte);
    } else {
        QFont normal = font();
        normal.setBold(false);
        painter->setFont(normal);
        // The number starts RetraitNumero pixels from the left in the normal weight; the bold font
        // is put back for the name.
        painter->drawText(rect.adjusted(RetraitNumero, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          QString::number(logicalIndex));
        painter->setFont(font());
        // The name starts 16 pixels down, which leaves 14 of the 30 for its line.
        painter->drawText(rect.adjusted(1, HautNom, -1, 0), Qt::AlignHCenter | Qt::AlignTop, texte);
    }
    painter->restore();
}
