/*
 * Converts between days held as a double, whole milliseconds, display text and QDateTime. The
 * formatters first round to integer milliseconds and then split with integer division, so a binary
 * fraction cannot make a digit wrong. TSystemClock supplies the wall time through the same
 * conversion, and a separate steady counter for measuring intervals.
 */
#include "support/Time_.h"

#include <QTimeZone>

#include <chrono>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QDate DayZero(1899, 12, 30);
constexpr std::int64_t MSecsPerDayInt = 86400000;

// The last decimal digit of a value that is never negative.
QChar Digit(std::int64_t value)
{
    // The remainder drops the higher digits, so callers pass the value divided down to the digit
    // they want: for 347, 347 / 10 = 34 gives 4.
    return QChar(u'0' + static_cast<char16_t>(value % 10));
}

} // namespace

TDateTime EncodeTime(int hours, int minutes, int seconds, int milliseconds)
{
    // Widened to 64 bits before multiplying. Parts beyond their usual range simply carry: 0 hours
    // and 90 minutes give 5,400,000 ms, the same as 1 hour 30.
    return MillisecondsToDateTime(
        ((static_cast<std::int64_t>(hours) * 60 + minutes) * 60 + seconds) * 1000 + milliseconds);
}

TDateTime MillisecondsToDateTime(std::int64_t milliseconds)
{
    return static_cast<double>(milliseconds) / MSecsPerDay;
}

std::int64_t DateTimeToMilliseconds(TDateTime value)
{
    // Rounds to undo the tiny error of the division by a day; the value must be finite.
    return std::llround(value * MSecsPerDay);
}

std::int64_t TimeOfDayMilliseconds(TDateTime value)
{
    if (!std::isfinite(value))
        return 0;
    // The sign is dropped, so -1.25 gives the same 6 hours, 21,600,000 ms, as 1.25.
    const double days = std::fabs(value);
    const double fraction = days - std::floor(days);
    // A fraction just under 1 can round up to 86,400,000; the remainder turns that into 0,
    // midnight.
    return std::llround(fraction * MSecsPerDay) % MSecsPerDayInt;
}

// Built digit by digit: the heat tables write thousands of times at every passage.
QString FormatNnSsZzz(TDateTime value)
{
    const std::int64_t ms = TimeOfDayMilliseconds(value);
    const std::int64_t minutes = ms / 60000 % 60;
    const std::int64_t seconds = ms / 1000 % 60;
    const std::int64_t millis = ms % 1000;
    // There is no terminating null, so the length is passed to the QString constructor.
    const QChar text[] = {Digit(minutes / 10), Digit(minutes),     u':',
                          Digit(seconds / 10), Digit(seconds),     u':',
                          Digit(millis / 100), Digit(millis / 10), Digit(millis)};
    return QString(text, 9);
}

QString FormatDuree(TDateTime value)
{
    constexpr std::int64_t MSecsPerHour = 3600000;
    // Rounded before the split into hours, so that a value a fraction of a millisecond short of
    // one hour becomes "1h00:00:000". A duration of 90,120,000 ms gives 25 hours and 120,000 ms,
    // "25h02:00:000".
    const std::int64_t ms =
        std::isfinite(value) ? std::llround(std::fabs(value) * MSecsPerDay) : std::int64_t{0};
    const std::int64_t underHour = ms % MSecsPerHour;
    const QString minutes = FormatNnSsZzz(MillisecondsToDateTime(underHour));
    if (ms < MSecsPerHour)
        return minutes;
    return QString::number(ms / MSecsPerHour) + u'h' + minutes;
}

QString FormatLongTime(TDateTime value)
{
    const std::int64_t ms = TimeOfDayMilliseconds(value);
    const std::int64_t hours = ms / 3600000;
    const std::int64_t minutes = ms / 60000 % 60;
    // Milliseconds are cut off, not rounded: 30.999 seconds shows as 30.
    const std::int64_t seconds = ms / 1000 % 60;
    const QChar text[] = {Digit(hours / 10),   Digit(hours),   u':',
                          Digit(minutes / 10), Digit(minutes), u':',
                          Digit(seconds / 10), Digit(seconds)};
    return QString(text, 8);
}

TDateTime DateTimeFromQDateTime(const QDateTime& value)
{
    const QDateTime local = value.toLocalTime();
    const qint64 days = DayZero.daysTo(local.date());
    return static_cast<double>(days) +
           static_cast<double>(local.time().msecsSinceStartOfDay()) / MSecsPerDay;
}

QDateTime QDateTimeFromDateTime(TDateTime value)
{
    // Floor, not truncation, keeps the time part positive before day 0: -0.25 is day -1 plus 0.75,
    // 29 December 1899 at 18:00.
    const double wholeDays = std::floor(value);
    const std::int64_t ms = std::llround((value - wholeDays) * MSecsPerDay);
    const QDateTime midnight(DayZero.addDays(static_cast<qint64>(wholeDays)), QTime(0, 0));
    // The rounded part may reach a full 86,400,000 ms, which addMSecs accepts and a QTime could
    // not hold.
    return midnight.addMSecs(ms);
}

TDateTime TSystemClock::Now() const
{
    return DateTimeFromQDateTime(QDateTime::currentDateTime());
}

std::uint32_t TSystemClock::Tick() const
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the count wraps after about 49.7 days; unsigned
    // subtraction of two ticks still gives the right interval across one wrap.
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}
