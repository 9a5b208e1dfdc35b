#pragma once

#include "heat/UJournal.h"

#include <QString>

#include <cstdint>
#include <optional>

class TCategorie;
class TCourse;
class THeatEngine;
class TManche;
class TSerie;

// The round a journal names in a race.
struct TMancheJournal
{
    TCategorie* categorie = nullptr;
    TSerie* serie = nullptr;
    TManche* manche = nullptr;
};

// The round at the journal's positions, when it holds the journal's pilots in the same slots;
// otherwise nothing, with why in raison.
std::optional<TMancheJournal> TrouveManche(TCourse& course, const TJournalEntete& entete,
                                           QString* raison = nullptr);

// Rebuilds the journal's heat: the round is scored again from nothing with the recorded options,
// duration and lap target, and every recorded passage and red flag goes through the engine again.
// The engine is left in the rebuilt heat, for Reprend (it goes on) or StopHeat (it ends). The
// journal keeps no track length: longueurPiste is that of the category's track now (0: no speed).
void RejoueJournal(THeatEngine& engine, TCourse& course, const TMancheJournal& cible,
                   const TJournal& journal, std::int32_t longueurPiste = 0);
