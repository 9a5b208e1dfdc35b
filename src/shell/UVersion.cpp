/*
 * Parses, prints and compares dotted versions as lists of integers; text that breaks a rule gives
 * nullopt, not a partial version.
 */
#include "shell/UVersion.h"

#include <algorithm>

using namespace Qt::StringLiterals;

std::optional<TVersion> TVersion::Parse(QStringView text)
{
    const QList<QStringView> parts = text.split(u'.');
    if (parts.size() < MinNumbers || parts.size() > MaxNumbers)
        return std::nullopt;
    TVersion version;
    for (const QStringView part : parts) {
        // Six digits allow at most 999999, which fits an int, so toInt cannot overflow. Empty
        // parts come from "2..1" or a trailing dot.
        if (part.isEmpty() || part.size() > MaxDigits)
            return std::nullopt;
        // Just the ASCII digits pass; QChar::isDigit would also accept those of other scripts.
        if (!std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        version.numbers_.push_back(part.toInt());
    }
    return version;
}

QString TVersion::Text() const
{
    QStringList parts;
    for (const int number : numbers_)
        parts << QString::number(number);
    return parts.join(u'.');
}

std::strong_ordering TVersion::operator<=>(const TVersion& other) const
{
    const std::size_t count = std::max(numbers_.size(), other.numbers_.size());
    for (std::size_t i = 0; i < count; ++i) {
        // For 2.1 against 2.1.1 the third step compares 0 with 1, so 2.1 is the older.
        const int mine = i < numbers_.size() ? numbers_[i] : 0;
        const int theirs = i < other.numbers_.size() ? other.numbers_[i] : 0;
        if (mine != theirs)
            return mine <=> theirs;
    }
    return std::strong_ordering::equal;
}

std::optional<TVersion> VersionFromFile(const QByteArray& body)
{
    if (body.isEmpty() || body.size() > VersionFileMaxBytes)
        return std::nullopt;
    // Without a line feed the index is -1 and the whole body is the line.
    const qsizetype end = body.indexOf('\n');
    const QByteArray firstLine = end < 0 ? body : body.left(end);
    return TVersion::Parse(QString::fromLatin1(firstLine.trimmed()));
}
