#pragma once

#include <QAbstractItemModel>
#include <QTableView>

// What a grid table shows, read from its model as the user would read it off the screen.
inline QString CellText(const QTableView& table, int row, int col)
{
    return table.model()->index(row, col).data().toString();
}
inline QString HeadingText(const QTableView& table, int col)
{
    return table.model()->headerData(col, Qt::Horizontal).toString();
}
inline int RowCount(const QTableView& table)
{
    return table.model()->rowCount();
}
inline int ColumnCount(const QTableView& table)
{
    return table.model()->columnCount();
}
