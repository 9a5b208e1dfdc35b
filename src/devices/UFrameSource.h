#pragma once

#include <QImage>
#include <QStringList>

#include <functional>

class QCamera;

// A source of video frames for the webcam detection: a capture device chosen by its position in
// the device list. Frames reach the handler on the GUI thread; a frame is only valid during the
// call.
class TFrameSource
{
public:
    virtual ~TFrameSource() = default;

    std::function<void(const QImage&)> OnFrame;

    // Names of the capture devices, in the system's order.
    virtual QStringList DeviceList() const = 0;
    // Closes the device; an index in the device list chooses that device, any other keeps the
    // one chosen before; then opens the device.
    virtual void SetDriverIndex(int index) = 0;
    // Opens or closes the chosen device; a device that cannot be opened delivers no frames.
    virtual void SetDriverOpen(bool open) = 0;
    virtual bool DriverOpen() const = 0;
    // The open camera, for a window that adjusts its settings; null when closed or not a camera.
    virtual QCamera* Camera() const { return nullptr; }
};
