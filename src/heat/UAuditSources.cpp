/*
 * Finds the crossings that one source saw for a car and another source of the same car did not.
 * The journal's passages are first sorted by car, keeping those that are real crossings, then each
 * is looked for among the passages of the car's other sources. What is not found becomes an alert
 * with its text, and the alerts are put back in the journal's order at the end.
 */
#include "heat/UAuditSources.h"

#include "support/Time_.h"
#include "support/ULang.h"

#include <QLocale>

#include <algorithm>
#include <cstdlib>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// A passage the engine matched to a car as a crossing, counted or not; a key that took a lap
// away is no crossing.
bool EstUnPassage(const TJournalPassage& passage)
{
    // A crossing that was not counted, under the minimum time for instance, still shows that the
    // source saw the car; without it the other source's passage would look unmatched.
    switch (passage.verdict) {
    case TVerdict::Compte:
    case TVerdict::PremierPassage:
    case TVerdict::SousTempsMini:
    case TVerdict::VoitureArrivee:
    case TVerdict::DrapeauRouge:
        return passage.slot >= 0;
    case TVerdict::TranspondeurInconnu:
    case TVerdict::TourRetire:
    case TVerdict::AucunTourARetirer:
    case TVerdict::Ignore:
    case TVerdict::TempsInvraisemblable:
    case TVerdict::DejaCompte:
        break;
    }
    return false;
}

QString Raison(const TAlerteSource& alerte)
{
    // The time is rounded to a tenth in the user's number format: 12345 ms gives 12.3 or 12,3.
    return Lang()
        .Texte(13607, u"passage à %1 s : vu par %2, pas par %3"_s)
        .arg(QLocale().toString(static_cast<double>(alerte.ms) / 1000.0, 'f', 1),
             LibelleSource(alerte.source), LibelleSource(alerte.absente));
}

} // namespace

QString LibelleSource(TOriginePassage source)
{
    switch (source) {
    case TOriginePassage::Touche:
        return Lang().Texte(13608, u"les touches"_s);
    case TOriginePassage::Bouton:
        return Lang().Texte(13609, u"les boutons des voitures"_s);
    case TOriginePassage::LapZ:
        return u"LapZ"_s;
    case TOriginePassage::GiroZ:
        return u"GiroZ"_s;
    case TOriginePassage::Wiimote:
        return u"Wiimote"_s;
    case TOriginePassage::Webcam:
        return Lang().Texte(13610, u"la webcam"_s);
    }
    return {};
}

std::vector<TAlerteSource> AuditeSources(const TJournal& journal, const TSeuilsAudit& seuils)
{
    struct TVu
    {
        std::size_t index; // in the journal
        TOriginePassage source;
        std::int64_t ms;
    };
    std::map<int, std::vector<TVu>> parVoiture;
    for (std::size_t i = 0; i < journal.passages.size(); ++i) {
        const TJournalPassage& passage = journal.passages[i];
        if (EstUnPassage(passage))
            parVoiture[passage.slot].push_back(
                {i, passage.source,
                 DateTimeToMilliseconds(passage.instant - journal.entete.depart)});
    }

    std::vector<std::pair<std::size_t, TAlerteSource>> trouvees;
    for (const auto& [slot, vus] : parVoiture) {
        std::vector<TOriginePassage> sources;
        for (const TVu& vu : vus)
            if (std::find(sources.begin(), sources.end(), vu.source) == sources.end())
                sources.push_back(vu.source);
        if (sources.size() < 2)
            continue;
        for (const TVu& vu : vus)
            for (const TOriginePassage autre : sources) {
                if (autre == vu.source)
                    continue;
                // The gap is inclusive and a match is not used up: with a gap of 500, passages of
                // one source at 10000 and 10300 are both matched by a single one of the other at
                // 10200.
                const bool vuAussi = std::any_of(vus.begin(), vus.end(), [&](const TVu& l) {
                    return l.source == autre && std::llabs(l.ms - vu.ms) <= seuils.EcartSources;
                });
                if (vuAussi)
                    continue;
                // One alert for each source that missed it: with three sources on, a crossing seen
                // by one alone gives two.
                TAlerteSource alerte{slot, vu.source, autre, vu.ms, {}};
                alerte.raison = Raison(alerte);
                trouvees.emplace_back(vu.index, alerte);
            }
    }
    // The map grouped the alerts by car, so the passage index restores the journal's order. Being
    // stable, the sort keeps several alerts of one passage in the order they were found.
    std::stable_sort(trouvees.begin(), trouvees.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TAlerteSource> alertes;
    alertes.reserve(trouvees.size());
    for (auto& [index, alerte] : trouvees)
        alertes.push_back(std::move(alerte));
    return alertes;
}
