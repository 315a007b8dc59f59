/*
 * Tells which axes have distinct reference coordinates, hence a nonzero divisor in ComputeAxisMap.
 */
#include "ReferencePoints.h"

SpannedAxes AxesSpanned(const ReferencePoints& points)
{
    return {.x = points.x1 != points.x2, .y = points.y1 != points.y2};
}
