#include "support/Ansi_.h"

#include <QHash>

using namespace Qt::StringLiterals;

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

namespace {

bool EnAnsi(char32_t c)
{
    return c < 0x80 || (c < 0x10000 && Tables().fromUnicode.contains(static_cast<char16_t>(c)));
}

bool ToutEnAnsi(const QString& text)
{
    for (const QChar c : text)
        if (!EnAnsi(c.unicode()))
            return false;
    return true;
}

// Letters that no decomposition brings back to Windows-1252.
QString SansDecomposition(char32_t c)
{
    switch (c) {
    case 0x0110: // Đ
        return u"D"_s;
    case 0x0111:
        return u"d"_s;
    case 0x0126: // Ħ
        return u"H"_s;
    case 0x0127:
        return u"h"_s;
    case 0x0131: // dotless i
        return u"i"_s;
    case 0x0138: // ĸ
        return u"k"_s;
    case 0x0141: // Ł
        return u"L"_s;
    case 0x0142:
        return u"l"_s;
    case 0x014A: // Ŋ
        return u"N"_s;
    case 0x014B:
        return u"n"_s;
    case 0x0166: // Ŧ
        return u"T"_s;
    case 0x0167:
        return u"t"_s;
    case 0x018F: // Ə
        return u"E"_s;
    case 0x0259:
        return u"e"_s;
    case 0x2010: // hyphens and the minus sign
    case 0x2011:
    case 0x2012:
    case 0x2212:
        return u"-"_s;
    case 0x2015:
        return QString(QChar(0x2014));
    default:
        return {};
    }
}

// One character outside Windows-1252: its compatibility form when Windows-1252 holds it
// (ǆ → dž, ﬁ → fi), else its letters without their accents (ő → o), else a letter of the table
// above; nothing for a lone accent, '?' for anything else.
QString Proche(char32_t c)
{
    const QString seul = QString::fromUcs4(&c, 1);
    const QString compose = seul.normalized(QString::NormalizationForm_KC);
    if (ToutEnAnsi(compose))
        return compose;
    QString lettres;
    bool toutes = true;
    for (const QChar part : seul.normalized(QString::NormalizationForm_KD)) {
        if (part.category() == QChar::Mark_NonSpacing)
            continue;
        if (!EnAnsi(part.unicode()))
            toutes = false;
        lettres += part;
    }
    if (toutes && !lettres.isEmpty())
        return lettres;
    if (const QString lettre = SansDecomposition(c); !lettre.isEmpty())
        return lettre;
    return QChar::category(c) == QChar::Mark_NonSpacing ? QString() : u"?"_s;
}

} // namespace

bool TientEnAnsi(const QString& text)
{
    return ToutEnAnsi(text);
}

QString VersAnsi(const QString& text)
{
    if (ToutEnAnsi(text))
        return text;
    // Composed first: "e" and a combining acute are the "é" Windows-1252 holds.
    const QString compose = text.normalized(QString::NormalizationForm_C);
    QString proche;
    proche.reserve(compose.size());
    for (const char32_t c : compose.toUcs4())
        proche += EnAnsi(c) ? QString::fromUcs4(&c, 1) : Proche(c);
    return proche;
}

QByteArray ToAnsi(const QString& text)
{
    const auto& table = Tables().fromUnicode;
    const QString proche = VersAnsi(text);
    QByteArray bytes;
    bytes.reserve(proche.size());
    for (const QChar c : proche) {
        const char16_t unit = c.unicode();
        if (unit < 0x80) {
            bytes.append(static_cast<char>(unit));
            continue;
        }
        const auto found = table.constFind(unit);
        bytes.append(found == table.constEnd() ? '?' : found.value());
    }
    return bytes;
}
