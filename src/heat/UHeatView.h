#pragma once

#include "heat/UHeatParams.h"
#include "model/UCorrections.h"
#include "support/Types_.h"

#include <QString>

#include <cstdint>
#include <vector>

class TCategorie;
class TManche;
class TPilote;
class TSerie;

// The race director's flag over a running heat.
enum class TDrapeau {
    Vert,    // the race runs
    Rouge,   // red flag: the race clock is stopped, passages do not count
    Reprise, // still red, the restart's countdown runs; green at its end
};

// What the tables of a round are drawn from: the round, its category and series, the parameters
// it runs with, its pilots and ranking, and the state of its heat while it runs. The heat engine
// gives the view of the round it holds; any other round gets one from RoundView.

struct THeatView
{
    const TCategorie* categorie = nullptr;
    const TSerie* serie = nullptr;
    const TManche* manche = nullptr; // null: no round, the tables show their headings only
    THeatParams params;
    // The pilot of each slot; null for an Id no pilot of the category has.
    std::vector<const TPilote*> slotPilot;
    TIntArray ordre; // slots from the leader down

    // The heat as it runs; outside a heat, not running and no car finished or highlighted.
    bool running = false;
    TDrapeau drapeau = TDrapeau::Vert;
    QString elapsed;
    std::vector<bool> finished;
    std::vector<bool> highlighted;
    TCorrectionsManche corrections;

    bool Loaded() const { return manche != nullptr; }
    int SlotCount() const { return static_cast<int>(slotPilot.size()); }
    const TPilote* SlotPilot(int slot) const
    {
        return slotPilot.at(static_cast<std::size_t>(slot));
    }
    bool Finished(int slot) const;
    bool Highlighted(int slot) const;
};

// A round shown outside the engine, ranked as the engine would rank it, with its parameters.
THeatView RoundView(const TCategorie& categorie, const TSerie& serie, const TManche& manche,
                    const THeatParams& params);
