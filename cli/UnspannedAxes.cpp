/*
 * Puts into words which axes AxesSpanned finds unspanned, alone or within the reason a file was
 * not written. The reason needs at least one unspanned axis, else its brackets stay empty.
 */
#include "UnspannedAxes.h"

std::string AxesNotSpanned(const ReferencePoints& points)
{
    const SpannedAxes spanned = AxesSpanned(points);
    if (!spanned.x && !spanned.y)
        return "x and y";
    if (!spanned.x)
        return "x";
    if (!spanned.y)
        return "y";
    return "";
}

std::string UnspannedAxesReason(const ReferencePoints& points, ReferenceSource source)
{
    const bool fitted = source == ReferenceSource::Fitted;
    const SpannedAxes spanned = AxesSpanned(points);
    std::string detail;
    if (!spanned.x)
        detail = (fitted ? "every x is " : "x1 = x2 = ") + std::to_string(points.x1);
    // Typed points both at (5, 7) give "x1 = x2 = 5, y1 = y2 = 7"; the comma appears only after an
    // x part.
    if (!spanned.y)
        detail += (detail.empty() ? "" : ", ") + std::string(fitted ? "every y is " : "y1 = y2 = ") +
                  std::to_string(points.y1);
    return std::string(fitted ? "the points" : "the reference points") + " do not span " +
           (spanned.x || spanned.y ? "axis " : "axes ") + AxesNotSpanned(points) + " (" + detail +
           "); the file was not written";
}
