/*
 * Builds track files by hand and sets up a tracer for the tests. TrkBytes lays out the area, the
 * count and each point's width, x and y as 32-bit integers; WriteBytes puts them on disk, and
 * SetPoints loads them into the tracer.
 */
#include "track/TrackFixtures.h"

#include "fakes/TestGlobals.h"

#include <QFile>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

void AppendInt(QByteArray& bytes, std::int32_t value)
{
    char raw[4];
    // Fixes the byte order, so the files are the same on any machine.
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

} // namespace

// The count is given apart from the points so that a test can announce a wrong one.
QByteArray TrkBytes(std::int32_t sizeX, std::int32_t sizeY, std::int32_t count,
                    const std::vector<TTrkPoint>& points)
{
    QByteArray bytes;
    AppendInt(bytes, sizeX);
    AppendInt(bytes, sizeY);
    AppendInt(bytes, count);
    for (const TTrkPoint& point : points) {
        AppendInt(bytes, point.width);
        AppendInt(bytes, point.x);
        AppendInt(bytes, point.y);
    }
    return bytes;
}

QByteArray TrkBytes(std::int32_t sizeX, std::int32_t sizeY, const std::vector<TTrkPoint>& points)
{
    return TrkBytes(sizeX, sizeY, static_cast<std::int32_t>(points.size()), points);
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the test file");
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

TTracerFixture::TFreshGlobals::TFreshGlobals()
{
    // Runs before the tracer is built, since freshGlobals_ is declared above it.
    ResetGlobals();
}

TTracerFixture::TTracerFixture()
    : tracer(folder_.filePath(u"no-herbe.bmp"_s))
{
    tracer.SetViewSize(1000, 600);
}

void TTracerFixture::SetPoints(const std::vector<TTrkPoint>& points, std::int32_t sizeX,
                               std::int32_t sizeY)
{
    const QString path = Path(u"fixture.trk"_s);
    WriteBytes(path, TrkBytes(sizeX, sizeY, points));
    tracer.LoadFromFile(path);
    // Forgets the helper file, so a test starts without a file name.
    tracer.SetFileName({});
}
