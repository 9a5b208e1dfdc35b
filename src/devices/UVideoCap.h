#pragma once

#include "devices/UFrameSource.h"
#include "devices/UWebcamAnalyse.h"

#include <QCameraDevice>
#include <QImage>
#include <QList>
#include <QMediaCaptureSession>
#include <QObject>
#include <QSize>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>
#include <mutex>

class QCamera;
class QMediaPlayer;

// The stream format a device opens with: the last of those with the requested size; without
// one, the smallest (first of equal areas) at least as wide and as high, so that scaling down
// loses no detail; without that either, the first. -1 for a device with no format.
int ChooseFormat(const QList<QSize>& resolutions, QSize requested);

// Hands the newest video frame to the GUI thread, at most once per frame interval: a slow
// analysis lowers the frame rate instead of queueing frames. Frames arrive on any thread.
class TFramePacer : public QObject
{
    Q_OBJECT

public:
    explicit TFramePacer(int frameRate);

    QVideoSink* Sink() { return &sink_; }
    std::function<void(const QImage&)> OnFrame;

    void Start();
    void Stop();
    bool Running() const { return timerFrame_.isActive(); }
    // Delivers the newest frame not yet delivered, if any.
    void TimerFrameTimer();

private:
    void Receive(const QVideoFrame& frame);

    QVideoSink sink_;
    QTimer timerFrame_;
    std::mutex mutex_;
    QVideoFrame newest_;
    bool fresh_ = false;
};

// The capture adapter on a camera of the system: device list, device by position, the format
// choice, frames of 352 x 288 at 30 frames a second on the GUI thread. Errors while opening are
// swallowed: no frames arrive then.
class TVideoCap final : public QObject, public TFrameSource
{
    Q_OBJECT

public:
    static constexpr int FrameRate = 30;
    static constexpr int CapWidth = TWebcamAnalyse::Largeur;
    static constexpr int CapHeight = TWebcamAnalyse::Hauteur;

    TVideoCap();
    ~TVideoCap() override;

    QStringList DeviceList() const override;
    void SetDriverIndex(int index) override;
    void SetDriverOpen(bool open) override;
    bool DriverOpen() const override;
    // The chosen device's name; empty when the system has no camera.
    QString DeviceName() const { return device_.description(); }
    QCamera* Camera() const override { return camera_.get(); }

private:
    TFramePacer pacer_{FrameRate};
    QCameraDevice device_;
    QMediaCaptureSession session_;
    std::unique_ptr<QCamera> camera_;
};

// A video file standing in for a camera, played in a loop, so that an organiser can check the
// detection on a recording.
class TVideoFileSource final : public QObject, public TFrameSource
{
    Q_OBJECT

public:
    explicit TVideoFileSource(const QString& fichier);
    ~TVideoFileSource() override;

    // The file name is the only device.
    QStringList DeviceList() const override;
    void SetDriverIndex(int index) override;
    void SetDriverOpen(bool open) override;
    bool DriverOpen() const override;

private:
    QString fichier_;
    TFramePacer pacer_{TVideoCap::FrameRate};
    std::unique_ptr<QMediaPlayer> player_;
};
