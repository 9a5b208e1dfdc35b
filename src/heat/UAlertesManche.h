#pragma once

#include "heat/ULapAudit.h"
#include "model/UCorrections.h"
#include "support/USettings.h"

#include <QString>

#include <cstdint>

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

// The same flags kept as the heat runs: a car is audited again only when its laps changed, and
// the sources only once a second one has been seen and new passages came. Oublie starts again
// from nothing (another round, a round changed by hand).
class TSuiviAlertes
{
public:
    // True when the flags changed.
    bool Update(const THeatView& vue, const TJournal* journal, const TSeuilsAudit& seuils);
    const std::vector<TAlerteManche>& Alertes() const { return alertes_; }
    void Oublie() { *this = TSuiviAlertes(); }

private:
    struct TVoiture
    {
        int tours = -1;
        std::int64_t dernierMs = -1;
        std::vector<TAlerteManche> alertes;
    };
    void UpdateVoitures(const THeatView& vue);
    void UpdateSources(const THeatView& vue, const TJournal* journal);

    const TManche* manche_ = nullptr;
    TSeuilsAudit seuils_;
    std::int64_t tempsMiniMs_ = -1;
    std::vector<TVoiture> voitures_;
    const TJournal* journal_ = nullptr;
    std::size_t passagesLus_ = 0;
    unsigned sourcesVues_ = 0;
    bool enCours_ = false;
    std::vector<TAlerteManche> sources_;
    std::vector<TAlerteManche> alertes_;
};

// What mending a lap flag does, in words: cut into k laps, or joined to the next one.
QString SuggestionAlerte(const TAlerteTour& alerte);
