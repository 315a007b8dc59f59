#pragma once

/// Sets the x87 unit of 32-bit x86 to round every result to double (53-bit
/// significand) instead of its 64-bit default, so that any code still doing
/// double arithmetic there rounds as SSE2 does. Elsewhere there is no such
/// setting and this does nothing. Runs on its own before any static object is
/// constructed; calling it again is harmless.
void SetDoublePrecision();

/// 1 when the floating-point unit rounds double arithmetic to double: after
/// SetDoublePrecision on 32-bit x86, always elsewhere.
int HasDoublePrecision();
