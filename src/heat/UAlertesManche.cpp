/*
 * Keeps the flags of the round shown, doing again only the audits whose input changed. Update
 * drops its caches when the round or the limits change, refreshes the flags of the cars and then
 * those of the sources, leaves out the dismissed ones and compares the result with the last list,
 * so that its caller can skip a redraw when nothing differs. AlertesManche takes the same path
 * with a tracker that starts empty.
 */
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

// Slots count from 0 and cars from 1: slot 0 reads "voiture 1". One arg call fills the three
// places, so a %1 inside a pilot's name stays as it is.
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
    TSuiviAlertes suivi;
    suivi.Update(vue, journal, seuils);
    return suivi.Alertes();
}

bool TSuiviAlertes::Update(const THeatView& vue, const TJournal* journal,
                           const TSeuilsAudit& seuils)
{
    const std::int64_t tempsMiniMs = DateTimeToMilliseconds(vue.params.MinLapTime);
    if (vue.manche != manche_ || !(seuils == seuils_) || tempsMiniMs != tempsMiniMs_) {
        // Oublie resets the remembered round and limits too, so they are stored after it.
        Oublie();
        manche_ = vue.manche;
        seuils_ = seuils;
        tempsMiniMs_ = tempsMiniMs;
    }
    std::vector<TAlerteManche> alertes;
    if (vue.Loaded()) {
        UpdateVoitures(vue);
        UpdateSources(vue, journal);
        const auto ajoute = [&](const std::vector<TAlerteManche>& venues) {
            // Filtered here and not in the caches: a flag just dismissed goes at the next update
            // without another audit.
            for (const TAlerteManche& alerte : venues)
                if (!vue.corrections.ecartees.contains(alerte.cle))
                    alertes.push_back(alerte);
        };
        for (const TVoiture& voiture : voitures_)
            ajoute(voiture.alertes);
        ajoute(sources_);
    }
    if (alertes == alertes_)
        return false;
    alertes_ = std::move(alertes);
    return true;
}

void TSuiviAlertes::UpdateVoitures(const THeatView& vue)
{
    const TManche& manche = *vue.manche;
    voitures_.resize(static_cast<std::size_t>(vue.SlotCount()));
    for (int slot = 0; slot < vue.SlotCount(); ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        if (s >= manche.Tours.size() || s >= manche.TempsParTour.size())
            continue;
        const TTimeArray& temps = manche.TempsParTour[s];
        // The count is kept within the times held: 12 laps with 10 times are audited as 10.
        const int tours = std::clamp(manche.Tours[s], 0, static_cast<int>(temps.size()));
        const std::int64_t dernierMs =
            tours > 0 ? DateTimeToMilliseconds(temps[static_cast<std::size_t>(tours - 1)]) : -1;
        TVoiture& voiture = voitures_[s];
        // The lap count and the last time stand for all the laps of the car; an edit that leaves
        // both alike needs Oublie first. A new entry has -1 laps, which no clamped count equals,
        // so it is audited.
        if (voiture.tours == tours && voiture.dernierMs == dernierMs)
            continue;
        voiture.tours = tours;
        voiture.dernierMs = dernierMs;
        voiture.alertes.clear();
        const TTimeArray comptes(temps.begin(), temps.begin() + tours);
        for (const TAlerteTour& tour : AuditeVoiture(slot, comptes, seuils_, tempsMiniMs_))
            voiture.alertes.push_back({{TCleAlerte::TGenre::Tour, slot, tour.tour, tour.tourMs},
                                       Voiture(vue, slot, tour.raison),
                                       tour});
    }
}

void TSuiviAlertes::UpdateSources(const THeatView& vue, const TJournal* journal)
{
    if (journal != journal_ || journal == nullptr || journal->passages.size() < passagesLus_) {
        journal_ = journal;
        passagesLus_ = 0;
        sourcesVues_ = 0;
        sources_.clear();
    }
    // The end of the heat counts as a change even without a new passage: crossings held back while
    // it ran can then be flagged.
    if (journal == nullptr || (passagesLus_ == journal->passages.size() && enCours_ == vue.running))
        return;
    std::int64_t dernier = 0;
    // Each source sets its own bit; passages without a car are left out. In the test below, 4 & 3
    // is 0, one source, and 5 & 4 is 4, two sources.
    for (std::size_t i = passagesLus_; i < journal->passages.size(); ++i)
        if (journal->passages[i].slot >= 0)
            sourcesVues_ |= 1u << static_cast<unsigned>(journal->passages[i].source);
    passagesLus_ = journal->passages.size();
    enCours_ = vue.running;
    // One source alone cannot disagree with itself: the common case costs nothing more.
    if ((sourcesVues_ & (sourcesVues_ - 1)) == 0)
        return;
    for (const TJournalPassage& passage : journal->passages)
        dernier =
            std::max(dernier, DateTimeToMilliseconds(passage.instant - journal->entete.depart));
    sources_.clear();
    for (const TAlerteSource& source : AuditeSources(*journal, seuils_)) {
        // With the latest passage at 10000 ms and a gap of 500, a crossing at 9501 waits and one
        // at 9500 is flagged.
        if (source.slot >= vue.SlotCount() ||
            (vue.running && source.ms > dernier - seuils_.EcartSources))
            continue;
        sources_.push_back(
            {{TCleAlerte::TGenre::Source, source.slot, static_cast<int>(source.source), source.ms},
             Voiture(vue, source.slot, source.raison),
             std::nullopt});
    }
}

QString SuggestionAlerte(const TAlerteTour& alerte)
{
    if (alerte.sorte == TSorteAlerte::TourManque)
        return Lang().Texte(13612, u"Corriger : couper ce tour en %1 tours égaux"_s).arg(alerte.k);
    return Lang().Texte(13613, u"Corriger : joindre ce tour au suivant"_s);
}
