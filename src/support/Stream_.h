#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

// The tagged binary format of the race file and the pilot bank: little-endian integers,
// counted Windows-1252 strings, tagged fields whose payload sits in a length-prefixed block,
// sections closed by an end mark.

// Raised when a stream ends early, holds an impossible length or count, or refuses a write.
class EStreamError : public std::runtime_error
{
public:
    EStreamError(qint64 position, const QString& what);
    qint64 Position() const { return position_; }

private:
    qint64 position_;
};

constexpr std::int32_t EndMark = -1;

qint64 RemainingBytes(const QIODevice& stream);
// Refuses a count that is negative or needs more bytes than the stream still holds.
void CheckCount(const QIODevice& stream, std::int32_t count, qint64 minBytesPerItem,
                const QString& what);

void WriteInt(QIODevice& stream, std::int32_t value);
void WriteByte(QIODevice& stream, std::uint8_t value);
void WriteDouble(QIODevice& stream, double value);
void WriteStr(QIODevice& stream, const QString& text);
void WriteStrings(QIODevice& stream, const QStringList& list);

std::int32_t ReadInt(QIODevice& stream);
std::uint8_t ReadByte(QIODevice& stream);
double ReadDouble(QIODevice& stream);
QString ReadStr(QIODevice& stream);
void ReadStrings(QIODevice& stream, QStringList& list);

// Writes the length placeholder of a block; Finish patches it with the payload size and leaves
// the stream at the end of the payload.
class TStreamBlock
{
public:
    explicit TStreamBlock(QIODevice& stream);
    void Finish();

private:
    QIODevice& stream_;
    qint64 start_;
};

void WriteIntField(QIODevice& stream, std::int32_t tag, std::int32_t value);
void WriteByteField(QIODevice& stream, std::int32_t tag, std::uint8_t value);
void WriteStrField(QIODevice& stream, std::int32_t tag, const QString& text);
void WriteStringsField(QIODevice& stream, std::int32_t tag, const QStringList& list);
void WriteEndMark(QIODevice& stream);

std::int32_t ReadTag(QIODevice& stream);
std::int32_t ReadBlockLength(QIODevice& stream);
void SkipBlock(QIODevice& stream);
bool CheckBlockLength(QIODevice& stream, std::int32_t expected);
// Fixed-size readers: a block of another length is skipped and the value is left unchanged.
void ReadIntField(QIODevice& stream, std::int32_t& value);
void ReadByteField(QIODevice& stream, std::uint8_t& value);
// A boolean is written as 0 or 1; any byte other than 0 reads as true.
void ReadBoolField(QIODevice& stream, bool& value);
void ReadStrField(QIODevice& stream, QString& text);
void ReadStringsField(QIODevice& stream, QStringList& list);
