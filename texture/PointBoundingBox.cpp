/*
 * Finds the extent of the points in one pass and turns its two corners into reference points for a
 * plan.
 */
#include "PointBoundingBox.h"

#include <algorithm>

#include "Construction.h"

std::optional<BoundingBox> PointBoundingBox(const CConstruction& construction)
{
    if (construction.points.count <= 0 || construction.points.items == nullptr)
        return std::nullopt;
    const CObPunkt& first = construction.points[0];
    // Starting from the first point, not from zeros, keeps 0 out of the box when every x lies
    // between, say, 5 and 9.
    BoundingBox box{.x = {.min = first.x, .max = first.x}, .y = {.min = first.y, .max = first.y}};
    for (int i = 1; i < construction.points.count; ++i) {
        const CObPunkt& p = construction.points[i];
        box.x.min = std::min(box.x.min, p.x);
        box.x.max = std::max(box.x.max, p.x);
        box.y.min = std::min(box.y.min, p.y);
        box.y.max = std::max(box.y.max, p.y);
    }
    return box;
}

ReferencePoints FitReferencePoints(const BoundingBox& box)
{
    // A box around a single point gives x1 == x2, which PlanTexture answers with UnusablePoints.
    return {.x1 = box.x.min, .y1 = box.y.min, .texX1 = "0", .texY1 = "0",
            .x2 = box.x.max, .y2 = box.y.max, .texX2 = "1", .texY2 = "1"};
}
