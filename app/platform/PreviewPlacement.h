#pragma once

#include "Afx.h"

/// Where a window of `width` × `height` (frame included) stands beside a
/// dialog whose frame is `dialog`, within the screen's `workArea`: to its
/// right, else to its left, below or above, on the first side where it fits
/// whole; else on the side with the most room, made smaller to fit there. It
/// never covers the dialog, so a click meant for the dialog's buttons
/// reaches them.
CRect PlaceBeside(const CRect& dialog, const CRect& workArea, int width, int height);

/// Pixels at 96 dpi between a preview window's edges and its picture.
constexpr int kPictureMargin = 8;

/// Where a picture stands in an area: as large as fits whole, its sides in
/// proportion, centred.
struct PicturePlace {
    double left = 0.0;
    double top = 0.0;
    double scale = 1.0;  ///< area pixels per picture pixel
};

/// The place of a `width` × `height` picture in the area at (left, top) of
/// `areaWidth` × `areaHeight`; scale 0 for an empty area or picture.
PicturePlace FitPicture(int left, int top, int areaWidth, int areaHeight, double width, double height);
