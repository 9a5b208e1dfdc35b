#pragma once

#include <QString>

#include <vector>

// The contents of an on-screen table, filled by the windows and read by the exports: cells by
// column and row, column widths in pixels, and the number of fixed (heading) rows and columns.
class TGrid
{
public:
    TGrid(int colCount, int rowCount);

    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    // Keeps the cells that stay inside the new size; new cells are empty.
    void Resize(int colCount, int rowCount);

    const QString& Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);

    int ColWidth(int col) const { return colWidths_.at(static_cast<std::size_t>(col)); }
    void SetColWidth(int col, int width) { colWidths_.at(static_cast<std::size_t>(col)) = width; }

    int FixedRows() const { return fixedRows_; }
    int FixedCols() const { return fixedCols_; }
    void SetFixedRows(int count) { fixedRows_ = count; }
    void SetFixedCols(int count) { fixedCols_ = count; }

private:
    std::size_t IndexOf(int col, int row) const;

    int colCount_;
    int rowCount_;
    std::vector<QString> cells_;
    std::vector<int> colWidths_;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
};
