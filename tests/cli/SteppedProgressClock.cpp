// The progress clock of the tests' build of sorbelt-cli: with
// SORBELT_PROGRESS_STEP_MS=N each reading is N milliseconds after the one
// before, so that a test knows what time the progress line sees at each
// file; without it, the steady clock.

#include <cstdlib>

#include "ProgressClock.h"

std::chrono::steady_clock::time_point ProgressClockNow()
{
    static const char* const step = std::getenv("SORBELT_PROGRESS_STEP_MS");
    if (step == nullptr)
        return std::chrono::steady_clock::now();
    static std::chrono::steady_clock::time_point now{};
    now += std::chrono::milliseconds(std::atoi(step));
    return now;
}
