#pragma once

#include <QString>

// The few basic types and results the dialog framework's users spell in its
// own manner.

using BOOL = int;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

/// Results of DoModal.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

/// The id of a control nothing refers to.
inline constexpr int IDC_STATIC = -1;

/// Texts of dialogs and their members.
using CString = QString;
