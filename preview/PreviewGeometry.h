#pragma once

#include <optional>

/// A point of the texture or of the picture.
struct PlanePoint {
    double x = 0.0;
    double y = 0.0;
};

/// A rectangle of construction space, min <= max on both axes.
struct Extent {
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;

    /// The smallest extent holding this one and (x, y).
    Extent With(double x, double y) const;
};

/// Where construction space stands in the picture: x to the right, y up, the
/// same scale on both axes.
struct ViewFrame {
    Extent shown;         ///< the construction rectangle that fills the plot
    double scale = 1.0;   ///< picture pixels per construction unit
    double left = 0.0;    ///< picture x of shown.minX
    double top = 0.0;     ///< picture y of shown.maxY
    double plotWidth = 0.0;
    double plotHeight = 0.0;

    double PictureX(double x) const { return left + (x - shown.minX) * scale; }
    double PictureY(double y) const { return top + (shown.maxY - y) * scale; }
};

/// Fits `extent` into a plot whose longer side is `longSide` pixels, with its
/// top left corner at (left, top). An extent without width or height gets
/// one construction unit on that axis, centred, so that the scale stays
/// finite.
ViewFrame FitViewFrame(const Extent& extent, double longSide, double left, double top);

/// A round step (1, 2 or 5 times a power of ten, at least `least`) that cuts
/// `span` into no more than `most` parts.
double RoundStep(double span, int most, double least);

/// The side of one checker tile, in texture units, for a texture unit that
/// spans `pixelsPerUnit` picture pixels: the smallest power of two, 1 or
/// more, that spans at least `tilePixels` pixels, so that the 8 x 8 squares
/// of a tile stay visible. 0 when the pixels per unit are 0 or not finite.
double CheckerTile(double pixelsPerUnit, double tilePixels);

/// An affine map of the plane in SVG's order:
/// x' = a x + c y + e, y' = b x + d y + f.
struct AffineMap {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;

    PlanePoint Apply(PlanePoint p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
};

/// Whether the texture triangle has area, measured against its own size so
/// that a small triangle is not taken for a flat one; not when a coordinate
/// is not finite.
bool TriangleHasArea(const PlanePoint corner[3]);

/// The affine map that takes the three texture points `from` to the three
/// picture points `to`; none when the texture triangle has no area (or a
/// coordinate is not finite), because then no map exists.
std::optional<AffineMap> MapTriangle(const PlanePoint from[3], const PlanePoint to[3]);

/// Whether the picture triangle's height over its longest side is less than
/// `height`; true when its corners coincide.
bool TriangleThinnerThan(const PlanePoint corner[3], double height);

/// A picture coordinate in whole tenths of a pixel, or in whole pixels when
/// `coarse`, rounded half away from zero; 0 for one that is not finite or
/// beyond any picture.
inline long long RoundPixel(double value, bool coarse)
{
    const double scaled = coarse ? value : value * 10.0;
    if (!(scaled > -1e15 && scaled < 1e15))
        return 0;
    return static_cast<long long>(scaled + (scaled < 0.0 ? -0.5 : 0.5));
}
