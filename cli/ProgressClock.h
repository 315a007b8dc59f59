#pragma once

#include <chrono>

/// The clock the progress line of a batch is timed by: the steady clock.
/// The tests' build of sorbelt-cli links one that they can step.
std::chrono::steady_clock::time_point ProgressClockNow();
