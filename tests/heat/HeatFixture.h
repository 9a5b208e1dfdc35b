#pragma once

#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSound.h"
#include "fakes/TestGlobals.h"
#include "heat/UHeatEngine.h"
#include "model/UCourse.h"
#include "support/Time_.h"
#include "support/USettings.h"

#include <gtest/gtest.h>

#include <memory>

// A race with one category of named pilots, one series holding all of them and one round, run
// by an engine on a fake clock with the options of settings. The heat clock and the sound timer
// fire as the real timers would while the test moves time forward.
class HeatFixture : public testing::Test
{
protected:
    static constexpr TDateTime Day = 46000.5;
    static constexpr std::uint32_t FirstTick = 5000000;

    HeatFixture()
    {
        ResetGlobals();
        clock.SetNow(Day);
        clock.SetTick(FirstTick);
    }
    ~HeatFixture() override { ResetGlobals(); }

    // The round of cars cars; pilots beyond named carry LapZ transponder 100 + slot.
    TManche& MakeRound(int cars, int typeCourse, int typeDepart, int duree, int nbTours)
    {
        settings.QualifParam.TypeCourse = typeCourse;
        settings.QualifParam.TypeDepart = typeDepart;
        categorie = course.Categories.NouvelleCategorie();
        categorie->Libelle = QStringLiteral("Mini-Z - 1/28");
        serie = categorie->NouvelleSerie();
        serie->Libelle = QStringLiteral("Série 1");
        for (int slot = 0; slot < cars; ++slot) {
            auto pilote = std::make_unique<TPilote>();
            pilote->NomPilote = QStringLiteral("Pilote %1").arg(slot + 1);
            pilote->LapZIds = {QString::number(100 + slot)};
            pilote->Frequences = {QStringLiteral("27.145")};
            serie->AjoutePilote(pilote->Id, 0);
            categorie->Pilotes.Add(std::move(pilote));
        }
        manche = serie->NouvelleManche();
        manche->Duree = duree;
        manche->NbTours = nbTours;
        engine.LoadRound(course, *categorie, *serie, *manche, Params());
        return *manche;
    }

    // The options of the round, from settings, on a track of longueurPiste metres.
    THeatParams Params() const
    {
        THeatParams params = MakeHeatParams(settings, manche->Finale);
        params.LongueurPiste = longueurPiste;
        return params;
    }

    // The countdown's timer beats every 100 ms until the heat runs.
    void CountDown()
    {
        while (engine.CountingDown()) {
            clock.Advance(100);
            engine.CountdownTick();
        }
    }

    void Start()
    {
        engine.StartHeat();
        CountDown();
        start = clock.Now();
        startTick = clock.Tick();
        elapsedMs = 0;
    }

    // Moves time to ms after the start, firing the 100 ms sound timer and the 1000 ms heat clock
    // on the way (the heat clock first when both are due).
    void RunTo(std::int64_t ms)
    {
        while (elapsedMs < ms) {
            const std::int64_t next = std::min(ms, (elapsedMs / 100 + 1) * 100);
            SetElapsed(next);
            if (next % 100 == 0) {
                if (next % 1000 == 0)
                    engine.HeatTick();
                engine.SoundTick();
            }
        }
    }

    void SetElapsed(std::int64_t ms)
    {
        elapsedMs = ms;
        clock.SetNow(start + MillisecondsToDateTime(ms));
        clock.SetTick(startTick + static_cast<std::uint32_t>(ms));
    }

    void PassAt(std::int64_t ms, int slot)
    {
        RunTo(ms);
        engine.RecordPassage(slot, clock.Now());
    }

    static std::int64_t Ms(TDateTime value) { return DateTimeToMilliseconds(value); }

    std::vector<std::int64_t> LapMs(int slot) const
    {
        std::vector<std::int64_t> laps;
        for (const TDateTime lap : manche->TempsParTour[static_cast<std::size_t>(slot)])
            laps.push_back(Ms(lap));
        return laps;
    }

    TSettings settings;
    std::int32_t longueurPiste = 0; // metres; 0: no speed
    TFakeClock clock;
    TFakeSoundPlayer sound;
    TFakeNotifier notifier;
    THeatEngine engine{clock, sound, notifier};
    TCourse course;
    TCategorie* categorie = nullptr;
    TSerie* serie = nullptr;
    TManche* manche = nullptr;
    TDateTime start = 0;
    std::uint32_t startTick = 0;
    std::int64_t elapsedMs = 0;
};
