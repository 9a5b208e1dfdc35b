/*
 * Encodes each picture as JPEG and wraps it in nested RIFF chunks built wholly in memory, then
 * writes the file in one call. Chunk adds the id and size, List nests chunks under a type, and U32
 * and U16 keep integers little-endian on any host. Sizes come before the data, so inner parts are
 * finished before the outer ones that hold them.
 */
#pragma once

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QList>
#include <QtEndian>

// Writes pictures as a motion-JPEG AVI file at 30 frames a second: a recording that the video
// file source plays through the system's media framework.
namespace MjpegAvi {

inline void U32(QByteArray& b, quint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    b.append(bytes, 4);
}
inline void U16(QByteArray& b, quint16 v)
{
    char bytes[2];
    qToLittleEndian(v, bytes);
    b.append(bytes, 2);
}
inline QByteArray Chunk(const char* id, const QByteArray& data)
{
    QByteArray b(id, 4);
    U32(b, static_cast<quint32>(data.size()));
    b += data;
    // RIFF chunks start at even offsets, and the size field leaves the pad byte out: 5 bytes of
    // data store the size 5 and take 14 bytes in all.
    if (data.size() % 2 != 0)
        b.append('\0');
    return b;
}
inline QByteArray List(const char* type, const QByteArray& data)
{
    return Chunk("LIST", QByteArray(type, 4) + data);
}

inline bool Write(const QString& path, const QList<QImage>& images)
{
    if (images.isEmpty())
        return false;
    // The headers hold one size for the whole stream, taken from the first picture.
    const quint32 w = static_cast<quint32>(images[0].width());
    const quint32 h = static_cast<quint32>(images[0].height());
    const auto n = static_cast<quint32>(images.size());

    QByteArray avih;
    for (const quint32 v :
         {33333u, 0u, 0u, 0x10u /* has index */, n, 0u, 1u, 0u, w, h, 0u, 0u, 0u, 0u})
        U32(avih, v);
    QByteArray strh("vidsMJPG", 8);
    U32(strh, 0);
    U16(strh, 0);
    U16(strh, 0);
    for (const quint32 v : {0u, 1u, 30u, 0u, n, 0u, 0xFFFFFFFFu, 0u})
        U32(strh, v);
    for (const quint32 v : {0u, 0u, w, h})
        U16(strh, static_cast<quint16>(v));
    QByteArray strf;
    U32(strf, 40);
    U32(strf, w);
    U32(strf, h);
    U16(strf, 1);
    U16(strf, 24);
    strf += "MJPG";
    for (const quint32 v : {w * h * 3, 0u, 0u, 0u, 0u})
        U32(strf, v);

    QByteArray movi;
    QByteArray index;
    // Index offsets count from the "movi" type code, whose four letters come before the first
    // chunk. A first JPEG of 1001 bytes makes a chunk of 1010, so the second entry says 1014.
    quint32 offset = 4;
    for (const QImage& image : images) {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPG"))
            return false;
        const QByteArray chunk = Chunk("00dc", jpeg);
        index += "00dc";
        U32(index, 0x10);
        U32(index, offset);
        U32(index, static_cast<quint32>(jpeg.size()));
        movi += chunk;
        offset += static_cast<quint32>(chunk.size());
    }
    const QByteArray hdrl =
        List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray riff =
        Chunk("RIFF", QByteArray("AVI ", 4) + hdrl + List("movi", movi) + Chunk("idx1", index));
    return file.write(riff) == riff.size();
}

} // namespace MjpegAvi
