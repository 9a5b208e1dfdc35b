/*
 * Runs a whole demonstration heat without hardware or real time and checks that the lap audit
 * finds the crossings the simulated receiver left out. Pendant moves the fake clock and the
 * simulation together; passages then travel through the combined transport, the LapZ driver and
 * its source to the session, which writes laps into the round. The simulation keeps its own list
 * of missed crossings, and that list is what the audit's flags are measured against.
 */
#include "devices/UHeatSlots.h"
#include "devices/ULapZ.h"
#include "devices/ULapZSimulation.h"
#include "devices/ULapZSource.h"
#include "document/UCourseDemo.h"
#include "document/UDocument.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSerialTransport.h"
#include "fakes/FakeSound.h"
#include "fakes/TestGlobals.h"
#include "heat/UHeatSession.h"
#include "heat/ULapAudit.h"
#include "model/UCourse.h"
#include "support/Time_.h"
#include "support/UNotifierCourse.h"
#include "support/USettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The demonstration race opened from its file and its round to run counted by the simulated
// receiver, on a fake clock: what a newcomer sees after Help > Demo.
class DemoSimulation : public testing::Test
{
protected:
    // The settings are written before a round is opened, since the heat takes its parameters from
    // them. The body runs once the members exist, so the lambda can refer to document although it
    // is declared after notifier.
    DemoSimulation()
    {
        ResetGlobals();
        Settings().LapZ = true;
        Settings().LapZTiming = true;
        Settings().QualifParam.TypeCourse = 1;
        Settings().QualifParam.TypeDepart = 1;
        Settings().CptARebourds = 0;
        clock.SetNow(46000.5);
        clock.SetTick(5000000);
        notifier.SetEnCourse([this] { return document.HeatRunning(); });
    }
    ~DemoSimulation() override { ResetGlobals(); }

    std::vector<int> TranspondeursTenus() const
    {
        // With no round open there is no category to read pilots from, so the simulation is given
        // no transponders.
        if (session.Manche() == nullptr)
            return {};
        return FirstLapZIds(SlotPilots(*session.Manche(), session.Categorie()->Pilotes));
    }

    // Time goes by in the transport's beats, the heat clock beating every second.
    void Pendant(std::int64_t ms)
    {
        // The clock moves before the simulation, so passages are produced at the new time. A
        // duration that is not a multiple of BeatMs is rounded up to the next beat.
        for (std::int64_t fait = 0; fait < ms; fait += TTransportSimule::BeatMs) {
            clock.Advance(TTransportSimule::BeatMs);
            simulation.Avance();
            if ((fait + TTransportSimule::BeatMs) % 1000 == 0)
                session.TickHorloge();
        }
    }

    TFakeClock clock;
    TFakeSoundPlayer sound;
    TFakeNotifier boites;
    TNotifierCourse notifier{boites};
    TFakeSerialTransport port;
    // The callback reads session, which is declared further down, so it must not be called before
    // the fixture is fully built.
    TTransportSimule simulation{clock, [this] { return TranspondeursTenus(); }, 7};
    TTransportAvecSimulation ligne{port, simulation};
    TLapZ lapZ{ligne, notifier};
    TLapZSource source{lapZ};
    TDocument document{notifier};
    THeatSession session{document, clock, sound, notifier};
};

TEST_F(DemoSimulation, DemoRoundRunsOnTheSimulatedReceiverAndTheAuditFindsItsMissedCrossings)
{
    QTemporaryDir dossier;
    const QString chemin = EcritCourseDemo(dossier.path());
    EXPECT_TRUE(chemin.endsWith(u"/Course de démonstration.run"_s));
    EXPECT_TRUE(EcritCourseDemo(dossier.path()).endsWith(u" (2).run"_s))
        << "a copy never overwrites";
    ASSERT_TRUE(document.Charger(chemin));

    TCourse& course = document.Course();
    ASSERT_EQ(course.Categories.Count(), 2);
    TCategorie& miniZ = *course.Categories[0];
    TSerie& serie = *miniZ.Series[0];
    // The last round of the first series is the one still to run, as the next assertion makes
    // sure.
    TManche& manche = *serie.Manches[serie.Manches.Count() - 1];
    ASSERT_FALSE(manche.Terminee);
    for (const auto& pilote : miniZ.Pilotes) {
        EXPECT_GT(pilote->Photo, 0) << pilote->NomPilote.toStdString();
        EXPECT_FALSE(pilote->LapZIds.isEmpty());
        EXPECT_FALSE(pilote->Frequences.isEmpty());
    }

    // The device name selects the simulation instead of the port, so it has to be set before Open.
    lapZ.SetDevice(DeviceSimulation());
    lapZ.Open();
    EXPECT_FALSE(port.IsOpen()) << "the simulation never opens the serial port";
    session.AjouteSource(source);
    ASSERT_TRUE(session.Ouvre(miniZ, serie, manche));
    ASSERT_TRUE(session.Demarre());
    // The countdown advances through TickDepart, so the clock is moved by hand in steps of 100 ms
    // until the start.
    while (session.CountingDown()) {
        clock.Advance(100);
        session.TickDepart();
    }
    ASSERT_TRUE(session.Running());
    // Duree is in minutes. The 15 s on top leave room for crossings made after the duration has
    // ended: 5 minutes would give 315000 ms.
    Pendant(manche.Duree * 60000 + 15000);
    // The session may have ended the heat by itself once the cars were done.
    if (session.Running())
        session.Arrete();

    const auto cars = static_cast<int>(manche.Pilotes.size());
    ASSERT_EQ(cars, 6);
    for (int slot = 0; slot < cars; ++slot)
        EXPECT_GT(manche.Tours[static_cast<std::size_t>(slot)], 10) << "slot " << slot;

    // Every crossing the simulation left out during the heat shows as a lap that holds two, and
    // nothing else does.
    const std::vector<TSimPassage>& manques = simulation.Voitures().Manques();
    const std::vector<TPilote*> lanes = SlotPilots(manche, miniZ.Pilotes);
    std::vector<int> slotsManques;
    for (const TSimPassage& manque : manques) {
        // A crossing missed after the car's last lap counted is outside the heat.
        const int slot = SlotOfLapZId(lanes, manque.Id);
        ASSERT_GE(slot, 0);
        // A missed crossing shows up only when a later one closes the doubled lap. With a last
        // counted lap ending at 300 s, a miss at 290 s is kept and one at 305 s is dropped.
        if (manque.Ms < DateTimeToMilliseconds(manche.TempsTotal[static_cast<std::size_t>(slot)]))
            slotsManques.push_back(slot);
    }
    // Without at least one miss, the comparison below would match two empty lists and prove
    // nothing.
    ASSERT_FALSE(slotsManques.empty());
    std::vector<int> slotsAlertes;
    for (const TAlerteTour& alerte : AuditeManche(manche, Settings().Audit, 1000)) {
        EXPECT_EQ(alerte.sorte, TSorteAlerte::TourManque);
        // One miss merges two laps, so k is 2; two misses in a row would merge three and fail
        // here.
        EXPECT_EQ(alerte.k, 2);
        slotsAlertes.push_back(alerte.slot);
    }
    // The misses and the flags come in different orders, so both are sorted. Repeats are kept: a
    // car with two misses needs two flags.
    std::sort(slotsManques.begin(), slotsManques.end());
    std::sort(slotsAlertes.begin(), slotsAlertes.end());
    EXPECT_EQ(slotsAlertes, slotsManques);
}

} // namespace
