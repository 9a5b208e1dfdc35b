#include "devices/UWiimoteSource.h"
#include "devices/U_Wiimote.h"
#include "fakes/FakeHidDevice.h"
#include "fakes/TestGlobals.h"
#include "fakes/WiimoteReports.h"
#include "support/USettings.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

void FinishSetUp(TWiimote& wiimote)
{
    while (wiimote.SetUpRunning())
        wiimote.SetUpStep();
}

// A Wiimote on a scripted HID device, its source held by the test, with the passages it sends
// and the failures it tells.
class WiimoteSource : public testing::Test
{
protected:
    WiimoteSource()
    {
        ResetGlobals();
        QObject::connect(&source, &TPassageSource::Passage,
                         [this](const TPassage& passage) { passages.push_back(passage); });
        QObject::connect(&source, &TPassageSource::Echec,
                         [this](const QString& texte) { echecs << texte; });
        source.Prend(this);
    }
    ~WiimoteSource() override
    {
        source.Rend(this);
        ResetGlobals();
    }

    void Start()
    {
        source.Start(this);
        FinishSetUp(wiimote);
    }

    // The camera sees this dot, then the source polls.
    void See(int x, int y, int size)
    {
        hid.Receive(WiimoteReports::Camera(x, y, size));
        source.TimerPollTimer();
    }

    static TPassage Lane(int lane)
    {
        return {TOriginePassage::Wiimote, QString::number(lane), std::nullopt};
    }

    TFakeHidDevice hid;
    TWiimote wiimote{hid};
    TWiimoteSource source{wiimote};
    std::vector<TPassage> passages;
    QStringList echecs;
};

TEST_F(WiimoteSource, StartedItSendsOnePassagePerCrossingWithTheLaneOfTheDotsSize)
{
    hid.Present = true;
    Start();
    EXPECT_EQ(source.Device().State(), TDeviceState::Running);
    EXPECT_TRUE(source.PollActive());
    EXPECT_EQ(hid.Journal.last(), TFakeHidDevice::WriteLine("\x11\xF0")) << "LEDs lit";

    // Default bounds {0, 1, 2, 3, 15}: size 10 is lane 3, size 2 lane 1.
    See(272, 288, 10);
    source.TimerPollTimer();
    source.TimerPollTimer();
    EXPECT_EQ(passages, std::vector<TPassage>{Lane(3)}) << "the same dot counts once";
    hid.Receive(WiimoteReports::NoDot());
    source.TimerPollTimer();
    See(500, 400, 2);
    EXPECT_EQ(passages, (std::vector<TPassage>{Lane(3), Lane(1)}));
    EXPECT_TRUE(echecs.isEmpty());
}

// The bounds and the band are the settings' ones when the source starts.
TEST_F(WiimoteSource, TheSettingsAtTheStartSayTheLaneAndTheBand)
{
    Settings().Bornes = {0, 4, 8, 12, 15};
    Settings().LimitY = 10;
    hid.Present = true;
    Start();
    Settings().Bornes = {0, 1, 2, 3, 15};

    const struct
    {
        int y;
        int size;
        std::optional<int> lane;
    } cases[] = {
        {400, 10, 2},            // row 50, inside the band
        {300, 3, 0},             // size 3 <= 4
        {88, 13, 3},             // row 11, the band's first row
        {80, 13, std::nullopt},  // row 10: the margin
        {680, 13, 3},            // row 85, the band's last row
        {688, 13, std::nullopt}, // row 86: the margin at the other end
    };
    int x = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        passages.clear();
        See(x += 10, c.y, c.size);
        EXPECT_EQ(passages,
                  c.lane ? std::vector<TPassage>{Lane(*c.lane)} : std::vector<TPassage>{});
    }
}

TEST_F(WiimoteSource, StoppedItSendsNothingAndReleasesTheWiimote)
{
    hid.Present = true;
    See(272, 288, 10);
    EXPECT_TRUE(passages.empty()) << "not started yet";

    Start();
    source.Stop(this);
    EXPECT_FALSE(source.PollActive());
    EXPECT_EQ(wiimote.State(), TDeviceState::Closed);
    EXPECT_FALSE(hid.IsOpen());
    EXPECT_FALSE(hid.Watching);
    See(400, 500, 4);
    hid.Receive(WiimoteReports::Camera(600, 500, 4));
    source.TimerPollTimer();
    EXPECT_TRUE(passages.empty());
}

// A Wiimote another user connected and set up is counted with, and left connected.
TEST_F(WiimoteSource, AWiimoteAlreadyConnectedStaysConnected)
{
    hid.Present = true;
    wiimote.Connect();
    FinishSetUp(wiimote);
    hid.Journal.clear();
    Start();
    EXPECT_EQ(hid.OpenCount, 1);
    EXPECT_TRUE(hid.Journal.contains(TFakeHidDevice::WriteLine("\x13\x04"))) << "camera on";
    EXPECT_EQ(wiimote.State(), TDeviceState::Running);
    source.Stop(this);
    EXPECT_TRUE(wiimote.Connected());
    EXPECT_EQ(wiimote.State(), TDeviceState::Ready);
}

TEST_F(WiimoteSource, NoWiimoteFailsOnceAndALaterStartClearsIt)
{
    Start();
    EXPECT_EQ(echecs, QStringList{u"Wiimote : aucune Wiimote (057e:0306, 057e:0330) à prendre"_s});
    See(272, 288, 10);
    EXPECT_TRUE(passages.empty());
    hid.Plug(false);
    EXPECT_EQ(echecs.size(), 1) << "the same failure found again";

    // Given back, it no longer waits for a Wiimote.
    source.Rend(this);
    EXPECT_FALSE(hid.Watching);
    EXPECT_FALSE(source.PollActive());

    hid.Present = true;
    ASSERT_TRUE(source.Prend(this));
    Start();
    EXPECT_EQ(source.Device().State(), TDeviceState::Running);
    See(272, 288, 10);
    EXPECT_EQ(passages, std::vector<TPassage>{Lane(3)});

    // A new failure is told again.
    hid.Plug(false);
    EXPECT_EQ(echecs.size(), 2);
}

// Missing at the start, the Wiimote plugged in during the heat is set up and counts.
TEST_F(WiimoteSource, AWiimotePluggedInAfterAFailedStartCounts)
{
    Start();
    ASSERT_EQ(echecs.size(), 1);
    hid.Plug(true);
    FinishSetUp(wiimote);
    EXPECT_EQ(source.Device().State(), TDeviceState::Running);
    See(272, 288, 10);
    EXPECT_EQ(passages, std::vector<TPassage>{Lane(3)});
}

} // namespace
