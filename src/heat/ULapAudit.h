#pragma once

#include "model/UManche.h"
#include "support/Types_.h"
#include "support/USettings.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The lap audit: laps that look like a crossing the timing missed (a lap as long as k laps) or
// a crossing it counted twice (a lap far too short), found from the lap times alone.

enum class TSorteAlerte {
    TourManque, // the lap holds k laps: k - 1 crossings were not counted
    TourDouble, // the lap is too short to be a lap: one crossing was counted twice
};

struct TAlerteTour
{
    int slot = 0; // the car's index in the round
    int tour = 0; // the lap's index in the car's lap list, from 0
    TSorteAlerte sorte = TSorteAlerte::TourManque;
    std::int64_t tourMs = 0;
    std::int64_t habituelMs = 0; // the car's typical lap
    int k = 1;                   // how many laps the lap holds (1 for a double)
    QString raison;              // in words, in the current language

    bool operator==(const TAlerteTour&) const = default;
};

// The car's typical lap: the median of its laps after the first, which may start anywhere on
// the track; none while fewer than three such laps are known.
std::optional<std::int64_t> TourHabituelMs(const TTimeArray& tours);

// The suspect laps of one car. tempsMiniMs is the minimum lap (0 when none is set).
std::vector<TAlerteTour> AuditeVoiture(int slot, const TTimeArray& tours,
                                       const TSeuilsAudit& seuils, std::int64_t tempsMiniMs);
// The suspect laps of every car of the round, car by car, lap by lap.
std::vector<TAlerteTour> AuditeManche(const TManche& manche, const TSeuilsAudit& seuils,
                                      std::int64_t tempsMiniMs);
