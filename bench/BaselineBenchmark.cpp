// The baselines the construction benchmarks are measured against: the same
// file read into memory and written out again with plain stdio, and one
// memcpy of the point array.
#include <cstdio>
#include <cstring>
#include <memory>

#include "BenchmarkFiles.h"
#include "Construction.h"

namespace {

// Asking for the path and the size before the loop makes the input exist by then, so generating it
// is not timed.
void BM_StdioReadWrite(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    const std::string& input = GeneratedFilePath(points);
    const std::string output = ScratchPath(points, "copy");
    const size_t size = GeneratedFile(points).size();
    for (auto _ : state) {
        std::FILE* in = std::fopen(input.c_str(), "rb");
        // Allocated in each iteration, so the allocation is part of the time. The plain new[]
        // leaves the bytes uninitialised, which spares a clearing pass that would slow the
        // baseline.
        std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
        const size_t got = std::fread(bytes.get(), 1, size, in);
        std::fclose(in);
        std::FILE* out = std::fopen(output.c_str(), "wb");
        const size_t put = std::fwrite(bytes.get(), 1, got, out);
        std::fclose(out);
        if (got != size || put != size)
            state.SkipWithError("short read or write");
    }
    SetRates(state, size, points);
}
BENCHMARK(BM_StdioReadWrite)->Apply(BenchmarkSizes)->Unit(benchmark::kMillisecond);

void BM_MemcpyPoints(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    CConstruction c;
    LoadGenerated(c, points);
    const size_t bytes = sizeof(CObPunkt) * static_cast<size_t>(points);
    // Allocated once outside the loop, so the time is that of the copy alone.
    std::unique_ptr<CObPunkt[]> copy(new CObPunkt[static_cast<size_t>(points)]);
    for (auto _ : state) {
        std::memcpy(copy.get(), c.points.items, bytes);
        // Nothing reads the copy, so without this call and the next the compiler could drop the
        // memcpy.
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
    // The byte rate counts kPointRecordSize for a point, while the memcpy moves sizeof(CObPunkt).
    SetRates(state, static_cast<size_t>(points) * kPointRecordSize, points);
}
BENCHMARK(BM_MemcpyPoints)->Apply(BenchmarkSizes)->Unit(benchmark::kMicrosecond);

}  // namespace
