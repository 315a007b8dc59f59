#pragma once

#include <cstdint>

// What the Qt backend gives the framework's types and message numbers.

class QIcon;
class QPainter;
class QWidget;

using BOOL = int;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

using UINT = unsigned;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

/// Results of DoModal.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

/// The handle of a window: dialogs and their controls are widgets.
using HWND = QWidget*;
/// An icon the program's resources hold.
using HICON = const QIcon*;
/// The device a paint context draws on.
using HDC = QPainter*;

// The messages a dialog sends itself, by their Win32 numbers.
inline constexpr UINT WM_ICONERASEBKGND = 0x0027;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;

// Message box types.
inline constexpr UINT MB_OK = 0x00;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;

// System metrics.
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
/// The size of a large icon, the style's.
int GetSystemMetrics(int index);

/// a * b / c, rounded half away from zero (c > 0).
int MulDiv(int a, int b, int c);
