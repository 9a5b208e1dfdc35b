#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"
#include "heat/UHeatEngine.h"
#include "heat/UHeatTables.h"
#include "heat/USound.h"
#include "model/UCourse.h"
#include "support/Time_.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Plays nothing and keeps nothing: the heat announces every passage.
class TSilence : public TSoundPlayer
{
public:
    void PlaySoundFile(const QString&) override {}
};

// One passage in a 20-car heat where every car has 100 laps: record it, rank, and rebuild the
// text of every table the heat window and the second screen show. Goal: 57 us or less a passage
// (the "passage" counter).
void BM_PassageAndTables(benchmark::State& state)
{
    THeatParams params;
    params.TypeCourse = 2;
    params.TypeDepart = 1;
    TCourse course;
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

    TFakeClock clock;
    clock.SetNow(46000.5);
    TSilence silence;
    TFakeNotifier quiet;
    THeatEngine engine(clock, silence, quiet);
    engine.LoadRound(course, *categorie, *serie, *manche, params);
    engine.StartHeat();
    for (int lap = 0; lap < 100; ++lap) {
        clock.Advance(10000);
        for (int slot = 0; slot < 20; ++slot)
            engine.RecordPassage(slot, clock.Now() + MillisecondsToDateTime(slot * 37));
    }

    // Each iteration is one passage of every car, each followed by a rebuild of every table; the
    // laps are taken back outside the timing so that every car stays at 100 laps.
    TLapTimesTable lapTimes;
    for (auto _ : state) {
        for (int slot = 0; slot < 20; ++slot) {
            clock.Advance(500);
            engine.RecordPassage(slot, clock.Now() + MillisecondsToDateTime(10000));
            benchmark::DoNotOptimize(ResultsGrid(engine));
            benchmark::DoNotOptimize(lapTimes.Update(engine));
            benchmark::DoNotOptimize(OrderGrid(engine));
            benchmark::DoNotOptimize(OrderLabel(engine));
            benchmark::DoNotOptimize(HeatTitle(engine));
            benchmark::DoNotOptimize(RunningOrderLines(engine));
        }
        state.PauseTiming();
        for (int slot = 0; slot < 20; ++slot)
            engine.RemoveLap(slot);
        state.ResumeTiming();
    }
    state.counters["passage"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 20,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_PassageAndTables);

} // namespace
