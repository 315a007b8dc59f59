/*
 * Works out the numbers a preview needs: the frame that takes construction units to pixels, round
 * steps, checker tile sizes, and the affine map from a texture triangle to a picture triangle. The
 * functions share no state and depend on their arguments alone. MapTriangle() lets
 * TriangleHasArea() refuse a flat triangle first, because it divides by the same determinant.
 */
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
    // A lone point at x = 3 is shown as 2.5 to 3.5; without this, an extent flat on both axes
    // would divide by zero below.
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
    // The longer side sets the scale: 200 by 100 units with a longSide of 400 give scale 2 and a
    // plot of 400 by 200.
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
    // Starts from the power of ten at or below span / most. A span of 70 in at most 10 parts
    // starts at 1; factors 1, 2 and 5 leave 70, 35 and 14 parts, so 10 is taken.
    double step = std::pow(10.0, std::floor(std::log10(span / most)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (span / (step * factor) <= most) {
            step *= factor;
            break;
        }
    }
    // Raising the step to `least` can only lower the number of parts.
    return std::max(step, least);
}

double CheckerTile(double pixelsPerUnit, double tilePixels)
{
    if (!(pixelsPerUnit > 0.0) || !std::isfinite(pixelsPerUnit))
        return 0.0;
    double tile = 1.0;
    // At 0.3 pixels per unit and 16 wanted pixels, 32 units span 9.6 and 64 span 19.2, so the tile
    // is 64. The cap bounds the loop for a tiny scale.
    while (tile * pixelsPerUnit < tilePixels && tile < 0x1p100)
        tile *= 2.0;
    return tile;
}

namespace {

/// Twice the triangle's signed area.
double Determinant(const PlanePoint p[3])
{
    return (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
}

}  // namespace

bool TriangleThinnerThan(const PlanePoint corner[3], double height)
{
    // Compared in squares, without a root or a division: twice the area
    // against the height times the longest side. Picture coordinates are far
    // too small for the squares to overflow.
    const auto squared = [](const PlanePoint& p, const PlanePoint& q) {
        return (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
    };
    const double longest = std::max({squared(corner[0], corner[1]), squared(corner[1], corner[2]),
                                     squared(corner[2], corner[0])});
    const double doubleArea = Determinant(corner);
    // Corners (0, 0), (10, 0), (0, 1) give 10 squared against a squared side of 101, so the
    // triangle is thinner than 1. Coinciding corners compare 0 with 0, hence the second test.
    return doubleArea * doubleArea < height * height * longest || longest == 0.0;
}

bool TriangleHasArea(const PlanePoint corner[3])
{
    const double u1 = corner[1].x - corner[0].x, v1 = corner[1].y - corner[0].y;
    const double u2 = corner[2].x - corner[0].x, v2 = corner[2].y - corner[0].y;
    const double det = Determinant(corner);
    // Grows with the square of the triangle's size, as the determinant does, so the ratio tested
    // below depends on shape, not on scale.
    const double size = (std::fabs(u1) + std::fabs(u2)) * (std::fabs(v1) + std::fabs(v2));
    return std::isfinite(det) && std::fabs(det) > 1e-12 * size;
}

std::optional<AffineMap> MapTriangle(const PlanePoint from[3], const PlanePoint to[3])
{
    if (!TriangleHasArea(from))
        return std::nullopt;
    const double u1 = from[1].x - from[0].x, v1 = from[1].y - from[0].y;
    const double u2 = from[2].x - from[0].x, v2 = from[2].y - from[0].y;
    const double det = Determinant(from);
    const double x1 = to[1].x - to[0].x, y1 = to[1].y - to[0].y;
    const double x2 = to[2].x - to[0].x, y2 = to[2].y - to[0].y;
    AffineMap map;
    // Cramer's rule on the two edges that leave corner 0; e and f then shift the map so that
    // from[0] lands on to[0].
    map.a = (x1 * v2 - x2 * v1) / det;
    map.c = (x2 * u1 - x1 * u2) / det;
    map.b = (y1 * v2 - y2 * v1) / det;
    map.d = (y2 * u1 - y1 * u2) / det;
    map.e = to[0].x - map.a * from[0].x - map.c * from[0].y;
    map.f = to[0].y - map.b * from[0].x - map.d * from[0].y;
    // The area test covers only `from`; a bad picture point or an overflow in the division shows
    // up here.
    for (const double value : {map.a, map.b, map.c, map.d, map.e, map.f})
        if (!std::isfinite(value))
            return std::nullopt;
    return map;
}
