#pragma once

#include <cstdio>

/// Writes the UTF-8 `text` to `stream` so that a console shows its every
/// character. A Windows console is written in UTF-16, as only that shows any
/// name whatever its code page (the narrow stream would show "??.kon" for
/// "日本.kon"); a file, a pipe and every POSIX stream get the bytes as they
/// stand (on Windows with CR LF line ends, as for any text stream).
void PutConsoleText(const char* text, std::FILE* stream);

/// Whether `stream` is a terminal (a console on Windows).
bool IsTerminal(std::FILE* stream);

/// Whether two streams write to one file or pipe, as after 2>&1. On Windows
/// a pipe has no identity to compare; there only one file is found.
bool OneDestination(std::FILE* a, std::FILE* b);
