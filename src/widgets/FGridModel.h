#pragma once

#include "reports/UGrid.h"

#include <QAbstractTableModel>
#include <QColor>

#include <functional>
#include <vector>

// How a window colours its tables. An invalid colour leaves the cells of that kind to the
// view's palette.
struct TGridColours
{
    QColor fixed; // heading cells: fixed rows and columns
    QColor data;  // every other cell
    QColor fixedText;
    QColor dataText;
    bool fixedBold = true;
    bool dataBold = false;
    QColor highlighted; // the row of a car that has just crossed the line
    QColor finished;    // the row of a car that has finished
    QColor editable;    // the cells open to a correction
    // The colour of a car, for cells that carry one; unset: none is drawn.
    std::function<QColor(int slot)> carColour;
    // The text of a best lap: a colour, not bold, so that it fits where any other time does.
    QColor bestLapText;
    QColor suspect; // a lap that looks like a missed or a doubled crossing
};

// One table model over a grid for every table window: the text, its alignment, the colours of
// the cells from their roles and the window's colours, bold headings, best laps in their colour,
// a suspect lap's reason as its tooltip, and the cell roles themselves for the delegate. A new grid
// announces only the cells that changed.
class TGridModel : public QAbstractTableModel
{
public:
    static constexpr int CellRolesRole = Qt::UserRole + 1; // a TCellRoles
    static constexpr int CarColourRole = Qt::UserRole + 2; // a QColor; none without a car
    static constexpr int PhotoRole = Qt::UserRole + 3;     // a car photo id; none without

    explicit TGridModel(QObject* parent = nullptr);

    // Row 0 of the grid as the horizontal heading (the default) or as a row of cells.
    void SetHeadingRow(bool heading);
    void SetColours(const TGridColours& colours);
    // The one column written from the left; the others are centred. -1 for none.
    void SetLeftColumn(int col);
    // The columns a user may type into, in the editable colour; every other cell is then
    // neither editable nor selectable. Empty: none.
    void SetEditableColumns(std::vector<int> cols);

    void SetGrid(const TGrid& grid);
    const TGrid& Grid() const { return grid_; }
    // The grid row of a model row.
    int GridRow(int row) const { return row + (headingRow_ ? 1 : 0); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool Fixed(int col, int gridRow) const;
    bool Editable(int col) const;
    QVariant Background(int col, int gridRow) const;
    // Copies the cells of grid that differ, announcing each row's changed span.
    void CopyChangedCells(const TGrid& grid, int rows);
    void AllChanged();

    TGrid grid_{0, 0};
    bool headingRow_ = true;
    TGridColours colours_;
    int leftCol_ = -1;
    std::vector<int> editableCols_;
};
