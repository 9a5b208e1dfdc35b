/*
 * Opens a HID device through hidapi, brings its input reports to the GUI thread and notices
 * arrivals and removals by comparing successive lists of device paths. Each successful Open starts
 * a reader thread, which sends its results back as queued calls marked with the generation of that
 * opening, so that calls left over after Close have no effect. A removal shows up either in the
 * timer's enumeration or as a failed read, and both set unplugged_. The handle stays open until
 * Close, even after a removal.
 */
#include "devices/UHidApi.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <hidapi.h>

#include <cerrno>
#include <map>
#include <system_error>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int ReadTimeoutMs = 100;
constexpr int MaxReportBytes = 256;

// The paths are copied before the list that owns them is freed. For hidapi a product id of 0
// matches every product of the vendor.
QStringList PresentPaths(std::uint16_t vendorId, std::uint16_t productId)
{
    QStringList paths;
    hid_device_info* liste = hid_enumerate(vendorId, productId);
    for (const hid_device_info* info = liste; info != nullptr; info = info->next)
        paths << QString::fromLocal8Bit(info->path);
    hid_free_enumeration(liste);
    return paths;
}

THidError SystemError(int code, const QString& device)
{
    return {code, QString::fromStdString(std::generic_category().message(code)), device};
}

// For "/dev/hidraw3" the name looked up is "hidraw3". The fallback also serves when the descriptor
// declares no output report.
int ReportLengthOfDevice(const QString& path, int fallback)
{
    // hidraw publishes the descriptor of /dev/hidrawN in sysfs.
    QFile fichier(
        u"/sys/class/hidraw/%1/device/report_descriptor"_s.arg(QFileInfo(path).fileName()));
    if (!fichier.open(QIODevice::ReadOnly))
        return fallback;
    const int length = OutputReportLengthFromDescriptor(fichier.readAll());
    return length > 0 ? length : fallback;
}

} // namespace

// Walks the descriptor item by item, keeping the current global values and adding up the output
// bits of each report id. An item cut off by the end of the data stops the walk, and what was
// summed so far still counts.
int OutputReportLengthFromDescriptor(const QByteArray& descriptor)
{
    struct Globals
    {
        std::uint32_t reportSize = 0;
        std::uint32_t reportCount = 0;
        std::uint32_t reportId = 0;
    };
    Globals globals;
    std::vector<Globals> pile;
    std::map<std::uint32_t, std::uint64_t> bitsParRapport;

    const auto* bytes = reinterpret_cast<const std::uint8_t*>(descriptor.constData());
    const qsizetype size = descriptor.size();
    qsizetype i = 0;
    while (i < size) {
        const std::uint8_t prefix = bytes[i];
        if (prefix == 0xFE) {
            // A long item: its data size follows, then its tag.
            if (i + 1 >= size)
                break;
            // Three bytes for the prefix, the size and the tag, then the data: a size of 5 moves
            // on by 8.
            i += 3 + bytes[i + 1];
            continue;
        }
        // The two low bits give the data size, where 3 stands for four bytes.
        const int dataSize = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (i + 1 + dataSize > size)
            break;
        // Data is little-endian: the bytes 00 01 give 256.
        std::uint32_t data = 0;
        for (int k = 0; k < dataSize; ++k)
            data |= static_cast<std::uint32_t>(bytes[i + 1 + k]) << (8 * k);
        const int type = (prefix >> 2) & 3;
        const int tag = prefix >> 4;
        if (type == 1) {
            switch (tag) {
            case 7:
                globals.reportSize = data;
                break;
            case 8:
                globals.reportId = data;
                break;
            case 9:
                globals.reportCount = data;
                break;
            // Push and Pop save and restore all the global values together; a Pop without a Push
            // changes nothing.
            case 10:
                pile.push_back(globals);
                break;
            case 11:
                if (!pile.empty()) {
                    globals = pile.back();
                    pile.pop_back();
                }
                break;
            default:
                break;
            }
        } else if (type == 0 && tag == 9) {
            // Several output items under one report id form a single report, so their bits add up.
            // A size of 8 with a count of 64 adds 512 bits, which alone gives 64 bytes and a
            // result of 65.
            bitsParRapport[globals.reportId] +=
                static_cast<std::uint64_t>(globals.reportSize) * globals.reportCount;
        }
        i += 1 + dataSize;
    }

    // Each report is rounded up to whole bytes: 12 bits take 2.
    std::uint64_t longest = 0;
    for (const auto& [id, bits] : bitsParRapport)
        longest = std::max(longest, (bits + 7) / 8);
    // The report id byte goes first, a zero one for devices without report ids.
    return bitsParRapport.empty() ? 0 : static_cast<int>(longest) + 1;
}

THidApiDevice::THidApiDevice(int fallbackReportLength)
    : fallbackReportLength_(fallbackReportLength)
{
    timerWatch_.setInterval(WatchIntervalMs);
    connect(&timerWatch_, &QTimer::timeout, this, &THidApiDevice::TimerWatchTimer);
}

// Close joins the reader, which must end before the members it uses are destroyed. Calls it has
// already queued are discarded by Qt along with this object.
THidApiDevice::~THidApiDevice()
{
    OnDeviceChange = nullptr;
    OnInputReport = nullptr;
    THidApiDevice::Close();
}

// The devices present now are the starting point for later comparisons, so they are not announced
// as arrivals.
void THidApiDevice::Watch(std::uint16_t vendorId, std::uint16_t productId)
{
    vendorId_ = vendorId;
    productId_ = productId;
    present_ = PresentPaths(vendorId, productId);
    timerWatch_.start();
}

void THidApiDevice::StopWatching()
{
    timerWatch_.stop();
}

void THidApiDevice::TimerWatchTimer()
{
    const QStringList present = PresentPaths(vendorId_, productId_);
    if (present == present_)
        return;
    present_ = present;
    // Set before the handler runs, so that the handler already sees IsPluggedIn as false.
    if (device_ != nullptr && !present_.contains(path_))
        unplugged_ = true;
    if (OnDeviceChange)
        OnDeviceChange();
}

// Tries each present path in turn and keeps the first that opens. On failure error_ describes the
// last path tried, or holds code 0 when no device was present.
bool THidApiDevice::Open(std::uint16_t vendorId, std::uint16_t productId)
{
    Close();
    error_ = {};
    // Nothing present is no error: the device may be plugged in later.
    for (const QString& path : PresentPaths(vendorId, productId)) {
        // Cleared so that an older errno is not taken for the cause; if it is still 0 after a
        // failure, hidapi's own text is used with code -1.
        errno = 0;
        hid_device* device = hid_open_path(path.toLocal8Bit().constData());
        if (device == nullptr) {
            error_ = errno != 0 ? SystemError(errno, path)
                                : THidError{-1, QString::fromWCharArray(hid_error(nullptr)), path};
            continue;
        }
        device_ = device;
        path_ = path;
        unplugged_ = false;
        error_ = {};
        reportLength_ = ReportLengthOfDevice(path, fallbackReportLength_);
        stopReading_ = false;
        // The new generation is copied into the thread here, so the reader itself never touches
        // generation_. stopReading_ has to be false by now, or the loop would end at once.
        reader_ = std::thread(&THidApiDevice::ReadLoop, this, device_, ++generation_);
        return true;
    }
    return false;
}

// The order matters: the reader uses the handle until it is joined, so hid_close comes after the
// join. The new generation then makes ReportArrived and ReadFailed ignore calls still queued.
void THidApiDevice::Close()
{
    if (device_ == nullptr)
        return;
    stopReading_ = true;
    // The reader wakes up within one read timeout.
    if (reader_.joinable())
        reader_.join();
    hid_close(device_);
    device_ = nullptr;
    path_.clear();
    ++generation_;
}

bool THidApiDevice::Write(const QByteArray& report)
{
    if (device_ == nullptr)
        return false;
    errno = 0;
    const int written =
        hid_write(device_, reinterpret_cast<const unsigned char*>(report.constData()),
                  static_cast<size_t>(report.size()));
    if (written < 0) {
        // Code 0 would mean that no error was reported, so a failure without an errno becomes EIO.
        error_ = SystemError(errno != 0 ? errno : EIO, path_);
        return false;
    }
    return true;
}

// Runs on the reader thread and calls no handler itself. A timeout returns 0 and only leads to
// another look at stopReading_; a failed read ends the thread, which Close still joins.
void THidApiDevice::ReadLoop(hid_device* device, std::uint64_t generation)
{
    unsigned char buffer[MaxReportBytes];
    while (!stopReading_) {
        const int n = hid_read_timeout(device, buffer, sizeof buffer, ReadTimeoutMs);
        if (n < 0) {
            QMetaObject::invokeMethod(
                this, [this, generation] { ReadFailed(generation); }, Qt::QueuedConnection);
            return;
        }
        if (n > 0) {
            // A copy, because the next read overwrites the buffer, perhaps before the GUI thread
            // has handled this report.
            const QByteArray report(reinterpret_cast<const char*>(buffer), n);
            QMetaObject::invokeMethod(
                this, [this, generation, report] { ReportArrived(generation, report); },
                Qt::QueuedConnection);
        }
    }
}

void THidApiDevice::ReportArrived(std::uint64_t generation, const QByteArray& report)
{
    if (generation == generation_ && OnInputReport)
        OnInputReport(report);
}

void THidApiDevice::ReadFailed(std::uint64_t generation)
{
    // A device that cannot be read any more has been unplugged.
    if (generation != generation_ || unplugged_)
        return;
    unplugged_ = true;
    // With the watch stopped the removal is still recorded, but no handler is called.
    if (timerWatch_.isActive() && OnDeviceChange)
        OnDeviceChange();
}
