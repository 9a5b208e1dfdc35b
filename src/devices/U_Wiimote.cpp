#include "devices/U_Wiimote.h"

#include <QCoreApplication>
#include <QEventLoop>

using namespace Qt::StringLiterals;
using namespace Wiimote;

namespace {

QString ErrorText(const THidError& erreur)
{
    return u"Error ( %1 ) : %2"_s.arg(erreur.Code).arg(erreur.Texte);
}

} // namespace

void PauseWithEvents(int milliseconds)
{
    if (milliseconds <= 0) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    QEventLoop boucle;
    QTimer::singleShot(milliseconds, &boucle, &QEventLoop::quit);
    boucle.exec(QEventLoop::ExcludeUserInputEvents);
}

TWiimote::TWiimote(THidDevice& hid, TPause pause)
    : TDevice(u"Wiimote"_s)
    , hid_(hid)
    , pause_(std::move(pause))
{
    timerStatus_.setInterval(StatusIntervalMs);
    connect(&timerStatus_, &QTimer::timeout, this, &TWiimote::TimerStatusTimer);
}

TWiimote::~TWiimote()
{
    hid_.OnDeviceChange = nullptr;
    hid_.OnInputReport = nullptr;
    hid_.StopWatching();
    hid_.Close();
}

void TWiimote::Connect()
{
    hid_.OnDeviceChange = [this] { CheckDevice(); };
    hid_.Watch(VendorId, ProductId);
    const std::weak_ptr<bool> vivant = vivant_;
    CheckDevice();
    if (vivant.expired())
        return;
    hid_.OnInputReport = [this](const QByteArray& report) { HandleInputReport(report); };
    leds_ = {};
    SendLeds();
    statusTimerWanted_ = true;
    timerStatus_.start();
}

void TWiimote::Disconnect()
{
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

void TWiimote::SetLeds(bool led1, bool led2, bool led3, bool led4, bool rumble)
{
    leds_ = {led1, led2, led3, led4, rumble};
    SendLeds();
}

void TWiimote::SetUseIR(bool useIR)
{
    useIR_ = useIR;
    useNunChuk_ = !useIR;
    if (useIR_ && connected_)
        SetUpCamera();
}

void TWiimote::SetUseNunChuk(bool useNunChuk)
{
    useNunChuk_ = useNunChuk;
    useIR_ = !useNunChuk;
}

void TWiimote::TimerStatusTimer()
{
    if (!connected_)
        return;
    RequestStatus();
    SendLeds();
}

void TWiimote::CheckDevice()
{
    const std::weak_ptr<bool> vivant = vivant_;
    if (hid_.IsOpen() && !hid_.IsPluggedIn())
        hid_.Close();
    if (!hid_.IsOpen() && hid_.Open(VendorId, ProductId)) {
        connected_ = true;
        SetState(TDeviceState::Ready);
        if (Pause(0))
            SetUpDevice();
        if (vivant.expired())
            return;
        if (hid_.IsOpen())
            RequestStatus();
    }
    connected_ = hid_.IsOpen();
    if (!connected_) {
        Fail(u"aucune Wiimote (%1:%2) à prendre"_s.arg(int{VendorId}, 4, 16, QLatin1Char('0'))
                 .arg(int{ProductId}, 4, 16, QLatin1Char('0')) +
             SystemReason());
        WarnOfLastError();
    }
}

void TWiimote::SetUpDevice()
{
    const std::weak_ptr<bool> vivant = vivant_;
    if (useNunChuk_)
        SetUpExtension();
    if (!vivant.expired() && hid_.IsOpen() && useIR_)
        SetUpCamera();
}

void TWiimote::SetUpCamera()
{
    Send({ReportMode, 0x00, ModeCamera}, true);
    if (!Pause(0))
        return;
    Send({ReportCameraEnable1, CameraEnableOn}, false);
    if (!Pause(CameraEnableWaitMs))
        return;
    Send({ReportCameraEnable2, CameraEnableOn}, false);
    if (!Pause(CameraEnableWaitMs))
        return;
    for (const TRegisterWrite& ecriture : CameraRegisters) {
        Send({ReportWriteRegister, 0x04, 0xB0, 0x00, ecriture.Adresse, 0x01, ecriture.Valeur},
             false);
        if (!Pause(0))
            return;
    }
}

void TWiimote::SetUpExtension()
{
    Send({ReportMode, 0x00, ModeExtension}, true);
    if (!Pause(0))
        return;
    Send({ReportWriteRegister, 0x04, 0xA4, 0x00, 0x40, 0x01, 0x00}, true);
}

void TWiimote::RequestStatus()
{
    statusRequested_ = true;
    Send({ReportStatusRequest, 0x00}, true);
}

void TWiimote::SendLeds()
{
    std::uint8_t bits = 0;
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
    if (id == ReportStatus && report.size() > 1 + StatusBatteryByte) {
        const std::weak_ptr<bool> vivant = vivant_;
        timerStatus_.stop();
        const bool extension = (report[1 + StatusFlagsByte] & StatusExtensionBit) != 0;
        // The Wiimote falls back to its default reporting mode when an extension comes or goes.
        if (!statusRequested_ && (extension || extensionPresent_))
            SetUpDevice();
        if (vivant.expired())
            return;
        extensionPresent_ = extension;
        batteryLevel_ = static_cast<std::uint8_t>(report[1 + StatusBatteryByte]);
        if (statusTimerWanted_)
            timerStatus_.start();
        statusRequested_ = false;
    }
    if ((id & DotReportBit) != 0)
        DecodeDots(report, dots_);
}

bool TWiimote::Send(std::initializer_list<std::uint8_t> bytes, bool warn)
{
    if (!hid_.IsOpen())
        return false;
    QByteArray report(std::max<int>(hid_.OutputReportLength(), static_cast<int>(bytes.size())),
                      '\0');
    int i = 0;
    for (const std::uint8_t b : bytes)
        report[i++] = static_cast<char>(b);
    const bool ok = hid_.Write(report);
    if (!ok && warn) {
        Fail(u"écriture du rapport 0x%1 refusée"_s.arg(static_cast<int>(*bytes.begin()), 2, 16,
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
    if (erreur.Code != 0 && OnWarning)
        OnWarning(ErrorText(erreur));
}

bool TWiimote::Pause(int milliseconds)
{
    const std::weak_ptr<bool> vivant = vivant_;
    // A copy: the Wiimote, and with it pause_, may be destroyed during the pause.
    const TPause pause = pause_;
    pause(milliseconds);
    return !vivant.expired() && hid_.IsOpen();
}
