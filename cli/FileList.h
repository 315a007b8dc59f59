#pragma once

#include <string>
#include <vector>

/// Appends to `files` the names a list holds: the file at `source`, or
/// standard input for "-"; one name a line, or with `nulSeparated` each
/// ended by a NUL byte (as `find -print0` writes them). Empty names are
/// skipped. Returns the reason when the list cannot be read, or when a
/// list of lines holds a NUL byte (a NUL-ended list given without -0),
/// else empty.
std::string ReadFileList(const std::string& source, bool nulSeparated, std::vector<std::string>& files);
