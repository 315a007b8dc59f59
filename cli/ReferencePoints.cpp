/*
 * Compares the two points axis by axis; equal coordinates leave no distance to map over.
 */
#include "ReferencePoints.h"

std::string AxesNotSpanned(const ReferencePoints& points)
{
    const bool x = points.x1 == points.x2;
    const bool y = points.y1 == points.y2;
    if (x && y)
        return "x and y";
    if (x)
        return "x";
    if (y)
        return "y";
    return "";
}
