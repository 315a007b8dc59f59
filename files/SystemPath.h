#pragma once

#include <string>

/// Windows only: the UTF-16 path a Win32 file call is given for the UTF-8
/// `path`. One that does not fit MAX_PATH is made absolute, its `.` and `..`
/// resolved and `/` turned into `\`, and given the `\\?\` form (`\\?\UNC\`
/// for `\\server\share`), which the system takes at any length, also where
/// the long-path policy is off; a shorter one is only converted, so that it
/// means what it always did. 0 when `path` is not valid UTF-8.
int SystemPath(const char* path, std::wstring& wide);
