#include "devices/UWebcamAnalyse.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// A clock whose tick moves one frame interval at each reading.
class TFrameClock : public TClock
{
public:
    TDateTime Now() const override { return 0; }
    std::uint32_t Tick() const override { return tick_ += 33; }

private:
    mutable std::uint32_t tick_ = 0;
};

QImage Track(bool withCars)
{
    QImage image(TWebcamAnalyse::Largeur, TWebcamAnalyse::Hauteur, QImage::Format_RGB32);
    image.fill(qRgb(96, 96, 96));
    if (withCars) {
        // Two cars and a scattering of changed cells: three zones, some twenty active cells.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool car1 = x >= 48 && x < 112 && y >= 48 && y < 88;
                const bool car2 = x >= 200 && x < 248 && y >= 150 && y < 214;
                const bool speck = x >= 300 && x < 316 && y >= 224 && y < 240;
                if (car1 || car2 || speck)
                    image.setPixel(x, y, qRgb(230, 40, 40));
            }
        }
    }
    return image;
}

// Goal: at most 0.33 ms a frame (1 % of the 33 ms between two frames).
void BM_WebcamFrameStill(benchmark::State& state)
{
    TFrameClock clock;
    TWebcamAnalyse analyse(clock);
    const QImage empty = Track(false);
    for (int i = 0; i < TWebcamAnalyse::WarmUpFrames; ++i)
        analyse.Frame(empty);
    for (auto _ : state) {
        analyse.Frame(empty);
        benchmark::DoNotOptimize(analyse.Moving());
    }
}
BENCHMARK(BM_WebcamFrameStill);

// Every frame starts a burst: analysis, zone building, boxes and the zone snapshot.
void BM_WebcamFrameWithZones(benchmark::State& state)
{
    TFrameClock clock;
    TWebcamAnalyse analyse(clock);
    int events = 0;
    analyse.OnZone = [&events](int) { ++events; };
    const QImage empty = Track(false);
    const QImage cars = Track(true);
    for (int i = 0; i < TWebcamAnalyse::WarmUpFrames; ++i)
        analyse.Frame(empty);
    for (auto _ : state) {
        state.PauseTiming();
        analyse.Frame(empty);
        state.ResumeTiming();
        analyse.Frame(cars);
    }
    state.counters["zones"] = benchmark::Counter(events, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WebcamFrameWithZones);

} // namespace
