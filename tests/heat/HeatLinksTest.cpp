/*
 * Connects real device classes to an engine through the heat links, over fake ports and a test
 * library, and checks which passages reach the round. Each test builds its own engine with links;
 * the fixture's engine serves only to load the round, which both share. Devices are declared
 * before their links and links before the engine, so each outlives what refers to it.
 */
#include "HeatFixture.h"

#include "devices/UGiroZ.h"
#include "devices/ULapZ.h"
#include "devices/ULapzTest.h"
#include "devices/U_Wiimote.h"
#include "fakes/FakeHidDevice.h"
#include "fakes/FakeSerialTransport.h"
#include "fakes/LogLines.h"
#include "heat/UHeatLinks.h"
#include "support/UChemin.h"

#include <QLibrary>
#include <QTemporaryDir>

#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

using HeatLinks = HeatFixture;

const QString GiroZLibraryDir = QString::fromUtf8(GIROZ_FULL_DIR);

// Makes every function of the test GiroZ library answer this.
void GiroZLibraryAnswers(std::int32_t answer)
{
    // QLibrary's destructor does not unload, so the library stays in the process and the answer
    // set here is still in force when a device uses the same file.
    QLibrary library(Join(GiroZLibraryDir, TGiroZ::LibraryFileName()));
    const auto reset = reinterpret_cast<void (*)(std::int32_t)>(library.resolve("gztest_reset"));
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(reset) << library.errorString().toStdString();
    reset(answer);
}

TEST_F(HeatLinks, LapZFramesReachTheEngineDuringTheHeatOnly)
{
    settings.LapZ = true;
    MakeRound(2, 2, 1, 5, 10);
    TFakeSerialTransport transport;
    transport.Ports = {{1, u"/dev/ttyUSB0"_s}};
    TLapZ lapZ(transport, notifier);
    lapZ.Open();
    TLapZHeatLink link(lapZ);
    // The links go in the order LapZ, GiroZ, Wiimote; a null one leaves that source without a
    // device.
    THeatEngine heat(clock, sound, notifier, {&link, nullptr, nullptr});
    // MakeRound loaded the fixture's engine, so this one needs its own load of the same round.
    heat.LoadRound(course, *categorie, *serie, *manche, Params());
    heat.StartHeat();
    // Starting the heat hooks the link to the device, and stopping it takes the hook away again.
    ASSERT_TRUE(lapZ.OnPassage);

    // In hexadecimal, 65 is 101 and 2710 is 10000 ms.
    transport.Deliver("#P65002710$"); // transponder 101 (car 2) at 10 s on the receiver
    EXPECT_EQ(manche->Tours[1], 1);
    EXPECT_EQ(Ms(manche->TempsTotal[1]), 10000);

    heat.StopHeat();
    EXPECT_FALSE(lapZ.OnPassage);
    // A frame for the same car at 20 s (4E20 in hexadecimal), which would count as a second lap if
    // the engine still listened.
    transport.Deliver("#P65004E20$");
    EXPECT_EQ(manche->Tours[1], 1);
}

TEST_F(HeatLinks, AHeatAfterTheTransponderCheckStillGetsItsPassages)
{
    settings.LapZ = true;
    MakeRound(2, 2, 1, 5, 10);
    TFakeSerialTransport transport;
    transport.Ports = {{1, u"/dev/ttyUSB0"_s}};
    TLapZ lapZ(transport, notifier);
    lapZ.Open();
    {
        // The check borrows the same receiver and is closed and destroyed before the heat's link
        // takes over.
        TLapzTest test(lapZ, clock, sound);
        test.Charge(*manche, categorie->Pilotes);
        test.Demarre();
        transport.Deliver("#P65000100$");
        EXPECT_TRUE(test.Lignes()[1].Cochee);
        test.Ferme();
    }
    EXPECT_EQ(manche->Tours[1], 0); // the check records nothing
    TLapZHeatLink link(lapZ);
    THeatEngine heat(clock, sound, notifier, {&link, nullptr, nullptr});
    heat.LoadRound(course, *categorie, *serie, *manche, Params());
    heat.StartHeat();
    transport.Deliver("#P65002710$");
    EXPECT_EQ(manche->Tours[1], 1);
    // The check's start, its stop on closing, then the heat's own start: without the last one the
    // receiver would stay stopped.
    EXPECT_EQ(transport.Written, "#S$#F$#S$");
}

// The real links over their devices: a device that cannot start shows the engine's message,
// leaves its reason in the log, and the heat runs on the other sources.
TEST_F(HeatLinks, DeviceThatCannotStartIsReportedAndTheHeatRuns)
{
    QTemporaryDir withoutLibrary;
    const struct
    {
        const char* name;
        bool lapZOpen;
        bool purgeFails;
        QString giroZDir;
        // 1 lets the GiroZ start and 0 makes it fail. The first case also has 1, so its failure
        // comes from the missing library alone.
        std::int32_t giroZAnswer;
        bool wiimotePresent;
        QStringList messages;
    } cases[] = {
        {"nothing can start",
         false,
         false,
         withoutLibrary.path(),
         1,
         false,
         {u"Erreur Init lapz"_s, u"Erreur Init GiroZ"_s, u"Erreur Init Wiimote"_s}},
        {"start command refused, library answers 0",
         true,
         true,
         GiroZLibraryDir,
         0,
         true,
         {u"Com Port Error"_s, u"Erreur Init lapz"_s, u"Erreur Init GiroZ"_s}},
        {"everything starts", true, false, GiroZLibraryDir, 1, true, {}},
    };
    settings.LapZ = true;
    settings.GiroZ = true;
    settings.Wiimote = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The notifier is shared by all cases, so messages of the previous one must go first.
        notifier.Vider();
        MakeRound(1, 2, 1, 5, 10);

        TFakeSerialTransport transport;
        transport.Ports = {{1, u"/dev/ttyUSB0"_s}};
        TLapZ lapZ(transport, notifier);
        if (c.lapZOpen)
            lapZ.Open();
        // Set after Open, so the port opens normally and only the start command is refused.
        transport.PurgeFails = c.purgeFails;
        GiroZLibraryAnswers(c.giroZAnswer);
        TGiroZ giroZ(c.giroZDir, {});
        TFakeHidDevice hid;
        hid.Present = c.wiimotePresent;
        TWiimote wiimote(hid, [](int) {});
        TLapZHeatLink lapZLink(lapZ);
        TGiroZHeatLink giroZLink(giroZ);
        TWiimoteHeatLink wiimoteLink(wiimote);
        THeatEngine heat(clock, sound, notifier, {&lapZLink, &giroZLink, &wiimoteLink});
        heat.LoadRound(course, *categorie, *serie, *manche, Params());

        // Marked just before the start, so that only lines logged from here on are counted.
        const TLogMark log;
        const TDateTime start = clock.Now();
        heat.StartHeat();
        EXPECT_TRUE(heat.Running());
        EXPECT_EQ(notifier.Textes(), c.messages);
        const TDevice* const devices[] = {&lapZ, &giroZ, &wiimote};
        // A started Wiimote is Ready, where the two others are Running.
        const TDeviceState started[] = {TDeviceState::Running, TDeviceState::Running,
                                        TDeviceState::Ready};
        qsizetype failed = 0;
        for (std::size_t i = 0; i < std::size(devices); ++i) {
            SCOPED_TRACE(devices[i]->Appareil().toStdString());
            if (devices[i]->State() == started[i])
                continue;
            ++failed;
            EXPECT_EQ(devices[i]->State(), TDeviceState::Failed);
            EXPECT_TRUE(log.Since().contains(devices[i]->LastError()));
        }
        // Com Port Error is an extra message about the LapZ, not another device: the second case
        // shows three messages for two failures.
        EXPECT_EQ(failed, c.messages.filter(u"Erreur Init"_s).size());
        // One log line for each failed device, and none for those that started.
        EXPECT_EQ(log.Since().size(), failed);

        // Handed straight to the engine with its own instant, so it needs no device and no
        // movement of the clock.
        heat.RecordPassage(0, start + MillisecondsToDateTime(10000));
        EXPECT_EQ(manche->Tours[0], 1);
        heat.StopHeat();
        EXPECT_FALSE(heat.Running());
    }
}

} // namespace
