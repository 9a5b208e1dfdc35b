#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"
#include "heat/FManche.h"
#include "heat/UHeatEngine.h"
#include "heat/USound.h"
#include "model/UCourse.h"
#include "reports/FSortie.h"
#include "support/Time_.h"
#include "support/USettings.h"
#include "windows/UDocument.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

class TSilence : public TSoundPlayer
{
public:
    void PlaySoundFile(const QString&) override {}
};

// One passage in a 20-car heat where every car has 100 laps, through the engine and the shown
// heat window: results, lap times and the running order (the tab shown at start) rewritten,
// then the window repainted. Goal: 2 ms or less a passage (the "passage" counter).
void BM_PassageWindow(benchmark::State& state)
{
    Settings().QualifParam.TypeCourse = 2;
    Settings().QualifParam.TypeDepart = 1;
    TFakeNotifier quiet;
    TDocument document(quiet);
    TCourse& course = document.Course();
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
    THeatEngine engine(clock, silence, quiet);
    document.SetHeat(&engine);
    TQtSortieTables sortie;
    TFrmManche fenetre(document, engine, quiet, sortie);
    fenetre.resize(1024, 700);
    fenetre.show();
    document.OuvreManche(*categorie, *serie, *manche);
    fenetre.MontrePour({});
    document.DemarreHeat();
    for (int lap = 0; lap < 100; ++lap) {
        clock.Advance(10000);
        for (int slot = 0; slot < 20; ++slot)
            engine.RecordPassage(slot, clock.Now() + MillisecondsToDateTime(slot * 37));
    }
    fenetre.repaint();

    // Each iteration is one passage of every car, each followed by a repaint of the window; the
    // laps are taken back outside the timing so that every car stays at 100 laps.
    for (auto _ : state) {
        for (int slot = 0; slot < 20; ++slot) {
            clock.Advance(500);
            engine.RecordPassage(slot, clock.Now() + MillisecondsToDateTime(10000));
            fenetre.repaint();
        }
        state.PauseTiming();
        for (int slot = 0; slot < 20; ++slot)
            engine.RemoveLap(slot);
        fenetre.repaint();
        state.ResumeTiming();
    }
    state.counters["passage"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 20,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    document.ArreteHeat();
}

BENCHMARK(BM_PassageWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
