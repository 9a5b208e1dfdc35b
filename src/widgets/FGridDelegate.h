#pragma once

#include <QStyledItemDelegate>

#include <functional>

class TCachePhotos;

// The one delegate of the grid tables: a cell corrected by hand is written in italics with a
// triangle of the text's colour in its top right corner (seen in black and white too), a cell with
// a car shows the car's colour as a bar along its left edge, a dropped result is struck through. A
// typed correction goes to OnEdit, when set, instead of into the table: the window decides what the
// round becomes. With Photos set, a cell that carries a car photo shows it on the left of its text.
class TGridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Model row, column and the text typed.
    std::function<void(int row, int col, const QString& text)> OnEdit;
    // The window's car photos; null: none drawn.
    TCachePhotos* Photos = nullptr;

    // The side of the corrected mark, in pixels.
    static constexpr int MarkSize = 7;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// The cell carries the corrected role.
bool Corrected(const QModelIndex& index);
