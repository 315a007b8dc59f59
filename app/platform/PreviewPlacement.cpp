#include "PreviewPlacement.h"

#include <algorithm>

namespace {

/// A window placed on one side of the dialog: the room there, and the
/// window's rectangle when it has all of it.
struct Side {
    int roomAcross;
    int roomDown;
    CRect place;
};

}  // namespace

CRect PlaceBeside(const CRect& dialog, const CRect& workArea, int width, int height)
{
    // Aligned with the dialog's top (or left) edge, moved in where the work
    // area ends.
    const int top = std::clamp(dialog.top, workArea.top, std::max(workArea.top, workArea.bottom - height));
    const int left = std::clamp(dialog.left, workArea.left, std::max(workArea.left, workArea.right - width));
    const Side sides[] = {
        {workArea.right - dialog.right, workArea.Height(), {dialog.right, top, dialog.right + width, top + height}},
        {dialog.left - workArea.left, workArea.Height(), {dialog.left - width, top, dialog.left, top + height}},
        {workArea.Width(), workArea.bottom - dialog.bottom, {left, dialog.bottom, left + width, dialog.bottom + height}},
        {workArea.Width(), dialog.top - workArea.top, {left, dialog.top - height, left + width, dialog.top}},
    };
    for (const Side& side : sides)
        if (side.roomAcross >= width && side.roomDown >= height)
            return side.place;

    // The side with the largest window, the window shrunk to its room.
    const Side* best = &sides[0];
    long long bestArea = -1;
    for (const Side& side : sides) {
        const long long area = 1LL * std::clamp(side.roomAcross, 0, width) * std::clamp(side.roomDown, 0, height);
        if (area > bestArea)
            best = &side, bestArea = area;
    }
    const int w = std::max(1, std::min(width, best->roomAcross));
    const int h = std::max(1, std::min(height, best->roomDown));
    CRect place = best->place;
    if (best == &sides[1])
        place.left = place.right - w;
    else
        place.right = place.left + w;
    if (best == &sides[3])
        place.top = place.bottom - h;
    else
        place.bottom = place.top + h;
    // Within the work area across (right and left sides) or down (below and above).
    if (best == &sides[0] || best == &sides[1]) {
        place.top = std::clamp(place.top, workArea.top, std::max(workArea.top, workArea.bottom - h));
        place.bottom = place.top + h;
    } else {
        place.left = std::clamp(place.left, workArea.left, std::max(workArea.left, workArea.right - w));
        place.right = place.left + w;
    }
    return place;
}

PicturePlace FitPicture(int left, int top, int areaWidth, int areaHeight, double width, double height)
{
    if (areaWidth <= 0 || areaHeight <= 0 || !(width > 0.0) || !(height > 0.0))
        return {static_cast<double>(left), static_cast<double>(top), 0.0};
    const double scale = std::min(areaWidth / width, areaHeight / height);
    return {left + (areaWidth - width * scale) / 2.0, top + (areaHeight - height * scale) / 2.0, scale};
}
