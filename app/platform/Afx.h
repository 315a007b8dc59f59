#pragma once

// The basic types of the dialog framework, as its users spell them. The
// backend supplies those the platform has its own of (BOOL, TRUE, FALSE,
// IDOK, HWND, HICON and the message numbers: <windows.h> on Win32).
#include "AfxBackend.h"
#include "AfxString.h"

/// A window (Dialog.h).
class CWnd;

/// The id of a control nothing refers to.
inline constexpr int IDC_STATIC = -1;

/// A point in pixels.
struct CPoint {
    int x = 0;
    int y = 0;
    bool operator==(const CPoint&) const = default;
};

/// A rectangle in pixels, its right and bottom edges outside it.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const CRect&) const = default;
};
