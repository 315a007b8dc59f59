#pragma once

#include <cstdio>

/// Opens the file at `path` (UTF-8) for reading in binary mode; nullptr when
/// it cannot be opened.
std::FILE* OpenForReading(const char* path);
