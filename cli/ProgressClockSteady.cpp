/*
 * Reads the monotonic clock, which changes to the system time do not move.
 */
#include "ProgressClock.h"

std::chrono::steady_clock::time_point ProgressClockNow()
{
    return std::chrono::steady_clock::now();
}
