#pragma once

/// Exit statuses of sorbelt-cli. With several files the worst (highest) one
/// is the program's.
enum class ExitStatus {
    Success = 0,     ///< every file was handled
    NotLoaded = 1,   ///< a file did not load; it was not changed
    Unusable = 2,    ///< a usage error, or reference points that span no axis
    SaveFailed = 3,  ///< the save failed; the file was left as it was
};

inline ExitStatus WorseStatus(ExitStatus a, ExitStatus b)
{
    return static_cast<int>(a) >= static_cast<int>(b) ? a : b;
}
