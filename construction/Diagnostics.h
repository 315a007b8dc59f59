#pragma once

#include <cstddef>

/// The one text buffer every diagnostic is formatted into, and which the
/// user's reply is read into.
inline constexpr size_t kMessageBufferSize = 2048;
extern char messageBuffer[kMessageBufferSize];

/// Formats into messageBuffer, printf-style. A text too long for the buffer is
/// cut short; it never overruns it.
void FormatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Shows messageBuffer unchanged on standard output, prompts "Return->" and
/// reads one reply line into messageBuffer (the rest of a longer line is read
/// and dropped, so that it cannot answer the next prompt).
void ReportMessage();
