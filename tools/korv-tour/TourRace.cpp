/*
 * Runs every round of a demo course from seeds derived from the night's number, then renames one
 * pilot; the third night also ranks the first category and runs its finals.
 */
#include "TourRace.h"

#include "document/UCourseDemo.h"
#include "model/UCourse.h"
#include "reports/UClassement.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

std::unique_ptr<TCourse> SoireeDeSaison(int nuit)
{
    std::unique_ptr<TCourse> course = CourseDemo();
    // Night 1 seeds its rounds 24, 31, 38 and so on, night 2 from 41; 17 being no multiple of 7,
    // nights 1 to 3 share no seed in this loop.
    int graine = nuit * 17;
    for (const auto& categorie : course->Categories)
        for (const auto& serie : categorie->Series)
            for (const auto& manche : serie->Manches)
                ToursDemo(*manche, graine += 7);
    TCategorie& miniZ = *course->Categories[0];
    const QString zoe[] = {u"Zoe Lefevre"_s, u"Z. Lefèvre"_s, u"Zoé Lefèvre"_s};
    miniZ.Pilotes[0]->NomPilote = zoe[(nuit - 1) % 3];
    if (nuit == 3) {
        TPtLstPilote classement;
        Calculer(miniZ, MethodeDeCategorie(miniZ), miniZ.NbMeilleuresManches, classement);
        TCategorie* finale = GenererFinale(*course, miniZ, classement, 6);
        for (const auto& serie : finale->Series)
            if (!serie->Pilotes.isEmpty())
                ToursDemo(*serie->NouvelleManche(), graine += 5);
    }
    return course;
}
