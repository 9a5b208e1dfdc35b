#include "devices/U_Wiimote.h"

#include "fakes/FakeHidDevice.h"
#include "fakes/LogLines.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Bytes = std::initializer_list<std::uint8_t>;

QString W(Bytes bytes)
{
    QByteArray b;
    for (const std::uint8_t v : bytes)
        b.append(static_cast<char>(v));
    return TFakeHidDevice::WriteLine(b);
}

QStringList CameraSetUp()
{
    QStringList lines{W({0x12, 0x00, 0x33}), u"pause 0"_s,    W({0x13, 0x04}),
                      u"pause 100"_s,        W({0x1A, 0x04}), u"pause 100"_s};
    const std::pair<std::uint8_t, std::uint8_t> registres[] = {
        {0x30, 0x08}, {0x06, 0x90}, {0x08, 0xC0}, {0x1A, 0x40}, {0x33, 0x33}};
    for (const auto& [adresse, valeur] : registres)
        lines << W({0x16, 0x04, 0xB0, 0x00, adresse, 0x01, valeur}) << u"pause 0"_s;
    return lines;
}

QByteArray StatusReport(bool extension, std::uint8_t battery)
{
    QByteArray report("\x20\x00\x00\x00\x00\x00\x00", 7);
    report[3] = extension ? 0x02 : 0x00;
    report[6] = static_cast<char>(battery);
    return report;
}

class WiimoteTest : public ::testing::Test
{
protected:
    WiimoteTest()
    {
        wiimote = std::make_unique<TWiimote>(hid, [this](int ms) {
            hid.Journal << u"pause %1"_s.arg(ms);
            if (onPause)
                onPause();
        });
        wiimote->OnWarning = [this](const QString& texte) { warnings << texte; };
    }

    TFakeHidDevice hid;
    std::unique_ptr<TWiimote> wiimote;
    QStringList warnings;
    std::function<void()> onPause;
};

TEST_F(WiimoteTest, ConnectSetsTheCameraUpThenAsksForStatusAndSwitchesLedsOff)
{
    hid.Present = true;
    wiimote->Connect();

    QStringList expected{u"open 057e:0306"_s, u"pause 0"_s};
    expected << CameraSetUp() << W({0x15, 0x00}) << W({0x11, 0x00});
    EXPECT_EQ(hid.Journal, expected);
    for (const QByteArray& report : hid.Writes)
        EXPECT_EQ(report.size(), TFakeHidDevice::ReportLength);
    EXPECT_TRUE(wiimote->Connected());
    EXPECT_TRUE(wiimote->StatusRequested());
    EXPECT_TRUE(wiimote->StatusTimerActive());
    EXPECT_TRUE(hid.Watching);
    EXPECT_EQ(hid.WatchedVendor(), 0x057E);
    EXPECT_EQ(hid.WatchedProduct(), 0x0306);
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(WiimoteTest, WithoutAWiimoteStaysDisconnectedQuietlyAndConnectsWhenOneArrives)
{
    wiimote->Connect();
    EXPECT_FALSE(wiimote->Connected());
    EXPECT_EQ(hid.Journal, QStringList{u"open 057e:0306"_s});
    EXPECT_TRUE(warnings.isEmpty());

    hid.Journal.clear();
    hid.Plug(true);
    EXPECT_TRUE(wiimote->Connected());
    QStringList expected{u"open 057e:0306"_s, u"pause 0"_s};
    expected << CameraSetUp() << W({0x15, 0x00});
    EXPECT_EQ(hid.Journal, expected);

    hid.Plug(false);
    EXPECT_FALSE(wiimote->Connected());
    EXPECT_FALSE(hid.IsOpen());
}

TEST_F(WiimoteTest, OpenFailureWithASystemCodeShowsTheWarning)
{
    hid.OpenError = {13, u"Permission denied"_s};
    wiimote->Connect();
    EXPECT_FALSE(wiimote->Connected());
    EXPECT_EQ(warnings, QStringList{u"Error ( 13 ) : Permission denied"_s});
}

TEST_F(WiimoteTest, FailedWritesWarnExceptTheCameraEnableAndRegisterWrites)
{
    hid.Present = true;
    hid.FailWrites = true;
    wiimote->Connect();
    // Reporting mode, status request and LEDs; not the two enables nor the five registers.
    EXPECT_EQ(warnings.size(), 3);
    EXPECT_EQ(warnings.value(0), u"Error ( 5 ) : Access is denied."_s);
    EXPECT_TRUE(wiimote->Connected());
}

// What Connect leaves: Ready with a Wiimote taken, Failed with the reason otherwise.
TEST_F(WiimoteTest, ConnectSetsTheStateAndSaysWhyItFailed)
{
    const QString none = u"Wiimote : aucune Wiimote (057e:0306) à prendre"_s;
    const QString ledsRefused =
        u"Wiimote : écriture du rapport 0x11 refusée : Error ( 5 ) : Access is denied."_s;
    const struct
    {
        const char* name;
        bool present;
        THidError openError;
        bool failWrites;
        TDeviceState state;
        QString lastError;
        int logged;
    } cases[] = {
        {"taken", true, {}, false, TDeviceState::Ready, {}, 0},
        {"none present", false, {}, false, TDeviceState::Failed, none, 1},
        {"open refused",
         false,
         {13, u"Permission denied"_s},
         false,
         TDeviceState::Failed,
         none + u" : Error ( 13 ) : Permission denied"_s,
         1},
        // Reporting mode, status request, then the LEDs: the last failure is kept, all logged.
        {"writes refused", true, {}, true, TDeviceState::Failed, ledsRefused, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeHidDevice device;
        TWiimote wiimote(device, [](int) {});
        device.Present = c.present;
        device.OpenError = c.openError;
        device.FailWrites = c.failWrites;
        EXPECT_EQ(wiimote.State(), TDeviceState::Closed);
        const TLogMark log;
        wiimote.Connect();
        EXPECT_EQ(wiimote.State(), c.state);
        EXPECT_EQ(wiimote.LastError(), c.lastError);
        EXPECT_EQ(log.Since().size(), c.logged);
        // The last line logged is the last error (none when nothing failed).
        EXPECT_EQ(log.Since().value(c.logged - 1), c.lastError);
        wiimote.Disconnect();
        EXPECT_EQ(wiimote.State(), TDeviceState::Closed);
    }
}

TEST_F(WiimoteTest, StateFollowsTheWiimoteComingAndGoing)
{
    const TLogMark log;
    wiimote->Connect();
    EXPECT_EQ(wiimote->State(), TDeviceState::Failed);
    hid.Plug(true);
    EXPECT_EQ(wiimote->State(), TDeviceState::Ready);
    hid.Plug(false);
    EXPECT_EQ(wiimote->State(), TDeviceState::Failed);
    // A check that finds the same failure again does not log it again.
    hid.Plug(false);
    EXPECT_EQ(log.Since().size(), 2);
}

TEST_F(WiimoteTest, SetLedsSendsTheRememberedLedsAndTheStatusTimerRefreshesThem)
{
    hid.Present = true;
    wiimote->Connect();
    hid.Journal.clear();

    wiimote->SetLeds(true, true, true, true, false);
    wiimote->SetLeds(true, false, true, false, true);
    wiimote->TimerStatusTimer();
    EXPECT_EQ(hid.Journal,
              (QStringList{W({0x11, 0xF0}), W({0x11, 0x51}), W({0x15, 0x00}), W({0x11, 0x51})}));
    EXPECT_TRUE(wiimote->StatusRequested());
}

TEST_F(WiimoteTest, StatusTimerDoesNothingWhileDisconnected)
{
    wiimote->Connect();
    hid.Journal.clear();
    wiimote->TimerStatusTimer();
    EXPECT_TRUE(hid.Journal.isEmpty());
}

TEST_F(WiimoteTest, StatusReportsSetTheCameraUpAgainOnlyWhenAnExtensionCameOrWent)
{
    hid.Present = true;
    wiimote->Connect();

    struct Step
    {
        bool requested;
        bool extension;
        bool setUpAgain;
    };
    const Step steps[] = {
        {true, false, false},  // the answer to our own request
        {false, false, false}, // unasked, nothing plugged before or now
        {false, true, true},   // an extension arrived
        {true, true, false},   // asked
        {false, false, true},  // the extension left
    };
    for (const Step& step : steps) {
        if (step.requested)
            wiimote->TimerStatusTimer();
        hid.Journal.clear();
        hid.Receive(StatusReport(step.extension, 0x64));
        EXPECT_EQ(hid.Journal.contains(W({0x12, 0x00, 0x33})), step.setUpAgain)
            << "requested " << step.requested << ", extension " << step.extension;
        EXPECT_FALSE(wiimote->StatusRequested());
        EXPECT_EQ(wiimote->ExtensionPresent(), step.extension);
        EXPECT_EQ(wiimote->BatteryLevel(), 0x64);
        EXPECT_TRUE(wiimote->StatusTimerActive());
    }
}

TEST_F(WiimoteTest, CameraReportsUpdateTheDots)
{
    hid.Present = true;
    wiimote->Connect();
    QByteArray report("\x33\x00\x00\x80\x80\x80\x10\x20\x5A\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
                      18);
    hid.Receive(report);
    EXPECT_EQ(wiimote->Dots()[0], (TDot{272, 288, 10}));
    EXPECT_EQ(wiimote->Dots()[1], TDot{});

    // Reports without the camera bit are not decoded.
    report[0] = 0x15;
    report[6] = 0x00;
    hid.Receive(report);
    EXPECT_EQ(wiimote->Dots()[0], (TDot{272, 288, 10}));
}

TEST_F(WiimoteTest, DisconnectSwitchesLedsOffAndStopsListening)
{
    hid.Present = true;
    wiimote->Connect();
    wiimote->SetLeds(true, true, true, true, false);
    hid.Journal.clear();

    wiimote->Disconnect();
    EXPECT_EQ(hid.Journal, QStringList{W({0x11, 0x00})});
    EXPECT_FALSE(wiimote->Connected());
    EXPECT_FALSE(wiimote->StatusTimerActive());
    EXPECT_FALSE(hid.Watching);
    EXPECT_FALSE(hid.OnInputReport);
    EXPECT_FALSE(hid.OnDeviceChange);

    // Connecting again takes the device again and sets it up anew.
    hid.Journal.clear();
    wiimote->Connect();
    EXPECT_TRUE(wiimote->Connected());
    EXPECT_TRUE(hid.Journal.contains(W({0x1A, 0x04})));
}

TEST_F(WiimoteTest, UseIRRerunsTheCameraSetUpAndUseNunChukSetsTheExtensionUpInstead)
{
    hid.Present = true;
    wiimote->Connect();
    hid.Journal.clear();
    wiimote->SetUseIR(true);
    EXPECT_EQ(hid.Journal, CameraSetUp());

    wiimote->Disconnect();
    wiimote->SetUseNunChuk(true);
    EXPECT_FALSE(wiimote->UseIR());
    hid.Journal.clear();
    wiimote->Connect();
    EXPECT_EQ(hid.Journal, (QStringList{u"open 057e:0306"_s, u"pause 0"_s, W({0x12, 0x00, 0x37}),
                                        u"pause 0"_s, W({0x16, 0x04, 0xA4, 0x00, 0x40, 0x01, 0x00}),
                                        W({0x15, 0x00}), W({0x11, 0x00})}));
}

TEST_F(WiimoteTest, DisconnectDuringTheSetUpStopsIt)
{
    hid.Present = true;
    int pauses = 0;
    onPause = [&] {
        if (++pauses == 3)
            wiimote->Disconnect();
    };
    wiimote->Connect();
    EXPECT_FALSE(wiimote->Connected());
    // Disconnected in the first enable wait: the LEDs go off and nothing more is sent.
    const QStringList expected{u"open 057e:0306"_s, u"pause 0"_s,    W({0x12, 0x00, 0x33}),
                               u"pause 0"_s,        W({0x13, 0x04}), u"pause 100"_s,
                               W({0x11, 0x00})};
    EXPECT_EQ(hid.Journal, expected);
}

TEST_F(WiimoteTest, DestroyedDuringTheSetUpTouchesNothingAfterwards)
{
    hid.Present = true;
    onPause = [&] { wiimote.reset(); };
    wiimote->Connect();
    EXPECT_FALSE(wiimote);
    EXPECT_FALSE(hid.IsOpen());
    EXPECT_EQ(hid.Journal.last(), u"pause 0"_s);
}

} // namespace
