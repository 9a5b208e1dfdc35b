#pragma once

#include "track/UTrack.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

struct TTrkPoint
{
    std::int32_t width;
    std::int32_t x;
    std::int32_t y;

    bool operator==(const TTrkPoint&) const = default;
};

// The bytes of a ".trk" file as the format lays them out, built by hand.
QByteArray TrkBytes(std::int32_t sizeX, std::int32_t sizeY, std::int32_t count,
                    const std::vector<TTrkPoint>& points);
QByteArray TrkBytes(std::int32_t sizeX, std::int32_t sizeY, const std::vector<TTrkPoint>& points);
void WriteBytes(const QString& path, const QByteArray& bytes);
QByteArray ReadBytes(const QString& path);

// A tracer on the flat grass, its view one pixel per centimetre of the default 1000 × 600 area.
class TTracerFixture
{
public:
    TTracerFixture();

    QString Path(const QString& name) const { return folder_.filePath(name); }
    // Replaces the track by those points through a ".trk" file.
    void SetPoints(const std::vector<TTrkPoint>& points, std::int32_t sizeX = 1000,
                   std::int32_t sizeY = 600);

private:
    struct TFreshGlobals
    {
        TFreshGlobals();
    } freshGlobals_;
    QTemporaryDir folder_;

public:
    TTracer tracer;
};
