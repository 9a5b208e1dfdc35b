/*
 * Turns values into little-endian bytes on a QIODevice and back, in layers: WriteExact and
 * ReadExact move raw bytes, the plain readers and writers add number and string encodings, and the
 * field functions wrap these in a tag and a block. The device's position is the state they share,
 * so reads must follow the order of the writes. A caller takes a tag with ReadTag, then calls the
 * matching field reader or SkipBlock. Failures surface as EStreamError with the byte position.
 */
#include "support/Stream_.h"

#include "support/Ansi_.h"

#include <QtEndian>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

void WriteExact(QIODevice& stream, const char* data, qint64 size)
{
    // Taken before the write, so that the error names the first byte of the item wherever a
    // partial write left the stream.
    const qint64 position = stream.pos();
    if (stream.write(data, size) != size)
        throw EStreamError(position, u"write failed: %1"_s.arg(stream.errorString()));
}

void ReadExact(QIODevice& stream, char* data, qint64 size)
{
    const qint64 position = stream.pos();
    // The size test comes first, so a short stream throws before any of its remaining bytes are
    // consumed.
    if (RemainingBytes(stream) < size || stream.read(data, size) != size)
        throw EStreamError(position, u"unexpected end of data (%1 bytes needed)"_s.arg(size));
}

void SeekForward(QIODevice& stream, std::int32_t length)
{
    const qint64 position = stream.pos();
    if (length < 0)
        throw EStreamError(position, u"negative block length %1"_s.arg(length));
    // Ending exactly at the end is allowed: with 10 bytes left, a length of 10 passes and 11
    // throws. The test is needed because a file accepts a seek past its end.
    if (length > RemainingBytes(stream))
        throw EStreamError(position, u"block length %1 beyond the end of data"_s.arg(length));
    if (!stream.seek(position + length))
        throw EStreamError(position, u"seek failed: %1"_s.arg(stream.errorString()));
}

} // namespace

EStreamError::EStreamError(qint64 position, const QString& what)
    : std::runtime_error(u"byte %1: %2"_s.arg(position).arg(what).toStdString())
    , position_(position)
{
}

qint64 RemainingBytes(const QIODevice& stream)
{
    // A sequential device has no usable size or position, so the bytes ready to read count as what
    // is left.
    if (stream.isSequential())
        return stream.bytesAvailable();
    return stream.size() - stream.pos();
}

void CheckCount(const QIODevice& stream, std::int32_t count, qint64 minBytesPerItem,
                const QString& what)
{
    if (count < 0)
        throw EStreamError(stream.pos(), u"negative %1 count %2"_s.arg(what).arg(count));
    // Widened to 64 bits before the product, which can pass the 32-bit range: 1,000,000,000 items
    // of 4 bytes need 4,000,000,000.
    if (static_cast<qint64>(count) * minBytesPerItem > RemainingBytes(stream))
        throw EStreamError(stream.pos(),
                           u"%1 count %2 larger than the data left"_s.arg(what).arg(count));
}

void WriteInt(QIODevice& stream, std::int32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    WriteExact(stream, bytes, 4);
}

void WriteByte(QIODevice& stream, std::uint8_t value)
{
    const char byte = static_cast<char>(value);
    WriteExact(stream, &byte, 1);
}

void WriteDouble(QIODevice& stream, double value)
{
    quint64 bits = 0;
    // The bit pattern is copied unchanged into an integer, so that the byte order can be fixed
    // without converting the value.
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    WriteExact(stream, bytes, 8);
}

void WriteStr(QIODevice& stream, const QString& text)
{
    // The count written is that of the encoded bytes, not of the QString's characters: "abc" gives
    // the integer 3 and then 3 bytes, 7 in all. An empty text is just the integer 0.
    const QByteArray bytes = ToAnsi(text);
    WriteInt(stream, static_cast<std::int32_t>(bytes.size()));
    if (!bytes.isEmpty())
        WriteExact(stream, bytes.constData(), bytes.size());
}

void WriteStrings(QIODevice& stream, const QStringList& list)
{
    WriteInt(stream, static_cast<std::int32_t>(list.size()));
    for (const QString& text : list)
        WriteStr(stream, text);
}

std::int32_t ReadInt(QIODevice& stream)
{
    char bytes[4];
    ReadExact(stream, bytes, 4);
    return qFromLittleEndian<std::int32_t>(bytes);
}

std::uint8_t ReadByte(QIODevice& stream)
{
    char byte = 0;
    ReadExact(stream, &byte, 1);
    return static_cast<std::uint8_t>(byte);
}

double ReadDouble(QIODevice& stream)
{
    char bytes[8];
    ReadExact(stream, bytes, 8);
    const quint64 bits = qFromLittleEndian<quint64>(bytes);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString ReadStr(QIODevice& stream)
{
    const std::int32_t length = ReadInt(stream);
    if (length == 0)
        return {};
    // Checked before the allocation, so a corrupt length throws instead of reserving up to 2 GB.
    CheckCount(stream, length, 1, u"string length"_s);
    QByteArray bytes(length, Qt::Uninitialized);
    ReadExact(stream, bytes.data(), length);
    return FromAnsi(bytes);
}

void ReadStrings(QIODevice& stream, QStringList& list)
{
    const std::int32_t count = ReadInt(stream);
    // Even an empty string takes the 4 bytes of its length, hence the minimum per item. The list
    // is cleared only after this check, but a failure in a later string leaves it partly filled.
    CheckCount(stream, count, 4, u"string list"_s);
    list.clear();
    list.reserve(count);
    for (std::int32_t i = 0; i < count; ++i)
        list.append(ReadStr(stream));
}

TStreamBlock::TStreamBlock(QIODevice& stream)
    : stream_(stream)
{
    // The length is unknown until the payload is written, so 0 holds its place and start_ marks
    // the first payload byte.
    WriteInt(stream_, 0);
    start_ = stream_.pos();
}

void TStreamBlock::Finish()
{
    // Must be called when the payload is complete and the stream stands at its end, on a device
    // that can seek. The placeholder lies in the 4 bytes before start_ and is not part of the
    // length.
    const qint64 end = stream_.pos();
    const qint64 length = end - start_;
    if (!stream_.seek(start_ - 4))
        throw EStreamError(start_ - 4, u"seek failed: %1"_s.arg(stream_.errorString()));
    WriteInt(stream_, static_cast<std::int32_t>(length));
    if (!stream_.seek(end))
        throw EStreamError(end, u"seek failed: %1"_s.arg(stream_.errorString()));
}

void WriteIntField(QIODevice& stream, std::int32_t tag, std::int32_t value)
{
    // The tag has to precede the block's construction, which writes the placeholder at the current
    // position. The field takes 12 bytes: tag, length 4, value.
    WriteInt(stream, tag);
    TStreamBlock block(stream);
    WriteInt(stream, value);
    block.Finish();
}

void WriteByteField(QIODevice& stream, std::int32_t tag, std::uint8_t value)
{
    WriteInt(stream, tag);
    TStreamBlock block(stream);
    WriteByte(stream, value);
    block.Finish();
}

void WriteStrField(QIODevice& stream, std::int32_t tag, const QString& text)
{
    WriteInt(stream, tag);
    TStreamBlock block(stream);
    WriteStr(stream, text);
    block.Finish();
}

void WriteStringsField(QIODevice& stream, std::int32_t tag, const QStringList& list)
{
    WriteInt(stream, tag);
    TStreamBlock block(stream);
    WriteStrings(stream, list);
    block.Finish();
}

void WriteEndMark(QIODevice& stream)
{
    // The mark stands where a tag would, with no length or payload after it, so a reader stops
    // there and must not call SkipBlock.
    WriteInt(stream, EndMark);
}

std::int32_t ReadTag(QIODevice& stream)
{
    return ReadInt(stream);
}

std::int32_t ReadBlockLength(QIODevice& stream)
{
    return ReadInt(stream);
}

void SkipBlock(QIODevice& stream)
{
    SeekForward(stream, ReadBlockLength(stream));
}

// On true the stream stands at the payload, which the caller must still read; on false it is
// already past the block, ready for the next tag.
bool CheckBlockLength(QIODevice& stream, std::int32_t expected)
{
    const std::int32_t length = ReadBlockLength(stream);
    if (length == expected)
        return true;
    SeekForward(stream, length);
    return false;
}

void ReadIntField(QIODevice& stream, std::int32_t& value)
{
    if (CheckBlockLength(stream, 4))
        value = ReadInt(stream);
}

void ReadByteField(QIODevice& stream, std::uint8_t& value)
{
    if (CheckBlockLength(stream, 1))
        value = ReadByte(stream);
}

void ReadStrField(QIODevice& stream, QString& text)
{
    ReadBlockLength(stream);
    text = ReadStr(stream);
}

void ReadStringsField(QIODevice& stream, QStringList& list)
{
    ReadBlockLength(stream);
    ReadStrings(stream, list);
}
