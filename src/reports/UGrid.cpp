/*
 * Holds a table as one flat array of cells, row after row, with a width per column. Reads and
 * writes of a cell go through IndexOf, which checks the position, and Resize keeps the array, the
 * widths and the counts in step.
 */
#include "reports/UGrid.h"

#include <stdexcept>

namespace {
constexpr int DefaultColWidth = 64;
}

TGrid::TGrid(int colCount, int rowCount)
    : colCount_(0)
    , rowCount_(0)
{
    // Starting from 0 by 0 lets Resize do all the allocation and checking.
    Resize(colCount, rowCount);
}

void TGrid::Resize(int colCount, int rowCount)
{
    if (colCount < 0 || rowCount < 0)
        throw std::invalid_argument("grid size below zero");
    // Cells are stored row after row: rows come and go at the end without moving the others.
    if (colCount == colCount_) {
        cells_.resize(static_cast<std::size_t>(colCount) * rowCount);
        rowCount_ = rowCount;
        return;
    }
    // A new column count moves cells: column 1 of row 2 goes from index 7 with 3 columns to 9 with
    // 4.
    std::vector<TCellData> cells(static_cast<std::size_t>(colCount) * rowCount);
    for (int row = 0; row < std::min(rowCount, rowCount_); ++row)
        for (int col = 0; col < std::min(colCount, colCount_); ++col)
            cells[static_cast<std::size_t>(row) * colCount + col] =
                std::move(cells_[IndexOf(col, row)]);
    cells_ = std::move(cells);
    colWidths_.resize(static_cast<std::size_t>(colCount), DefaultColWidth);
    // The counts change last, because IndexOf needs the old ones during the copy.
    colCount_ = colCount;
    rowCount_ = rowCount;
}

std::size_t TGrid::IndexOf(int col, int row) const
{
    // Without the column test, column 6 of a 6-column grid would land in the next row.
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_)
        throw std::out_of_range("grid cell outside the grid");
    return static_cast<std::size_t>(row) * colCount_ + col;
}

const QString& TGrid::Cell(int col, int row) const
{
    return cells_[IndexOf(col, row)].text;
}

void TGrid::SetCell(int col, int row, const QString& text)
{
    cells_[IndexOf(col, row)].text = text;
}

const TCellRoles& TGrid::Roles(int col, int row) const
{
    return cells_[IndexOf(col, row)].roles;
}

void TGrid::SetRoles(int col, int row, const TCellRoles& roles)
{
    cells_[IndexOf(col, row)].roles = roles;
}

TCellRoles& TGrid::EditRoles(int col, int row)
{
    return cells_[IndexOf(col, row)].roles;
}
