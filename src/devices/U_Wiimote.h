#pragma once

#include "devices/UDevice.h"
#include "devices/UHidDevice.h"
#include "devices/UWiimoteDetection.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

// A Wiimote watching the line with its infrared camera: takes the device when it arrives, sets
// the camera up, keeps the last three dots it reports and refreshes status and LEDs every second.
//
// The set-up is a queue of report writes and waits, driven by a single-shot timer: every call
// returns at once and nothing runs the event loop, so no click can re-enter half-way.
//
// State: Ready once a Wiimote is taken and set up, Running while it counts for a heat, Closed
// after Disconnect; Failed when Connect or a later check finds none to take, or when a write
// that is reported fails.
class TWiimote : public TDevice
{
    Q_OBJECT

public:
    // The HID device outlives the Wiimote.
    explicit TWiimote(THidDevice& hid);
    ~TWiimote() override;

    // Watches for the Wiimote and takes it when present; its set-up then runs on the timer.
    void Connect();
    // Stops any set-up still running, switches the LEDs off and releases the device.
    void Disconnect();
    // True from the moment the device is taken, set-up included.
    bool Connected() const { return connected_; }

    // Counting for a heat: Running, with the four LEDs lit, as soon as the Wiimote is taken and
    // set up (at once when it already is). StopRace puts the LEDs out and goes back to Ready.
    void StartRace();
    void StopRace();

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
    // Status request and LED refresh, every second while connected and not being set up.
    void TimerStatusTimer();

    bool SetUpRunning() const { return setUp_ != TSetUp::None; }
    // The wait before the set-up's next step, in milliseconds; -1 when no step waits.
    int SetUpWaitMs() const;
    // The set-up's next step, now: what the step timer does when its wait ends.
    void SetUpStep();

signals:
    // The Wiimote was taken and its set-up ended without a refused write.
    void SetUpDone();

signals:
    // Text of a warning to show ("Error ( code ) : text").
    void Avertissement(const QString& texte);

private:
    // Which set-up runs; each says what is done once its last write is sent.
    enum class TSetUp {
        None,     // no set-up: the timer is stopped and the queue empty
        Refresh,  // camera or extension again on a Wiimote already set up: nothing more
        Taken,    // a Wiimote just taken: Ready, then a status request
        Connected // taken by Connect: as Taken, then the LEDs Connect put out
    };
    // One step: a report to write (a failure warned about when `warn`), or, without a report, a
    // wait before the next step.
    struct TStep
    {
        std::vector<std::uint8_t> report;
        bool warn = false;
        int waitMs = 0;
    };
    static TStep Write(std::vector<std::uint8_t> report, bool warn = false);
    static TStep Wait(int milliseconds);

    void CheckDevice();
    std::vector<TStep> DeviceSteps() const;
    static std::vector<TStep> CameraSteps();
    static std::vector<TStep> ExtensionSteps();
    // Starts this set-up, replacing the steps of one still running; the running one's ending is
    // kept when it did more (a camera refresh during Connect's set-up still ends Connect's way).
    void StartSetUp(TSetUp setUp, const std::vector<TStep>& steps);
    void StopSetUp();
    void FinishSetUp(TSetUp setUp);
    // Running with the LEDs lit, when a heat wants it and it is Ready and not being set up.
    void EnterRace();
    void RequestStatus();
    void SendLeds();
    void HandleInputReport(const QByteArray& report);

    // Writes one output report at the device's full length; with `warn`, a failure the system
    // gave a code for shows the warning box.
    bool Send(const std::vector<std::uint8_t>& bytes, bool warn);
    void WarnOfLastError();
    // " : Error ( code ) : text" of the system's last error; empty when it gave no code.
    QString SystemReason() const;

    THidDevice& hid_;
    QTimer timerStatus_;
    QTimer timerSetUp_;
    TSetUp setUp_ = TSetUp::None;
    std::deque<TStep> steps_;
    // Counts set-ups started and stopped, so that a step can tell its set-up was replaced while
    // a warning box let events run.
    std::uint64_t setUpGeneration_ = 0;
    bool setUpRefused_ = false;
    bool raceWanted_ = false;
    bool statusTimerWanted_ = false;
    bool connected_ = false;
    bool useIR_ = true;
    bool useNunChuk_ = false;
    std::array<bool, 5> leds_{};
    bool statusRequested_ = false;
    bool extensionPresent_ = false;
    int batteryLevel_ = 0;
    TDots dots_{};
};
