/*
 * Prepares the input the benchmarks share: it generates a construction for a point count, keeps
 * its encoded bytes in memory and writes those bytes to a scratch file. GeneratedFilePath builds
 * on GeneratedFile, and both remember their results by point count in static maps that have no
 * lock, so they expect calls from one thread at a time. LoadGenerated bypasses these maps and
 * fills the caller's construction anew.
 */
#include "BenchmarkFiles.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "BinaryOutput.h"
#include "Construction.h"
#include "ConstructionGenerator.h"

void BenchmarkSizes(benchmark::internal::Benchmark* b)
{
    for (int n : kBenchmarkSizes)
        b->Arg(n);
}

const std::vector<unsigned char>& GeneratedFile(int points)
{
    // A std::map does not move its elements, so references returned earlier stay valid when
    // another size is added.
    static std::map<int, std::vector<unsigned char>> files;
    auto found = files.find(points);
    if (found != files.end())
        return found->second;
    CConstruction c;
    GeneratedSize size;
    size.points = points;
    const char* why = nullptr;
    // Has to come before GenerateConstruction, which uses the counts as they stand: 4095 points
    // become 4095 index records and a long polygon of 2453 vertices.
    if (!ResolveGeneratedSize(size, why)) {
        std::fprintf(stderr, "benchmark size %d: %s\n", points, why);
        std::exit(1);
    }
    GenerateConstruction(c, size);
    BinaryOutput out;
    c.WriteConstruction(out);
    return files[points] = out.Bytes();
}

namespace {

const std::string& BenchmarkFolder()
{
    // Chosen on the first call and kept, so the paths of one run share a folder.
    static const std::string folder = [] {
        if (::access("/dev/shm", W_OK) == 0)
            return std::string("/dev/shm");
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
    }();
    return folder;
}

}  // namespace

std::string ScratchPath(int points, const char* what)
{
    // The process id keeps runs that overlap from writing to each other's files.
    return BenchmarkFolder() + "/sorbelt-bench-" + std::to_string(::getpid()) + "-" + std::to_string(points) +
           "-" + what + ".kon";
}

const std::string& GeneratedFilePath(int points)
{
    static std::map<int, std::string> paths;
    auto found = paths.find(points);
    if (found != paths.end())
        return found->second;
    const std::vector<unsigned char>& bytes = GeneratedFile(points);
    const std::string path = ScratchPath(points, "input");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // The result of fclose counts too, because buffered bytes may reach the file only then and
    // fail there.
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    // Removed at exit, with whatever the benchmarks wrote beside it.
    static struct Cleanup {
        std::vector<std::string> files;
        ~Cleanup()
        {
            for (const std::string& file : files)
                std::remove(file.c_str());
        }
    } cleanup;
    cleanup.files.push_back(path);
    // These are names passed to ScratchPath; a new one has to be added here or its file outlives
    // the run. Removing a file that was not written just fails without effect.
    for (const char* what : {"output", "saved", "copy"})
        cleanup.files.push_back(ScratchPath(points, what));
    return paths[points] = path;
}

void LoadGenerated(CConstruction& c, int points)
{
    GeneratedSize size;
    size.points = points;
    const char* why = nullptr;
    ResolveGeneratedSize(size, why);
    GenerateConstruction(c, size);
}

void SetRates(benchmark::State& state, size_t bytes, int points)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsIterationInvariantRate);
}
