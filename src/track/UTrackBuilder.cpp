/*
 * Turns a track's centimetre sizes into an image size, a print rectangle and status texts, and
 * writes the drawn picture to disk. The functions keep no state. CibleImage settles the path and
 * format that SauveImage then writes.
 */
#include "track/UTrackBuilder.h"

#include "support/Fichier_.h"
#include "track/UTrack.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

using namespace Qt::StringLiterals;

QSize FitImage(QSize client, QSize trackSize)
{
    // Sides of at least 1 keep both divisions defined, and the 64-bit products cannot overflow. A
    // 1000 by 600 track in an 800 by 400 area first gives 800 by 480, too tall, so it ends as 666
    // by 400.
    const qint64 sizeX = std::max(trackSize.width(), 1);
    const qint64 sizeY = std::max(trackSize.height(), 1);
    qint64 width = client.width();
    qint64 height = width * sizeY / sizeX;
    if (height > client.height()) {
        height = client.height();
        width = sizeX * height / sizeY;
    }
    return {static_cast<int>(std::max<qint64>(width, 1)),
            static_cast<int>(std::max<qint64>(height, 1))};
}

QString Metres(std::int64_t centimetres)
{
    const std::int64_t magnitude = centimetres < 0 ? -centimetres : centimetres;
    QString text = QString::number(magnitude / 100);
    if (const std::int64_t rest = magnitude % 100; rest != 0) {
        text += u'.' + QString::number(rest).rightJustified(2, u'0');
        // The rest is not 0, so the cut stops before the point: 1250 goes from "12.50" to "12.5",
        // and 1205 stays "12.05".
        while (text.endsWith(u'0'))
            text.chop(1);
    }
    return centimetres < 0 ? u'-' + text : text;
}

std::array<QString, 4> StatusTexts(const TTrack& track, const QString& modifie)
{
    const QSize size = track.GetSize();
    const QPoint selected = track.SelectedPosition();
    return {track.IsModified() ? modifie : QString(),
            Metres(size.width()) + u"m x "_s + Metres(size.height()) + u"m"_s,
            Metres(track.TrackLength()) + u"m"_s,
            u"x = "_s + Metres(selected.x()) + u"m  ; y = "_s + Metres(selected.y()) + u"m"_s};
}

QRect PrintRect(QSize page, QSize picture)
{
    if (picture.isEmpty() || page.isEmpty())
        return {};
    return {QPoint(0, 0), picture.scaled(page, Qt::KeepAspectRatio)};
}

TCibleImage CibleImage(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"bmp"_s)
        return {path, TFormatImage::Bmp};
    if (suffix == u"jpg"_s || suffix == u"jpeg"_s)
        return {path, TFormatImage::Jpeg};
    // The old suffix is kept: "plan.png" becomes "plan.png.jpg".
    return {path + u".jpg"_s, TFormatImage::Jpeg};
}

void SauveImage(const QImage& picture, const TCibleImage& cible)
{
    QSaveFile file(cible.path);
    const char* format = cible.format == TFormatImage::Bmp ? "BMP" : "JPG";
    // The tests stop at the first failure, so a picture that fails to encode never reaches
    // ValideSauvegarde, and the uncommitted QSaveFile leaves an existing target as it was.
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, format) || !ValideSauvegarde(file))
        throw EImageError(file.errorString().toStdString());
}
