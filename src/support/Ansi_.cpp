#include "support/Ansi_.h"

#include <QHash>
#include <QStringDecoder>

#include <array>

namespace {

struct TAnsiTables
{
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, char> fromUnicode;

    TAnsiTables()
    {
        QByteArray allBytes(256, '\0');
        for (int byte = 0; byte < 256; ++byte)
            allBytes[byte] = static_cast<char>(byte);
        QStringDecoder decoder("windows-1252");
        const QString decoded = decoder(allBytes);
        Q_ASSERT(decoded.size() == 256);
        for (int byte = 0; byte < 256; ++byte) {
            toUnicode[byte] = decoded[byte].unicode();
            fromUnicode.insert(toUnicode[byte], static_cast<char>(byte));
        }
    }
};

const TAnsiTables& Tables()
{
    static const TAnsiTables tables;
    return tables;
}

} // namespace

QString FromAnsi(QByteArrayView bytes)
{
    const auto& table = Tables().toUnicode;
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(table[static_cast<unsigned char>(byte)]);
    return text;
}

QByteArray ToAnsi(const QString& text)
{
    const auto& table = Tables().fromUnicode;
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            bytes.append(static_cast<char>(unit));
            continue;
        }
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i; // one '?' for the whole character
        const auto found = table.constFind(unit);
        bytes.append(found == table.constEnd() ? '?' : found.value());
    }
    return bytes;
}
