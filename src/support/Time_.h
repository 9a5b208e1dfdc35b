#pragma once

#include "support/Types_.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

constexpr double MSecsPerDay = 86400000.0;

TDateTime EncodeTime(int hours, int minutes, int seconds, int milliseconds);
TDateTime MillisecondsToDateTime(std::int64_t milliseconds);
// A duration or instant in whole milliseconds, the resolution of the clock.
std::int64_t DateTimeToMilliseconds(TDateTime value);
// Milliseconds within the day, rounded to the nearest millisecond.
std::int64_t TimeOfDayMilliseconds(TDateTime value);
// "nn:ss:zzz": minutes within the hour, seconds, milliseconds.
QString FormatNnSsZzz(TDateTime value);
// A duration that may pass the hour: "nn:ss:zzz" under one hour, otherwise the whole hours
// before it, "1h05:00:000". The hour mark is not a colon, so the CSV time rewrite still gives
// a readable "1h05:00.000".
QString FormatDuree(TDateTime value);
// Long time "HH:mm:ss".
QString FormatLongTime(TDateTime value);

// Day 0 is 30 December 1899, as in the race files written on Windows.
TDateTime DateTimeFromQDateTime(const QDateTime& value);
QDateTime QDateTimeFromDateTime(TDateTime value);

// The program's time source: the wall clock and a millisecond tick counter.
class TClock
{
public:
    virtual ~TClock() = default;
    virtual TDateTime Now() const = 0;
    virtual std::uint32_t Tick() const = 0;
};

class TSystemClock : public TClock
{
public:
    TDateTime Now() const override;
    std::uint32_t Tick() const override;
};
