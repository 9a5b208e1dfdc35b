#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <stdexcept>

class TTrack;

// What the track builder window computes: the size of its image, its status texts, where a
// print goes on the page and how the drawing is written as a picture.

// The largest image of the track's proportions in the client area: the full width, or the full
// height when the width would make it too tall. Never below one pixel.
QSize FitImage(QSize client, QSize trackSize);

// Centimetres as metres in the shortest decimal form, "." as separator whatever the locale
// (1000 gives "10", 1250 gives "12.5", 5 gives "0.05").
QString Metres(std::int64_t centimetres);

// The four panels of the status bar: the modified mark, the area size, the track length and the
// selected point's position.
std::array<QString, 4> StatusTexts(const TTrack& track, const QString& modifie);

// The picture scaled as large as the page allows, its proportions kept, at the top-left corner.
QRect PrintRect(QSize page, QSize picture);

// The picture formats of "save as image", chosen by the file's extension.
enum class TFormatImage { Jpeg, Bmp };

struct TCibleImage
{
    QString path;
    TFormatImage format;
};

// ".bmp" writes a Windows bitmap, ".jpg" or ".jpeg" a JPEG; any other name gets ".jpg" added.
TCibleImage CibleImage(const QString& path);

class EImageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Writes the picture whole or not at all; raises EImageError when it cannot be written.
void SauveImage(const QImage& picture, const TCibleImage& cible);
