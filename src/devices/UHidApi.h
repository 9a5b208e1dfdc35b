#pragma once

#include "devices/UHidDevice.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <thread>

struct hid_device_;

// The longest output report a HID report descriptor declares, in bytes written to the device
// (report id byte included); 0 when it declares none.
int OutputReportLengthFromDescriptor(const QByteArray& descriptor);

// THidDevice on hidapi (hidraw). Arrival and removal are found by enumerating the devices of the
// watched identity once a second; a reader thread hands each input report to the GUI thread as
// a value.
class THidApiDevice final : public QObject, public THidDevice
{
    Q_OBJECT

public:
    static constexpr int WatchIntervalMs = 1000;

    // `fallbackReportLength`: the output report length used when the descriptor is unreadable.
    explicit THidApiDevice(int fallbackReportLength);
    ~THidApiDevice() override;

    void Watch(std::uint16_t vendorId, std::uint16_t productId) override;
    void StopWatching() override;
    bool Open(std::uint16_t vendorId, std::uint16_t productId) override;
    void Close() override;
    bool IsOpen() const override { return device_ != nullptr; }
    bool IsPluggedIn() const override { return device_ != nullptr && !unplugged_; }
    int OutputReportLength() const override { return reportLength_; }
    bool Write(const QByteArray& report) override;
    THidError LastError() const override { return error_; }

    // The once-a-second enumeration: a change in the present devices is an arrival or removal.
    void TimerWatchTimer();

private:
    void ReadLoop(hid_device_* device, std::uint64_t generation);
    void ReportArrived(std::uint64_t generation, const QByteArray& report);
    void ReadFailed(std::uint64_t generation);

    int fallbackReportLength_;
    QTimer timerWatch_;
    std::uint16_t vendorId_ = 0;
    std::uint16_t productId_ = 0;
    QStringList present_;
    hid_device_* device_ = nullptr;
    QString path_;
    bool unplugged_ = false;
    int reportLength_ = 0;
    THidError error_;
    // Reports of an earlier opening, still on their way to the GUI thread, are dropped.
    std::uint64_t generation_ = 0;
    std::atomic<bool> stopReading_{false};
    std::thread reader_;
};
