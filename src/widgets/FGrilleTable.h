#pragma once

#include "reports/UGrid.h"

#include <QColor>
#include <QPoint>

class QTableWidget;

// The colour of a table colour value (ColourValue).
QColor CouleurTable(int valeur);

// The colours of a table window: headings (first row and, with fixed columns, first column),
// ordinary cells and the selected row.
struct TCouleursTable
{
    int entete;
    int donnees;
    int selection;
};

// A table that selects whole rows and edits nothing, 20-pixel rows, in those colours.
void PrepareTable(QTableWidget& table, const TCouleursTable& couleurs);
// The grid in the table: row 0 as the column headings, the data rows below; names (column 1)
// left-aligned after one blank, the other cells centred; fixed columns bold in the heading
// colour and not selectable. Columns take the grid's widths, or what their texts need when that
// is more; where the table lacks the room, those of more than their texts need give it back.
void RemplitTable(QTableWidget& table, const TGrid& grille, const TCouleursTable& couleurs);
// The data row (0-based) under a point of the table's viewport; -1 outside the rows.
int LigneSous(const QTableWidget& table, const QPoint& point);
