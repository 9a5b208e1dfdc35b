/*
 * Drives a Wiimote through the HID device: takes it, sets it up, polls its status and stores the
 * dots it reports. Connect installs the callbacks and calls CheckDevice, which opens the device
 * and queues its set-up; SetUpStep sends the queue between timer waits and FinishSetUp makes the
 * Wiimote ready. A heat asked for at any moment is remembered in raceWanted_, and EnterRace starts
 * it once the state allows. Output goes through Send, which records refused writes and reports
 * them when asked to.
 */
#include "devices/U_Wiimote.h"

#include "devices/UDeviceAccess.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace Wiimote;

namespace {

QString ErrorText(const THidError& erreur)
{
    // A permission error gets its own message; without a device name it speaks of hidraw in
    // general.
    if (IsPermissionError(erreur.Code))
        return HidPermissionMessage(erreur.Device.isEmpty() ? u"hidraw"_s : erreur.Device);
    return u"Error ( %1 ) : %2"_s.arg(erreur.Code).arg(erreur.Texte);
}

} // namespace

TWiimote::TWiimote(THidDevice& hid)
    : TDevice(u"Wiimote"_s)
    , hid_(hid)
{
    timerStatus_.setInterval(StatusIntervalMs);
    connect(&timerStatus_, &QTimer::timeout, this, &TWiimote::TimerStatusTimer);
    timerSetUp_.setSingleShot(true);
    connect(&timerSetUp_, &QTimer::timeout, this, &TWiimote::SetUpStep);
}

TWiimote::~TWiimote()
{
    // The HID device lives on after this object, and both callbacks capture this, so they are
    // removed before anything else.
    hid_.OnDeviceChange = nullptr;
    hid_.OnInputReport = nullptr;
    hid_.StopWatching();
    hid_.Close();
}

void TWiimote::Connect()
{
    hid_.OnDeviceChange = [this] { CheckDevice(); };
    // Any device of the maker: the first model and the Plus alike.
    hid_.Watch(VendorId, 0);
    hid_.OnInputReport = [this](const QByteArray& report) { HandleInputReport(report); };
    // Cleared before CheckDevice, so that whichever path sends the LEDs below puts them out.
    leds_ = {};
    statusTimerWanted_ = true;
    timerStatus_.start();
    CheckDevice();
    // A Wiimote taken just now has its LEDs put out after its set-up; one taken before, at once.
    if (setUp_ == TSetUp::Taken)
        setUp_ = TSetUp::Connected;
    else
        SendLeds();
}

void TWiimote::Disconnect()
{
    // The set-up stops first, so that no queued step follows the LED report; that report must
    // itself go out before Close.
    StopSetUp();
    raceWanted_ = false;
    leds_ = {};
    SendLeds();
    connected_ = false;
    hid_.OnDeviceChange = nullptr;
    hid_.StopWatching();
    hid_.OnInputReport = nullptr;
    statusTimerWanted_ = false;
    timerStatus_.stop();
    // Released, so that the next connection sets a possibly restarted Wiimote up again.
    hid_.Close();
    SetState(TDeviceState::Closed);
}

void TWiimote::StartRace()
{
    // Kept even when the race can't start yet: the end of a later set-up calls EnterRace again,
    // which also resumes a heat after the Wiimote was lost and taken back.
    raceWanted_ = true;
    EnterRace();
}

void TWiimote::StopRace()
{
    // Cleared before the state test, so a heat still waiting for its Wiimote is cancelled too.
    raceWanted_ = false;
    if (State() != TDeviceState::Running)
        return;
    SetState(TDeviceState::Ready);
    SetLeds(false, false, false, false, false);
}

void TWiimote::EnterRace()
{
    // The set-up test matters during a camera refresh, when the state can already be Ready.
    if (!raceWanted_ || State() != TDeviceState::Ready || SetUpRunning())
        return;
    SetState(TDeviceState::Running);
    SetLeds(true, true, true, true, false);
}

void TWiimote::SetLeds(bool led1, bool led2, bool led3, bool led4, bool rumble)
{
    leds_ = {led1, led2, led3, led4, rumble};
    SendLeds();
}

void TWiimote::SetUseIR(bool useIR)
{
    useIR_ = useIR;
    useNunChuk_ = !useIR;
    // Without a device only the flags change, and the next set-up reads them.
    if (useIR_ && connected_)
        StartSetUp(TSetUp::Refresh, CameraSteps());
}

void TWiimote::SetUseNunChuk(bool useNunChuk)
{
    useNunChuk_ = useNunChuk;
    useIR_ = !useNunChuk;
}

void TWiimote::TimerStatusTimer()
{
    // A status request or LED report would otherwise land between two set-up steps.
    if (!connected_ || SetUpRunning())
        return;
    RequestStatus();
    SendLeds();
}

void TWiimote::CheckDevice()
{
    // An unplugged Wiimote is closed first, so that the test below can take a replacement in the
    // same call.
    if (hid_.IsOpen() && !hid_.IsPluggedIn()) {
        StopSetUp();
        hid_.Close();
    }
    // The second model is tried only when the first can't be opened.
    if (!hid_.IsOpen() && (hid_.Open(VendorId, ProductId) || hid_.Open(VendorId, ProductIdPlus))) {
        connected_ = true;
        // The device settles for one turn of the event loop before its first report.
        std::vector<TStep> steps{Wait(0)};
        for (TStep& step : DeviceSteps())
            steps.push_back(std::move(step));
        // The leading wait leaves the set-up pending on return, which lets Connect turn Taken into
        // Connected before it ends.
        StartSetUp(TSetUp::Taken, steps);
    }
    // Also covers a Wiimote that was already open and needed no set-up.
    connected_ = hid_.IsOpen();
    if (!connected_) {
        const auto identite = [](std::uint16_t produit) {
            return u"%1:%2"_s.arg(int{VendorId}, 4, 16, QLatin1Char('0'))
                .arg(int{produit}, 4, 16, QLatin1Char('0'));
        };
        Fail(u"aucune Wiimote (%1, %2) à prendre"_s.arg(identite(ProductId),
                                                        identite(ProductIdPlus)) +
             SystemReason());
        WarnOfLastError();
    }
}

std::vector<TWiimote::TStep> TWiimote::DeviceSteps() const
{
    std::vector<TStep> steps;
    // The two flags are kept opposite, so one list or the other is used.
    if (useNunChuk_)
        steps = ExtensionSteps();
    if (useIR_) {
        for (TStep& step : CameraSteps())
            steps.push_back(std::move(step));
    }
    return steps;
}

TWiimote::TStep TWiimote::Write(std::vector<std::uint8_t> report, bool warn)
{
    return TStep{std::move(report), warn, 0};
}

TWiimote::TStep TWiimote::Wait(int milliseconds)
{
    // An empty report is what marks a step as a wait. Even 0 ms goes through the timer and hands
    // control back to the event loop.
    return TStep{{}, false, milliseconds};
}

std::vector<TWiimote::TStep> TWiimote::CameraSteps()
{
    // Only the mode report warns on failure; a refused write among the others neither shows a
    // message nor marks the set-up refused.
    std::vector<TStep> steps{
        Write({ReportMode, 0x00, ModeCamera}, true),  Wait(0),
        Write({ReportCameraEnable1, CameraEnableOn}), Wait(CameraEnableWaitMs),
        Write({ReportCameraEnable2, CameraEnableOn}), Wait(CameraEnableWaitMs),
    };
    for (const TRegisterWrite& ecriture : CameraRegisters) {
        steps.push_back(Write(
            {ReportWriteRegister, 0x04, 0xB0, 0x00, ecriture.Adresse, 0x01, ecriture.Valeur}));
        steps.push_back(Wait(0));
    }
    return steps;
}

std::vector<TWiimote::TStep> TWiimote::ExtensionSteps()
{
    return {
        Write({ReportMode, 0x00, ModeExtension}, true),
        Wait(0),
        Write({ReportWriteRegister, 0x04, 0xA4, 0x00, 0x40, 0x01, 0x00}, true),
    };
}

void TWiimote::StartSetUp(TSetUp setUp, const std::vector<TStep>& steps)
{
    // None < Refresh < Taken < Connected: the later ones do all the earlier ones do.
    setUp_ = std::max(setUp_, setUp);
    // A refresh that replaces a Taken set-up keeps its refusal, so the Wiimote isn't declared
    // ready by the later steps alone.
    if (setUp == TSetUp::Taken)
        setUpRefused_ = false;
    steps_.assign(steps.begin(), steps.end());
    // Changed before SetUpStep runs, so that an outer SetUpStep still inside Send sees its queue
    // was replaced and returns.
    ++setUpGeneration_;
    timerSetUp_.stop();
    // Sends at once up to the first wait; with no wait, the whole set-up ends inside this call.
    SetUpStep();
}

void TWiimote::StopSetUp()
{
    // Any set-up -> None: the Wiimote is released or gone; nothing more is sent.
    setUp_ = TSetUp::None;
    steps_.clear();
    ++setUpGeneration_;
    timerSetUp_.stop();
}

int TWiimote::SetUpWaitMs() const
{
    return timerSetUp_.isActive() ? timerSetUp_.interval() : -1;
}

void TWiimote::SetUpStep()
{
    if (setUp_ == TSetUp::None)
        return;
    timerSetUp_.stop();
    // Compared after each send, since both StartSetUp and StopSetUp change the counter.
    const std::uint64_t generation = setUpGeneration_;
    while (!steps_.empty()) {
        if (!hid_.IsOpen()) {
            StopSetUp();
            return;
        }
        // Copied, because the pop destroys the queued step.
        const TStep step = steps_.front();
        steps_.pop_front();
        // A wait: the set-up stays where it is until the timer ends it.
        if (step.report.empty()) {
            timerSetUp_.start(step.waitMs);
            return;
        }
        Send(step.report, step.warn);
        // The warning box lets events run: the set-up may have been replaced or stopped.
        if (generation != setUpGeneration_)
            return;
    }
    // Last step sent -> None, then the set-up's own ending.
    const TSetUp ended = setUp_;
    // Cleared before the ending runs, as EnterRace refuses to start while a set-up is running.
    setUp_ = TSetUp::None;
    FinishSetUp(ended);
}

void TWiimote::FinishSetUp(TSetUp setUp)
{
    // A heat requested during the refresh was held back by EnterRace and starts here.
    if (setUp == TSetUp::Refresh) {
        EnterRace();
        return;
    }
    // Read before the status request, whose own failure would set the flag without being part of
    // the set-up.
    const bool accepted = !setUpRefused_;
    if (accepted)
        SetState(TDeviceState::Ready);
    RequestStatus();
    if (setUp == TSetUp::Connected)
        SendLeds();
    // After the LED report, so that the lit LEDs of a waiting heat aren't put out again.
    EnterRace();
    if (accepted)
        emit SetUpDone();
}

void TWiimote::RequestStatus()
{
    // Set before sending, so that the answer is recognised as requested and doesn't trigger a
    // refresh.
    statusRequested_ = true;
    Send({ReportStatusRequest, 0x00}, true);
}

void TWiimote::SendLeds()
{
    std::uint8_t bits = 0;
    // Same order as leds_. The rumble bit shares the report with the LEDs, so each refresh sends
    // it again as well.
    const std::array<std::uint8_t, 5> masques{Led1, Led2, Led3, Led4, Rumble};
    for (std::size_t i = 0; i < leds_.size(); ++i) {
        if (leds_[i])
            bits |= masques[i];
    }
    Send({ReportLeds, bits}, true);
}

void TWiimote::HandleInputReport(const QByteArray& report)
{
    if (report.isEmpty())
        return;
    const auto id = static_cast<std::uint8_t>(report[0]);
    // The battery byte is read at this index, so the report must be longer than it.
    if (id == ReportStatus && report.size() > 1 + StatusBatteryByte) {
        // Stopped and started again, so the next request comes a full interval after the latest
        // status.
        timerStatus_.stop();
        const bool extension = (report[1 + StatusFlagsByte] & StatusExtensionBit) != 0;
        // The Wiimote falls back to its default reporting mode when an extension comes or goes.
        if (!statusRequested_ && (extension || extensionPresent_))
            StartSetUp(TSetUp::Refresh, DeviceSteps());
        // Updated after the test above, which needs the previous value to notice an extension
        // being removed.
        extensionPresent_ = extension;
        batteryLevel_ = static_cast<std::uint8_t>(report[1 + StatusBatteryByte]);
        if (statusTimerWanted_)
            timerStatus_.start();
        statusRequested_ = false;
    }
    // A report too short for the dots leaves the previous ones in place, so the result needs no
    // check.
    if ((id & DotReportBit) != 0)
        DecodeDots(report, dots_);
}

bool TWiimote::Send(const std::vector<std::uint8_t>& bytes, bool warn)
{
    // A closed device is no refusal: nothing is reported, and Connect can send LEDs with no
    // Wiimote there.
    if (!hid_.IsOpen())
        return false;
    // Zeros fill the rest: with an output length of 22, the two LED bytes are followed by 20
    // zeros. A longer report is never cut.
    QByteArray report(std::max<int>(hid_.OutputReportLength(), static_cast<int>(bytes.size())),
                      '\0');
    int i = 0;
    for (const std::uint8_t b : bytes)
        report[i++] = static_cast<char>(b);
    const bool ok = hid_.Write(report);
    if (!ok && warn) {
        // Read by FinishSetUp, which then neither sets Ready nor emits SetUpDone.
        setUpRefused_ = true;
        Fail(u"écriture du rapport 0x%1 refusée"_s.arg(static_cast<int>(bytes.front()), 2, 16,
                                                       QLatin1Char('0')) +
             SystemReason());
        WarnOfLastError();
    }
    return ok;
}

QString TWiimote::SystemReason() const
{
    const THidError erreur = hid_.LastError();
    return erreur.Code == 0 ? QString() : u" : "_s + ErrorText(erreur);
}

void TWiimote::WarnOfLastError()
{
    const THidError erreur = hid_.LastError();
    // Code 0 means the system gave no reason, so no warning is emitted.
    if (erreur.Code != 0)
        emit Avertissement(ErrorText(erreur));
}
