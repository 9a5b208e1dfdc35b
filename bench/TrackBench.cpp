#include "support/Random_.h"
#include "track/UTrack.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// A full drawing with kerbs and texture at 1000 × 600: goal at most 8 ms, half a 60 Hz frame.
void BM_RenderWithKerbsAndTexture(benchmark::State& state)
{
    QTemporaryDir folder;
    TTrack track(folder.filePath(u"herbe.bmp"_s));
    track.SetViewSize(1000, 600);
    // Six points: the texture needs more than four.
    for (QPoint press : {QPoint(500, 60), QPoint(900, 300)}) {
        track.MouseDown(Qt::LeftButton, press.x(), press.y());
        track.MouseUp();
    }
    track.ShowKerbs(true);
    track.ShowTexture(true);
    track.ShowSelection(true);
    RandomGenerator().Seed(1);
    QImage picture(1000, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        track.Render(picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_RenderWithKerbsAndTexture)->Unit(benchmark::kMillisecond);

// What a drag redraws on every mouse move: no kerb pattern, no texture.
void BM_RenderWhileDragging(benchmark::State& state)
{
    QTemporaryDir folder;
    TTrack track(folder.filePath(u"herbe.bmp"_s));
    track.SetViewSize(1000, 600);
    track.ShowSelection(true);
    QImage picture(1000, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        track.Render(picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_RenderWhileDragging)->Unit(benchmark::kMillisecond);

} // namespace
