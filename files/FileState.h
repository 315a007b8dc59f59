#pragma once

#include <cstdint>

/// What tells one state of a file from another: which file it is (device
/// and file number, or volume and file ID), its size, and its modification
/// and change times to the finest step the system keeps. A file another
/// program wrote, replaced or renamed over since is in another state.
struct FileState {
    bool known = false;  ///< false: nothing was read (a construction made in memory)
    uint64_t device = 0;
    uint64_t file = 0;
    int64_t size = 0;
    int64_t modified = 0;  ///< nanoseconds (POSIX) or 100-nanosecond steps (Windows)
    int64_t changed = 0;

    bool operator==(const FileState&) const = default;
};
