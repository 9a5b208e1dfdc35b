#pragma once

#include "heat/ULapAudit.h"
#include "model/UCorrections.h"
#include "support/USettings.h"

#include <QString>

#include <optional>
#include <vector>

struct THeatView;
struct TJournal;

// One flag of the lap audit as the heat window lists it: what it is about, said with the car and
// its pilot, and, for a suspect lap, the lap the window can mend (cut or join).
struct TAlerteManche
{
    TCleAlerte cle;
    QString texte;
    std::optional<TAlerteTour> tour; // none: two sources disagree, nothing to mend by itself

    bool operator==(const TAlerteManche&) const = default;
};

// The flags of the round shown, dismissed ones left out: its suspect laps car by car, then the
// crossings its two sources disagree on when journal holds the round's heat. While the heat
// runs, a crossing more recent than the sources' gap may still be seen by the other source and
// is not flagged yet.
std::vector<TAlerteManche> AlertesManche(const THeatView& vue, const TJournal* journal,
                                         const TSeuilsAudit& seuils);

// What mending a lap flag does, in words: cut into k laps, or joined to the next one.
QString SuggestionAlerte(const TAlerteTour& alerte);
