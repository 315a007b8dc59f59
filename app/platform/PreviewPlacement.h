#pragma once

#include "Afx.h"

/// Where a window of `width` × `height` (frame included) stands beside a
/// dialog whose frame is `dialog`, within the screen's `workArea`: to its
/// right, else to its left, below or above, on the first side where it fits
/// whole; else on the side with the most room, made smaller to fit there. It
/// never covers the dialog, so a click meant for the dialog's buttons
/// reaches them.
CRect PlaceBeside(const CRect& dialog, const CRect& workArea, int width, int height);
