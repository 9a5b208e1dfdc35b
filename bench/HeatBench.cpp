#include "HeatRace.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"
#include "heat/UHeatEngine.h"
#include "heat/UHeatTables.h"
#include "heat/USound.h"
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
    TManche* manche = &RoundOfTwentyCars(course);
    TCategorie* categorie = course.Categories[0];
    TSerie* serie = categorie->Series[0];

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
