// Load and save of generated constructions, from and to a memory file
// system, and the same steps in memory alone.
#include "BenchmarkFiles.h"
#include "BinaryInput.h"
#include "BinaryOutput.h"
#include "ConsoleDiagnostics.h"
#include "Construction.h"

namespace {

// Measures a full load by path. The path is looked up once before the timed loop, while each pass
// makes and destroys its own CConstruction, so that cost is part of the figure.
void BM_LoadConstruction(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    const std::string& path = GeneratedFilePath(points);
    for (auto _ : state) {
        CConstruction c;
        c.LoadConstruction(path.c_str());
        // SkipWithError does not leave the loop body by itself: the rest of this pass still runs
        // and the loop ends at its next check.
        if (!c.loaded)
            state.SkipWithError("did not load");
        benchmark::DoNotOptimize(c.points.items);
    }
    SetRates(state, GeneratedFile(points).size(), points);
}
BENCHMARK(BM_LoadConstruction)->Apply(BenchmarkSizes)->Unit(benchmark::kMillisecond);

// Times the load from bytes already in memory, so no path is opened in the loop. The bytes are
// held by reference and handed over as pointer and size.
void BM_LoadFromMemory(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    const std::vector<unsigned char>& file = GeneratedFile(points);
    for (auto _ : state) {
        CConstruction c;
        // A new input for each pass, so that reading starts at the first byte again.
        BinaryInput in;
        in.OpenMemory(file.data(), file.size(), "generated.kon");
        ConsoleDiagnostics console;
        c.LoadConstruction(in, console);
        if (!c.loaded)
            state.SkipWithError("did not load");
        benchmark::DoNotOptimize(c.points.items);
    }
    SetRates(state, file.size(), points);
}
BENCHMARK(BM_LoadFromMemory)->Apply(BenchmarkSizes)->Unit(benchmark::kMillisecond);

// The load happens once, outside the timing. Each pass then saves the same construction to the
// same path, so after the first successful save the later ones meet an existing file.
void BM_SaveConstruction(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    CConstruction c;
    c.LoadConstruction(GeneratedFilePath(points).c_str());
    const std::string path = ScratchPath(points, "saved");
    for (auto _ : state)
        if (!c.SaveConstruction(path.c_str()))
            state.SkipWithError("did not save");
    SetRates(state, GeneratedFile(points).size(), points);
}
BENCHMARK(BM_SaveConstruction)->Apply(BenchmarkSizes)->Unit(benchmark::kMillisecond);

// Times the composing alone, into a new BinaryOutput for each pass, so that Size() covers one
// writing and not the sum of them.
void BM_WriteConstruction(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    CConstruction c;
    c.LoadConstruction(GeneratedFilePath(points).c_str());
    size_t size = 0;
    for (auto _ : state) {
        BinaryOutput out;
        c.WriteConstruction(out);
        size = out.Size();
        benchmark::DoNotOptimize(out.Data());
    }
    // Checked after the loop to stay out of the timing. A size other than that of the generated
    // file would make the rate count different content.
    if (size != GeneratedFile(points).size())
        state.SkipWithError("composed a different size");
    SetRates(state, size, points);
}
BENCHMARK(BM_WriteConstruction)->Apply(BenchmarkSizes)->Unit(benchmark::kMillisecond);

}  // namespace
