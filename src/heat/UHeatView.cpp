/*
 * Answers per-slot questions about a running heat and builds the view of a round, with its pilots
 * and a fresh ranking.
 */
#include "heat/UHeatView.h"

#include "devices/UHeatSlots.h"
#include "model/UCategorie.h"
#include "model/UManche.h"

bool THeatView::Finished(int slot) const
{
    // A negative slot becomes a huge index here, so it fails the size test and reads as false.
    const auto s = static_cast<std::size_t>(slot);
    return running && s < finished.size() && finished[s];
}

bool THeatView::Highlighted(int slot) const
{
    const auto s = static_cast<std::size_t>(slot);
    return running && s < highlighted.size() && highlighted[s];
}

THeatView RoundView(const TCategorie& categorie, const TSerie& serie, const TManche& manche,
                    const THeatParams& params)
{
    THeatView view;
    // The view keeps bare pointers: category, series and round must outlive it.
    view.categorie = &categorie;
    view.serie = &serie;
    view.manche = &manche;
    view.params = params;
    for (TPilote* pilote : SlotPilots(manche, categorie.Pilotes))
        view.slotPilot.push_back(pilote);
    // Ranked on a copy: showing a round never changes it.
    TManche classee;
    classee.Tours = manche.Tours;
    classee.TempsTotal = manche.TempsTotal;
    classee.Pilotes = manche.Pilotes;
    classee.Classer();
    view.ordre = classee.Ordre;
    return view;
}
