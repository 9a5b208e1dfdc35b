#include "support/Ansi_.h"

#include <QHash>

#include <array>

namespace {

// Windows-1252 is Latin-1 but for 0x80 to 0x9F. Its five unassigned bytes there (81, 8D, 8F, 90,
// 9D) stand for the control characters of the same number, so that every byte reads back as
// itself. The table is written out because Qt without ICU (the Windows build) has no codec by
// that name.
constexpr std::array<char16_t, 32> WindowsRange80To9F = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

struct TAnsiTables
{
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, char> fromUnicode;

    TAnsiTables()
    {
        for (int byte = 0; byte < 256; ++byte) {
            toUnicode[byte] = byte >= 0x80 && byte < 0xA0 ? WindowsRange80To9F[byte - 0x80]
                                                          : static_cast<char16_t>(byte);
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
