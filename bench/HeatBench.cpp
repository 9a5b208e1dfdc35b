#include "HeatRace.h"
#include "devices/USound.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"
#include "heat/UHeatEngine.h"
#include "heat/UHeatTables.h"
#include "heat/UJournalFichier.h"
#include "support/Time_.h"

#include <QTemporaryDir>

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
// (the "passage" counter). With journal, the passages come as car buttons and each goes to the
// heat's journal on the disk, as in the program.
void PassageAndTables(benchmark::State& state, bool journal)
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
    QTemporaryDir dossier;
    TFichierJournal fichier(dossier.path(), quiet);
    if (journal)
        engine.SetJournal(&fichier);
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
            if (journal) {
                const TDateTime now = clock.Now();
                clock.SetNow(now + MillisecondsToDateTime(10000));
                engine.CarButton(slot);
                clock.SetNow(now);
            } else {
                engine.RecordPassage(slot, clock.Now() + MillisecondsToDateTime(10000));
            }
            const THeatView view = engine.View();
            benchmark::DoNotOptimize(ResultsGrid(view));
            benchmark::DoNotOptimize(lapTimes.Update(view));
            benchmark::DoNotOptimize(OrderGrid(view));
            benchmark::DoNotOptimize(OrderLabel(view));
            benchmark::DoNotOptimize(HeatTitle(view));
            benchmark::DoNotOptimize(RunningOrderLines(view));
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

void BM_PassageAndTables(benchmark::State& state)
{
    PassageAndTables(state, false);
}

void BM_PassageAndTablesJournal(benchmark::State& state)
{
    PassageAndTables(state, true);
}

// What the journal adds to a passage: its line formatted and handed to the writer thread, which
// writes and flushes it meanwhile. Goal: 10 us or less a passage (the "passage" counter).
void BM_JournalPassage(benchmark::State& state)
{
    QTemporaryDir dossier;
    TFakeNotifier quiet;
    TFichierJournal journal(dossier.path(), quiet);
    TJournalEntete entete;
    entete.course = dossier.filePath(u"Coupe d'hiver.run"_s);
    entete.pilotes = {u"1"_s, u"2"_s, u"3"_s};
    entete.depart = 46000.5;
    journal.Commence(entete);
    TJournalPassage passage{
        TOriginePassage::LapZ, u"104"_s, 61234, 5061234, 46000.5007, 46000.5007, 3,
        TVerdict::Compte};
    for (auto _ : state) {
        passage.tick += 1;
        passage.mur += 1e-8;
        passage.instant += 1e-8;
        journal.Passage(passage);
    }
    state.counters["passage"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    journal.Termine();
}

BENCHMARK(BM_PassageAndTables);
BENCHMARK(BM_PassageAndTablesJournal);
BENCHMARK(BM_JournalPassage);

} // namespace
