/*
 * Turns a journal back into a heat: one function finds the round the journal names, the other
 * wipes that round and scores it again by sending the recorded passages and flags through the
 * engine. The search must come first, since the rebuild uses its three pointers without checking
 * them. The rebuild works on the race's own round, so the result that round held is replaced.
 * Last, the engine gets the LapZ time shift worked out from the recorded passages.
 */
#include "heat/URejoue.h"

#include "heat/UHeatEngine.h"
#include "model/UCourse.h"
#include "model/UManche.h"
#include "model/USerie.h"
#include "support/Time_.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Journal positions count from 1: position 1 gives list[0], while 0 or Count() + 1 gives null.
template <typename TList> auto* At(const TList& list, int position)
{
    return position >= 1 && position <= list.Count() ? list[position - 1] : nullptr;
}

// What the LapZ receiver's times were shifted by at the journal's end, from its last passage
// (its instant is its receiver time shifted): none when it came back since, to be learnt again.
// A resumed heat's journal, which holds the passages but not the receiver's returns, gives it too.
std::optional<std::int64_t> DecalageLapZ(const TJournal& journal)
{
    if (!journal.entete.params.LapZTiming)
        return 0;
    const auto retour = std::find_if(
        journal.appareils.rbegin(), journal.appareils.rend(),
        [](const TJournalAppareil& a) { return a.source == TOriginePassage::LapZ && a.retour; });
    const bool revenu = retour != journal.appareils.rend();
    // The test runs before the decrement, so the unsigned index stops cleanly at 0, also with no
    // passages.
    for (std::size_t i = journal.passages.size(); i-- > 0;) {
        const TJournalPassage& passage = journal.passages[i];
        if (passage.source != TOriginePassage::LapZ || !passage.recepteurMs)
            continue;
        // The receiver's return came after this passage, so the shift it shows is out of date.
        // With 5 passages and a return at apres 5, the last index, 4, is below 5.
        if (revenu && i < retour->apres)
            return std::nullopt;
        // An instant 12500 ms after the start with a receiver time of 12300 gives a shift of 200.
        return DateTimeToMilliseconds(passage.instant - journal.entete.depart) -
               *passage.recepteurMs;
    }
    return revenu ? std::nullopt : std::optional<std::int64_t>(0);
}

} // namespace

std::optional<TMancheJournal> TrouveManche(TCourse& course, const TJournalEntete& entete,
                                           QString* raison)
{
    TMancheJournal cible;
    cible.categorie = At(course.Categories, entete.categorie);
    cible.serie = cible.categorie ? At(cible.categorie->Series, entete.serie) : nullptr;
    // A null at one level carries down, so this single test covers a bad category, series or
    // round.
    cible.manche = cible.serie ? At(cible.serie->Manches, entete.manche) : nullptr;
    if (!cible.manche) {
        if (raison)
            *raison = u"the race has no round %1 in series %2 of category %3"_s.arg(entete.manche)
                          .arg(entete.serie)
                          .arg(entete.categorie);
        return std::nullopt;
    }
    // The order counts too: the same pilots in other slots do not match.
    if (cible.manche->Pilotes != entete.pilotes) {
        if (raison)
            *raison = u"the round's pilots are not those of the heat"_s;
        return std::nullopt;
    }
    return cible;
}

void RejoueJournal(THeatEngine& engine, TCourse& course, const TMancheJournal& cible,
                   const TJournal& journal, std::int32_t longueurPiste)
{
    TManche& manche = *cible.manche;
    // Copies, because clearing the pilots below would otherwise lose what has to be put back.
    const QStringList freqIndex = manche.FreqIndex;
    const QStringList pilotes = manche.Pilotes;
    manche.SetPilotes({});
    manche.SetPilotes(pilotes);
    manche.FreqIndex = freqIndex;
    manche.Terminee = false;
    manche.Duree = journal.entete.duree;
    manche.NbTours = journal.entete.nbTours;
    THeatParams params = journal.entete.params;
    params.LongueurPiste = longueurPiste;
    engine.LoadRound(course, *cible.categorie, *cible.serie, manche, params);
    engine.RepriseDepart(journal.entete.depart);
    // Each flag where it came among the passages.
    auto drapeau = journal.drapeaux.begin();
    // Runs once more than there are passages, so that flags raised after the last one are replayed
    // too. A flag with apres 2 goes in before passages[2]. The single cursor relies on the flags
    // being in order of apres.
    for (std::size_t i = 0; i <= journal.passages.size(); ++i) {
        for (; drapeau != journal.drapeaux.end() && drapeau->apres <= i; ++drapeau)
            engine.RejoueDrapeau(*drapeau);
        if (i < journal.passages.size())
            engine.Rejoue(journal.passages[i]);
    }
    engine.SetDecalageLapZ(DecalageLapZ(journal));
}
