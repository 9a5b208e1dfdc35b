#include "HeatFixture.h"

#include "devices/ULapZ.h"
#include "fakes/FakeSerialTransport.h"
#include "heat/UHeatLinks.h"

using namespace Qt::StringLiterals;

namespace {

using HeatLinks = HeatFixture;

TEST_F(HeatLinks, LapZFramesReachTheEngineDuringTheHeatOnly)
{
    settings.LapZ = true;
    MakeRound(2, 2, 1, 5, 10);
    TFakeSerialTransport transport;
    transport.Ports = {{1, u"/dev/ttyUSB0"_s}};
    TLapZ lapZ(transport, notifier);
    lapZ.Open();
    TLapZHeatLink link(lapZ);
    THeatEngine heat(clock, sound, notifier, {&link, nullptr, nullptr});
    heat.LoadRound(course, *categorie, *serie, *manche, Params());
    heat.StartHeat();
    ASSERT_TRUE(lapZ.OnPassage);

    transport.Deliver("#P65002710$"); // transponder 101 (car 2) at 10 s on the receiver
    EXPECT_EQ(manche->Tours[1], 1);
    EXPECT_EQ(Ms(manche->TempsTotal[1]), 10000);

    heat.StopHeat();
    EXPECT_FALSE(lapZ.OnPassage);
    transport.Deliver("#P65004E20$");
    EXPECT_EQ(manche->Tours[1], 1);
}

} // namespace
