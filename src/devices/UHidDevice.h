#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// The system's account of the last failed HID operation; code 0 means no error was reported.
struct THidError
{
    int Code = 0;
    QString Texte;
    QString Device; // the node that failed ("/dev/hidraw3"), when known
};

// Access to one HID device taken by vendor and product id, and notice of devices of that
// identity arriving and leaving. Every call and every handler runs on the GUI thread.
class THidDevice
{
public:
    virtual ~THidDevice() = default;

    // A device of the watched identity arrived or left.
    std::function<void()> OnDeviceChange;
    // An input report from the open device: report id first, then its data bytes.
    std::function<void(const QByteArray&)> OnInputReport;

    // Starts or stops watching for arrival and removal of devices of this identity; product 0:
    // any device of the maker.
    virtual void Watch(std::uint16_t vendorId, std::uint16_t productId) = 0;
    virtual void StopWatching() = 0;

    // Takes the first present device of this identity; false when none could be taken.
    virtual bool Open(std::uint16_t vendorId, std::uint16_t productId) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // False once the open device has been unplugged.
    virtual bool IsPluggedIn() const = 0;

    // The device's full output report length, report id included.
    virtual int OutputReportLength() const = 0;
    // Writes one output report, report id first; false on failure.
    virtual bool Write(const QByteArray& report) = 0;

    virtual THidError LastError() const = 0;
};
