#pragma once

#include "model/UCourse.h"

#include <QString>

#include <memory>

// The heat the heat benchmarks time: one category "Open" of 20 pilots in one series, its round
// not run yet with no lap target reached.
inline TManche& RoundOfTwentyCars(TCourse& course)
{
    using namespace Qt::StringLiterals;
    course.LongueurPiste = 30;
    TCategorie* categorie = course.Categories.NouvelleCategorie();
    categorie->Libelle = u"Open"_s;
    TSerie* serie = categorie->NouvelleSerie();
    serie->Libelle = u"Série 1"_s;
    for (int slot = 0; slot < 20; ++slot) {
        auto pilote = std::make_unique<TPilote>();
        pilote->NomPilote = u"Pilote %1"_s.arg(slot + 1);
        pilote->Frequences = {u"27.145"_s};
        serie->AjoutePilote(pilote->Id, 0);
        categorie->Pilotes.Add(std::move(pilote));
    }
    TManche* manche = serie->NouvelleManche();
    manche->NbTours = 1000000;
    return *manche;
}
