#pragma once

#include "DialogTemplate.h"

// Resource ids of the program.
inline constexpr int IDD_MAIN = 102;
inline constexpr int IDR_MAINFRAME = 128;

inline constexpr int IDC_PATH = 1000;
inline constexpr int IDC_BROWSE = 1001;
inline constexpr int IDC_X1 = 1004;
inline constexpr int IDC_Y1 = 1005;
inline constexpr int IDC_TEXX1 = 1006;
inline constexpr int IDC_TEXY1 = 1007;
inline constexpr int IDC_X2 = 1008;
inline constexpr int IDC_Y2 = 1009;
inline constexpr int IDC_TEXX2 = 1010;
inline constexpr int IDC_TEXY2 = 1011;
/// The one-line status below the buttons.
inline constexpr int IDC_STATUS = 1012;
/// "Vorschau": the picture of the mapping in a window of its own.
inline constexpr int IDC_PREVIEW = 1013;

/// The main dialog.
extern const DialogTemplate kMainDialogTemplate;
