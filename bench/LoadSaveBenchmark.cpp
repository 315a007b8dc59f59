// Load and save of the largest construction the format holds: 32767 points,
// 32767 face index records (triangles), and full format and line sections.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "BinaryInput.h"
#include "BinaryOutput.h"
#include "Construction.h"

namespace {

void FillLargest(CConstruction& c)
{
    c.points.count = 32767;
    c.points.Allocate(c.points.count);
    for (int i = 0; i < c.points.count; ++i) {
        c.points[i].x = i * 7;
        c.points[i].y = -i * 3;
    }
    // 6 markers + 3 × 10920 triangle vertices = 32766 records.
    c.faces.count = 10920;
    c.faces.Allocate(c.faces.count);
    for (int f = 0; f < c.faces.count; ++f) {
        c.faces[f].count = 3;
        for (int k = 0; k < 3; ++k)
            c.faces[f].vertices[k] = static_cast<int16_t>((3 * f + k) % 32767);
    }
    c.formats.count = 32767;
    c.formats.Allocate(c.formats.count);
    for (CountedList<LineRecord>* list : {&c.dashedLines, &c.lines, &c.dimensionLines}) {
        list->count = 32767;
        list->Allocate(list->count);
    }
    c.loaded = 1;
}

const BinaryOutput& LargestFile()
{
    static const BinaryOutput file = [] {
        CConstruction c;
        FillLargest(c);
        BinaryOutput out;
        c.WriteConstruction(out);
        return out;
    }();
    return file;
}

void BM_LoadLargest(benchmark::State& state)
{
    const BinaryOutput& file = LargestFile();
    for (auto _ : state) {
        CConstruction c;
        BinaryInput in;
        in.OpenMemory(file.Bytes().data(), file.Size(), "largest.kon");
        c.LoadConstruction(in);
        if (!c.loaded)
            state.SkipWithError("did not load");
        benchmark::DoNotOptimize(c.points.items);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.Size()));
}
BENCHMARK(BM_LoadLargest)->Unit(benchmark::kMillisecond);

void BM_ComposeLargest(benchmark::State& state)
{
    CConstruction c;
    FillLargest(c);
    size_t size = 0;
    for (auto _ : state) {
        BinaryOutput out;
        c.WriteConstruction(out);
        size = out.Size();
        benchmark::DoNotOptimize(out.Bytes().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_ComposeLargest)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
