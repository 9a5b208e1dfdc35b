#pragma once

#include "devices/UHidDevice.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// A HID device scripted by a test: plugged in or not, writes that fail on demand, input
// reports pushed by hand. Every write and open lands in one journal, which a test can share
// with other recorded steps (the pauses of the Wiimote's set-up) to check a whole sequence.
class TFakeHidDevice : public THidDevice
{
public:
    static constexpr int ReportLength = 22;

    bool Present = false;
    // The error reported when Open finds nothing (code 0: nothing present, no error).
    THidError OpenError;
    // While set, every write fails with this error.
    bool FailWrites = false;
    THidError WriteError{5, QStringLiteral("Access is denied."), QStringLiteral("/dev/hidraw0")};

    QStringList Journal;
    QList<QByteArray> Writes;
    bool Watching = false;
    std::uint16_t PresentProduct = 0x0306; // the model plugged in
    int OpenCount = 0;

    void Watch(std::uint16_t vendorId, std::uint16_t productId) override
    {
        watchedVendor_ = vendorId;
        watchedProduct_ = productId;
        Watching = true;
    }
    void StopWatching() override { Watching = false; }

    bool Open(std::uint16_t vendorId, std::uint16_t productId) override
    {
        ++OpenCount;
        Journal << QStringLiteral("open %1:%2")
                       .arg(vendorId, 4, 16, QLatin1Char('0'))
                       .arg(productId, 4, 16, QLatin1Char('0'));
        open_ = Present && vendorId == 0x057E && productId == PresentProduct;
        lastError_ = open_ ? THidError{} : OpenError;
        return open_;
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    bool IsPluggedIn() const override { return Present; }
    int OutputReportLength() const override { return ReportLength; }

    bool Write(const QByteArray& report) override
    {
        Writes << report;
        Journal << QStringLiteral("w ") + QString::fromLatin1(report.toHex(' '));
        if (FailWrites || !Present) {
            lastError_ = WriteError;
            return false;
        }
        return true;
    }

    THidError LastError() const override { return lastError_; }

    // Plugs or unplugs the device, telling the watcher when there is one.
    void Plug(bool present)
    {
        Present = present;
        if (Watching && OnDeviceChange)
            OnDeviceChange();
    }
    void Receive(const QByteArray& report)
    {
        if (OnInputReport)
            OnInputReport(report);
    }

    // The journal line of a write of these bytes at the full report length.
    static QString WriteLine(const QByteArray& bytes)
    {
        QByteArray padded = bytes;
        padded.resize(ReportLength, '\0');
        return QStringLiteral("w ") + QString::fromLatin1(padded.toHex(' '));
    }

    std::uint16_t WatchedVendor() const { return watchedVendor_; }
    std::uint16_t WatchedProduct() const { return watchedProduct_; }

private:
    bool open_ = false;
    THidError lastError_;
    std::uint16_t watchedVendor_ = 0;
    std::uint16_t watchedProduct_ = 0;
};
