// The texture map over the largest point list the format holds.
#include <benchmark/benchmark.h>

#include "Construction.h"
#include "MapTextureCoordinates.h"

namespace {

void BM_MapTextureCoordinates(benchmark::State& state)
{
    CConstruction c;
    c.points.count = 32767;
    if (c.points.Allocate(c.points.count) != 1) {
        state.SkipWithError("no memory");
        return;
    }
    // Positions on both sides of the reference points, so both rounding
    // directions and extrapolation occur.
    for (int i = 0; i < c.points.count; ++i) {
        c.points[i].x = (i * 37) % 20001 - 10000;
        c.points[i].y = 5000 - (i * 53) % 12007;
    }
    for (auto _ : state) {
        MapTextureCoordinates(c, 18, 0, "0", "0", 19, 1, "0.9", "1");
        benchmark::DoNotOptimize(c.points.items);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * c.points.count);
}
BENCHMARK(BM_MapTextureCoordinates)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
