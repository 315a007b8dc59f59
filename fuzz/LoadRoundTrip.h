#pragma once

#include <cstddef>
#include <cstdint>

/// Loads `data` as a construction file; when it loads, saves it, loads the
/// saved bytes and saves again, and aborts unless both saves are identical
/// and the second load went through without a diagnostic.
void CheckLoadRoundTrip(const uint8_t* data, size_t size);

/// Answers every prompt at once and silences the diagnostics.
void QuietDiagnostics();
