#pragma once

#include <cstdint>
#include <string_view>

/// Reads a construction coordinate as text (an argument of the command line,
/// a dialog field): an optional sign and decimal digits, nothing before or
/// after, within the signed 32-bit range. Returns 1 and sets `value`, or 0
/// and leaves it alone.
int ParseInt32(std::string_view text, int32_t& value);
