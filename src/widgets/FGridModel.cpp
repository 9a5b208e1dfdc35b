/*
 * Serves a TGrid to Qt's views and turns each new grid into the narrowest change signals it can.
 * SetGrid compares the incoming grid with the stored copy, and the views then come back through
 * data, headerData and flags. When headingRow_ is set, grid row 0 is the horizontal heading and
 * model row r is grid row r + 1. The private helpers take grid rows, the Qt overrides take model
 * rows, and GridRow converts between them.
 */
#include "widgets/FGridModel.h"

#include <QFont>

#include <algorithm>

TGridModel::TGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void TGridModel::SetHeadingRow(bool heading)
{
    // Switching shifts every model row by one and changes the row count, hence the full reset; an
    // unchanged value returns early and spares the views their selection and scroll position.
    if (headingRow_ == heading)
        return;
    beginResetModel();
    headingRow_ = heading;
    endResetModel();
}

void TGridModel::SetColours(const TGridColours& colours)
{
    colours_ = colours;
    AllChanged();
}

void TGridModel::SetLeftColumn(int col)
{
    leftCol_ = col;
    AllChanged();
}

void TGridModel::SetEditableColumns(std::vector<int> cols)
{
    editableCols_ = std::move(cols);
    AllChanged();
}

// Has the views ask again for every cell and heading after a change of presentation, with no
// reset. The tests on the counts keep invalid indexes out of dataChanged when the grid is empty.
void TGridModel::AllChanged()
{
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TGridModel::SetGrid(const TGrid& grid)
{
    // A different number of columns is not worked out cell by cell: the whole grid is replaced
    // under a reset.
    if (grid.ColCount() != grid_.ColCount()) {
        beginResetModel();
        grid_ = grid;
        endResetModel();
        return;
    }
    // Fixed counts and widths are taken over first, so that whatever the signals below make a view
    // ask for is answered with the new ones.
    grid_.SetFixedRows(grid.FixedRows());
    grid_.SetFixedCols(grid.FixedCols());
    for (int col = 0; col < grid.ColCount(); ++col)
        grid_.SetColWidth(col, grid.ColWidth(col));
    const int oldRows = grid_.RowCount();
    const int newRows = grid.RowCount();
    // Grid rows become model rows by subtracting this, 1 when row 0 is the heading.
    const int first = headingRow_ ? 1 : 0;
    if (newRows < oldRows) {
        // From 10 grid rows to 7 with a heading, model rows 6 to 8 go. The begin call must come
        // before Resize and the end call after it, as Qt's views rely on that order.
        beginRemoveRows({}, std::max(0, newRows - first), oldRows - first - 1);
        grid_.Resize(grid_.ColCount(), newRows);
        endRemoveRows();
    }
    // Runs after a removal and before an insertion, so that the rows compared exist in both grids
    // and the indexes announced are valid.
    CopyChangedCells(grid, std::min(oldRows, newRows));
    if (newRows > oldRows) {
        // From 7 grid rows to 10 with a heading, model rows 6 to 8 are new. They are filled before
        // endInsertRows, so the views find their content in place.
        beginInsertRows({}, std::max(0, oldRows - first), newRows - first - 1);
        grid_.Resize(grid_.ColCount(), newRows);
        for (int row = oldRows; row < newRows; ++row)
            for (int col = 0; col < grid.ColCount(); ++col) {
                grid_.SetCell(col, row, grid.Cell(col, row));
                grid_.SetRoles(col, row, grid.Roles(col, row));
            }
        endInsertRows();
    }
}

void TGridModel::CopyChangedCells(const TGrid& grid, int rows)
{
    for (int row = 0; row < rows; ++row) {
        // The span runs from the first to the last changed column: changes in columns 2 and 5 give
        // one signal for 2 to 5, which also repaints 3 and 4. A row without a change sends
        // nothing.
        int firstChanged = -1;
        int lastChanged = -1;
        for (int col = 0; col < grid.ColCount(); ++col) {
            const bool textChanged = grid_.Cell(col, row) != grid.Cell(col, row);
            const bool rolesChanged = grid_.Roles(col, row) != grid.Roles(col, row);
            if (!textChanged && !rolesChanged)
                continue;
            if (textChanged)
                grid_.SetCell(col, row, grid.Cell(col, row));
            if (rolesChanged)
                grid_.SetRoles(col, row, grid.Roles(col, row));
            if (firstChanged < 0)
                firstChanged = col;
            lastChanged = col;
        }
        if (firstChanged < 0)
            continue;
        // Grid row 0 has no model index while it is the heading, so its changes go out as header
        // changes.
        if (headingRow_ && row == 0)
            emit headerDataChanged(Qt::Horizontal, firstChanged, lastChanged);
        else
            emit dataChanged(index(row - (headingRow_ ? 1 : 0), firstChanged),
                             index(row - (headingRow_ ? 1 : 0), lastChanged));
    }
}

int TGridModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children in a table, so a valid parent has no rows.
    if (parent.isValid())
        return 0;
    return std::max(0, grid_.RowCount() - (headingRow_ ? 1 : 0));
}

int TGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : grid_.ColCount();
}

bool TGridModel::Fixed(int col, int gridRow) const
{
    // Fixed rows count only when row 0 is shown as a cell. With the heading on, only the fixed
    // columns make a cell fixed.
    return col < grid_.FixedCols() || (!headingRow_ && gridRow < grid_.FixedRows());
}

bool TGridModel::Editable(int col) const
{
    return std::find(editableCols_.begin(), editableCols_.end(), col) != editableCols_.end();
}

QVariant TGridModel::Background(int col, int gridRow) const
{
    const TCellRoles& roles = grid_.Roles(col, gridRow);
    QColor colour = colours_.data;
    // The first kind that applies wins: fixed, editable, suspect, finished, highlighted, then
    // plain data. A kind without a valid colour gives way to the next, so a suspect lap in a
    // finished row takes the finished colour when no suspect colour is set. Fixed is the
    // exception: its colour is taken even when invalid, which leaves the cell to the palette.
    if (Fixed(col, gridRow))
        colour = colours_.fixed;
    else if (Editable(col) && colours_.editable.isValid())
        colour = colours_.editable;
    else if (!roles.suspect.isEmpty() && colours_.suspect.isValid())
        colour = colours_.suspect;
    else if (roles.finished && colours_.finished.isValid())
        colour = colours_.finished;
    else if (roles.highlighted && colours_.highlighted.isValid())
        colour = colours_.highlighted;
    return colour.isValid() ? QVariant(colour) : QVariant();
}

QVariant TGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int col = index.column();
    const int gridRow = GridRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return grid_.Cell(col, gridRow);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(col == leftCol_ ? Qt::AlignLeft | Qt::AlignVCenter
                                                   : Qt::AlignCenter);
    case Qt::BackgroundRole:
        return Background(col, gridRow);
    case Qt::ForegroundRole: {
        const bool fixed = Fixed(col, gridRow);
        QColor text = fixed ? colours_.fixedText : colours_.dataText;
        // The best lap colour never replaces the text colour of a fixed cell.
        if (!fixed && grid_.Roles(col, gridRow).bestLap && colours_.bestLapText.isValid())
            text = colours_.bestLapText;
        return text.isValid() ? QVariant(text) : QVariant();
    }
    case Qt::FontRole: {
        const bool bold = Fixed(col, gridRow) ? colours_.fixedBold : colours_.dataBold;
        if (!bold)
            return {};
        // Only the weight is set on this font, so the delegate keeps the family and size of the
        // view when it merges the two.
        QFont font;
        font.setBold(true);
        return font;
    }
    case Qt::ToolTipRole: {
        const QString& suspect = grid_.Roles(col, gridRow).suspect;
        return suspect.isEmpty() ? QVariant() : QVariant(suspect);
    }
    case CellRolesRole:
        return QVariant::fromValue(grid_.Roles(col, gridRow));
    case CarColourRole: {
        const int slot = grid_.Roles(col, gridRow).carSlot;
        // A negative slot means no car, and carColour may be unset; calling an empty std::function
        // would throw.
        return slot >= 0 && colours_.carColour ? QVariant(colours_.carColour(slot)) : QVariant();
    }
    case PhotoRole: {
        const std::int32_t photo = grid_.Roles(col, gridRow).photo;
        return photo != 0 ? QVariant(photo) : QVariant();
    }
    default:
        return {};
    }
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headings, a heading shown as a row, sections out of range and an empty grid get
    // Qt's default answer, and row 0 is not read.
    if (orientation != Qt::Horizontal || !headingRow_ || section < 0 ||
        section >= grid_.ColCount() || grid_.RowCount() == 0)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return grid_.Cell(section, 0);
    case CellRolesRole:
        return QVariant::fromValue(grid_.Roles(section, 0));
    case CarColourRole: {
        const int slot = grid_.Roles(section, 0).carSlot;
        return slot >= 0 && colours_.carColour ? QVariant(colours_.carColour(slot)) : QVariant();
    }
    default:
        return QAbstractTableModel::headerData(section, orientation, role);
    }
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Once there are editable columns, they alone decide: Fixed is not consulted, and the other
    // cells stay enabled but cannot be selected.
    if (!editableCols_.empty())
        return Editable(index.column())
                   ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                   : Qt::ItemIsEnabled;
    if (Fixed(index.column(), GridRow(index.row())))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
