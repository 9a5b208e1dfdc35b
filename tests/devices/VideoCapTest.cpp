/*
 * Exercises the path of a picture from a capture source to the OnFrame callback: the choice of a
 * camera format, the conversion to 352 x 288 RGB32, the pacing by timer ticks, and the opening and
 * closing of a source. The pacer's ticks are called by hand, whereas the recording is really
 * played and needs an event loop. A file source offers the same calls as a camera, with the file
 * as its single device.
 */
#include "devices/UVideoCap.h"

#include "fakes/MjpegAvi.h"

#include <QEventLoop>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTimer>
#include <QVideoFrameFormat>

#include <gtest/gtest.h>

#include <cstring>

using namespace Qt::StringLiterals;

// Qt Multimedia opens a PulseAudio context once per process and never frees it; the leak
// checker of the sanitizer run must not take that for ours.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer asks this hook for its rules, one per line; a leak: rule drops leaks whose
    // stack goes through a matching module.
    return "leak:libpulse.so\n";
}

namespace {

TEST(VideoCapFormat, TheRequestedSizeElseTheSmallestLargerElseTheFirst)
{
    const QSize cif(352, 288);
    EXPECT_EQ(ChooseFormat({}, cif), -1);
    EXPECT_EQ(ChooseFormat({{640, 480}, {352, 288}, {1280, 720}}, cif), 1);
    EXPECT_EQ(ChooseFormat({{352, 288}, {640, 480}, {352, 288}, {176, 144}}, cif), 2)
        << "the last of the requested size";
    // 352 x 288 is missing and 176 x 144 is too small; of the other three, 640 x 480 has the
    // smallest area, hence index 2.
    EXPECT_EQ(ChooseFormat({{1280, 720}, {176, 144}, {640, 480}, {800, 600}}, cif), 2)
        << "the smallest at least as large";
    EXPECT_EQ(ChooseFormat({{176, 144}, {640, 480}, {480, 640}}, cif), 1)
        << "the first of equal areas; 480 x 640 is as large but ranked later";
    EXPECT_EQ(ChooseFormat({{160, 120}, {1024, 200}, {320, 240}}, cif), 0)
        << "wide but too low is not large enough: none is, the first";
}

TEST(VideoCapFormat, FramesOfAnotherSizeAreScaledTo352By288)
{
    QImage large(704, 576, QImage::Format_ARGB32);
    // A plain fill keeps its colour through the scaling, so one pixel can be compared exactly.
    large.fill(qRgb(10, 200, 30));
    const QImage image = ToCaptureImage(large);
    EXPECT_EQ(image.size(), QSize(352, 288));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(100, 100), qRgb(10, 200, 30));
    EXPECT_TRUE(ToCaptureImage(QImage()).isNull());
}

QVideoFrame BgraFrame(QSize size, QRgb colour)
{
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_BGRA8888));
    EXPECT_TRUE(frame.map(QVideoFrame::WriteOnly));
    for (int y = 0; y < size.height(); ++y) {
        // Rows may be padded, so the row start comes from bytesPerLine and not from 4 x width.
        auto* ligne = frame.bits(0) + y * frame.bytesPerLine(0);
        for (int x = 0; x < size.width(); ++x) {
            // BGRA8888 is an order of bytes in memory, not of bits in an integer, so the bytes are
            // laid out one by one.
            const unsigned char bgra[4] = {static_cast<unsigned char>(qBlue(colour)),
                                           static_cast<unsigned char>(qGreen(colour)),
                                           static_cast<unsigned char>(qRed(colour)), 255};
            std::memcpy(ligne + 4 * x, bgra, 4);
        }
    }
    // A frame still mapped for writing cannot be mapped for reading by the code that converts it.
    frame.unmap();
    return frame;
}

TEST(VideoCapPacer, DeliversOnlyTheNewestFrameOncePerTick)
{
    TFramePacer pacer(30);
    std::vector<QImage> delivered;
    pacer.OnFrame = [&](const QImage& image) { delivered.push_back(image); };

    // No frame has come yet, and a tick must not deliver an empty image.
    pacer.TimerFrameTimer();
    EXPECT_TRUE(delivered.empty());

    pacer.Sink()->setVideoFrame(BgraFrame({640, 480}, qRgb(200, 0, 0)));
    pacer.Sink()->setVideoFrame(BgraFrame({640, 480}, qRgb(0, 0, 200)));
    pacer.TimerFrameTimer();
    // The second tick finds the frame already taken; otherwise the count below would be 2.
    pacer.TimerFrameTimer();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].size(), QSize(352, 288));
    EXPECT_EQ(delivered[0].pixel(10, 10), qRgb(0, 0, 200));

    // Stopped, the frame waiting is dropped.
    pacer.Start();
    EXPECT_TRUE(pacer.Running());
    pacer.Sink()->setVideoFrame(BgraFrame({352, 288}, qRgb(0, 200, 0)));
    pacer.Stop();
    pacer.TimerFrameTimer();
    EXPECT_EQ(delivered.size(), 1u);
}

TEST(VideoCap, WithoutACameraOpensNothingAndNeverDelivers)
{
    if (!QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "a camera is present";
    TVideoCap capture;
    int frames = 0;
    capture.OnFrame = [&](const QImage&) { ++frames; };
    EXPECT_TRUE(capture.DeviceList().isEmpty());
    capture.SetDriverIndex(0);
    capture.SetDriverIndex(5);
    capture.SetDriverOpen(true);
    EXPECT_FALSE(capture.DriverOpen());
    EXPECT_EQ(capture.Camera(), nullptr);
    EXPECT_TRUE(capture.DeviceName().isEmpty());
    EXPECT_EQ(frames, 0);
}

TEST(VideoFileSource, MissingFileOpensNothing)
{
    QTemporaryDir dir;
    TVideoFileSource source(dir.filePath(u"absent.avi"_s));
    EXPECT_EQ(source.DeviceList(), QStringList{u"absent.avi"_s});
    source.SetDriverIndex(0);
    EXPECT_FALSE(source.DriverOpen());
}

TEST(VideoFileSource, PlaysARecordingAsFramesOf352By288)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the media framework's threads are checked in the normal run";
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ligne.avi"_s);
    QImage blue(176, 144, QImage::Format_RGB32);
    blue.fill(qRgb(30, 30, 200));
    ASSERT_TRUE(MjpegAvi::Write(path, QList<QImage>(10, blue)));

    TVideoFileSource source(path);
    EXPECT_EQ(source.DeviceList(), QStringList{u"ligne.avi"_s});
    QEventLoop boucle;
    QImage first;
    // Set before SetDriverIndex, which opens the source and so starts the flow of frames.
    source.OnFrame = [&](const QImage& image) {
        if (first.isNull())
            first = image;
        boucle.quit();
    };
    source.SetDriverIndex(0);
    ASSERT_TRUE(source.DriverOpen());
    // Real playback: wait for the first frame, giving up after a generous delay.
    QTimer::singleShot(10000, &boucle, &QEventLoop::quit);
    // Ends on the first frame or on the timer; the null check that follows tells the two apart.
    boucle.exec();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(352, 288));
    EXPECT_EQ(first.format(), QImage::Format_RGB32);
    const QRgb centre = first.pixel(176, 144);
    // JPEG is lossy, so the blue of 200 and the red of 30 are checked with a margin.
    EXPECT_GT(qBlue(centre), 150);
    EXPECT_LT(qRed(centre), 80);
    source.SetDriverOpen(false);
    EXPECT_FALSE(source.DriverOpen());
}

} // namespace
