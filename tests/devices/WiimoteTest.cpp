/*
 * Checks how TWiimote opens, sets up, follows and leaves a Wiimote, with TFakeHidDevice in place
 * of the hardware. The fake's Journal keeps opens and writes in order, and comparing it whole
 * makes a missing, extra or misplaced write fail the test. Connect only takes the device; RunSetUp
 * then fires the set-up's steps by hand, so the waits appear as "pause" lines and cost no time.
 * Tests that look at a later action clear the Journal just before it.
 */
#include "devices/U_Wiimote.h"

#include "devices/UDeviceAccess.h"
#include "devices/U_Wiimote_constantes.h"
#include "support/ULang.h"

#include "fakes/FakeHidDevice.h"
#include "fakes/LogLines.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Bytes = std::initializer_list<std::uint8_t>;

// Gives the journal line of a report from its leading bytes. The rest may be left out, although
// the reports really sent are ReportLength bytes long.
QString W(Bytes bytes)
{
    QByteArray b;
    for (const std::uint8_t v : bytes)
        b.append(static_cast<char>(v));
    return TFakeHidDevice::WriteLine(b);
}

// The camera's share of the set-up as RunSetUp journals it: eight writes, each followed by its
// wait. It begins with a write, so after a Connect the caller adds the "pause 0" that comes first.
// It ends with a wait, so one more step must fire after the last register.
QStringList CameraSetUp()
{
    QStringList lines{W({0x12, 0x00, 0x33}), u"pause 0"_s,    W({0x13, 0x04}),
                      u"pause 100"_s,        W({0x1A, 0x04}), u"pause 100"_s};
    const std::pair<std::uint8_t, std::uint8_t> registres[] = {
        {0x30, 0x08}, {0x06, 0x90}, {0x08, 0xC0}, {0x1A, 0x40}, {0x33, 0x33}};
    // Each pair fills the address and value of a one-byte register write: {0x30, 0x08} gives 16 04
    // B0 00 30 01 08. The order of the pairs counts, since the journal is compared as a list.
    for (const auto& [adresse, valeur] : registres)
        lines << W({0x16, 0x04, 0xB0, 0x00, adresse, 0x01, valeur}) << u"pause 0"_s;
    return lines;
}

// Builds a status report as received from the Wiimote: bit 0x02 of byte 3 tells whether an
// extension is plugged in, byte 6 holds the battery level, and the other bytes after the report
// number stay zero.
QByteArray StatusReport(bool extension, std::uint8_t battery)
{
    // The length is given because the literal contains zero bytes; without it the array would end
    // after 0x20 and the writes below would miss their bytes.
    QByteArray report("\x20\x00\x00\x00\x00\x00\x00", 7);
    report[3] = extension ? 0x02 : 0x00;
    report[6] = static_cast<char>(battery);
    return report;
}

// Fires the set-up's steps one by one, each after a "pause" line in the journal giving the wait
// the step timer was set to; `beforeStep` may act between steps. Returns the steps fired.
int RunSetUp(TWiimote& wiimote, TFakeHidDevice& hid, const std::function<void()>& beforeStep = {})
{
    int steps = 0;
    // A negative wait also ends the loop, even if the set-up still counts as running.
    while (wiimote.SetUpRunning() && wiimote.SetUpWaitMs() >= 0) {
        // Noted before beforeStep acts, so a step that it cancels still leaves its pause line.
        hid.Journal << u"pause %1"_s.arg(wiimote.SetUpWaitMs());
        if (beforeStep) {
            beforeStep();
            // beforeStep may have disconnected the Wiimote; the step is then neither fired nor
            // counted.
            if (!wiimote.SetUpRunning())
                break;
        }
        wiimote.SetUpStep();
        ++steps;
    }
    return steps;
}

// Starts each test with a fake device that has no Wiimote present: a test sets Present or calls
// Plug(true) to get one. The warnings emitted by the TWiimote gather in a list, in order.
class WiimoteTest : public ::testing::Test
{
protected:
    WiimoteTest()
    {
        wiimote = std::make_unique<TWiimote>(hid);
        QObject::connect(wiimote.get(), &TWiimote::Avertissement,
                         [this](const QString& texte) { warnings << texte; });
    }

    void ConnectAndSetUp()
    {
        wiimote->Connect();
        RunSetUp(*wiimote, hid);
    }

    // Declared before the TWiimote that uses it: members are destroyed in reverse order, so the
    // device outlives it.
    TFakeHidDevice hid;
    std::unique_ptr<TWiimote> wiimote;
    QStringList warnings;
};

// Follows a whole Connect: the status request and the LEDs come last, in the same step, with no
// pause between them. The status request stays pending at the end because no report has answered
// it.
TEST_F(WiimoteTest, ConnectSetsTheCameraUpThenAsksForStatusAndSwitchesLedsOff)
{
    hid.Present = true;
    ConnectAndSetUp();

    QStringList expected{u"open 057e:0306"_s, u"pause 0"_s};
    expected << CameraSetUp() << W({0x15, 0x00}) << W({0x11, 0x00});
    EXPECT_EQ(hid.Journal, expected);
    // The journal lines compare only the bytes that matter, so the padding to full length is
    // checked here.
    for (const QByteArray& report : hid.Writes)
        EXPECT_EQ(report.size(), TFakeHidDevice::ReportLength);
    EXPECT_TRUE(wiimote->Connected());
    EXPECT_TRUE(wiimote->StatusRequested());
    EXPECT_TRUE(wiimote->StatusTimerActive());
    EXPECT_TRUE(hid.Watching);
    EXPECT_EQ(hid.WatchedVendor(), 0x057E);
    EXPECT_EQ(hid.WatchedProduct(), 0) << "any of the maker's: the first model and the Plus";
    EXPECT_TRUE(warnings.isEmpty());
}

// Finding no Wiimote is not worth a warning, but Connect leaves the device watched, so a later
// arrival is taken without another call.
TEST_F(WiimoteTest, WithoutAWiimoteStaysDisconnectedQuietlyAndConnectsWhenOneArrives)
{
    wiimote->Connect();
    EXPECT_FALSE(wiimote->Connected());
    EXPECT_EQ(hid.Journal, (QStringList{u"open 057e:0306"_s, u"open 057e:0330"_s}));
    EXPECT_TRUE(warnings.isEmpty());

    hid.Journal.clear();
    hid.Plug(true);
    EXPECT_TRUE(wiimote->Connected());
    RunSetUp(*wiimote, hid);
    QStringList expected{u"open 057e:0306"_s, u"pause 0"_s};
    // After an arrival the set-up ends with the status request alone; the LEDs-off write that ends
    // a Connect is not sent.
    expected << CameraSetUp() << W({0x15, 0x00});
    EXPECT_EQ(hid.Journal, expected);

    hid.Plug(false);
    EXPECT_FALSE(wiimote->Connected());
    EXPECT_FALSE(hid.IsOpen());
}

TEST_F(WiimoteTest, OpenFailureWithASystemCodeShowsTheWarning)
{
    hid.OpenError = {2, u"No such file or directory"_s, u"/dev/hidraw3"_s};
    wiimote->Connect();
    EXPECT_FALSE(wiimote->Connected());
    EXPECT_EQ(warnings, QStringList{u"Error ( 2 ) : No such file or directory"_s});
}

// Whatever the language, the warning names the node and the udev rule shipped with the program.
TEST_F(WiimoteTest, AnOpenRefusedForLackOfRightSaysHowToGetIt)
{
    // Both codes that mean a lack of rights must give the advice instead of the plain "Error (
    // code )" text.
    const struct
    {
        int code;
        QString langue; // empty: the French texts of the program
        QString opening;
    } cases[] = {
        {EACCES, {}, u"Korv n'a pas le droit d'ouvrir la Wiimote (/dev/hidraw3)."_s},
        {EPERM, u"english"_s, u"Korv may not open the Wiimote (/dev/hidraw3)."_s},
        {EACCES, u"espanol"_s, u"Korv no tiene permiso para abrir el Wiimote (/dev/hidraw3)."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.langue.toStdString());
        // Lang() is shared by the whole program: going back to the default first keeps one case's
        // language out of the next.
        Lang() = TLang();
        if (!c.langue.isEmpty()) {
            Lang().SetDossier(QString::fromUtf8(KORV_LANGUAGE_DIR));
            ASSERT_TRUE(Lang().Charge(c.langue));
        }
        // The same TWiimote serves all three cases, and each refused Connect must warn exactly
        // once.
        warnings.clear();
        hid.OpenError = {c.code, u"Permission denied"_s, u"/dev/hidraw3"_s};
        wiimote->Connect();
        ASSERT_EQ(warnings.size(), 1);
        const QString& warning = warnings.first();
        EXPECT_TRUE(warning.startsWith(c.opening)) << warning.toStdString();
        EXPECT_TRUE(warning.contains(u"TAG+=\"uaccess\""_s)) << warning.toStdString();
        EXPECT_TRUE(
            warning.contains(u"sudo cp "_s + WiimoteUdevRulePath() + u" /etc/udev/rules.d/"_s))
            << warning.toStdString();
        EXPECT_FALSE(warning.contains(u"Error ("_s));
    }
    // Gives the tests that run later the default texts again.
    Lang() = TLang();
}

// The rule shipped with the program matches the Wiimote the program opens.
TEST(WiimoteUdevRule, TagsTheHidrawNodeOfTheWiimoteForTheSeatUser)
{
    QFile rule(QString::fromUtf8(KORV_DATA_DIR) + u"/udev/70-korv-wiimote.rules"_s);
    ASSERT_TRUE(rule.open(QIODevice::ReadOnly));
    QStringList attendues;
    for (const std::uint16_t produit : {Wiimote::ProductId, Wiimote::ProductIdPlus}) {
        // Four hexadecimal digits for each number, zero-padded, as in 057E:0306. Upper case
        // matters: the kernel names HID devices that way and udev matches names case-sensitively.
        const QString id = u"%1:%2"_s.arg(int{Wiimote::VendorId}, 4, 16, QLatin1Char('0'))
                               .arg(int{produit}, 4, 16, QLatin1Char('0'))
                               .toUpper();
        attendues << u"KERNEL==\"hidraw*\", KERNELS==\"*%1*\", TAG+=\"uaccess\""_s.arg(id);
    }
    QStringList rules;
    // Only effective lines are kept, so comments in the rules file can change freely, while an
    // extra, missing or reordered rule fails.
    for (const QString& line : QString::fromUtf8(rule.readAll()).split(u'\n'))
        if (!line.trimmed().isEmpty() && !line.startsWith(u'#'))
            rules << line;
    EXPECT_EQ(rules, attendues);
}

// A refused write does not stop the set-up: the later ones are still tried and the device stays
// connected. Of the ten writes, three warn and seven fail silently.
TEST_F(WiimoteTest, FailedWritesWarnExceptTheCameraEnableAndRegisterWrites)
{
    hid.Present = true;
    hid.FailWrites = true;
    ConnectAndSetUp();
    // Reporting mode, status request and LEDs; not the two enables nor the five registers.
    EXPECT_EQ(warnings.size(), 3);
    EXPECT_EQ(warnings.value(0), u"Error ( 5 ) : Access is denied."_s);
    EXPECT_TRUE(wiimote->Connected());
}

// What Connect leaves: Ready with a Wiimote taken, Failed with the reason otherwise.
TEST_F(WiimoteTest, ConnectSetsTheStateAndSaysWhyItFailed)
{
    const QString none = u"Wiimote : aucune Wiimote (057e:0306, 057e:0330) à prendre"_s;
    const QString ledsRefused =
        u"Wiimote : écriture du rapport 0x11 refusée : Error ( 5 ) : Access is denied."_s;
    const struct
    {
        const char* name;
        bool present;
        THidError openError;
        bool failWrites;
        TDeviceState state;
        // When the system gave an error, it is added after the text naming the two models tried;
        // otherwise that text stands alone.
        QString lastError;
        int logged;
    } cases[] = {
        {"taken", true, {}, false, TDeviceState::Ready, {}, 0},
        {"none present", false, {}, false, TDeviceState::Failed, none, 1},
        {"open refused",
         false,
         {2, u"No such file or directory"_s, u"/dev/hidraw3"_s},
         false,
         TDeviceState::Failed,
         none + u" : Error ( 2 ) : No such file or directory"_s,
         1},
        // Reporting mode, status request, then the LEDs: the last failure is kept, all logged.
        {"writes refused", true, {}, true, TDeviceState::Failed, ledsRefused, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device and a new TWiimote for each case, so that no error or state carries over.
        TFakeHidDevice device;
        TWiimote wiimote(device);
        device.Present = c.present;
        device.OpenError = c.openError;
        device.FailWrites = c.failWrites;
        EXPECT_EQ(wiimote.State(), TDeviceState::Closed);
        const TLogMark log;
        wiimote.Connect();
        RunSetUp(wiimote, device);
        EXPECT_EQ(wiimote.State(), c.state);
        EXPECT_EQ(wiimote.LastError(), c.lastError);
        // With nothing logged, value(-1) below yields an empty string, which matches the empty
        // lastError.
        EXPECT_EQ(log.Since().size(), c.logged);
        // The last line logged is the last error (none when nothing failed).
        EXPECT_EQ(log.Since().value(c.logged - 1), c.lastError);
        // Disconnect leads to Closed from Failed as well as from Ready.
        wiimote.Disconnect();
        EXPECT_EQ(wiimote.State(), TDeviceState::Closed);
    }
}

// Being connected is not enough for Ready: an arrival leaves the state at Failed until the last
// set-up step has fired.
TEST_F(WiimoteTest, StateFollowsTheWiimoteComingAndGoing)
{
    const TLogMark log;
    wiimote->Connect();
    EXPECT_EQ(wiimote->State(), TDeviceState::Failed);
    hid.Plug(true);
    EXPECT_EQ(wiimote->State(), TDeviceState::Failed) << "taken, not set up yet";
    RunSetUp(*wiimote, hid);
    EXPECT_EQ(wiimote->State(), TDeviceState::Ready);
    hid.Plug(false);
    EXPECT_EQ(wiimote->State(), TDeviceState::Failed);
    // A check that finds the same failure again does not log it again.
    hid.Plug(false);
    // One line for the Connect that found nothing, one for the first unplugging.
    EXPECT_EQ(log.Since().size(), 2);
}

// Each of the first four arguments lights a bit from 0x10 to 0x80 and the fifth sets 0x01: true,
// false, true, false, true gives 0x10 + 0x40 + 0x01 = 0x51. The timer repeats the last value after
// its status request.
TEST_F(WiimoteTest, SetLedsSendsTheRememberedLedsAndTheStatusTimerRefreshesThem)
{
    hid.Present = true;
    ConnectAndSetUp();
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

// A report that answers a request only updates the stored values. An unasked one restarts the
// set-up if the extension differs from the last one known.
TEST_F(WiimoteTest, StatusReportsSetTheCameraUpAgainOnlyWhenAnExtensionCameOrWent)
{
    hid.Present = true;
    ConnectAndSetUp();

    struct Step
    {
        bool requested;
        bool extension;
        bool setUpAgain;
    };
    // The order matters: each row starts from the extension state that the row before left.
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
        // Cleared after the timer's own writes, so only the reaction to the report is looked at.
        hid.Journal.clear();
        hid.Receive(StatusReport(step.extension, 0x64));
        // This is the camera set-up's first write. It goes out while the report is being handled,
        // before any step fires.
        EXPECT_EQ(hid.Journal.contains(W({0x12, 0x00, 0x33})), step.setUpAgain)
            << "requested " << step.requested << ", extension " << step.extension;
        EXPECT_FALSE(wiimote->StatusRequested());
        EXPECT_EQ(wiimote->ExtensionPresent(), step.extension);
        EXPECT_EQ(wiimote->BatteryLevel(), 0x64);
        EXPECT_TRUE(wiimote->StatusTimerActive());
        // Finishes a restarted set-up; otherwise the status timer would ignore the next row's
        // request.
        RunSetUp(*wiimote, hid);
    }
}

TEST_F(WiimoteTest, CameraReportsUpdateTheDots)
{
    hid.Present = true;
    ConnectAndSetUp();
    QByteArray report("\x33\x00\x00\x80\x80\x80\x10\x20\x5A\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
                      18);
    hid.Receive(report);
    // Dot 0 comes from bytes 6 to 8, 10 20 5A. The third byte carries the high bits: 0x5A is 01 01
    // 1010, so the values are 0x10 + 256 = 272, 0x20 + 256 = 288 and a size of 10. The FF bytes
    // that follow mean no dot.
    EXPECT_EQ(wiimote->Dots()[0], (TDot{272, 288, 10}));
    EXPECT_EQ(wiimote->Dots()[1], TDot{});

    // Reports without the camera bit are not decoded.
    report[0] = 0x15;
    // If this report were decoded, the first value would drop from 272 to 256.
    report[6] = 0x00;
    hid.Receive(report);
    EXPECT_EQ(wiimote->Dots()[0], (TDot{272, 288, 10}));
}

// The LEDs must be switched off while the device is still open. The callbacks are then emptied, so
// the device cannot call into a TWiimote that has let it go.
TEST_F(WiimoteTest, DisconnectSwitchesLedsOffAndStopsListening)
{
    hid.Present = true;
    ConnectAndSetUp();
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
    ConnectAndSetUp();
    EXPECT_TRUE(wiimote->Connected());
    EXPECT_TRUE(hid.Journal.contains(W({0x1A, 0x04})));
}

// Asking for the camera when it is already in use is a refresh: its first write goes out at once,
// and no status request or LED write follows.
TEST_F(WiimoteTest, UseIRRerunsTheCameraSetUpAndUseNunChukSetsTheExtensionUpInstead)
{
    hid.Present = true;
    ConnectAndSetUp();
    hid.Journal.clear();
    wiimote->SetUseIR(true);
    RunSetUp(*wiimote, hid);
    EXPECT_EQ(hid.Journal, CameraSetUp());

    wiimote->Disconnect();
    wiimote->SetUseNunChuk(true);
    // The two modes exclude each other: choosing the extension turns the camera off.
    EXPECT_FALSE(wiimote->UseIR());
    hid.Journal.clear();
    ConnectAndSetUp();
    // The extension needs reporting mode 0x37 and a single register write. No wait follows that
    // write, so the status request and the LEDs go out in the same step.
    EXPECT_EQ(hid.Journal, (QStringList{u"open 057e:0306"_s, u"pause 0"_s, W({0x12, 0x00, 0x37}),
                                        u"pause 0"_s, W({0x16, 0x04, 0xA4, 0x00, 0x40, 0x01, 0x00}),
                                        W({0x15, 0x00}), W({0x11, 0x00})}));
}

TEST_F(WiimoteTest, DisconnectDuringTheSetUpStopsIt)
{
    hid.Present = true;
    wiimote->Connect();
    int pauses = 0;
    RunSetUp(*wiimote, hid, [&] {
        // The third pause is the 100 ms wait after the first enable, so two steps have fired by
        // then.
        if (++pauses == 3)
            wiimote->Disconnect();
    });
    EXPECT_FALSE(wiimote->Connected());
    EXPECT_FALSE(wiimote->SetUpRunning());
    EXPECT_FALSE(wiimote->StatusTimerActive());
    EXPECT_EQ(wiimote->State(), TDeviceState::Closed);
    // Disconnected in the first enable wait: the LEDs go off and nothing more is sent.
    const QStringList expected{u"open 057e:0306"_s, u"pause 0"_s,    W({0x12, 0x00, 0x33}),
                               u"pause 0"_s,        W({0x13, 0x04}), u"pause 100"_s,
                               W({0x11, 0x00})};
    EXPECT_EQ(hid.Journal, expected);
    // Neither a late step nor an event still queued may write to the released device.
    wiimote->SetUpStep();
    QCoreApplication::processEvents();
    EXPECT_EQ(hid.Journal, expected);
}

// The Wii Remote Plus speaks the same reports: taken and set up like the first model.
TEST_F(WiimoteTest, TheWiiRemotePlusIsTakenLikeTheFirstModel)
{
    hid.Present = true;
    hid.PresentProduct = Wiimote::ProductIdPlus;
    wiimote->Connect();
    EXPECT_TRUE(wiimote->Connected());
    // The first model is always tried first; its failed open gives no warning when the Plus is
    // then found.
    EXPECT_EQ(hid.Journal, (QStringList{u"open 057e:0306"_s, u"open 057e:0330"_s}));
    RunSetUp(*wiimote, hid);
    EXPECT_EQ(wiimote->State(), TDeviceState::Ready);
    EXPECT_TRUE(warnings.isEmpty());
}

// Connect returns with only the device taken: every later write waits for its step.
TEST_F(WiimoteTest, TheSetUpAdvancesOnlyWhenItsStepsFire)
{
    hid.Present = true;
    wiimote->Connect();
    EXPECT_EQ(hid.Journal, QStringList{u"open 057e:0306"_s});
    EXPECT_TRUE(wiimote->SetUpRunning());
    // A wait of zero still means a step: nothing is written until the timer fires.
    EXPECT_EQ(wiimote->SetUpWaitMs(), 0);

    // Each step sends the writes up to its wait, then waits for the timer again.
    wiimote->SetUpStep();
    EXPECT_EQ(hid.Journal.mid(1), QStringList{W({0x12, 0x00, 0x33})});
    EXPECT_EQ(wiimote->SetUpWaitMs(), 0);
    wiimote->SetUpStep();
    EXPECT_EQ(hid.Journal.mid(2), QStringList{W({0x13, 0x04})});
    EXPECT_EQ(wiimote->SetUpWaitMs(), 100);
    EXPECT_NE(wiimote->State(), TDeviceState::Ready) << "Ready only once set up";

    // The set-up takes nine steps: the reporting mode, two enables, five registers, then the
    // status request with the LEDs. Two have fired, so seven are left.
    const int left = RunSetUp(*wiimote, hid);
    EXPECT_EQ(left, 7);
    EXPECT_EQ(wiimote->State(), TDeviceState::Ready);
    EXPECT_EQ(hid.Journal.last(), W({0x11, 0x00}));
}

// The steps are the timer's: with no wait left but the zero ones, the event loop alone runs
// the set-up's first writes.
TEST_F(WiimoteTest, TheStepTimerDrivesTheSetUp)
{
    hid.Present = true;
    wiimote->Connect();
    // Two passes for the two zero waits. The 100 ms wait that comes next keeps the third write
    // from going out.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(hid.Journal,
              (QStringList{u"open 057e:0306"_s, W({0x12, 0x00, 0x33}), W({0x13, 0x04})}));
    EXPECT_EQ(wiimote->SetUpWaitMs(), 100);
}

// A status request sent now would fall in the middle of the camera's writes, so the timer's tick
// is dropped and no request is left pending.
TEST_F(WiimoteTest, StatusTimerWaitsForTheSetUp)
{
    hid.Present = true;
    wiimote->Connect();
    wiimote->SetUpStep();
    const QStringList before = hid.Journal;
    wiimote->TimerStatusTimer();
    EXPECT_EQ(hid.Journal, before);
    EXPECT_FALSE(wiimote->StatusRequested());
}

// A refresh asked during the set-up replaces its remaining writes but keeps its ending.
TEST_F(WiimoteTest, UseIRDuringTheSetUpStartsTheCameraAgainAndStillEndsAsConnectDoes)
{
    hid.Present = true;
    wiimote->Connect();
    wiimote->SetUpStep();
    wiimote->SetUpStep();
    hid.Journal.clear();
    // The writes start over from the reporting mode, though the mode and the first enable had
    // already been sent.
    wiimote->SetUseIR(true);
    RunSetUp(*wiimote, hid);
    QStringList expected = CameraSetUp();
    expected << W({0x15, 0x00}) << W({0x11, 0x00});
    EXPECT_EQ(hid.Journal, expected);
    EXPECT_EQ(wiimote->State(), TDeviceState::Ready);
}

// The signal marks the end of a set-up that follows taking the device, and only if its writes went
// through.
TEST_F(WiimoteTest, SetUpDoneIsSentOnceTakenAndSetUpWithoutARefusedWrite)
{
    int done = 0;
    QObject::connect(wiimote.get(), &TWiimote::SetUpDone, [&done] { ++done; });
    hid.Present = true;
    wiimote->Connect();
    EXPECT_EQ(done, 0);
    RunSetUp(*wiimote, hid);
    EXPECT_EQ(done, 1);
    wiimote->SetUseIR(true);
    RunSetUp(*wiimote, hid);
    EXPECT_EQ(done, 1) << "a camera refresh is not a new set-up";

    wiimote->Disconnect();
    // The device is still found and opened, so only the refused writes can hold the signal back.
    hid.FailWrites = true;
    wiimote->Connect();
    RunSetUp(*wiimote, hid);
    EXPECT_EQ(done, 1);
}

// Counting for a heat: Running with the LEDs lit once set up, back to Ready with them out.
TEST_F(WiimoteTest, RaceWaitsForTheSetUpAndLightsTheLeds)
{
    hid.Present = true;
    wiimote->Connect();
    // The request is remembered, not refused, while the set-up runs.
    wiimote->StartRace();
    EXPECT_NE(wiimote->State(), TDeviceState::Running);
    RunSetUp(*wiimote, hid);
    EXPECT_EQ(wiimote->State(), TDeviceState::Running);
    // The order is essential: the set-up's own LEDs-off write must come before the race lights
    // them, or they would end up dark.
    EXPECT_EQ(hid.Journal.mid(hid.Journal.size() - 2),
              (QStringList{W({0x11, 0x00}), W({0x11, 0xF0})}));

    hid.Journal.clear();
    wiimote->StopRace();
    EXPECT_EQ(wiimote->State(), TDeviceState::Ready);
    EXPECT_EQ(hid.Journal, QStringList{W({0x11, 0x00})});
    wiimote->StopRace();
    EXPECT_EQ(hid.Journal.size(), 1) << "not counting: nothing to stop";

    // Already set up: at once.
    wiimote->StartRace();
    EXPECT_EQ(wiimote->State(), TDeviceState::Running);
}

// Unplugged while counting, it fails; plugged again, it is set up and counts again.
TEST_F(WiimoteTest, RaceResumesWhenTheWiimoteComesBack)
{
    hid.Present = true;
    ConnectAndSetUp();
    wiimote->StartRace();
    // Losing the device does not cancel the race. StartRace is not called again below, yet the
    // state returns to Running.
    hid.Plug(false);
    EXPECT_EQ(wiimote->State(), TDeviceState::Failed);
    hid.Plug(true);
    RunSetUp(*wiimote, hid);
    EXPECT_EQ(wiimote->State(), TDeviceState::Running);
}

// Destruction closes the device without writing, not even to the LEDs as Disconnect does, and the
// pending step must not fire on the destroyed object.
TEST_F(WiimoteTest, DestroyedDuringTheSetUpTouchesNothingAfterwards)
{
    hid.Present = true;
    wiimote->Connect();
    wiimote->SetUpStep();
    const QStringList before = hid.Journal;
    wiimote.reset();
    EXPECT_FALSE(hid.IsOpen());
    QCoreApplication::processEvents();
    EXPECT_EQ(hid.Journal, before);
}

} // namespace
