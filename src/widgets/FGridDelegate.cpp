/*
 * Draws the extra marks of grid cells and routes typed corrections. The view calls paint, whose
 * base version calls initStyleOption for the font and the photo, and the bar and triangle then go
 * on top. Both read the roles from the index, so the drawing holds no state of its own beyond the
 * Photos pointer.
 */
#include "widgets/FGridDelegate.h"

#include "reports/UGrid.h"
#include "widgets/FCachePhotos.h"
#include "widgets/FGridModel.h"

#include <QLineEdit>
#include <QPainter>
#include <QPolygon>

namespace {
constexpr int CarBarWidth = 4;
}

bool Corrected(const QModelIndex& index)
{
    return index.data(TGridModel::CellRolesRole).value<TCellRoles>().corrected;
}

void TGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto roles = index.data(TGridModel::CellRolesRole).value<TCellRoles>();
    if (roles.corrected)
        option->font.setItalic(true);
    if (roles.dropped)
        option->font.setStrikeOut(true);
    if (Photos != nullptr && roles.photo != 0) {
        // The size asked of the photo cache follows the cell's rect, so option->rect must be set
        // before this runs, for measuring as well as for painting.
        const QSize taille = TCachePhotos::Taille(option->rect.size());
        const QIcon& photo = Photos->Photo(roles.photo, taille);
        if (!photo.isNull()) {
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->icon = photo;
            option->decorationSize = taille;
            option->decorationPosition = QStyleOptionViewItem::Left;
        }
    }
}

void TGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    // The base paints background and text first; done later, it would cover the bar and the
    // triangle.
    QStyledItemDelegate::paint(painter, option, index);
    const QVariant car = index.data(TGridModel::CarColourRole);
    const bool corrected = Corrected(index);
    if (!car.isValid() && !corrected)
        return;
    painter->save();
    const QRect rect = option.rect;
    if (car.isValid())
        painter->fillRect(QRect(rect.left(), rect.top(), CarBarWidth, rect.height()),
                          car.value<QColor>());
    if (corrected) {
        const QPoint corner = rect.topRight();
        // With the corner at (99, 0) and a MarkSize of 7, the points are (99, 0), (92, 0) and (99,
        // 7).
        const QPolygon mark({corner, corner - QPoint(MarkSize, 0), corner + QPoint(0, MarkSize)});
        // In the text's colour: dark on light cells, light on the public screen in black and white.
        const QVariant text = index.data(Qt::ForegroundRole);
        painter->setPen(Qt::NoPen);
        painter->setBrush(text.isValid() ? text.value<QColor>()
                                         : option.palette.color(QPalette::Text));
        painter->drawPolygon(mark);
    }
    painter->restore();
}

void TGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                 const QModelIndex& index) const
{
    const auto* line = qobject_cast<QLineEdit*>(editor);
    // Without a handler, or with an editor that is not a QLineEdit, the base class handles the
    // edit.
    if (!OnEdit || line == nullptr) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    OnEdit(index.row(), index.column(), line->text());
}
