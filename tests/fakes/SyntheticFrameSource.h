#pragma once

#include "devices/UFrameSource.h"

#include <QColor>
#include <QImage>
#include <QStringList>

// A frame source whose frames a test pushes by hand; it delivers them only while open, like a
// capture device.
class TSyntheticFrameSource : public TFrameSource
{
public:
    QStringList Devices{QStringLiteral("Synthetic camera")};
    int Index = 0;
    QStringList Journal;

    QStringList DeviceList() const override { return Devices; }
    void SetDriverIndex(int index) override
    {
        Journal << QStringLiteral("index %1").arg(index);
        SetDriverOpen(false);
        if (index >= 0 && index < Devices.size())
            Index = index;
        SetDriverOpen(true);
    }
    void SetDriverOpen(bool open) override
    {
        open_ = open && !Devices.isEmpty();
        Journal << (open_ ? QStringLiteral("open") : QStringLiteral("closed"));
    }
    bool DriverOpen() const override { return open_; }

    // Delivers a frame, as the device would, when open.
    void Push(const QImage& frame)
    {
        if (open_ && OnFrame)
            OnFrame(frame);
    }

private:
    bool open_ = false;
};

// Synthetic pictures for the webcam analysis.
namespace Frames {

inline QImage Solid(QRgb colour, int largeur = 352, int hauteur = 288)
{
    QImage image(largeur, hauteur, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Paints `samples` of the 16 sampled pixels of cell (colonne, ligne) (every 4th pixel in x and
// y), in reading order.
inline void PaintSamples(QImage& image, int colonne, int ligne, QRgb colour, int samples = 16)
{
    for (int i = 0; i < samples && i < 16; ++i)
        image.setPixel(colonne * 16 + 4 * (i % 4), ligne * 16 + 4 * (i / 4), colour);
}

// Fills whole cells, as a car covering them would.
inline void PaintCells(QImage& image, std::initializer_list<std::pair<int, int>> cells, QRgb colour)
{
    for (const auto& [colonne, ligne] : cells) {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                image.setPixel(colonne * 16 + x, ligne * 16 + y, colour);
        }
    }
}

} // namespace Frames
