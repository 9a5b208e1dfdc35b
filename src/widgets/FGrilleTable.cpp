#include "widgets/FGrilleTable.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

QColor CouleurTable(int valeur)
{
    return QColor(valeur & 0xFF, (valeur >> 8) & 0xFF, (valeur >> 16) & 0xFF);
}

void PrepareTable(QTableWidget& table, const TCouleursTable& couleurs)
{
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setDragEnabled(false);
    table.verticalHeader()->hide();
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.verticalHeader()->setDefaultSectionSize(20);
    table.setWordWrap(true);
    table.horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table.horizontalHeader()->setStyleSheet(
        u"QHeaderView::section { background: %1; color: black; font-weight: bold;"
        " border: 1px solid #808080; padding: 2px; }"_s.arg(CouleurTable(couleurs.entete).name()));
    QPalette palette = table.palette();
    palette.setColor(QPalette::Base, CouleurTable(couleurs.donnees));
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, CouleurTable(couleurs.selection));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    table.setPalette(palette);
}

void RemplitTable(QTableWidget& table, const TGrid& grille, const TCouleursTable& couleurs)
{
    table.clear();
    table.setColumnCount(grille.ColCount());
    table.setRowCount(grille.RowCount() - 1);
    QFont gras = table.font();
    gras.setBold(true);
    for (int col = 0; col < grille.ColCount(); ++col) {
        table.setHorizontalHeaderItem(col, new QTableWidgetItem(grille.Cell(col, 0)));
        table.setColumnWidth(col, grille.ColWidth(col));
    }
    for (int row = 1; row < grille.RowCount(); ++row)
        for (int col = 0; col < grille.ColCount(); ++col) {
            const bool nom = col == 1;
            auto* item =
                new QTableWidgetItem(nom ? u' ' + grille.Cell(col, row) : grille.Cell(col, row));
            item->setTextAlignment(nom ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (col < grille.FixedCols()) {
                item->setBackground(CouleurTable(couleurs.entete));
                item->setFont(gras);
            }
            table.setItem(row - 1, col, item);
        }
    // A text wider than its column (several frequencies, a long club) widens it on screen.
    for (int col = 0; col < grille.ColCount(); ++col) {
        table.resizeColumnToContents(col);
        table.setColumnWidth(col, std::max(grille.ColWidth(col), table.columnWidth(col)));
    }
}

int LigneSous(const QTableWidget& table, const QPoint& point)
{
    return table.rowAt(point.y());
}
