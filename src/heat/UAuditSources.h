#pragma once

#include "devices/UPassageSource.h"
#include "heat/UJournal.h"
#include "support/USettings.h"

#include <QString>

#include <cstdint>
#include <vector>

// With two passage sources on for a car (its transponder and the marshal's keys, say), a
// crossing that one of them saw and the other did not: one missed it, or the other saw
// something that was no crossing.
struct TAlerteSource
{
    int slot = 0;
    TOriginePassage source = TOriginePassage::Touche;  // the source that saw the crossing
    TOriginePassage absente = TOriginePassage::Touche; // the source that did not
    std::int64_t ms = 0;                               // the crossing, after the heat's start
    QString raison;                                    // in words, in the current language

    bool operator==(const TAlerteSource&) const = default;
};

// A source is on for a car once it saw the car cross in the heat. Two sources saw the same
// crossing when their passages are at most seuils.EcartSources apart. In the order of the
// journal.
std::vector<TAlerteSource> AuditeSources(const TJournal& journal, const TSeuilsAudit& seuils);

// The name of a source as the user knows it.
QString LibelleSource(TOriginePassage source);
