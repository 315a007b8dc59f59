// The progress line of a batch on a clock of the test's own: when it is
// drawn, how often, what it costs the terminal and when it dares an estimate.

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BatchProgress.h"

namespace {

using namespace std::chrono_literals;
using Clock = BatchProgress::Clock;

/// A terminal that keeps what is written to it, and a clock that stands
/// wherever the test puts it.
struct FakeTerminal {
    std::vector<std::string> writes;
    Clock::time_point now{};

    BatchProgress::Terminal Terminal()
    {
        return {[this](const std::string& text) { writes.push_back(text); }, [this] { return now; }};
    }
    /// The lines drawn, without the carriage return and blanks around them.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const std::string& w : writes) {
            const size_t start = w.find("sorbelt-cli:");
            if (start != std::string::npos)
                lines.push_back(w.substr(start, w.find_last_not_of(' ') + 1 - start));
        }
        return lines;
    }
    size_t Bytes() const
    {
        size_t bytes = 0;
        for (const std::string& w : writes)
            bytes += w.size();
        return bytes;
    }
};

// `files` done one after another at an even pace over `run`; `reported`:
// each file is then reported, the line taken away for what it says. The
// line is drawn at most `draws` times, and no fewer than one time less.
struct PacedBatch {
    const char* what;
    size_t files;
    Clock::duration run;
    bool reported;
    size_t draws;
};

TEST(BatchProgress, WaitsHalfASecondThenDrawsAtMostTenTimesASecond)
{
    const PacedBatch runs[] = {
        // 0.5 s, 0.6 s, ... 1.3 s.
        {"10000 small files in 1.3 s", 10000, 1300ms, false, 9},
        {"the same, each file reported", 10000, 1300ms, true, 9},
        {"12000 files in 1.3 s", 12000, 1300ms, true, 9},
        {"a batch shorter than half a second", 5000, 499ms, true, 0},
        {"the first file after half a second", 2, 2s, true, 1},
        {"three slow files", 3, 30s, true, 2},
    };
    for (const PacedBatch& r : runs) {
        SCOPED_TRACE(r.what);
        FakeTerminal terminal;
        {
            BatchProgress progress(r.files, terminal.Terminal());
            for (size_t done = 1; done <= r.files; ++done) {
                terminal.now = Clock::time_point{} + r.run * done / r.files;
                progress.Update(done);
                if (r.reported)
                    progress.Clear();
            }
        }
        EXPECT_LE(terminal.Lines().size(), r.draws);
        EXPECT_GE(terminal.Lines().size() + 1, r.draws);
        // Each draw is taken away once, with as many blanks as it had
        // characters: the terminal gets a few hundred bytes, whatever the
        // number of files.
        EXPECT_LE(terminal.writes.size(), 2 * r.draws);
        EXPECT_LE(terminal.Bytes(), r.draws * 2 * 64);
    }
}

TEST(BatchProgress, TheLineIsLeftAloneUntilItIsDueAgain)
{
    FakeTerminal terminal;
    BatchProgress progress(100, terminal.Terminal());
    const struct {
        Clock::duration at;
        bool cleared;
        size_t lines;
    } steps[] = {
        {100ms, false, 0}, {500ms, false, 1}, {520ms, true, 1}, {599ms, false, 1}, {600ms, false, 2}, {650ms, false, 2},
        {700ms, true, 3},
    };
    size_t done = 0;
    for (const auto& step : steps) {
        terminal.now = Clock::time_point{} + step.at;
        progress.Update(++done);
        if (step.cleared)
            progress.Clear();
        EXPECT_EQ(terminal.Lines().size(), step.lines) << (step.at / 1ms) << " ms";
    }
    // A Clear with no line shown writes nothing.
    const size_t writes = terminal.writes.size();
    progress.Clear();
    EXPECT_EQ(terminal.writes.size(), writes);
}

TEST(BatchProgress, TheRateAndTheTimeLeftOnlyOnceTheyMeanSomething)
{
    const struct {
        size_t done, total;
        double seconds;
        const char* line;
    } cases[] = {
        // What the first draws of a short run used to estimate as 117 min.
        {1, 10000, 0.6, "sorbelt-cli: 1 of 10000 files"},
        {5000, 10000, 1.9, "sorbelt-cli: 5000 of 10000 files"},
        {0, 100, 5.0, "sorbelt-cli: 0 of 100 files"},
        {9, 100, 30.0, "sorbelt-cli: 9 of 100 files"},
        {5000, 10000, 10.0, "sorbelt-cli: 5000 of 10000 files, 500 files/s, 10 s left"},
        {10, 1000, 20.0, "sorbelt-cli: 10 of 1000 files, 0.5 files/s, 33 min 0 s left"},
        {2000, 3000, 2.0, "sorbelt-cli: 2000 of 3000 files, 1000 files/s, 1 s left"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BatchProgress::Line(c.done, c.total, c.seconds), c.line);
}

}  // namespace
