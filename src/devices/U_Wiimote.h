#pragma once

#include "devices/UDevice.h"
#include "devices/UHidDevice.h"
#include "devices/UWiimoteDetection.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

// Lets pending window messages run for this many milliseconds (0: only those waiting now).
using TPause = std::function<void(int milliseconds)>;
// The real pause: runs the event loop (user input held back until it ends).
void PauseWithEvents(int milliseconds);

// A Wiimote watching the line with its infrared camera: takes the device when it arrives, sets
// the camera up, keeps the last three dots it reports and refreshes status and LEDs every second.
//
// State: Ready from the moment a Wiimote is taken, Closed after Disconnect; Failed when Connect
// or a later check finds none to take, or when a write that is reported fails.
class TWiimote : public QObject, public TDevice
{
    Q_OBJECT

public:
    // The HID device outlives the Wiimote.
    explicit TWiimote(THidDevice& hid, TPause pause = PauseWithEvents);
    ~TWiimote() override;

    // Text of a warning box to show ("Error ( code ) : text"); unset drops the warning.
    std::function<void(const QString&)> OnWarning;

    void Connect();
    void Disconnect();
    bool Connected() const { return connected_; }

    void SetLeds(bool led1, bool led2, bool led3, bool led4, bool rumble);

    bool UseIR() const { return useIR_; }
    // Setting one of the two sets the other to its opposite; UseIR on a connected Wiimote sets
    // the camera up at once.
    void SetUseIR(bool useIR);
    bool UseNunChuk() const { return useNunChuk_; }
    void SetUseNunChuk(bool useNunChuk);

    const TDots& Dots() const { return dots_; }
    bool StatusRequested() const { return statusRequested_; }
    bool ExtensionPresent() const { return extensionPresent_; }
    int BatteryLevel() const { return batteryLevel_; }

    bool StatusTimerActive() const { return timerStatus_.isActive(); }
    // Status request and LED refresh, every second while connected.
    void TimerStatusTimer();

private:
    void CheckDevice();
    void SetUpDevice();
    void SetUpCamera();
    void SetUpExtension();
    void RequestStatus();
    void SendLeds();
    void HandleInputReport(const QByteArray& report);

    // Writes one output report at the device's full length; with `warn`, a failure the system
    // gave a code for shows the warning box.
    bool Send(std::initializer_list<std::uint8_t> bytes, bool warn);
    void WarnOfLastError();
    // " : Error ( code ) : text" of the system's last error; empty when it gave no code.
    QString SystemReason() const;
    // Pauses; false when the Wiimote was destroyed or released meanwhile.
    bool Pause(int milliseconds);

    THidDevice& hid_;
    TPause pause_;
    QTimer timerStatus_;
    bool statusTimerWanted_ = false;
    bool connected_ = false;
    bool useIR_ = true;
    bool useNunChuk_ = false;
    std::array<bool, 5> leds_{};
    bool statusRequested_ = false;
    bool extensionPresent_ = false;
    int batteryLevel_ = 0;
    TDots dots_{};
    // Expires with the Wiimote, so that a pause can tell it was destroyed meanwhile.
    std::shared_ptr<bool> vivant_ = std::make_shared<bool>(true);
};
