#include "reports/UCalculSaison.h"
#include "reports/UTableSaison.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Nuits = 12;
constexpr int Pilotes = 100;
constexpr int ParSerie = 8;
constexpr int Manches = 3;

// Laps and a total for each pilot of the round, so that every night ranks them differently.
void Resultats(TManche& manche, int graine)
{
    for (qsizetype p = 0; p < manche.Pilotes.size(); ++p) {
        const auto slot = static_cast<std::size_t>(p);
        const int tours = 15 + static_cast<int>((p * 7 + graine * 13) % 11);
        manche.Tours[slot] = tours;
        manche.TempsTotal[slot] = (300.0 + static_cast<double>((p + graine) % 9)) / 86400;
        manche.MeilleurTour[slot] = 12.0 / 86400;
        manche.TempsParTour[slot].assign(static_cast<std::size_t>(tours), 20.0 / 86400);
    }
    manche.Terminee = true;
}

void Series(TCategorie& categorie, const std::vector<std::int32_t>& ids, int manches, int graine)
{
    for (std::size_t premier = 0; premier < ids.size(); premier += ParSerie) {
        TSerie& serie = *categorie.NouvelleSerie();
        for (std::size_t i = premier; i < std::min(ids.size(), premier + ParSerie); ++i)
            serie.AjoutePilote(ids[i], 0);
        for (int m = 0; m < manches; ++m)
            Resultats(*serie.NouvelleManche(), graine + m * 5 + static_cast<int>(premier));
    }
}

// A race night of 100 Mini-Z pilots (the same names every night, a few missing each time): 13
// qualifying series of 3 rounds, then a final category of series of 8 with one round each.
std::unique_ptr<TCourse> Soiree(int nuit)
{
    auto course = std::make_unique<TCourse>();
    TCategorie& miniZ = *course->NouvelleCategorie();
    miniZ.Libelle = u"Mini-Z"_s;
    std::vector<std::int32_t> ids;
    for (int i = 0; i < Pilotes + 5; ++i) {
        if ((i + nuit) % 21 == 0 && static_cast<int>(ids.size()) + (Pilotes + 5 - i) > Pilotes)
            continue;
        if (static_cast<int>(ids.size()) == Pilotes)
            break;
        auto pilote = std::make_unique<TPilote>();
        pilote->NomPilote = u"Pilote %1"_s.arg(i + 1);
        pilote->Club = u"Club %1"_s.arg(i % 9);
        ids.push_back(pilote->Id);
        miniZ.Pilotes.Add(std::move(pilote));
    }
    Series(miniZ, ids, Manches, nuit);
    TCategorie& finale = *course->NouvelleCategorie();
    finale.Libelle = u"Mini-Z - Finale"_s;
    finale.Finale = true;
    for (const auto& pilote : miniZ.Pilotes)
        finale.Pilotes.Add(CopiePilote(*pilote, false));
    std::vector<std::int32_t> ordre = ids;
    std::rotate(ordre.begin(), ordre.begin() + nuit * 7 % Pilotes, ordre.end());
    Series(finale, ordre, 1, nuit * 3);
    return course;
}

// The season's twelve race files, written once.
class TSaisonEcrite
{
public:
    TSaisonEcrite()
    {
        const QDir racine(dossier_.path());
        saison_.ResultatsRetires = 2;
        for (int n = 0; n < Nuits; ++n) {
            const QString nom = u"soiree-%1.run"_s.arg(n + 1);
            QFile fichier(racine.filePath(nom));
            if (!fichier.open(QIODevice::WriteOnly) || fichier.write(Soiree(n)->ToBytes()) < 0)
                qFatal("cannot write %s", qPrintable(nom));
            saison_.Courses.append(nom);
        }
        fichier_ = racine.filePath(u"saison.saison"_s);
    }
    const TSaison& Saison() const { return saison_; }
    const QString& Fichier() const { return fichier_; }

private:
    QTemporaryDir dossier_;
    TSaison saison_;
    QString fichier_;
};

const TSaisonEcrite& SaisonEcrite()
{
    static const TSaisonEcrite saison;
    return saison;
}

// The standings from the race nights in memory: every night ranked (its final, then its
// standings), pilots matched, points totalled, worst results dropped, and the table.
void BM_SeasonCompute(benchmark::State& state)
{
    const TSaisonEcrite& ecrite = SaisonEcrite();
    std::vector<TCourseSaison> courses = ChargeCourses(ecrite.Saison(), ecrite.Fichier());
    for (auto _ : state) {
        const std::vector<TClassementSaison> classements = CalculeSaison(ecrite.Saison(), courses);
        benchmark::DoNotOptimize(GrilleSaison(classements.front()));
    }
    const std::vector<TClassementSaison> classements = CalculeSaison(ecrite.Saison(), courses);
    state.counters["pilots"] = static_cast<double>(classements.front().lignes.size());
}
BENCHMARK(BM_SeasonCompute)->Unit(benchmark::kMillisecond);

// The same with the twelve race files read from the disk first, as the window and korv-cli do.
void BM_SeasonReadAndCompute(benchmark::State& state)
{
    const TSaisonEcrite& ecrite = SaisonEcrite();
    for (auto _ : state) {
        std::vector<TCourseSaison> courses = ChargeCourses(ecrite.Saison(), ecrite.Fichier());
        const std::vector<TClassementSaison> classements = CalculeSaison(ecrite.Saison(), courses);
        benchmark::DoNotOptimize(GrilleSaison(classements.front()));
    }
}
BENCHMARK(BM_SeasonReadAndCompute)->Unit(benchmark::kMillisecond);

} // namespace
