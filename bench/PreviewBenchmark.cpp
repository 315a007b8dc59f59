// The preview picture of the largest construction (the argument: 32767
// points) with one polygon of 30000 vertices, with a map and with its stored
// coordinates.
#include <benchmark/benchmark.h>

#include "Construction.h"
#include "ConstructionGenerator.h"
#include "MapTextureCoordinates.h"
#include "PreviewSvg.h"

namespace {

void LargestWithLongPolygon(CConstruction& c)
{
    GeneratedSize size;
    size.longPolygon = 30000;
    const char* why = nullptr;
    ResolveGeneratedSize(size, why);
    GenerateConstruction(c, size);
}

void RunPreview(benchmark::State& state, const CConstruction& c, const PreviewRequest& request)
{
    size_t size = 0;
    for (auto _ : state) {
        const PreviewPicture picture = RenderPreviewSvg(c, request);
        size = picture.svg.size();
        benchmark::DoNotOptimize(picture.svg.data());
    }
    state.counters["svg_bytes"] = static_cast<double>(size);
}

void BM_PreviewWithMap(benchmark::State& state)
{
    CConstruction c;
    LargestWithLongPolygon(c);
    PreviewRequest request;
    request.title = "largest.kon";
    request.map = PreviewMapThrough(0, 0, 0, 0, 1000, 1000, 1, 1);
    RunPreview(state, c, request);
}
BENCHMARK(BM_PreviewWithMap)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_PreviewStored(benchmark::State& state)
{
    CConstruction c;
    LargestWithLongPolygon(c);
    MapTextureCoordinates(c, 0, 0, "0", "0", 1000, 1000, "1", "1");
    PreviewRequest request;
    request.title = "largest.kon";
    RunPreview(state, c, request);
}
BENCHMARK(BM_PreviewStored)->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace
