#include "heat/UAlertesManche.h"

#include "heat/UAuditSources.h"
#include "heat/UHeatView.h"
#include "model/UManche.h"
#include "model/UPilote.h"
#include "support/Time_.h"
#include "support/ULang.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString Voiture(const THeatView& vue, int slot, const QString& raison)
{
    const TPilote* pilote = vue.SlotPilot(slot);
    return Lang()
        .Texte(13611, u"voiture %1 (%2) : %3"_s)
        .arg(QString::number(slot + 1), pilote != nullptr ? pilote->NomPilote : QString(), raison);
}

} // namespace

std::vector<TAlerteManche> AlertesManche(const THeatView& vue, const TJournal* journal,
                                         const TSeuilsAudit& seuils)
{
    std::vector<TAlerteManche> alertes;
    if (!vue.Loaded())
        return alertes;
    const auto ecartee = [&vue](const TCleAlerte& cle) {
        return vue.corrections.ecartees.contains(cle);
    };
    for (const TAlerteTour& tour :
         AuditeManche(*vue.manche, seuils, DateTimeToMilliseconds(vue.params.MinLapTime))) {
        if (tour.slot >= vue.SlotCount())
            continue;
        const TCleAlerte cle{TCleAlerte::TGenre::Tour, tour.slot, tour.tour, tour.tourMs};
        if (!ecartee(cle))
            alertes.push_back({cle, Voiture(vue, tour.slot, tour.raison), tour});
    }
    if (journal == nullptr)
        return alertes;
    std::int64_t dernier = 0;
    for (const TJournalPassage& passage : journal->passages)
        dernier =
            std::max(dernier, DateTimeToMilliseconds(passage.instant - journal->entete.depart));
    for (const TAlerteSource& source : AuditeSources(*journal, seuils)) {
        if (source.slot >= vue.SlotCount() ||
            (vue.running && source.ms > dernier - seuils.EcartSources))
            continue;
        const TCleAlerte cle{TCleAlerte::TGenre::Source, source.slot,
                             static_cast<int>(source.source), source.ms};
        if (!ecartee(cle))
            alertes.push_back({cle, Voiture(vue, source.slot, source.raison), std::nullopt});
    }
    return alertes;
}

QString SuggestionAlerte(const TAlerteTour& alerte)
{
    if (alerte.sorte == TSorteAlerte::TourManque)
        return Lang().Texte(13612, u"Corriger : couper ce tour en %1 tours égaux"_s).arg(alerte.k);
    return Lang().Texte(13613, u"Corriger : joindre ce tour au suivant"_s);
}
