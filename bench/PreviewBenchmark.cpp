// The preview picture of the largest construction (the argument: 32767
// points) with one polygon of 30000 vertices, with a map and with its stored
// coordinates: held whole, and handed on piece by piece as sorbelt-cli
// writes it to a file.
#include <benchmark/benchmark.h>

#include "Construction.h"
#include "ConstructionGenerator.h"
#include "FileReplace.h"
#include "MapTextureCoordinates.h"
#include "PreviewSvg.h"
#include "TexturePlan.h"

namespace {

void LargestWithLongPolygon(CConstruction& c)
{
    GeneratedSize size;
    size.longPolygon = 30000;
    const char* why = nullptr;
    ResolveGeneratedSize(size, why);
    GenerateConstruction(c, size);
}

/// Takes the pieces and counts them, as a file would.
class CountingSink final : public ContentSink {
public:
    int Write(const unsigned char* data, size_t size) override
    {
        benchmark::DoNotOptimize(data);
        bytes += size;
        return 1;
    }
    size_t bytes = 0;
};

void RunPreview(benchmark::State& state, const CConstruction& c, const PreviewRequest& request)
{
    const bool streamed = state.range(1) != 0;
    size_t size = 0;
    for (auto _ : state) {
        if (streamed) {
            CountingSink sink;
            WritePreviewSvg(c, request, sink);
            size = sink.bytes;
        } else {
            const PreviewPicture picture = RenderPreviewSvg(c, request);
            size = picture.svg.size();
            benchmark::DoNotOptimize(picture.svg.data());
        }
    }
    state.counters["svg_bytes"] = static_cast<double>(size);
}

void BM_PreviewWithMap(benchmark::State& state)
{
    CConstruction c;
    LargestWithLongPolygon(c);
    PreviewRequest request;
    request.title = "largest.kon";
    request.map = PreviewMapOf(PlanTexture(
            {.x1 = 0, .y1 = 0, .texX1 = "0", .texY1 = "0",
             .x2 = 1000, .y2 = 1000, .texX2 = "1", .texY2 = "1"}));
    RunPreview(state, c, request);
}
BENCHMARK(BM_PreviewWithMap)->ArgNames({"points", "streamed"})->Args({32767, 0})->Args({32767, 1})->Unit(benchmark::kMillisecond);

void BM_PreviewStored(benchmark::State& state)
{
    CConstruction c;
    LargestWithLongPolygon(c);
    MapTextureCoordinates(c, 0, 0, "0", "0", 1000, 1000, "1", "1");
    PreviewRequest request;
    request.title = "largest.kon";
    RunPreview(state, c, request);
}
BENCHMARK(BM_PreviewStored)->ArgNames({"points", "streamed"})->Args({32767, 0})->Args({32767, 1})->Unit(benchmark::kMillisecond);

}  // namespace
