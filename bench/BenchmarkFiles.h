#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

class CConstruction;

/// The sizes every benchmark runs at: each about twice the one before, the
/// last the largest a section holds.
inline constexpr int kBenchmarkSizes[] = {4095, 8191, 16383, 32767};

/// Registers the sizes as the benchmark's argument.
void BenchmarkSizes(benchmark::internal::Benchmark* b);

/// The generated construction of `points` points (every section full, the
/// face index section `points` records long), as file bytes; built once.
const std::vector<unsigned char>& GeneratedFile(int points);

/// The same file on a memory file system (/dev/shm when there is one, else
/// $TMPDIR or /tmp); written once, then left to the benchmarks.
const std::string& GeneratedFilePath(int points);

/// A second path in the same folder, for what a benchmark writes.
std::string ScratchPath(int points, const char* what);

/// Fills `c` with the generated construction of `points` points.
void LoadGenerated(CConstruction& c, int points);

/// Sets the counters every benchmark reports: bytes and points per second.
void SetRates(benchmark::State& state, size_t bytes, int points);
