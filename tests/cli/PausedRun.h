#pragma once
// A run of sorbelt-cli-faults stopped at a named point of its save
// (FileFaults.h) while the test does something else, then let go on: each
// interleaving of two processes forced, never slept for.

#include <future>
#include <string>
#include <vector>

#include "CliRun.h"
#include "TestFiles.h"

class PausedRun {
public:
    /// Starts sorbelt-cli-faults with `args` (and what `options` asks
    /// beyond its program), to stop at `point` ("checked", "named:2", ...).
    PausedRun(const std::vector<std::string>& args, const std::string& point, CliRunOptions options = {});
    /// Lets a run not finished go on and waits for its end.
    ~PausedRun();
    PausedRun(const PausedRun&) = delete;
    PausedRun& operator=(const PausedRun&) = delete;

    /// Waits until the save stands at its point; false when the run ended
    /// without reaching it.
    bool Reached();
    /// Lets the save go on and waits for the run's end.
    CliResult Finish();

private:
    void Release();

    TempDir folder_;  ///< where the pause's files are, every user's to write
    std::string release_;
    std::future<CliResult> run_;
};
