#include "shell/UFlame.h"
#include "support/Random_.h"

#include <benchmark/benchmark.h>

namespace {

// One splash tick on a burning buffer of 960 × 200: goal at most 1 ms, a tenth of the 10 ms tick.
void BM_FlameStepAndBlend(benchmark::State& state)
{
    RandomGenerator().Seed(1);
    TFlame flame;
    flame.SetFlameWidth(960);
    flame.SetFlameHeight(200);
    flame.SetCooling(4);
    for (int i = 0; i < 200; ++i)
        flame.Step();
    QImage picture(960, 200, QImage::Format_RGB32);
    picture.fill(qRgb(90, 120, 160));
    for (auto _ : state) {
        flame.Step();
        flame.BlendOnto(0, 0, picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_FlameStepAndBlend)->Unit(benchmark::kMicrosecond);

} // namespace
