// Decoding and encoding the face index section: faces of every kind, and one
// polygon that fills the whole section.
#include <cstring>

#include "BenchmarkFiles.h"
#include "BinaryInput.h"
#include "BinaryOutput.h"
#include "ConsoleDiagnostics.h"
#include "Construction.h"
#include "ConstructionGenerator.h"

namespace {

// Encoder and decoder are given the same tag, so the section is read back with the one it was
// written with.
constexpr uint16_t kClassTag = 0x8123;

// The encoded section of `source`'s faces, as the decoder reads it.
BinaryOutput EncodedSection(const CConstruction& source)
{
    BinaryOutput section;
    source.EncodeFaceIndex(section, kClassTag);
    return section;
}

// Times a whole round trip: each iteration decodes the section into a new construction, encodes
// that again and compares the bytes with the original. The comparison is part of the measured
// time.
void DecodeEncode(benchmark::State& state, const CConstruction& source)
{
    const int points = source.points.count;
    const BinaryOutput section = EncodedSection(source);
    const int16_t records = source.CountFaceIndexRecords();
    for (auto _ : state) {
        // New in each iteration, so the decoder starts without faces from the round before.
        CConstruction c;
        c.points.count = source.points.count;  // the decoder reads the count alone
        BinaryInput in;
        in.OpenMemory(section.Data(), section.Size(), "section");
        ConsoleDiagnostics console;
        if (!c.DecodeFaceIndex(in, records, kClassTag, console)) {
            // SkipWithError does not leave the loop by itself, so the break has to follow.
            state.SkipWithError("did not decode");
            break;
        }
        BinaryOutput out;
        // Encodes the decoded faces, not those of `source`, so a vertex lost in decoding shows up
        // as a difference.
        c.EncodeFaceIndex(out, kClassTag);
        // The sizes are compared first, which keeps memcmp within both buffers.
        if (out.Size() != section.Size() || std::memcmp(out.Data(), section.Data(), out.Size()) != 0) {
            state.SkipWithError("encoded different bytes");
            break;
        }
    }
    // Counts the section once for an iteration, although it is both decoded and encoded.
    SetRates(state, section.Size(), points);
    state.counters["records"] = records;
}

void BM_FaceIndex(benchmark::State& state)
{
    CConstruction source;
    LoadGenerated(source, static_cast<int>(state.range(0)));
    DecodeEncode(state, source);
}
BENCHMARK(BM_FaceIndex)->Apply(BenchmarkSizes)->Unit(benchmark::kMicrosecond);

void BM_FaceIndexLongPolygon(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CConstruction source;
    // With n for both counts the polygon has n - 7 vertices, fewer than the points, so no point is
    // named twice.
    GenerateLongPolygon(source, n, n);
    DecodeEncode(state, source);
}
BENCHMARK(BM_FaceIndexLongPolygon)->Apply(BenchmarkSizes)->Unit(benchmark::kMicrosecond);

}  // namespace
