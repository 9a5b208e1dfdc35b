/*
 * Provides string helpers with positions and field numbers counted from 1, where 0 means not
 * found. Out-of-range positions and counts give shortened or empty results instead of errors.
 * Field builds on PosN, and FieldFloat and FieldInt add trimming, strict number parsing and
 * clamping on top of it. Bad input generally yields 0, an empty text or the fallback;
 * StrToIntOrZero is the one that throws.
 */
#include "support/Str_.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

bool IsBlank(QChar c)
{
    // Covers the space and all characters below it, such as tabs, line breaks and null, but not
    // the no-break space.
    return c.unicode() <= u' ';
}

quint32 HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    // An invalid character counts as digit 0 and still takes a place: HexToInt("1G") is 16.
    return 0;
}

int ClampToInt(double value)
{
    // NaN fails every comparison below, so it must be caught first. The limits come before the
    // rounding because a larger value would not fit the result. Halves round away from zero: 2.5
    // gives 3, -2.5 gives -3.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(std::lround(value));
}

} // namespace

QString LeftStr(const QString& text, int count)
{
    // A negative count leaves out that many characters at the end: "abcdef" with -2 gives "abcd".
    if (count < 0)
        count += static_cast<int>(text.size());
    if (count <= 0)
        return {};
    return text.left(count);
}

QString RightFrom(const QString& text, int from)
{
    if (from <= 1)
        return text;
    if (from > text.size())
        return {};
    return text.mid(from - 1);
}

QString MidStr(const QString& text, int from, int count)
{
    if (text.isEmpty() || count <= 0 || from > text.size())
        return {};
    if (from < 1) {
        // The part before the text uses up its share of the count: "abcdef" from -1 with count 4
        // covers positions -1 to 2 and gives "ab".
        count += from - 1;
        from = 1;
        if (count <= 0)
            return {};
    }
    return text.mid(from - 1, count);
}

int PosN(const QString& text, const QString& sep, int n)
{
    if (sep.isEmpty() || n < 1)
        return 0;
    // Each occurrence found is masked by its first character only, so a separator of several
    // characters that overlaps itself is counted at every overlapping position.
    const QChar mask = sep.startsWith(u'_') ? QChar(0xFF) : QChar(u'_');
    // The mask differs from the separator's first character, so a masked position cannot match
    // again. For "aa" in "aaa", the second search sees "_aa" and returns position 2.
    QString copy = text;
    int found = 0;
    int position = 0;
    while (found < n) {
        const qsizetype index = copy.indexOf(sep);
        if (index < 0)
            return 0;
        copy[index] = mask;
        position = static_cast<int>(index) + 1;
        ++found;
    }
    return position;
}

QString Field(const QString& text, const QString& sep, int n)
{
    if (n < 1)
        return {};
    int start = 1;
    if (n >= 2) {
        const int previous = PosN(text, sep, n - 1);
        if (previous == 0)
            return {};
        start = previous + static_cast<int>(sep.size());
    }
    // For field 2 of "a;b;c", start is 3 and end is 4, giving "b". The last field has no separator
    // after it and runs to the end of the text.
    const int end = PosN(text, sep, n);
    if (end == 0)
        return text.mid(start - 1);
    return text.mid(start - 1, end - start);
}

bool TryParseFloat(const QString& text, double& value)
{
    // Accepts "1.", ",5" and "-2,5e3"; rejects blanks, "inf", "nan" and grouped digits.
    static const QRegularExpression number(u"^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?$"_s);
    if (!number.match(text).hasMatch())
        return false;
    QString dotted = text;
    dotted.replace(u',', u'.');
    bool ok = false;
    const double parsed = dotted.toDouble(&ok);
    // A number too large for a double is refused too, and value stays unchanged.
    if (!ok || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

double FieldFloat(const QString& text, const QString& sep, int n)
{
    double value = 0;
    // Trims the whole text, not the field: field 2 of "1; 2" keeps its blank and reads as 0.
    if (!TryParseFloat(Field(TrimBlanks(text), sep, n), value))
        return 0;
    return value;
}

int FieldInt(const QString& text, const QString& sep, int n)
{
    return ClampToInt(FieldFloat(text, sep, n));
}

QString ReplaceFirst(const QString& text, const QString& oldText, const QString& newText)
{
    if (oldText.isEmpty())
        return text;
    const qsizetype index = text.indexOf(oldText);
    if (index < 0)
        return text;
    QString result = text;
    result.replace(index, oldText.size(), newText);
    return result;
}

int CountOf(const QString& text, const QString& sub)
{
    if (sub.isEmpty())
        return 0;
    int count = 0;
    qsizetype index = text.indexOf(sub);
    while (index >= 0) {
        ++count;
        // Moving on by one character counts overlapping matches, as PosN does: "aa" occurs twice
        // in "aaa".
        index = text.indexOf(sub, index + 1);
    }
    return count;
}

QString RemoveSpaces(const QString& text)
{
    QString result = text;
    result.remove(u' ');
    return result;
}

QString TrimLeftSafe(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    return text.mid(start);
}

QString TrimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && IsBlank(text[start]))
        ++start;
    while (end > start && IsBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

int StrToIntOrZero(const QString& text)
{
    const QString trimmed = TrimBlanks(text);
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    const int value = trimmed.toInt(&ok, 10);
    // Also reached when the number does not fit an int. Only a blank text gives 0 silently.
    if (!ok)
        throw EConvertError(u"'%1' is not a valid integer value"_s.arg(trimmed).toStdString());
    return value;
}

int StrToIntDef(const QString& text, int fallback)
{
    bool ok = false;
    // Unlike StrToIntOrZero, a blank text gives the fallback.
    const int value = TrimBlanks(text).toInt(&ok, 10);
    return ok ? value : fallback;
}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3". Large values use an
// exponent, such as "1e+15".
QString FloatToStrDot(double value)
{
    // The text is built in the C locale, which already uses "." as its decimal separator.
    return QString::number(value, 'g', 15);
}

QString IntToStrZeroPad(qint64 value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

int HexToInt(const QString& text)
{
    quint32 value = 0;
    // Unsigned arithmetic wraps, so only the last eight digits matter, and "FFFFFFFF" becomes -1.
    for (const QChar c : text)
        value = value * 16 + HexDigitValue(c);
    return static_cast<int>(value);
}

QString IntToHexText(qint64 value)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    // Unsigned, so the shifts bring in zeros and the loop ends for negative values too: -1 gives
    // sixteen F.
    auto remaining = static_cast<quint64>(value);
    QString result;
    do {
        result.prepend(QChar(digits[remaining & 0xF]));
        remaining >>= 4;
    } while (remaining != 0);
    // Keeps whole bytes: 0 gives "00" and 256 gives "0100".
    if (result.size() % 2 != 0)
        result.prepend(u'0');
    return result;
}

QString IntToHexPad(qint64 value, int width)
{
    // The width is a minimum, and the text is already of even length: 10 with width 1 gives "0A".
    return IntToHexText(value).rightJustified(width, u'0');
}
