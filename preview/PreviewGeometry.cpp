#include "PreviewGeometry.h"

#include <algorithm>
#include <cmath>

Extent Extent::With(double x, double y) const
{
    return {std::min(minX, x), std::min(minY, y), std::max(maxX, x), std::max(maxY, y)};
}

ViewFrame FitViewFrame(const Extent& extent, double longSide, double left, double top)
{
    Extent shown = extent;
    if (!(shown.maxX > shown.minX)) {
        shown.minX -= 0.5;
        shown.maxX += 0.5;
    }
    if (!(shown.maxY > shown.minY)) {
        shown.minY -= 0.5;
        shown.maxY += 0.5;
    }
    const double width = shown.maxX - shown.minX;
    const double height = shown.maxY - shown.minY;
    ViewFrame frame;
    frame.shown = shown;
    frame.scale = longSide / std::max(width, height);
    frame.left = left;
    frame.top = top;
    frame.plotWidth = width * frame.scale;
    frame.plotHeight = height * frame.scale;
    return frame;
}

double RoundStep(double span, int most, double least)
{
    if (!(span > 0.0) || !std::isfinite(span))
        return least;
    double step = std::pow(10.0, std::floor(std::log10(span / most)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (span / (step * factor) <= most) {
            step *= factor;
            break;
        }
    }
    return std::max(step, least);
}

double CheckerTile(double pixelsPerUnit, double tilePixels)
{
    if (!(pixelsPerUnit > 0.0) || !std::isfinite(pixelsPerUnit))
        return 0.0;
    double tile = 1.0;
    while (tile * pixelsPerUnit < tilePixels && tile < 0x1p100)
        tile *= 2.0;
    return tile;
}

double TriangleHeight(const PlanePoint corner[3])
{
    double longest = 0.0;
    for (int n = 0; n < 3; ++n) {
        const PlanePoint& p = corner[n];
        const PlanePoint& q = corner[(n + 1) % 3];
        longest = std::max(longest, std::hypot(q.x - p.x, q.y - p.y));
    }
    const double doubleArea = std::fabs((corner[1].x - corner[0].x) * (corner[2].y - corner[0].y) -
                                        (corner[2].x - corner[0].x) * (corner[1].y - corner[0].y));
    return longest > 0.0 ? doubleArea / longest : 0.0;
}

std::optional<AffineMap> MapTriangle(const PlanePoint from[3], const PlanePoint to[3])
{
    const double u1 = from[1].x - from[0].x, v1 = from[1].y - from[0].y;
    const double u2 = from[2].x - from[0].x, v2 = from[2].y - from[0].y;
    const double det = u1 * v2 - u2 * v1;
    // Relative to the triangle's own size, so that a small triangle is not
    // taken for a flat one.
    const double size = (std::fabs(u1) + std::fabs(u2)) * (std::fabs(v1) + std::fabs(v2));
    if (!std::isfinite(det) || !(std::fabs(det) > 1e-12 * size))
        return std::nullopt;

    const double x1 = to[1].x - to[0].x, y1 = to[1].y - to[0].y;
    const double x2 = to[2].x - to[0].x, y2 = to[2].y - to[0].y;
    AffineMap map;
    map.a = (x1 * v2 - x2 * v1) / det;
    map.c = (x2 * u1 - x1 * u2) / det;
    map.b = (y1 * v2 - y2 * v1) / det;
    map.d = (y2 * u1 - y1 * u2) / det;
    map.e = to[0].x - map.a * from[0].x - map.c * from[0].y;
    map.f = to[0].y - map.b * from[0].x - map.d * from[0].y;
    for (const double value : {map.a, map.b, map.c, map.d, map.e, map.f})
        if (!std::isfinite(value))
            return std::nullopt;
    return map;
}
