/*
 * Delivers capture-sized images from a camera or a looping video file to one OnFrame callback. In
 * both sources the frames go into the sink of a TFramePacer, which keeps the newest and passes it
 * on at the next timer tick. The presence of camera_ or player_ is what "open" means, so it says
 * nothing about frames really arriving. Closing stops the pacer before the producer is destroyed.
 */
#include "devices/UVideoCap.h"

#include "support/Log_.h"

#include <QCamera>
#include <QCameraFormat>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

using namespace Qt::StringLiterals;

int ChooseFormat(const QList<QSize>& resolutions, QSize requested)
{
    int exact = -1;
    int larger = -1;
    // The product is computed in 64 bits so that large sizes cannot overflow an int.
    const auto area = [](QSize size) { return qint64(size.width()) * size.height(); };
    for (int i = 0; i < resolutions.size(); ++i) {
        const QSize size = resolutions[i];
        // There is no early exit, so a later exact match replaces an earlier one. With 352 x 288
        // requested, 160 x 120, 1280 x 720 and 640 x 480 yield index 2, the smaller of the two
        // that cover it.
        if (size == requested)
            exact = i;
        else if (size.width() >= requested.width() && size.height() >= requested.height() &&
                 (larger < 0 || area(size) < area(resolutions[larger])))
            larger = i;
    }
    if (exact >= 0)
        return exact;
    if (larger >= 0)
        return larger;
    return resolutions.isEmpty() ? -1 : 0;
}

TFramePacer::TFramePacer(int frameRate)
{
    // Integer division: 30 frames a second gives 33 ms. The rate must not be zero.
    timerFrame_.setInterval(1000 / frameRate);
    connect(&timerFrame_, &QTimer::timeout, this, &TFramePacer::TimerFrameTimer);
    // Direct: the backend may hand frames over on its own thread; only the newest is kept.
    connect(&sink_, &QVideoSink::videoFrameChanged, this, &TFramePacer::Receive,
            Qt::DirectConnection);
}

void TFramePacer::Start()
{
    timerFrame_.start();
}

void TFramePacer::Stop()
{
    timerFrame_.stop();
    const std::lock_guard lock(mutex_);
    // Dropping the kept frame prevents a restart from delivering a picture of the previous
    // session.
    newest_ = QVideoFrame();
    fresh_ = false;
}

void TFramePacer::Receive(const QVideoFrame& frame)
{
    const std::lock_guard lock(mutex_);
    newest_ = frame;
    fresh_ = true;
}

void TFramePacer::TimerFrameTimer()
{
    // Only the copy is made under the lock; conversion and analysis run outside it, so they never
    // hold up the thread delivering frames.
    QVideoFrame frame;
    {
        const std::lock_guard lock(mutex_);
        if (!fresh_)
            return;
        frame = newest_;
        fresh_ = false;
    }
    const QImage image = ToCaptureImage(frame.toImage());
    if (!image.isNull() && OnFrame)
        OnFrame(image);
}

// With no camera, value(0) yields a null device and SetDriverOpen(true) then does nothing.
TVideoCap::TVideoCap()
    : device_(QMediaDevices::videoInputs().value(0))
{
    session_.setVideoSink(pacer_.Sink());
    pacer_.OnFrame = [this](const QImage& image) {
        if (OnFrame)
            OnFrame(image);
    };
}

TVideoCap::~TVideoCap()
{
    TVideoCap::SetDriverOpen(false);
    session_.setVideoSink(nullptr);
}

QStringList TVideoCap::DeviceList() const
{
    QStringList noms;
    for (const QCameraDevice& device : QMediaDevices::videoInputs())
        noms << device.description();
    return noms;
}

void TVideoCap::SetDriverIndex(int index)
{
    // Closing comes first because SetDriverOpen(true) returns at once while a camera exists. An
    // index out of range reopens the device already chosen.
    SetDriverOpen(false);
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    if (index >= 0 && index < devices.size())
        device_ = devices[index];
    SetDriverOpen(true);
}

void TVideoCap::SetDriverOpen(bool open)
{
    if (!open) {
        pacer_.Stop();
        session_.setCamera(nullptr);
        camera_.reset();
        return;
    }
    if (camera_ || device_.isNull())
        return;
    const QList<QCameraFormat> formats = device_.videoFormats();
    QList<QSize> resolutions;
    for (const QCameraFormat& format : formats)
        resolutions << format.resolution();
    camera_ = std::make_unique<QCamera>(device_);
    // The choice indexes both lists, since resolutions was filled in the order of formats.
    const int choice = ChooseFormat(resolutions, QSize(CapWidth, CapHeight));
    if (choice >= 0)
        camera_->setCameraFormat(formats[choice]);
    connect(camera_.get(), &QCamera::errorOccurred, this,
            [](QCamera::Error, const QString& texte) { Log().Add(u"Webcam : "_s + texte); });
    session_.setCamera(camera_.get());
    camera_->start();
    pacer_.Start();
}

bool TVideoCap::DriverOpen() const
{
    return camera_ != nullptr;
}

TVideoFileSource::TVideoFileSource(const QString& fichier)
    : fichier_(fichier)
{
    pacer_.OnFrame = [this](const QImage& image) {
        if (OnFrame)
            OnFrame(image);
    };
}

TVideoFileSource::~TVideoFileSource()
{
    TVideoFileSource::SetDriverOpen(false);
}

QStringList TVideoFileSource::DeviceList() const
{
    return {QFileInfo(fichier_).fileName()};
}

void TVideoFileSource::SetDriverIndex(int)
{
    SetDriverOpen(false);
    SetDriverOpen(true);
}

void TVideoFileSource::SetDriverOpen(bool open)
{
    if (!open) {
        pacer_.Stop();
        player_.reset();
        return;
    }
    // A missing file leaves the source closed, without a log entry.
    if (player_ || !QFileInfo(fichier_).isFile())
        return;
    player_ = std::make_unique<QMediaPlayer>();
    player_->setVideoSink(pacer_.Sink());
    player_->setLoops(QMediaPlayer::Infinite);
    // Connected before setSource so that an error raised while loading is logged too.
    connect(player_.get(), &QMediaPlayer::errorOccurred, this,
            [](QMediaPlayer::Error, const QString& texte) { Log().Add(u"Vidéo : "_s + texte); });
    player_->setSource(QUrl::fromLocalFile(fichier_));
    player_->play();
    pacer_.Start();
}

bool TVideoFileSource::DriverOpen() const
{
    return player_ != nullptr;
}
