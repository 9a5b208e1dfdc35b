/*
 * Steps a cursor through one category and returns what each timer beat must show; nothing is drawn
 * here, the caller carries out the step. Pas yields nothing until Demarre has set a source. The
 * page active before the standings is saved, then handed back once: by the cycle's next page, or
 * by Arrete or Demarre.
 */
#include "screen/URotation.h"

#include "model/UCourse.h"

#include <algorithm>
#include <utility>

int TRotation::Demarre(const TCategorie* categorie)
{
    const int page = Arrete();
    source_ = categorie;
    serie_ = 0;
    manche_ = 0;
    return page;
}

int TRotation::Arrete()
{
    source_ = nullptr;
    return std::exchange(pageSauvee_, -1);
}

TRotation::TPas TRotation::Pas(const TCourse& course, const TFaits& faits)
{
    const int temps = std::clamp(faits.tempsAffichage, TempsMini, TempsMaxi);
    TPas pas;
    pas.intervalle = temps * 1000;
    // The cursor stays put while the screen is hidden, so the cycle resumes where it stopped.
    if (!faits.ecranAffiche || source_ == nullptr)
        return pas;
    // The category is found in the race before it is read: a deleted one is never touched.
    const int index = course.Categories.IndexOf(source_);
    if (index < 0) {
        pas.page = Arrete();
        return pas;
    }
    TCategorie* categorie = course.Categories[index];
    const int nbSeries = categorie->Series.Count();
    if (nbSeries == 0)
        return pas;
    pas.categorie = categorie;

    if (serie_ == 0 && pageSauvee_ >= 0)
        pas.page = std::exchange(pageSauvee_, -1);
    if (serie_ == MarqueClassement) {
        pageSauvee_ = faits.pageActive;
        pas.page = 0;
        pas.action = TAction::Classement;
        serie_ = 0;
        // Standings stay three times as long: 5 seconds give 15000 ms.
        pas.intervalle = temps * 3000;
        return pas;
    }
    // Series or rounds deleted since the last beat.
    if (serie_ < 0 || serie_ >= nbSeries) {
        serie_ = 0;
        manche_ = 0;
    }
    const TSerie* serie = categorie->Series[serie_];
    const int nbManches = serie->Manches.Count();
    int suite = 0;
    pas.serie = serie_;
    if (nbManches > 0) {
        if (manche_ < 0 || manche_ >= nbManches)
            manche_ = 0;
        pas.action = TAction::Manche;
        pas.manche = manche_;
        // Two series of two rounds give 0/0, 0/1, 1/0, 1/1, then the standings.
        if (++manche_ < nbManches)
            return pas;
        manche_ = 0;
        suite = MarqueClassement;
    } else {
        pas.action = TAction::Serie;
    }
    if (++serie_ >= nbSeries)
        serie_ = suite;
    return pas;
}
