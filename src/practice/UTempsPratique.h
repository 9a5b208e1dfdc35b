#pragma once

#include <QString>

#include <cstdint>

// The time texts of the practice windows. Every duration is whole milliseconds measured on the
// tick counter; -1 means "no time yet".

// "MM:SS:mmm": minutes within the hour, seconds, milliseconds; -1 gives "00:00:000".
QString FormatMmSsMmm(std::int64_t milliseconds);
// "s:mmm": seconds with no leading zero, milliseconds on three digits ("8:000", "99:999").
QString FormatSecMs(std::int64_t milliseconds);
// A lap record's best: "s:mmm" below 100 s, "m:ss:mmm" from there on ("1:40:000"); -1, no best,
// gives an empty text.
QString FormatMeilleurTour(std::int64_t milliseconds);
// "s:t": seconds and tenths ("12:3").
QString FormatSecDixiemes(std::int64_t milliseconds);
// "H:MM:SS", the same in every locale.
QString FormatHMmSs(std::int64_t milliseconds);
// "HH:mm:ss" of a time of day in milliseconds, wrapped into one day.
QString FormatHeureDuJour(std::int64_t milliseconds);

// Milliseconds from tick `depuis` to tick `jusqua`, right across the 32-bit wrap.
inline std::int64_t TicksEntre(std::uint32_t depuis, std::uint32_t jusqua)
{
    return static_cast<std::uint32_t>(jusqua - depuis);
}
