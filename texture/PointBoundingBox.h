#pragma once

#include <cstdint>
#include <optional>

#include "ReferencePoints.h"

class CConstruction;

/// The smallest and the largest value of one coordinate.
struct CoordinateRange {
    int32_t min = 0;
    int32_t max = 0;
};

/// The bounding box of the points' construction positions.
struct BoundingBox {
    CoordinateRange x;
    CoordinateRange y;
};

/// The bounding box of the construction's points; none without points.
std::optional<BoundingBox> PointBoundingBox(const CConstruction& construction);

/// Reference points that give the box the texture range 0 to 1 on both axes:
/// the smallest x gets TexX "0", the largest "1", and likewise for y. They
/// span an axis exactly when the box has a width (or height) on it.
ReferencePoints FitReferencePoints(const BoundingBox& box);
