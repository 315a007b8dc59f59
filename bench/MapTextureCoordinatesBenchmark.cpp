// The texture map over the points of generated constructions.
#include "BenchmarkFiles.h"
#include "Construction.h"
#include "MapTextureCoordinates.h"

namespace {

void BM_MapTextureCoordinates(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    CConstruction c;
    LoadGenerated(c, points);
    // Reference points that put the generated points on both sides of them,
    // so both rounding directions and extrapolation occur.
    for (auto _ : state) {
        MapTextureCoordinates(c, 18, 0, "0", "0", 19, 1, "0.0009", "0.001");
        benchmark::DoNotOptimize(c.points.items);
        benchmark::ClobberMemory();
    }
    SetRates(state, static_cast<size_t>(points) * kPointRecordSize, points);
}
BENCHMARK(BM_MapTextureCoordinates)->Apply(BenchmarkSizes)->Unit(benchmark::kMicrosecond);

}  // namespace
