#pragma once

#include <cstdint>
#include <vector>

#include "DialogTemplate.h"

/// The extended dialog template (DLGTEMPLATEEX and one DLGITEMTEMPLATEEX per
/// control) that a dialog resource compiles to, built in memory from the
/// template table for DialogBoxIndirectParamW. The words are DWORD-aligned
/// where Windows needs them.
std::vector<std::uint32_t> BuildDialogResource(const DialogTemplate& dialogTemplate);

/// The styles of the dialog itself: popup, visible, caption, system menu,
/// modal frame, set font; an application window (a task-bar button).
inline constexpr std::uint32_t kDialogStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
inline constexpr std::uint32_t kDialogExStyle = WS_EX_APPWINDOW;
