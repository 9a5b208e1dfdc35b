/*
 * Turns millisecond counts into time texts by integer division and remainder, with Deux and Trois
 * padding the fields; what a format does not show is cut off, never rounded.
 */
#include "practice/UTempsPratique.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr std::int64_t MsParJour = 86400000;

QString Deux(std::int64_t value)
{
    return u"%1"_s.arg(value, 2, 10, QChar(u'0'));
}

QString Trois(std::int64_t value)
{
    return u"%1"_s.arg(value, 3, 10, QChar(u'0'));
}

} // namespace

QString FormatMmSsMmm(std::int64_t milliseconds)
{
    const std::int64_t ms = std::max<std::int64_t>(milliseconds, 0);
    // Whole hours are dropped: 3725045 ms is 62 minutes and 5.045 s, and gives "02:05:045".
    return Deux(ms / 60000 % 60) + u':' + Deux(ms / 1000 % 60) + u':' + Trois(ms % 1000);
}

QString FormatSecMs(std::int64_t milliseconds)
{
    return QString::number(milliseconds / 1000) + u':' + Trois(milliseconds % 1000);
}

QString FormatMeilleurTour(std::int64_t milliseconds)
{
    if (milliseconds < 0)
        return {};
    if (milliseconds < 100000)
        return FormatSecMs(milliseconds);
    return QString::number(milliseconds / 60000) + u':' + Deux(milliseconds / 1000 % 60) + u':' +
           Trois(milliseconds % 1000);
}

QString FormatSecDixiemes(std::int64_t milliseconds)
{
    return QString::number(milliseconds / 1000) + u':' + QString::number(milliseconds % 1000 / 100);
}

QString FormatHMmSs(std::int64_t milliseconds)
{
    const std::int64_t s = std::max<std::int64_t>(milliseconds, 0) / 1000;
    return QString::number(s / 3600) + u':' + Deux(s / 60 % 60) + u':' + Deux(s % 60);
}

QString FormatHeureDuJour(std::int64_t milliseconds)
{
    // The remainder of a negative number is negative in C++, so a day is added and the remainder
    // taken again: -1000 becomes 86399000, "23:59:59".
    const std::int64_t s = ((milliseconds % MsParJour + MsParJour) % MsParJour) / 1000;
    return Deux(s / 3600) + u':' + Deux(s / 60 % 60) + u':' + Deux(s % 60);
}
