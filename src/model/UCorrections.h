#pragma once

#include <set>

// The cells of one round changed by hand since the race was opened, by slot: a lap count typed
// in or lowered by a lap taken away during the heat, a total time typed in. Kept in memory only.
struct TCorrectionsManche
{
    std::set<int> tours;
    std::set<int> tempsTotal;

    bool operator==(const TCorrectionsManche&) const = default;
};
