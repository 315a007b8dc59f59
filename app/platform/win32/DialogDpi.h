#pragma once

#include <windows.h>

#include "DialogTemplate.h"

/// Lays `dialog` out again from its template at `dpi` (WM_DPICHANGED), as
/// the dialog manager would have made it there: a font of the template's
/// face and point size at that DPI, every control placed in the dialog units
/// of that font and given it, the window sized to hold them at the place
/// Windows suggests. Returns the new font, which the dialog keeps until it
/// is replaced or the dialog has ended.
HFONT LayOutAtDpi(HWND dialog, const DialogTemplate& dialogTemplate, UINT dpi, const RECT& suggested);
