/*
 * Builds a race in memory whose fields hold distinct, non-default values, so that a field lost or
 * swapped shows up when a test compares two races. Pilots go into their category first, then
 * series refer to them by Id, and rounds hang from the series. The caller owns the returned race,
 * and the raw pointers used on the way point into it.
 */
#pragma once

#include "model/UCourse.h"

#include <memory>

// A race with something in every field: accents, lists, both kinds of category, series with
// and without rounds, a finished round with laps and a round not run yet.
inline std::unique_ptr<TCourse> RichRace()
{
    using namespace Qt::StringLiterals;
    auto course = std::make_unique<TCourse>();
    course->Reserve = 3;
    course->TempsMiniParTour = 6;
    course->LongueurPiste = 42;

    TCategorie* miniZ = course->Categories.NouvelleCategorie();
    miniZ->Libelle = u"Mini-Z 1/28 élite"_s;
    miniZ->Piste = u"tracks/salle des fêtes.trk"_s;
    miniZ->NbMeilleuresManches = 3;
    miniZ->MethodeCalcul = 1;
    miniZ->Pilotes.Deplie = false;
    // The pilots differ in their lists: two frequencies and one transponder, one and two, then
    // none of either.
    const struct
    {
        const char16_t* nom;
        const char16_t* club;
        QStringList frequences;
        QStringList lapZIds;
    } pilotes[] = {
        {u"Zoé Lefèvre", u"RC Club €", {u"27.145"_s, u"40.665"_s}, {u"12"_s}},
        {u"Paul", u"", {u"27.145"_s}, {u"3"_s, u"200"_s}},
        {u"Marc Dupont", u"RC Club €", {}, {}},
    };
    for (const auto& p : pilotes) {
        auto pilote = std::make_unique<TPilote>();
        pilote->NomPilote = QString::fromUtf16(p.nom);
        pilote->Club = QString::fromUtf16(p.club);
        pilote->Adresse = u"1 rue de l'Église"_s;
        pilote->CodePostal = u"75001"_s;
        pilote->Ville = u"Paris"_s;
        pilote->Email = u"pilote@example.org"_s;
        pilote->Tel = u"01 23 45 67 89"_s;
        pilote->Frequences = p.frequences;
        pilote->LapZIds = p.lapZIds;
        pilote->Photo = 17;
        miniZ->Pilotes.Add(std::move(pilote));
    }

    TSerie* serie = miniZ->NouvelleSerie();
    serie->Deplie = false;
    // The pilots have been moved into the category, so their Ids are read back from there.
    serie->AjoutePilote(miniZ->Pilotes[0]->Id, 1);
    serie->AjoutePilote(miniZ->Pilotes[1]->Id, 0);
    serie->AjoutePilote(miniZ->Pilotes[2]->Id, 0);
    TManche* courue = serie->NouvelleManche();
    courue->Terminee = true;
    courue->Duree = 4;
    // The arrays run in parallel, one entry per pilot of the series, and must agree: 3 laps of
    // 0.0004, 0.00035 and 0.00045 total 0.0012 with 0.00035 as the best. The second pilot has no
    // lap, hence the marker instead of a best time.
    courue->Tours = {3, 0, 2};
    courue->TempsTotal = {0.0012, 0, 0.00091};
    courue->MeilleurTour = {0.00035, TManche::PasDeMeilleurTour, 0.00041};
    courue->TempsParTour = {{0.0004, 0.00035, 0.00045}, {}, {0.0005, 0.00041}};
    serie->NouvelleManche();
    miniZ->NouvelleSerie()->AjoutePilote(miniZ->Pilotes[1]->Id, 0);

    // This category has a pilot but no series.
    TCategorie* finale = course->Categories.NouvelleCategorie();
    finale->Libelle = u"Finale"_s;
    finale->Finale = true;
    finale->Deplie = false;
    finale->Series.Deplie = false;
    auto seul = std::make_unique<TPilote>();
    seul->NomPilote = u"Anaïs"_s;
    seul->LapZIds = {u"4"_s};
    finale->Pilotes.Add(std::move(seul));
    return course;
}
