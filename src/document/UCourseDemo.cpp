/*
 * Builds a small race in memory, with lap times computed from a seed, and writes it to a new race
 * file. CourseDemo fills each category in a fixed order: pilots first, then series that take the
 * Ids of those pilots, then rounds, whose laps ToursDemo derives from each pilot's slot and the
 * seed. Nothing is random, so each call gives the same laps. EcritCourseDemo joins the pieces: it
 * creates the folder, picks a free name and saves.
 */
#include "document/UCourseDemo.h"

#include "model/UCourse.h"
#include "model/UFichier.h"
#include "support/UChemin.h"
#include "support/ULang.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Laps are computed in seconds but stored as fractions of a day: 10.8 s becomes 0.000125.
constexpr double SecondesParJour = 86400.0;

struct TFiche
{
    const char16_t* nom;
    const char16_t* club;
    const char16_t* ville;
};

// The row number drives what varies: the frequency cycles through five, the photo through 1 to 8,
// and the transponder counts up from premierId. CourseDemo passes 1 for twelve pilots and 21 for
// five, so 1 to 12 and 21 to 25 do not overlap.
void AjoutePilotes(TCategorie& categorie, const std::vector<TFiche>& fiches, int premierId)
{
    static const QStringList frequences = {u"27.145"_s, u"27.195"_s, u"40.665"_s, u"40.685"_s,
                                           u"2.4 GHz"_s};
    int numero = 0;
    for (const TFiche& fiche : fiches) {
        auto pilote = std::make_unique<TPilote>();
        pilote->NomPilote = QString::fromUtf16(fiche.nom);
        pilote->Club = QString::fromUtf16(fiche.club);
        pilote->Ville = QString::fromUtf16(fiche.ville);
        pilote->Email = pilote->NomPilote.section(u' ', 0, 0).toLower() + u"@example.org"_s;
        pilote->Frequences = {frequences.at(numero % frequences.size())};
        // Rows 0, 3, 6 and 9 get a second frequency two places further on, which cannot equal the
        // first in a list of five: row 3 has 40.685 and 27.145.
        if (numero % 3 == 0)
            pilote->Frequences.append(frequences.at((numero + 2) % frequences.size()));
        pilote->LapZIds = {QString::number(premierId + numero)};
        pilote->Photo = numero % 8 + 1;
        categorie.Pilotes.Add(std::move(pilote));
        ++numero;
    }
}

// Series of at most six pilots in entry order, each with its rounds.
void AjouteSeries(TCategorie& categorie, int manchesCourues, int manchesAVenir, int graine)
{
    const int nb = categorie.Pilotes.Count();
    for (int premier = 0; premier < nb; premier += 6) {
        TSerie* serie = categorie.NouvelleSerie();
        for (int i = premier; i < std::min(nb, premier + 6); ++i)
            serie->AjoutePilote(categorie.Pilotes[i]->Id, 0);
        // The pilots are in the series before its rounds are made, because ToursDemo sizes its
        // vectors by the round's own Pilotes. The seed shifts with series and round: the second
        // round of the second Mini-Z series gets 3 + 6 + 11 = 20.
        for (int m = 0; m < manchesCourues + manchesAVenir; ++m) {
            TManche* manche = serie->NouvelleManche();
            manche->Duree = 3;
            if (m < manchesCourues)
                ToursDemo(*manche, graine + premier + m * 11);
        }
    }
}

} // namespace

void ToursDemo(TManche& manche, int graine)
{
    const int nb = static_cast<int>(manche.Pilotes.size());
    // The four vectors run parallel to Pilotes, one entry per slot; whatever they held before is
    // discarded.
    manche.Tours.assign(static_cast<std::size_t>(nb), 0);
    manche.TempsTotal.assign(static_cast<std::size_t>(nb), 0);
    manche.MeilleurTour.assign(static_cast<std::size_t>(nb), TManche::PasDeMeilleurTour);
    manche.TempsParTour.assign(static_cast<std::size_t>(nb), {});
    for (int i = 0; i < nb; ++i) {
        const auto k = static_cast<std::size_t>(i);
        double total = 0;
        for (int tour = 0;; ++tour) {
            // The first fraction is the pilot's constant pace, up to 1.9 s, the second a variation
            // per lap, up to 1.6 s. With seed 3, slot 0 starts with 9.0 + 0.9 + 0.3 = 10.2 s.
            const double secondes = 9.0 + ((i * 7 + graine * 3) % 20) / 10.0 +
                                    ((tour * 13 + i * 5 + graine) % 17) / 10.0;
            // A lap that would end past the time is dropped, so total stays within Duree minutes.
            if (total + secondes > manche.Duree * 60.0)
                break;
            total += secondes;
            manche.TempsParTour[k].push_back(secondes / SecondesParJour);
        }
        manche.Tours[k] = static_cast<int>(manche.TempsParTour[k].size());
        manche.TempsTotal[k] = total / SecondesParJour;
        manche.MeilleurTour[k] =
            *std::min_element(manche.TempsParTour[k].begin(), manche.TempsParTour[k].end());
    }
    manche.Terminee = true;
}

std::unique_ptr<TCourse> CourseDemo()
{
    auto course = std::make_unique<TCourse>();
    course->TempsMiniParTour = 1;
    course->LongueurPiste = 38;

    TCategorie* miniZ = course->Categories.NouvelleCategorie();
    miniZ->Libelle = u"Mini-Z 1/28"_s;
    AjoutePilotes(*miniZ,
                  {{u"Zoé Lefèvre", u"RC Club Lyon", u"Lyon"},
                   {u"Paul Martin", u"RC Club Lyon", u"Villeurbanne"},
                   {u"Marc Dupont", u"Les Bolides", u"Vienne"},
                   {u"Inès Moreau", u"Les Bolides", u"Vienne"},
                   {u"Hugo Bernard", u"Mini Racing 38", u"Grenoble"},
                   {u"Léa Girard", u"Mini Racing 38", u"Voiron"},
                   {u"Théo Roux", u"RC Club Lyon", u"Lyon"},
                   {u"Chloé Fournier", u"", u"Bron"},
                   {u"Lucas Mercier", u"Les Bolides", u"Vienne"},
                   {u"Emma Blanc", u"Mini Racing 38", u"Grenoble"},
                   {u"Nathan Faure", u"RC Club Lyon", u"Lyon"},
                   {u"Jade Lambert", u"", u"Oullins"}},
                  1);
    // The first series keeps a round to run with the transponders 1 to 6.
    AjouteSeries(*miniZ, 2, 1, 3);
    // In its first round Paul's transponder was not read once: one lap holds two.
    TManche& premiere = *miniZ->Series[0]->Manches[0];
    // Laps 6 and 7, of 10.7 s and 12.0 s, become one of 22.7 s. The sum is unchanged, so
    // TempsTotal still holds, and the best lap, 10.6 s at index 2, is not touched; only the lap
    // count has to be recomputed.
    TTimeArray& paul = premiere.TempsParTour[1];
    paul[6] += paul[7];
    paul.erase(paul.begin() + 7);
    premiere.Tours[1] = static_cast<int>(paul.size());

    TCategorie* buggy = course->Categories.NouvelleCategorie();
    buggy->Libelle = u"Buggy 1/24"_s;
    buggy->MethodeCalcul = 1;
    AjoutePilotes(*buggy,
                  {{u"Anaïs Perrin", u"Les Bolides", u"Vienne"},
                   {u"Rémi Chevalier", u"RC Club Lyon", u"Lyon"},
                   {u"Sarah Garnier", u"", u"Givors"},
                   {u"Julien Robin", u"Mini Racing 38", u"Grenoble"},
                   {u"Manon Clément", u"RC Club Lyon", u"Écully"}},
                  21);
    AjouteSeries(*buggy, 2, 0, 8);
    return course;
}

QString NomCourseDemo()
{
    return Lang().Texte(14802, u"Course de démonstration"_s);
}

QString CheminCourseDemo(const QString& dossier)
{
    const QString nom = NomCourseDemo();
    QString chemin = Join(dossier, nom + u".run"_s);
    // Counting starts at 2 because the plain name stands for the first copy.
    for (int numero = 2; QFileInfo::exists(chemin); ++numero)
        chemin = Join(dossier, u"%1 (%2).run"_s.arg(nom).arg(numero));
    return chemin;
}

QString EcritCourseDemo(const QString& dossier)
{
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(dossier))
        throw EFichier(dossier, u"cannot create the folder"_s);
    const QString chemin = CheminCourseDemo(dossier);
    CourseDemo()->SaveToFile(chemin);
    return chemin;
}
