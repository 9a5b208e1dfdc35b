#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// What a cell's text holds, for the exports that write values a spreadsheet reads (CSV).
enum class TCellKind : std::uint8_t {
    Text,
    Duration,   // "nn:ss:zzz", its whole hours before an "h" from one hour on ("1h05:00:000")
    ClockTime,  // "HH:mm:ss", a heat's total time
    LapsBehind, // "+N": N laps behind
    Decimal,    // a decimal number shown with the system's separator
};

// What a cell stands for besides its text. The windows turn it into colours and marks; the
// exports read the text and its kind.
struct TCellRoles
{
    bool corrected = false;   // typed in by hand, or a lap taken away during the heat
    bool finished = false;    // the car has finished its heat
    bool highlighted = false; // the car has just crossed the line
    bool bestLap = false;     // the best lap of its car
    int carSlot = -1;         // the car whose colour the cell wears; -1 for none
    // Why the lap looks like a missed or a doubled crossing; empty when it does not.
    QString suspect = QString();
    bool dropped = false; // a result left out of a total: drawn struck through
    TCellKind kind = TCellKind::Text;
    std::int32_t photo = 0; // the car photo shown beside a pilot's name; 0 for none

    bool operator==(const TCellRoles&) const = default;
};

// The contents of an on-screen table, filled by the windows and read by the exports: cells by
// column and row, each with its text and roles, column widths in pixels, and the number of
// fixed (heading) rows and columns.
class TGrid
{
public:
    TGrid(int colCount, int rowCount);

    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    // Keeps the cells that stay inside the new size; new cells are empty and without roles.
    void Resize(int colCount, int rowCount);

    const QString& Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);

    const TCellRoles& Roles(int col, int row) const;
    void SetRoles(int col, int row, const TCellRoles& roles);
    // The roles of the cell, to change one of them.
    TCellRoles& EditRoles(int col, int row);

    int ColWidth(int col) const { return colWidths_.at(static_cast<std::size_t>(col)); }
    void SetColWidth(int col, int width) { colWidths_.at(static_cast<std::size_t>(col)) = width; }

    int FixedRows() const { return fixedRows_; }
    int FixedCols() const { return fixedCols_; }
    void SetFixedRows(int count) { fixedRows_ = count; }
    void SetFixedCols(int count) { fixedCols_ = count; }

private:
    struct TCellData
    {
        QString text;
        TCellRoles roles;
    };

    std::size_t IndexOf(int col, int row) const;

    int colCount_;
    int rowCount_;
    std::vector<TCellData> cells_;
    std::vector<int> colWidths_;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
};
