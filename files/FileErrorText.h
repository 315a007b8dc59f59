#pragma once

#include <string>

/// Why the file at `path` cannot be read, in plain English, asked of the
/// system once more: what it is when it is no file ("it is a folder, not a
/// file"), or why opening it is refused ("there is no such file", "no
/// permission to read it", "another program is using it").
std::string ReadingCause(const char* path);

/// What the errno value `error` of a failed read means, in plain English;
/// empty for 0.
std::string ReadingErrorCause(int error);

/// What the errno value `error` of a failed save means, in plain English;
/// empty for 0.
std::string WritingErrorCause(int error);

/// The same for a file that is being made: its name not being there means a
/// folder on its path is not.
std::string CreatingErrorCause(int error);
