// The race document's commands on rounds: new, renamed, deleted, corrected by hand or from the
// lap audit, and what the running heat tells of them.
#include "document/UDocumentEtapes.h"
#include "document/UMainTree.h"
#include "model/UCategorie.h"
#include "model/UCourse.h"
#include "model/UManche.h"
#include "model/USerie.h"
#include "support/Log_.h"
#include "support/Time_.h"
#include "support/ULang.h"
#include "support/USettings.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The laps a slot of a finished round counts; none when there is no such slot.
std::optional<TTimeArray> ToursComptes(const TManche& manche, int slot)
{
    const auto s = static_cast<std::size_t>(slot);
    // The count may be lower than the number of times held, but not higher: 12 laps counted with
    // 10 times gives nothing, since the copy below would run past the end of the list.
    if (!manche.Terminee || slot < 0 || s >= manche.Tours.size() ||
        s >= manche.TempsParTour.size() || s >= manche.MeilleurTour.size() || manche.Tours[s] < 0 ||
        static_cast<std::size_t>(manche.Tours[s]) > manche.TempsParTour[s].size())
        return std::nullopt;
    const TTimeArray& tours = manche.TempsParTour[s];
    return TTimeArray(tours.begin(), tours.begin() + manche.Tours[s]);
}

// As the heat keeps it: the shortest lap after the one from the start, in milliseconds.
TDateTime MeilleurTourDe(const TTimeArray& tours)
{
    TDateTime meilleur = TManche::PasDeMeilleurTour;
    // With no lap or only the one from the start, the loop does not run and the result stays
    // PasDeMeilleurTour. Of two laps equal to the millisecond, the earlier is kept.
    for (std::size_t i = 1; i < tours.size(); ++i)
        if (DateTimeToMilliseconds(tours[i]) < DateTimeToMilliseconds(meilleur))
            meilleur = tours[i];
    return meilleur;
}

} // namespace

// Rounds ----------------------------------------------------------------------------------

TManche* TDocument::NouvelleManche(TCategorie& categorie, TSerie& serie)
{
    if (serie.Pilotes.isEmpty())
        return nullptr;
    // The model appends the round to the series itself, so the step is recorded afterwards from
    // the last index. The parameters are set before that, because EntresDepuis sends the signal
    // and views must find them filled in.
    TManche* manche = serie.NouvelleManche();
    const TRaceParam& param = Settings().RaceParam(categorie.Finale);
    manche->Duree = param.DureeCourse;
    manche->NbTours = param.NbTour;
    manche->Finale = categorie.Finale;
    EntresDepuis(serie.Manches, serie.Manches.Count() - 1, SignauxManches(serie));
    Termine(Lang().Texte(13818, u"Nouvelle manche"_s));
    return manche;
}

bool TDocument::RenommerManche(TSerie& serie, TManche& manche, const QString& texte)
{
    // When the shortened text equals the present name, Fixe keeps no step and Termine returns
    // false.
    Fixe(manche.Libelle, CoupeAvantParenthese(texte), SignalManche(serie, manche));
    return Termine(Lang().Texte(13819, u"Renommer la manche"_s));
}

bool TDocument::SupprimerManche(TSerie& serie, TManche& manche)
{
    const int index = serie.Manches.IndexOf(&manche);
    // The refusal comes before the question, so the user is not asked to confirm a deletion that
    // the running heat forbids.
    if (index < 0 || Refuse(HeatDans(nullptr, &serie, &manche)))
        return false;
    if (manche.Terminee &&
        !Confirme(Lang()
                      .Texte(13828, u"La manche « %1 » est terminée : ses résultats partiront "
                                    u"avec elle. La supprimer ?"_s)
                      .arg(manche.Libelle)))
        return false;
    Sort(serie.Manches, index, SignauxManches(serie));
    return Termine(Lang().Texte(13820, u"Supprimer la manche"_s));
}

bool TDocument::CorrigeTours(TSerie& serie, TManche& manche, int slot, std::int32_t tours)
{
    const auto s = static_cast<std::size_t>(slot);
    // Entering the count already there stops here, so the slot is not marked corrected for
    // nothing.
    if (!manche.Terminee || slot < 0 || s >= manche.Tours.size() || tours < 0 ||
        manche.Tours[s] == tours)
        return false;
    const std::function<void()> signal = SignalManche(serie, manche);
    // The change is made in a copy because Fixe compares it with the field and keeps both values
    // for undo. Changed in place, the two would be equal and no step would be recorded.
    TIntArray nombres = manche.Tours;
    nombres[s] = tours;
    Fixe(manche.Tours, nombres, signal);
    TTpsParTour temps = manche.TempsParTour;
    // With 10 times held, a count of 12 adds two laps of 0.0, while a count of 8 leaves all 10
    // times in place.
    if (temps[s].size() < static_cast<std::size_t>(tours))
        temps[s].resize(static_cast<std::size_t>(tours), 0.0);
    Fixe(manche.TempsParTour, temps, signal);
    TCorrectionsManche corrections = manche.Corrections;
    corrections.tours.insert(slot);
    // Correcting the same slot a second time leaves the set as it was, so this adds no step; the
    // command still counts through the change of laps.
    Fixe(manche.Corrections, corrections, signal);
    return Termine(Lang().Texte(13821, u"Corriger les tours"_s));
}

bool TDocument::CorrigeTempsTotal(TSerie& serie, TManche& manche, int slot, TDateTime total)
{
    const auto s = static_cast<std::size_t>(slot);
    if (!manche.Terminee || slot < 0 || s >= manche.TempsTotal.size() ||
        manche.TempsTotal[s] == total)
        return false;
    const std::function<void()> signal = SignalManche(serie, manche);
    TTimeArray totaux = manche.TempsTotal;
    totaux[s] = total;
    // Only the total is replaced: the lap count and the lap times of the slot stay as they are.
    Fixe(manche.TempsTotal, totaux, signal);
    TCorrectionsManche corrections = manche.Corrections;
    corrections.tempsTotal.insert(slot);
    Fixe(manche.Corrections, corrections, signal);
    return Termine(Lang().Texte(13822, u"Corriger le temps total"_s));
}

bool TDocument::DecoupeTour(TSerie& serie, TManche& manche, int slot, int tour, int k)
{
    const std::optional<TTimeArray> comptes = ToursComptes(manche, slot);
    if (!comptes || tour < 0 || static_cast<std::size_t>(tour) >= comptes->size() || k < 2)
        return false;
    TTimeArray tours(comptes->begin(), comptes->begin() + tour);
    const TDateTime longTour = (*comptes)[static_cast<std::size_t>(tour)];
    // The last part takes what rounding left, so that the laps still add up to the total.
    const TDateTime part = longTour / k;
    // With k = 3, a lap of 36 s gives two parts of 12 s here and the third after the loop.
    for (int i = 1; i < k; ++i)
        tours.push_back(part);
    tours.push_back(longTour - part * (k - 1));
    tours.insert(tours.end(), comptes->begin() + tour + 1, comptes->end());
    return RemplaceTours(serie, manche, slot, tours, Lang().Texte(13617, u"Couper un tour"_s));
}

bool TDocument::FusionneTour(TSerie& serie, TManche& manche, int slot, int tour)
{
    const std::optional<TTimeArray> comptes = ToursComptes(manche, slot);
    // A lone lap has no neighbour to join, so at least two counted laps are needed.
    if (!comptes || comptes->size() < 2 || tour < 0 ||
        static_cast<std::size_t>(tour) >= comptes->size())
        return false;
    TTimeArray tours = *comptes;
    // Of five laps, lap index 1 joins index 2, and the last one, index 4, joins index 3.
    const auto joint =
        static_cast<std::size_t>(tour + 1 < static_cast<int>(tours.size()) ? tour + 1 : tour - 1);
    // The time is added before the erase, because removing the lap would shift the following one
    // and make joint point to the wrong place.
    tours[joint] += tours[static_cast<std::size_t>(tour)];
    tours.erase(tours.begin() + tour);
    return RemplaceTours(serie, manche, slot, tours,
                         Lang().Texte(13618, u"Joindre un tour au suivant"_s));
}

bool TDocument::RemplaceTours(TSerie& serie, TManche& manche, int slot, const TTimeArray& tours,
                              const QString& nom)
{
    // The slot is not checked again here: both callers have passed it through ToursComptes, which
    // guarantees that the three lists indexed below hold it.
    const auto s = static_cast<std::size_t>(slot);
    const std::function<void()> signal = SignalManche(serie, manche);
    TTpsParTour temps = manche.TempsParTour;
    // Laps beyond the count (kept by a correction that lowered it) stay after the counted ones.
    const auto comptes = static_cast<std::ptrdiff_t>(manche.Tours[s]);
    // These laps are copied out before the list is overwritten, using the old count. With 12 times
    // of which 10 count, cutting one lap in two gives 11 counted laps followed by the same 2.
    TTimeArray suite(temps[s].begin() + comptes, temps[s].end());
    temps[s] = tours;
    temps[s].insert(temps[s].end(), suite.begin(), suite.end());
    Fixe(manche.TempsParTour, temps, signal);
    TIntArray nombres = manche.Tours;
    nombres[s] = static_cast<std::int32_t>(tours.size());
    Fixe(manche.Tours, nombres, signal);
    TTimeArray meilleurs = manche.MeilleurTour;
    // Computed from the new counted laps alone, so a time kept beyond the count cannot become the
    // best lap.
    meilleurs[s] = MeilleurTourDe(tours);
    Fixe(manche.MeilleurTour, meilleurs, signal);
    TCorrectionsManche corrections = manche.Corrections;
    corrections.tours.insert(slot);
    Fixe(manche.Corrections, corrections, signal);
    // The heat's journal holds what the receivers saw; the log keeps what was mended after.
    Log().Add(u"%1: %2 - %3, car %4: %5 laps become %6"_s.arg(nom, serie.Libelle, manche.Libelle)
                  .arg(slot + 1)
                  .arg(comptes)
                  .arg(tours.size()));
    // The steps kept above become a single command, so one undo restores times, count, best lap
    // and mark together.
    return Termine(nom);
}

bool TDocument::EcarteAlerte(TSerie& serie, TManche& manche, const TCleAlerte& cle)
{
    if (manche.Corrections.ecartees.contains(cle))
        return false;
    // Only this flag comes and goes: the heat may mark other cells meanwhile.
    const std::function<void()> signal = SignalManche(serie, manche);
    // The step carries a yes or no instead of a copy of all the corrections: true inserts the
    // flag, and undo, with false, erases it. The key is captured by value because the step
    // outlives this call.
    Fait(std::make_unique<TEtapeValeur<bool>>(
        [&manche, cle, signal](bool ecartee) {
            if (ecartee)
                manche.Corrections.ecartees.insert(cle);
            else
                manche.Corrections.ecartees.erase(cle);
            signal();
        },
        false, true));
    return Termine(Lang().Texte(13619, u"Ignorer une alerte"_s));
}

// The heat --------------------------------------------------------------------------------

const TCorrectionsManche& TDocument::Corrections(const TManche& manche) const
{
    return manche.Corrections;
}

void TDocument::TourRetire(TManche& manche, int slot)
{
    // Written straight into the round, with no undo step and no signal. The race is not marked
    // modified either, since the file does not keep these marks.
    manche.Corrections.tours.insert(slot);
}

void TDocument::MancheChangeeEnCourse(TSerie& serie, TManche& manche)
{
    // No step is kept, so the start or stop of a heat cannot be undone from the Edit menu.
    emit MancheChangee(&serie, &manche);
    Modifier();
}

void TDocument::MancheProgresse(TSerie& serie, TManche& manche)
{
    // Modifier is left out on purpose: with automatic saving it would write the file at each lap.
    emit MancheEnCours(&serie, &manche);
}

void TDocument::MancheReconstruite(TSerie& serie, TManche& manche)
{
    // Views get the same signal as for a correction, but the race is not marked modified.
    emit MancheChangee(&serie, &manche);
}
