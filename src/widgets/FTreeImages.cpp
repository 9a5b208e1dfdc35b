/*
 * Paints small icons and a title picture in memory with QPainter, so no image file is read.
 * TreeImage chooses its drawing by number on a transparent square, while TitlePicture composes a
 * fixed scene on white. Both use the same checkered-flag helper, which leaves its own pen on the
 * painter, so a caller sets its pen again after it. Nothing is cached: a call paints a new
 * picture.
 */
#include "widgets/FTreeImages.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

constexpr int TailleImage = 16;

void DessineDrapeau(QPainter& painter, const QRectF& zone, int cases)
{
    // The side of a square comes from the width alone, and the rows are the whole squares that fit
    // the height: 80 by 60 with 8 columns gives a side of 10 and 6 rows. cases must be above zero.
    const qreal cote = zone.width() / cases;
    for (int ligne = 0; ligne < static_cast<int>(zone.height() / cote); ++ligne)
        for (int colonne = 0; colonne < cases; ++colonne)
            painter.fillRect(
                QRectF(zone.left() + colonne * cote, zone.top() + ligne * cote, cote, cote),
                (ligne + colonne) % 2 == 0 ? Qt::black : Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    // The frame relies on the painter having no brush: one set earlier would fill the rectangle
    // over the squares.
    painter.drawRect(zone);
}

} // namespace

QIcon TreeImage(int numero)
{
    QPixmap pixmap(TailleImage, TailleImage);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (numero) {
    case 11:
    case 12:
        painter.setBrush(numero == 12 ? QColor(0xE0, 0x7A, 0x10) : QColor(0x2A, 0x6F, 0xB8));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(1, 3, 14, 10), 2, 2);
        break;
    case 13:
    case 14:
        DessineDrapeau(painter, QRectF(2.5, 3.5, 11, 8), 4);
        // 14 is the flag of 13 plus an orange line; its pen covers y 13 to 15, clear of the flag,
        // which ends at 11.5.
        if (numero == 14) {
            painter.setPen(QPen(QColor(0xE0, 0x7A, 0x10), 2));
            painter.drawLine(QPointF(2, 14), QPointF(14, 14));
        }
        break;
    case 15:
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x3C, 0x8D, 0x2F));
        painter.drawEllipse(QRectF(5, 1, 6, 6));
        painter.drawRoundedRect(QRectF(3, 8, 10, 7), 3, 3);
        break;
    case 16: {
        painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.5));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(2, 2, 12, 12));
        painter.drawLine(QPointF(8, 8), QPointF(8, 4));
        painter.drawLine(QPointF(8, 8), QPointF(11, 9));
        break;
    }
    case 17:
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xC9, 0xA2, 0x27));
        painter.drawRect(QRectF(6, 3, 4, 12));
        painter.setBrush(QColor(0x9A, 0x9A, 0x9A));
        painter.drawRect(QRectF(1, 7, 4, 8));
        painter.setBrush(QColor(0xA8, 0x6A, 0x32));
        painter.drawRect(QRectF(11, 10, 4, 5));
        break;
    // Any number without a case of its own, 20 included, gets the track, so the icon is never
    // blank.
    default: {
        painter.setPen(QPen(QColor(0x55, 0x55, 0x55), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(2.5, 4.5, 11, 7));
        painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
        painter.drawEllipse(QRectF(2.5, 4.5, 11, 7));
        break;
    }
    }
    return QIcon(pixmap);
}

QPixmap TitlePicture()
{
    QPixmap pixmap(360, 200);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The flags mirror each other, 20.5 from either edge, and the half units put their 1-wide
    // frames on whole pixels.
    DessineDrapeau(painter, QRectF(20.5, 20.5, 80, 60), 8);
    DessineDrapeau(painter, QRectF(259.5, 20.5, 80, 60), 8);
    QPainterPath piste;
    // A radius of 35 is half the height of 70, so both ends are half circles.
    piste.addRoundedRect(QRectF(40, 110, 280, 70), 35, 35);
    painter.setPen(QPen(QColor(0x55, 0x55, 0x55), 14));
    painter.drawPath(piste);
    painter.setPen(QPen(Qt::white, 2, Qt::DashLine));
    painter.drawPath(piste);
    QFont police = painter.font();
    police.setPixelSize(44);
    police.setBold(true);
    painter.setFont(police);
    painter.setPen(QColor(0x2A, 0x6F, 0xB8));
    painter.drawText(QRectF(100, 20, 160, 70), Qt::AlignCenter, u"Korv"_s);
    police.setPixelSize(13);
    police.setBold(false);
    painter.setFont(police);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawText(QRectF(40, 110, 280, 70), Qt::AlignCenter, u"Kesto"_s);
    return pixmap;
}
