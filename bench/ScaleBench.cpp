/*
 * Times opening, ranking, saving, the race tree and the standings page on generated races of
 * growing size. Each operation has one worker function that takes the number of categories, and
 * two thin benchmarks call it, one for each shape of race. The workers fill their race through
 * RemplitCourse before the timed loop; opening reads a race file that is kept for later runs of
 * the same shape. The registrations at the end supply the sizes, which the workers read back from
 * the benchmark state.
 */
#include "document/UDocument.h"
#include "fakes/FakeNotifier.h"
#include "model/UCourse.h"
#include "reports/FSortie.h"
#include "reports/UClassement.h"
#include "support/Time_.h"
#include "windows/FClassement.h"
#include "windows/FRaceTree.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <optional>

using namespace Qt::StringLiterals;

// How the work grows with the meeting: every benchmark's first argument is the number of
// pilots, so one run shows the growth from a club evening to a national championship.
//
// Two shapes of race: a meeting (12 pilots in 1 category, 100 in 2, 400 in 8, 1600 in 16) and
// a single category (400, 1600, 6400 pilots). Series of 7 pilots, 6 finished rounds of 10 laps.

namespace {

constexpr int PilotesParSerie = 7;
constexpr int Manches = 6;
// The highest lap count; the cars of a round get 8, 9 or 10 laps.
constexpr int Tours = 10;

// The limits match the sizes given in Reunions, so that each size reaches its own case: 100 pilots
// make 2 categories of 50, 400 make 8 of 50 and 1600 make 16 of 100.
int CategoriesDeReunion(int pilotes)
{
    if (pilotes <= 12)
        return 1;
    if (pilotes <= 100)
        return 2;
    return pilotes <= 400 ? 8 : 16;
}

// Adds the pilots first, then cuts them into series in order. premier only shifts the numbers in
// names and clubs, so that pilots of different categories have different names.
void RemplitCategorie(TCategorie& categorie, int premier, int pilotes)
{
    std::vector<std::int32_t> ids;
    for (int i = 0; i < pilotes; ++i) {
        auto pilote = std::make_unique<TPilote>();
        pilote->NomPilote = u"Pilote %1"_s.arg(premier + i);
        pilote->Club = u"Club %1"_s.arg((premier + i) % 97);
        pilote->Frequences = {u"27.145"_s, u"40.665"_s};
        // The Id is taken before the move, after which pilote is null.
        ids.push_back(pilote->Id);
        categorie.Pilotes.Add(std::move(pilote));
    }
    // The last series takes what is left: 12 pilots give series of 7 and 5, and 50 give seven full
    // series and one of a single pilot.
    for (int debut = 0; debut < pilotes; debut += PilotesParSerie) {
        TSerie& serie = *categorie.NouvelleSerie();
        QStringList membres;
        for (int i = debut; i < std::min(pilotes, debut + PilotesParSerie); ++i) {
            serie.AjoutePilote(ids[static_cast<std::size_t>(i)], 0);
            // The Ids go into the round in the order the series received them, so slot p is the
            // same pilot in both.
            membres << QString::number(ids[static_cast<std::size_t>(i)]);
        }
        for (int m = 0; m < Manches; ++m) {
            TManche& manche = *serie.NouvelleManche();
            manche.SetPilotes(membres);
            for (qsizetype p = 0; p < membres.size(); ++p) {
                const auto slot = static_cast<std::size_t>(p);
                // The lap count varies with slot and round, so the ranking has differences to sort
                // out: slot 0 gets 10, 9, 8, 10, 9 and 8 laps over the six rounds.
                manche.Tours[slot] = Tours - static_cast<int>((p + m) % 3);
                // With at most 7 slots and 6 rounds the seconds stay below 60 (6 * 3 + 5 = 23) and
                // the milliseconds of the best lap below 1000 (6 * 37 + 5 = 227). Larger constants
                // above must keep both in range.
                manche.TempsTotal[slot] = EncodeTime(0, 2, static_cast<int>(p * 3 + m), 0);
                manche.MeilleurTour[slot] = EncodeTime(0, 0, 11, static_cast<int>(p * 37 + m));
                // The list is as long as the slot's lap count, each lap being 12 s as a fraction
                // of a day.
                manche.TempsParTour[slot].assign(static_cast<std::size_t>(manche.Tours[slot]),
                                                 12.0 / 86400);
            }
            manche.Terminee = true;
        }
    }
}

void RemplitCourse(TCourse& course, int pilotes, int categories)
{
    // A whole division: pilotes should be a multiple of categories, as all the registered sizes
    // are, or the race would hold fewer pilots than its argument says.
    const int parCategorie = pilotes / categories;
    for (int c = 0; c < categories; ++c) {
        TCategorie& categorie = *course.Categories.NouvelleCategorie();
        categorie.Libelle = u"Catégorie %1"_s.arg(c + 1);
        categorie.NbMeilleuresManches = 3;
        RemplitCategorie(categorie, c * parCategorie, parCategorie);
    }
}

// The race files, written once per shape into a folder that lives as long as the program.
const QString& FichierCourse(int pilotes, int categories)
{
    static QTemporaryDir dossier;
    static std::map<std::pair<int, int>, QString> fichiers;
    // try_emplace adds an empty path only if the shape is new, so the race is built and saved on
    // the first request alone. Later insertions don't move the entries of a std::map, so the
    // returned reference stays valid.
    auto [trouve, nouveau] = fichiers.try_emplace({pilotes, categories});
    if (nouveau) {
        TCourse course;
        RemplitCourse(course, pilotes, categories);
        trouve->second = dossier.filePath(u"course-%1-%2.run"_s.arg(pilotes).arg(categories));
        course.SaveToFile(trouve->second);
    }
    return trouve->second;
}

// The bank as the program has it once started: read from its file, written once per size.
void ChargeBank(int noms)
{
    static QTemporaryDir dossier;
    static std::map<int, QString> fichiers;
    auto [trouve, nouveau] = fichiers.try_emplace(noms);
    if (nouveau) {
        TLstPilotes bank;
        for (int i = 0; i < noms; ++i) {
            auto pilote = std::make_unique<TPilote>();
            pilote->NomPilote = u"Pilote de la banque %1"_s.arg(i);
            pilote->Club = u"Club de la banque %1"_s.arg(i % 311);
            pilote->Id = -1;
            bank.Add(std::move(pilote));
        }
        trouve->second = dossier.filePath(u"bank-%1.dat"_s.arg(noms));
        bank.SaveToFile(trouve->second);
    }
    // Done on every call, even when the file already exists, so that names merged by the previous
    // opening don't make the bank larger from one pass to the next.
    ResetPilotesGlobals();
    ChargeBankPilotes(trouve->second);
}

// Opening the race file, its pilots merged into the pilot bank (second argument: the bank's
// names before the opening).
void Ouverture(benchmark::State& state, int categories)
{
    const int pilotes = static_cast<int>(state.range(0));
    const QString& fichier = FichierCourse(pilotes, categories);
    // Being optional, the course can be destroyed and created anew while the clock is stopped;
    // LoadFromFile alone is timed, into an empty course and against a freshly loaded bank.
    std::optional<TCourse> course;
    for (auto _ : state) {
        state.PauseTiming();
        course.reset();
        ChargeBank(static_cast<int>(state.range(1)));
        course.emplace();
        state.ResumeTiming();
        course->LoadFromFile(fichier);
    }
    // Leaves no bank behind for the benchmarks that run next.
    ResetPilotesGlobals();
}

// One pass ranks every category and builds its table, so the time is that of the whole race. The
// list goes through Calculer before GrilleClassement gets it, and is reused from one category to
// the next.
void Classements(benchmark::State& state, int categories)
{
    TCourse course;
    RemplitCourse(course, static_cast<int>(state.range(0)), categories);
    TPtLstPilote liste;
    for (auto _ : state)
        for (const auto& categorie : course.Categories) {
            Calculer(*categorie, TMethodeCalcul::Points, categorie->NbMeilleuresManches, liste);
            TGrid grille = GrilleClassement(*categorie, liste, TMethodeCalcul::Points, 0);
            benchmark::DoNotOptimize(grille);
        }
}

// Every pass saves to the same path, so all but the first find a file already there.
void Enregistrement(benchmark::State& state, int categories)
{
    TCourse course;
    RemplitCourse(course, static_cast<int>(state.range(0)), categories);
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(u"copie.run"_s);
    for (auto _ : state)
        course.SaveToFile(fichier);
}

void Arbre(benchmark::State& state, int categories)
{
    TFakeNotifier notifier;
    TDocument document(notifier);
    RemplitCourse(document.Course(), static_cast<int>(state.range(0)), categories);
    for (auto _ : state) {
        // The tree is built from the document by its constructor and destroyed at the end of the
        // pass; both are timed.
        TRaceTree arbre(document, nullptr);
        benchmark::DoNotOptimize(arbre.topLevelItemCount());
    }
}

// Chooses no export and prints nothing, so the standings window can be built without a dialog or a
// printer.
class TSortieMuette : public TSortieTables
{
public:
    std::optional<TChoixExport> ChoisitExport(QWidget*, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    void Imprime(QWidget*, const QStringList&) override {}
};

// The standings page of the first category shown after another category's: its tabs (one per
// series) and its table. A single category is shown after a small category of its own.
void PageClassement(benchmark::State& state, int categories)
{
    TFakeNotifier notifier;
    TDocument document(notifier);
    RemplitCourse(document.Course(), static_cast<int>(state.range(0)), categories);
    TCategorie& premiere = *document.Course().Categories[0];
    // With a single category a second one is added after the race is filled, so the measured
    // category keeps all the pilots and the added one holds just an empty series.
    TCategorie& autre = categories > 1 ? *document.Course().Categories[1]
                                       : *document.Course().Categories.NouvelleCategorie();
    if (categories == 1)
        autre.NouvelleSerie();
    TSortieMuette sortie;
    TFrmClassement fenetre(document, notifier, sortie);
    fenetre.resize(1024, 700);
    fenetre.show();
    for (auto _ : state) {
        state.PauseTiming();
        // Going to the other category off the clock makes the timed call a real change of page;
        // otherwise, from the second pass on, it would ask for the page already shown.
        fenetre.MontrePour({TNoeud::Classement, &autre});
        state.ResumeTiming();
        fenetre.MontrePour({TNoeud::Classement, &premiere});
    }
}

void BM_ScaleMeetingOpen(benchmark::State& state)
{
    Ouverture(state, CategoriesDeReunion(static_cast<int>(state.range(0))));
}
void BM_ScaleMeetingStandings(benchmark::State& state)
{
    Classements(state, CategoriesDeReunion(static_cast<int>(state.range(0))));
}
void BM_ScaleMeetingSave(benchmark::State& state)
{
    Enregistrement(state, CategoriesDeReunion(static_cast<int>(state.range(0))));
}
void BM_ScaleMeetingTree(benchmark::State& state)
{
    Arbre(state, CategoriesDeReunion(static_cast<int>(state.range(0))));
}
void BM_ScaleMeetingStandingsPage(benchmark::State& state)
{
    PageClassement(state, CategoriesDeReunion(static_cast<int>(state.range(0))));
}

// The same workers with all pilots in one category. The sizes 400 and 1600 occur in both shapes,
// so their times can be compared directly.
void BM_ScaleCategoryOpen(benchmark::State& state)
{
    Ouverture(state, 1);
}
void BM_ScaleCategoryStandings(benchmark::State& state)
{
    Classements(state, 1);
}
void BM_ScaleCategorySave(benchmark::State& state)
{
    Enregistrement(state, 1);
}
void BM_ScaleCategoryTree(benchmark::State& state)
{
    Arbre(state, 1);
}
void BM_ScaleCategoryStandingsPage(benchmark::State& state)
{
    PageClassement(state, 1);
}

void Reunions(benchmark::internal::Benchmark* benchmark)
{
    for (const int pilotes : {12, 100, 400, 1600})
        benchmark->Args({pilotes});
    benchmark->Unit(benchmark::kMillisecond);
}
void UneCategorie(benchmark::internal::Benchmark* benchmark)
{
    for (const int pilotes : {400, 1600, 6400})
        benchmark->Args({pilotes});
    benchmark->Unit(benchmark::kMillisecond);
}
// Opening with an empty bank and with a season's bank of 25600 names.
void AvecBank(benchmark::internal::Benchmark* benchmark, std::initializer_list<int> tailles)
{
    // Every size is paired with both banks, so four sizes give eight runs. Ouverture reads the
    // pair as range(0) and range(1), and needs both.
    for (const int pilotes : tailles)
        for (const int bank : {0, 25600})
            benchmark->Args({pilotes, bank});
    benchmark->Unit(benchmark::kMillisecond);
}

// Apply passes just the benchmark, so a lambda adds the list of sizes that AvecBank also takes.
BENCHMARK(BM_ScaleMeetingOpen)->Apply([](auto* b) { AvecBank(b, {12, 100, 400, 1600}); });
BENCHMARK(BM_ScaleMeetingStandings)->Apply(Reunions);
BENCHMARK(BM_ScaleMeetingSave)->Apply(Reunions);
BENCHMARK(BM_ScaleMeetingTree)->Apply(Reunions);
BENCHMARK(BM_ScaleMeetingStandingsPage)->Apply(Reunions);
BENCHMARK(BM_ScaleCategoryOpen)->Apply([](auto* b) { AvecBank(b, {400, 1600, 6400}); });
BENCHMARK(BM_ScaleCategoryStandings)->Apply(UneCategorie);
BENCHMARK(BM_ScaleCategorySave)->Apply(UneCategorie);
BENCHMARK(BM_ScaleCategoryTree)->Apply(UneCategorie);
BENCHMARK(BM_ScaleCategoryStandingsPage)->Apply(UneCategorie);

} // namespace
