#pragma once

#include "model/UCourse.h"

#include <memory>

// The race both sides of the crash tests build: a large one for the save test (many categories,
// pilots and rounds with results), or its first round alone matters for the heat test. Pilot
// Ids are set, so that every process builds the same bytes.
inline std::unique_ptr<TCourse> CrashRace(int categories, int pilotes)
{
    auto course = std::make_unique<TCourse>();
    course->AutoSave = false;
    std::int32_t id = 0;
    for (int c = 0; c < categories; ++c) {
        TCategorie* categorie = course->Categories.NouvelleCategorie();
        categorie->Libelle = QStringLiteral("Catégorie %1").arg(c + 1);
        TSerie* serie = categorie->NouvelleSerie();
        for (int p = 0; p < pilotes; ++p) {
            auto pilote = std::make_unique<TPilote>();
            pilote->Id = ++id;
            pilote->NomPilote = QStringLiteral("Pilote %1-%2").arg(c + 1).arg(p + 1);
            pilote->LapZIds = {QString::number(p + 1)};
            pilote->Frequences = {QStringLiteral("27.145")};
            serie->AjoutePilote(pilote->Id, 0);
            categorie->Pilotes.Add(std::move(pilote));
        }
        for (int m = 0; m < (categories > 1 ? 6 : 1); ++m) {
            TManche* manche = serie->NouvelleManche();
            manche->Duree = 5;
            if (categories == 1)
                continue;
            for (int p = 0; p < pilotes; ++p) {
                const auto slot = static_cast<std::size_t>(p);
                for (int lap = 0; lap < 20; ++lap)
                    manche->TempsParTour[slot].push_back((10000.0 + 37 * lap + p) / 86400000.0);
                manche->Tours[slot] = 20;
                manche->TempsTotal[slot] = 0.003 + p / 86400000.0;
            }
            manche->Terminee = true;
        }
    }
    return course;
}
