#include "heat/UAlertesManche.h"
#include "heat/UHeatView.h"
#include "heat/ULapAudit.h"
#include "model/UManche.h"
#include "support/Time_.h"
#include "support/USettings.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// A finished round of 20 cars with 100 laps each, about 9 s a lap with a little spread; every
// fifth car lost a crossing and every seventh was counted twice once, so that the reasons are
// written too.
TManche RoundOfTwentyCarsAndHundredLaps()
{
    TManche manche;
    QStringList pilotes;
    for (int slot = 0; slot < 20; ++slot)
        pilotes << QString::number(slot + 1);
    manche.SetPilotes(pilotes);
    for (int slot = 0; slot < 20; ++slot) {
        TTimeArray& tours = manche.TempsParTour[static_cast<std::size_t>(slot)];
        for (int lap = 0; lap < 100; ++lap)
            tours.push_back(MillisecondsToDateTime(8700 + (lap * 37 + slot * 11) % 500));
        if (slot % 5 == 0)
            tours[40] = MillisecondsToDateTime(17900);
        if (slot % 7 == 0)
            tours[60] = MillisecondsToDateTime(3100);
        manche.Tours[static_cast<std::size_t>(slot)] = 100;
    }
    return manche;
}

// The audit of the whole round, as korv-cli and the heat window's list ask for it. Goal: 50 us
// or less.
void BM_AuditRound(benchmark::State& state)
{
    const TManche manche = RoundOfTwentyCarsAndHundredLaps();
    for (auto _ : state)
        benchmark::DoNotOptimize(AuditeManche(manche, TSeuilsAudit(), 7000));
}

// The audit of the one car a passage adds a lap to, as the heat does live. Goal: 20 us or less
// a passage.
void BM_AuditCarAtAPassage(benchmark::State& state)
{
    const TManche manche = RoundOfTwentyCarsAndHundredLaps();
    int slot = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AuditeVoiture(
            slot, manche.TempsParTour[static_cast<std::size_t>(slot)], TSeuilsAudit(), 7000));
        slot = (slot + 1) % 20;
    }
}

// The heat window's list of flags kept up to date at a passage: the round of 20 cars is 100
// laps in, and one car after the other gains a lap. Goal: 20 us or less a passage.
void BM_FlagListAtAPassage(benchmark::State& state)
{
    TManche manche = RoundOfTwentyCarsAndHundredLaps();
    THeatView vue;
    vue.manche = &manche;
    vue.slotPilot.assign(20, nullptr);
    vue.running = true;
    TSuiviAlertes suivi;
    suivi.Update(vue, nullptr, TSeuilsAudit());
    int slot = 0;
    for (auto _ : state) {
        const auto s = static_cast<std::size_t>(slot);
        manche.TempsParTour[s].push_back(MillisecondsToDateTime(8800));
        ++manche.Tours[s];
        benchmark::DoNotOptimize(suivi.Update(vue, nullptr, TSeuilsAudit()));
        state.PauseTiming();
        manche.TempsParTour[s].pop_back();
        --manche.Tours[s];
        state.ResumeTiming();
        slot = (slot + 1) % 20;
    }
}

BENCHMARK(BM_AuditRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AuditCarAtAPassage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlagListAtAPassage)->Unit(benchmark::kMicrosecond);

} // namespace
