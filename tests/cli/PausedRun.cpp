/*
 * Runs the command line on another thread and steers it through two files in a temporary folder:
 * the child's ".reached" mark, which Reached polls for, and the release file, which Finish or the
 * destructor creates.
 */
#include "PausedRun.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <utility>

PausedRun::PausedRun(const std::vector<std::string>& args, const std::string& point, CliRunOptions options)
    : folder_(std::filesystem::temp_directory_path().string()), release_(folder_.File("go"))
{
    // A child run as another user makes its mark here too.
    std::filesystem::permissions(FileSystemPath(folder_.Path()), std::filesystem::perms::all);
    options.program = SORBELT_CLI_FAULTS_PATH;
    options.environment.push_back("SORBELT_FILE_PAUSE=" + point);
    options.environment.push_back("SORBELT_FILE_PAUSE_FILE=" + release_);
    // Captured by value, as the thread outlives the constructor's parameters.
    run_ = std::async(std::launch::async, [args, options] { return RunCli(args, options); });
}

PausedRun::~PausedRun()
{
    // No longer valid once Finish has taken the result, so Finish can be called only once.
    if (run_.valid()) {
        Release();
        run_.wait();
    }
}

// Looks again after the run has ended, since the mark may have come just after the previous look.
bool PausedRun::Reached()
{
    const std::filesystem::path reached = FileSystemPath(release_ + ".reached");
    std::error_code ignored;
    // Asked again each millisecond until the child marks its arrival or ends.
    while (!std::filesystem::exists(reached, ignored))
        if (run_.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready)
            return std::filesystem::exists(reached, ignored);
    return true;
}

CliResult PausedRun::Finish()
{
    Release();
    return run_.get();
}

void PausedRun::Release()
{
    std::ofstream(FileSystemPath(release_)).close();
}
