#pragma once

#include "support/Types_.h"
#include "support/USettings.h"

#include <array>
#include <cstdint>

// Every option a heat runs with, taken from the settings when its round is loaded: changing the
// options while a heat runs does not change how it counts, sounds or listens to its devices.
// The defaults are those of a qualifying round with the default settings. The track length is
// not a setting: whoever starts the heat measures its category's track.
struct THeatParams
{
    int TypeCourse = 1; // 1 against time; any other value over a number of laps
    int TypeDepart =
        1; // 1 at the signal, 2 at the first passage, 3 staggered; others count nothing
    TDateTime MinLapTime = 7.0 / 86400.0; // a passage closer than this to the last one is dropped
    int CptARebourds = 0;                 // countdown before the start, in seconds
    bool LapZ = false;
    bool LapZTiming = true; // LapZ passages take the receiver's time instead of the clock's
    bool GiroZ = false;
    bool Wiimote = false;
    TSons Sons;
    std::array<int, 5> Bornes{0, 1, 2, 3, 15}; // Wiimote spot size classes
    int LimitY = 0;                            // Wiimote margin at both ends of its height
    std::int32_t LongueurPiste = 0; // metres per lap of the raced track; 0: unknown, no speed
    // Under the red flag each car's first crossing still completes its lap in progress.
    bool TourEnCoursDrapeau = false;

    bool operator==(const THeatParams&) const = default;
};

// The options of a round of a final (finale true) or of a qualifying round.
THeatParams MakeHeatParams(const TSettings& settings, bool finale);
