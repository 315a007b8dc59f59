/*
 * Finds the smallest box around the points and turns its opposite corners into the reference
 * points of a fit.
 */
#include "FitReferencePoints.h"

#include <algorithm>

#include "Construction.h"

std::optional<BoundingBox> PointBoundingBox(const CConstruction& construction)
{
    if (construction.points.count <= 0 || construction.points.items == nullptr)
        return std::nullopt;
    const CObPunkt& first = construction.points[0];
    // Starting from the first point keeps 0 out of a box that does not reach it.
    BoundingBox box{{first.x, first.x}, {first.y, first.y}};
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
    // A box from (10, 20) to (210, 120) maps (10, 20) to texture 0, 0 and (210, 120) to 1, 1.
    return ReferencePoints{box.x.min, box.y.min, "0", "0", box.x.max, box.y.max, "1", "1"};
}
