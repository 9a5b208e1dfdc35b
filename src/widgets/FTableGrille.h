#pragma once

#include <QHeaderView>

class QTableView;
class TGrid;
class TGridModel;
struct TGridColours;

// A table window's table over one grid model: the grid delegate, headings from row 0 in bold,
// fixed sizes, no editing, column colGauche written from the left, the model's colours, and the
// table's own background (under cells the model leaves unpainted) and selection colours.
QTableView* CreeTableGrille(const TGridColours& couleurs, const QColor& fond,
                            const QColor& selection, int colGauche, QWidget* parent);
TGridModel& ModeleDe(const QTableView& table);

// Shows a grid in its table: only the cells that changed are redrawn. New headings take the
// grid's widths; every column is at least as wide as its heading on one line, whatever the
// language of the heading, and a time column as wide as a time.
void MontreGrille(const TGrid& grille, QTableView& table);

// The names' column takes the width the other columns leave, never less than its names and
// heading need nor more than the grid gives it: the table fits its window without a scrollbar
// where it can.
void AjusteColonneNoms(QTableView& table, int colonneNoms);

// Heading of a lap-time table, 30 px high: each car's column number in small type, its pilot's
// name below it; the texts wrap instead of being cut at the column's edge.
class TEnteteTempsParTour : public QHeaderView
{
public:
    static constexpr int Hauteur = 30;
    static constexpr int RetraitNumero = 32;
    static constexpr int HautNom = 16;

    TEnteteTempsParTour(const QColor& fond, QWidget* parent);

    QSize sizeHint() const override;

protected:
    // The lap column's heading in the middle; a car's number small at the top, its pilot's
    // name on one line below.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QColor fond_;
};
