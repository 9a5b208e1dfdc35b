#include "HeatRace.h"
#include "devices/USound.h"
#include "document/UDocument.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"
#include "heat/FManche.h"
#include "heat/UHeatSession.h"
#include "heat/UJournalFichier.h"
#include "reports/FSortie.h"
#include "support/Time_.h"
#include "support/USettings.h"
#include "widgets/FCachePhotos.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

class TSilence : public TSoundPlayer
{
public:
    void PlaySoundFile(const QString&) override {}
};

// The key of a car: "1" to "9", then "A" (car 10), "B" …
QChar Touche(int slot)
{
    return slot < 9 ? QChar(u'1' + slot) : QChar(56 + slot);
}

// One passage in a 20-car heat where every car has 100 laps, through the heat session and the
// shown heat window: results, lap times and the running order (the tab shown at start)
// rewritten with every car's photo beside its name, then the window repainted. Goal: 2 ms or
// less a passage (the "passage" counter); measured well under 0.3 ms, where it must stay.
// The passages come as car buttons; with journal each goes to the heat's journal on the disk.
void PassageWindow(benchmark::State& state, bool journal)
{
    Settings().QualifParam.TypeCourse = 2;
    Settings().QualifParam.TypeDepart = 1;
    TFakeNotifier quiet;
    TDocument document(quiet);
    TCourse& course = document.Course();
    TManche* manche = &RoundOfTwentyCars(course);
    TCategorie* categorie = course.Categories[0];
    TSerie* serie = categorie->Series[0];
    // A photo of its own for every car, as a catalogue holds them.
    std::map<std::int32_t, QImage> catalogue;
    for (int i = 0; i < categorie->Pilotes.Count(); ++i) {
        QImage image(136, 83, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 17 % 360, 200, 220));
        catalogue[i + 1] = image;
        categorie->Pilotes[i]->Photo = i + 1;
    }
    TCachePhotos photos([&catalogue](std::int32_t id) { return catalogue[id]; });

    TFakeClock clock;
    clock.SetNow(46000.5);
    TSilence silence;
    // The journal outlives the session, which hands it its stopped heat at the end.
    QTemporaryDir dossier;
    TFichierJournal fichier(dossier.path(), quiet);
    THeatSession session(document, clock, silence, quiet);
    if (journal)
        session.SetJournal(&fichier);
    TQtSortieTables sortie;
    TFrmManche fenetre(document, session, quiet, sortie);
    fenetre.SetPhotos(&photos);
    fenetre.resize(1024, 700);
    fenetre.show();
    session.Ouvre(*categorie, *serie, *manche);
    fenetre.MontrePour({});
    session.Demarre();
    const auto passe = [&](int slot, std::int64_t apres) {
        const TDateTime now = clock.Now();
        clock.SetNow(now + MillisecondsToDateTime(apres));
        session.Bouton(slot);
        clock.SetNow(now);
    };
    for (int lap = 0; lap < 100; ++lap) {
        clock.Advance(10000);
        for (int slot = 0; slot < 20; ++slot)
            passe(slot, slot * 37);
    }
    fenetre.repaint();

    // Each iteration is one passage of every car, each followed by a repaint of the window; the
    // laps are taken back outside the timing so that every car stays at 100 laps.
    for (auto _ : state) {
        for (int slot = 0; slot < 20; ++slot) {
            clock.Advance(500);
            passe(slot, 10000);
            fenetre.repaint();
        }
        state.PauseTiming();
        for (int slot = 0; slot < 20; ++slot) {
            session.Caractere(QChar(8)); // the next car key takes a lap away
            session.Caractere(Touche(slot));
        }
        fenetre.repaint();
        state.ResumeTiming();
    }
    state.counters["passage"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 20,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    session.Arrete();
}

void BM_PassageWindow(benchmark::State& state)
{
    PassageWindow(state, false);
}

void BM_PassageWindowJournal(benchmark::State& state)
{
    PassageWindow(state, true);
}

BENCHMARK(BM_PassageWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassageWindowJournal)->Unit(benchmark::kMillisecond);

} // namespace
