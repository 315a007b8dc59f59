#pragma once

// The Win32 backend takes the framework's basic types, results and message
// numbers from Windows itself (BOOL, TRUE, IDOK, HICON, WM_SETICON, MulDiv,
// GetSystemMetrics, ...), so that they cannot clash with <windows.h>. The
// build defines UNICODE: the A/W names resolve to the wide calls.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
