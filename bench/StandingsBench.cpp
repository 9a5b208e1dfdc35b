/*
 * Times the standings of one made-up category in two ways: the ranking and its grid alone, then
 * the whole refill of the window that shows them. Both benchmarks build their data with Categorie
 * before the timed loop, so the set-up is not measured. Categorie returns a reference into the
 * race it was given, so that race must outlive every use of the result.
 */
#include "document/UDocument.h"
#include "fakes/FakeNotifier.h"
#include "reports/FSortie.h"
#include "support/Time_.h"
#include "windows/FClassement.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Pilotes = 50;
constexpr int Series = 8;
constexpr int Manches = 6;

// 50 pilots spread over 8 series of 6 finished rounds each, every pilot with laps, a total and
// a best lap in every round of its series.
TCategorie& Categorie(TCourse& course)
{
    TCategorie& categorie = *course.NouvelleCategorie();
    categorie.Libelle = u"Open"_s;
    categorie.NbMeilleuresManches = 3;
    std::vector<std::int32_t> ids;
    for (int i = 0; i < Pilotes; ++i) {
        auto pilote = std::make_unique<TPilote>();
        pilote->NomPilote = u"Pilote %1"_s.arg(i + 1);
        pilote->Club = u"Club %1"_s.arg(i % 7);
        pilote->Frequences = {u"27.145"_s};
        // The id is noted before the pilot is moved into the category, since the local pointer is
        // empty after the move.
        ids.push_back(pilote->Id);
        categorie.Pilotes.Add(std::move(pilote));
    }
    for (int s = 0; s < Series; ++s) {
        TSerie& serie = *categorie.NouvelleSerie();
        serie.Libelle = u"Série %1"_s.arg(s + 1);
        QStringList pilotes;
        // Deals the pilots out in steps of 8: series 0 takes indexes 0, 8, up to 48, which makes 7
        // pilots, while series 2 stops at 42 with 6.
        for (int i = s; i < Pilotes; i += Series) {
            serie.AjoutePilote(ids[static_cast<std::size_t>(i)], 0);
            pilotes << QString::number(ids[static_cast<std::size_t>(i)]);
        }
        for (int m = 0; m < Manches; ++m) {
            TManche& manche = *serie.NouvelleManche();
            manche.SetPilotes(pilotes);
            for (qsizetype p = 0; p < pilotes.size(); ++p) {
                const auto slot = static_cast<std::size_t>(p);
                // Lap counts stay between 20 and 24 and vary with slot and round: slot 1 of round
                // 0 gives 20 + 7 % 5 = 22.
                const int tours = 20 + static_cast<int>((p * 7 + m * 3) % 5);
                manche.Tours[slot] = tours;
                manche.TempsTotal[slot] = EncodeTime(0, 5, static_cast<int>(p + m), 0);
                manche.MeilleurTour[slot] = EncodeTime(0, 0, 12, static_cast<int>(p * 10 + m));
                // One entry per lap counted, so the list length agrees with Tours; 1.0 / 86400 is
                // one second as a fraction of a day.
                manche.TempsParTour[slot].assign(static_cast<std::size_t>(tours), 1.0 / 86400);
            }
            manche.Terminee = true;
        }
    }
    return categorie;
}

// The standings as core computes them: the ranking and the grid of the general tab.
void BM_StandingsCompute(benchmark::State& state)
{
    TCourse course;
    TCategorie& categorie = Categorie(course);
    // Kept outside the loop, so every iteration hands the same list to Calculer and then to
    // GrilleClassement; the ranking has to run before the grid that is built from it.
    TPtLstPilote liste;
    for (auto _ : state) {
        Calculer(categorie, TMethodeCalcul::Points, categorie.NbMeilleuresManches, liste);
        TGrid grille = GrilleClassement(categorie, liste, TMethodeCalcul::Points, 0);
        benchmark::DoNotOptimize(grille);
    }
}
BENCHMARK(BM_StandingsCompute)->Unit(benchmark::kMillisecond);

// An output that answers every export request with no choice and prints nothing, so the benchmark
// needs no dialog or printer.
class TSortieMuette : public TSortieTables
{
public:
    std::optional<TChoixExport> ChoisitExport(QWidget*, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    void Imprime(QWidget*, const QStringList&) override {}
};

// The window shown for the category: title, tabs, ranking, and the table refilled. Goal: 20 ms
// or less.
void BM_StandingsWindowRefill(benchmark::State& state)
{
    TFakeNotifier notifier;
    TDocument document(notifier);
    TCategorie& categorie = Categorie(document.Course());
    TSortieMuette sortie;
    // Declared after the document, the notifier and the output it receives, so it is destroyed
    // before them.
    TFrmClassement fenetre(document, notifier, sortie);
    fenetre.resize(800, 600);
    // Shown before the loop, so the cost of the first display stays out of the measure.
    fenetre.show();
    for (auto _ : state)
        fenetre.MontrePour({TNoeud::Classement, &categorie});
}
BENCHMARK(BM_StandingsWindowRefill)->Unit(benchmark::kMillisecond);

} // namespace
