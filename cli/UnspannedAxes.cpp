/*
 * Puts into words which axes of a plan have no usable map. The tests for span and for float range
 * both name their axes through AxesNamed, and AxesWord compares with its exact text "x and y" to
 * choose the plural.
 */
#include "UnspannedAxes.h"

namespace {

std::string AxesNamed(bool x, bool y)
{
    return x && y ? "x and y" : x ? "x" : y ? "y" : "";
}

}  // namespace

std::string AxesNotSpanned(const ReferencePoints& points)
{
    const SpannedAxes spanned = AxesSpanned(points);
    return AxesNamed(!spanned.x, !spanned.y);
}

std::string AxesNotHeld(const TexturePlan& plan)
{
    // An axis that is not spanned is left out here; AxesNotSpanned names it.
    return AxesNamed(plan.spanned.x && !plan.held.x, plan.spanned.y && !plan.held.y);
}

std::string AxesWord(const std::string& axes)
{
    return (axes == "x and y" ? "axes " : "axis ") + axes;
}

std::string UnusablePointsReason(const TexturePlan& plan, ReferenceSource source)
{
    const ReferencePoints& points = plan.points;
    const bool fitted = source == ReferenceSource::Fitted;
    const SpannedAxes spanned = AxesSpanned(points);
    // A map too large is given as the reason only when both axes are spanned.
    if (spanned.Both())
        return "the reference points give " + AxesWord(AxesNotHeld(plan)) +
               " a map a float cannot hold (its slope or offset is beyond 3.4e38); the file was not written";
    std::string detail;
    if (!spanned.x)
        detail = (fitted ? "every x is " : "x1 = x2 = ") + std::to_string(points.x1);
    // Typed points that both stand at (5, 7) give "x1 = x2 = 5, y1 = y2 = 7".
    if (!spanned.y)
        detail += (detail.empty() ? "" : ", ") + std::string(fitted ? "every y is " : "y1 = y2 = ") +
                  std::to_string(points.y1);
    return std::string(fitted ? "the points" : "the reference points") + " do not span " +
           AxesWord(AxesNotSpanned(points)) + " (" + detail + "); the file was not written";
}
