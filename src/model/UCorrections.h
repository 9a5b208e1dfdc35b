#pragma once

#include <compare>
#include <cstdint>
#include <set>

// A flag of the lap audit as the organiser dismissed it: what it was about, so that the same
// flag is not raised again for the round. A lap flag names the car's lap and its time; a flag of
// two disagreeing sources names the car, the source that saw the crossing and its instant.
struct TCleAlerte
{
    enum class TGenre { Tour, Source } genre = TGenre::Tour;
    int slot = 0;
    int position = 0; // the lap's index, or the source that saw the crossing
    std::int64_t ms = 0;

    auto operator<=>(const TCleAlerte&) const = default;
};

// The cells of one round changed by hand since the race was opened, by slot: a lap count typed
// in or lowered by a lap taken away during the heat, a total time typed in; and the audit's
// flags dismissed. Kept beside the race file (UCorrectionsFichier), not in it.
struct TCorrectionsManche
{
    std::set<int> tours;
    std::set<int> tempsTotal;
    std::set<TCleAlerte> ecartees;

    bool operator==(const TCorrectionsManche&) const = default;
};
