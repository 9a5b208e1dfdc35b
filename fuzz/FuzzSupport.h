#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the input as bytes, a scratch folder of its own, and a check
// that stops the run (a finding) when a property of the reader does not hold.

QByteArray InputBytes(const std::uint8_t* data, std::size_t size);
// A path in a folder private to this process, removed at exit.
QString ScratchPath(const QString& name);
void WriteScratchFile(const QString& path, const QByteArray& bytes);
QByteArray ReadScratchFile(const QString& path);
// Aborts with the message when ok is false.
void Require(bool ok, const char* what);

// A read-only stream over bytes.
class TInputStream : public QBuffer
{
public:
    explicit TInputStream(const QByteArray& bytes)
    {
        setData(bytes);
        open(QIODevice::ReadOnly);
    }
};
