#pragma once

#include <system_error>
#include <thread>
#include <utility>

#include "FileFaults.h"

/// Starts `thread` running `run`; 0, `thread` left as it was, where the
/// system gives no thread (a process or thread limit reached) or the fault
/// seam refuses one. The caller then does the work on its own thread.
template <class Run>
int StartThread(std::thread& thread, Run&& run)
{
    if (FileStepFails(FileStep::Thread) != 0)
        return 0;
    try {
        thread = std::thread(std::forward<Run>(run));
    } catch (const std::system_error&) {
        return 0;
    }
    return 1;
}
