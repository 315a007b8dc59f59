// Runs the benchmarks, then prints the ratios that matter: load + save to the
// stdio read and write of the same file, the map to a memcpy of the point
// array, and each step's time at one size to its time at the size before.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchmarkFiles.h"

namespace {

// The console report, keeping the shortest real time of every benchmark and
// size (the least disturbed of its repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    // With repetitions only their median is shown; the summary takes the
    // shortest of them.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& run : runs)
            if (run.repetitions <= 1 || (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"))
                shown.push_back(run);
        if (!shown.empty())
            ConsoleReporter::ReportRuns(shown);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            double& best = seconds_[run.run_name.function_name][std::stoi(run.run_name.args)];
            if (best == 0.0 || seconds < best)
                best = seconds;
        }
    }

    void PrintSummary() const
    {
        std::printf("\nRatios (shortest time of each benchmark; targets: load+save <= 2, map <= 3)\n");
        std::printf("%8s %12s %12s %10s %12s %12s %10s\n", "points", "load+save", "stdio r+w", "ratio", "map",
                    "memcpy", "ratio");
        for (int n : kBenchmarkSizes) {
            const double load = Time("BM_LoadConstruction", n);
            const double save = Time("BM_SaveConstruction", n);
            const double stdio = Time("BM_StdioReadWrite", n);
            const double map = Time("BM_MapTextureCoordinates", n);
            const double memcpy = Time("BM_MemcpyPoints", n);
            std::printf("%8d %10.3fms %10.3fms %10s %10.1fus %10.1fus %10s\n", n, 1e3 * (load + save),
                        1e3 * stdio, Ratio(load + save, stdio).c_str(), 1e6 * map, 1e6 * memcpy,
                        Ratio(map, memcpy).c_str());
        }

        std::printf("\nDoubling (time at a size over time at the size before; target <= 2)\n");
        std::printf("%-28s", "benchmark");
        for (size_t i = 1; i < std::size(kBenchmarkSizes); ++i)
            std::printf(" %6d/%-6d", kBenchmarkSizes[i], kBenchmarkSizes[i - 1]);
        std::printf("\n");
        for (const auto& [name, times] : seconds_) {
            std::printf("%-28s", name.c_str());
            for (size_t i = 1; i < std::size(kBenchmarkSizes); ++i)
                std::printf(" %13s", Ratio(Time(name, kBenchmarkSizes[i]), Time(name, kBenchmarkSizes[i - 1])).c_str());
            std::printf("\n");
        }
    }

private:
    double Time(const std::string& name, int size) const
    {
        const auto family = seconds_.find(name);
        if (family == seconds_.end())
            return 0.0;
        const auto found = family->second.find(size);
        return found == family->second.end() ? 0.0 : found->second;
    }

    // "-" where a benchmark of the pair did not run (a filter left it out).
    static std::string Ratio(double a, double b)
    {
        if (a <= 0.0 || b <= 0.0)
            return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", a / b);
        return text;
    }

    std::map<std::string, std::map<int, double>> seconds_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
