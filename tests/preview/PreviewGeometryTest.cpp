// Where construction space lands in the picture, the round steps of the axes,
// the size of a checker tile and the map of a textured triangle.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "PreviewGeometry.h"

namespace {

// The longer side of the extent gets the full 800 pixels and the other follows at the same scale,
// so a shape is never stretched: 1000 by 500 gives 800 / 1000 = 0.8 and a plot of 800 by 400.
TEST(FitViewFrame, KeepsOneScaleOnBothAxesWithYUp)
{
    struct Case {
        const char* name;
        Extent extent;
        double scale, plotWidth, plotHeight;
    };
    // An axis without length counts as one unit long, which keeps the scale finite: the line along
    // x has scale 800 / 400 = 2 and is 1 * 2 = 2 pixels high. The last span, 4294967295, does not
    // fit in an int32, so the extent is held in doubles.
    const Case cases[] = {
        {"wide", {0, 0, 1000, 500}, 0.8, 800, 400},
        {"tall", {0, 0, 10, 1000}, 0.8, 8, 800},
        {"negative", {-2000, -4000, 0, 0}, 0.2, 400, 800},
        {"one point: a unit around it", {5, 5, 5, 5}, 800, 800, 800},
        {"a line along x", {0, 7, 400, 7}, 2, 800, 2},
        {"the whole int32 range", {-2147483648.0, -2147483648.0, 2147483647.0, 2147483647.0},
         800 / 4294967295.0, 800, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewFrame frame = FitViewFrame(c.extent, 800, 90, 70);
        EXPECT_DOUBLE_EQ(frame.scale, c.scale);
        EXPECT_DOUBLE_EQ(frame.plotWidth, c.plotWidth);
        EXPECT_DOUBLE_EQ(frame.plotHeight, c.plotHeight);
        // The lower left corner of the extent at the bottom left of the plot,
        // the upper right one at the top right.
        EXPECT_DOUBLE_EQ(frame.PictureX(frame.shown.minX), 90);
        // Picture y grows downwards, so the largest construction y sits at the top margin. The
        // checks use frame.shown rather than the extent passed in, because the two differ where an
        // axis was widened.
        EXPECT_DOUBLE_EQ(frame.PictureY(frame.shown.maxY), 70);
        EXPECT_NEAR(frame.PictureX(frame.shown.maxX), 90 + c.plotWidth, 1e-6);
        EXPECT_NEAR(frame.PictureY(frame.shown.minY), 70 + c.plotHeight, 1e-6);
    }
}

// The step is the smallest 1, 2 or 5 times a power of ten that divides the span into at most
// `most` parts, and no smaller than the last argument.
TEST(RoundStep, IsOneTwoOrFiveTimesAPowerOfTen)
{
    struct Case {
        double span;
        int most;
        double step;
    };
    // 1000 / 10 is exactly 100 and stays, while 1001 / 10 = 100.1 moves up to 200. Zero and
    // infinite spans fall back to the least step.
    const Case cases[] = {
        {1000, 10, 100}, {1001, 10, 200}, {7, 8, 1}, {3e9, 8, 5e8}, {950, 8, 200},
        {0.5, 8, 1},  // never below the least step: construction units are whole
        {0, 8, 1},
        {std::numeric_limits<double>::infinity(), 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        EXPECT_DOUBLE_EQ(RoundStep(c.span, c.most, 1.0), c.step);
    }
}

// A tile is the smallest power of two, from 1 up, that covers at least 64 pixels.
TEST(CheckerTile, IsThePowerOfTwoThatKeepsTheSquaresVisible)
{
    struct Case {
        double pixelsPerUnit;
        double tile;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // At 10 pixels per unit a tile of 4 covers only 40 pixels, so 8 is taken, with 80. A scale
    // that is zero, negative or not finite gives 0, meaning no tile.
    const Case cases[] = {
        {1000, 1}, {64, 1}, {63.9, 2}, {10, 8}, {0.77, 128}, {1e-9, 0x1p36},
        {0, 0}, {-5, 0}, {inf, 0}, {nan, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixelsPerUnit);
        // Exact comparison is sound here, since powers of two have no rounding error in a double.
        EXPECT_EQ(CheckerTile(c.pixelsPerUnit, 64), c.tile);
    }
}

TEST(MapTriangle, TakesTheTextureTriangleOntoThePictureTriangle)
{
    struct Case {
        const char* name;
        PlanePoint from[3];
        PlanePoint to[3];
    };
    // Only the texture triangle needs an area: the last case collapses onto one picture point and
    // still has a map. The tiny one has legs of 1e-6, so twice its area is about 1e-12, which must
    // not count as flat.
    const Case cases[] = {
        {"scaled, y flipped", {{0, 0}, {1, 0}, {0, 1}}, {{100, 500}, {300, 500}, {100, 300}}},
        {"rotated a quarter turn", {{0, 0}, {1, 0}, {0, 1}}, {{0, 0}, {0, 50}, {-50, 0}}},
        {"sheared, far from the origin", {{1e6, 1e6}, {1e6 + 2, 1e6}, {1e6 + 1, 1e6 + 3}}, {{10, 10}, {30, 12}, {25, 50}}},
        {"tiny but not flat", {{0.5, 0.5}, {0.500001, 0.5}, {0.5, 0.500001}}, {{0, 0}, {10, 0}, {0, 10}}},
        {"flat in the picture", {{0, 0}, {1, 0}, {0, 1}}, {{5, 5}, {5, 5}, {5, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(TriangleHasArea(c.from));
        const std::optional<AffineMap> map = MapTriangle(c.from, c.to);
        // Must stop the test here, as the loop below dereferences the optional.
        ASSERT_TRUE(map.has_value());
        for (int n = 0; n < 3; ++n) {
            const PlanePoint at = map->Apply(c.from[n]);
            EXPECT_NEAR(at.x, c.to[n].x, 1e-6);
            EXPECT_NEAR(at.y, c.to[n].y, 1e-6);
        }
    }
}

TEST(MapTriangle, HasNoMapForATextureTriangleWithoutArea)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        PlanePoint from[3];
    };
    const Case cases[] = {
        {"all at one place", {{0.25, 0.25}, {0.25, 0.25}, {0.25, 0.25}}},
        {"two at one place", {{0, 0}, {1, 1}, {0, 0}}},
        {"on one line", {{0, 0}, {1, 1}, {2, 2}}},
        {"one coordinate NaN", {{0, 0}, {1, nan}, {0, 1}}},
        {"one coordinate infinite", {{0, 0}, {inf, 0}, {0, 1}}},
    };
    // This target has an area, so a refusal can only come from the texture triangle.
    const PlanePoint to[3] = {{0, 0}, {10, 0}, {0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(TriangleHasArea(c.from));
        EXPECT_FALSE(MapTriangle(c.from, to).has_value());
    }
}

// The height is twice the area over the longest side: 3 * 4 / 5 = 2.4 for the first triangle,
// whichever corner comes first.
TEST(TriangleThinnerThan, ComparesTheHeightOverTheLongestSide)
{
    struct Case {
        const char* name;
        PlanePoint corner[3];
        double height;
        bool thinner;
    };
    // With all corners at one place the longest side is 0 and the quotient undefined, yet the
    // answer must be thinner.
    const Case cases[] = {
        {"right angle, sides 3 4 5, height 2.4", {{0, 0}, {4, 0}, {0, 3}}, 2.5, true},
        {"the same against 2.3", {{0, 0}, {4, 0}, {0, 3}}, 2.3, false},
        {"the same, turned round", {{0, 3}, {0, 0}, {4, 0}}, 2.3, false},
        {"two thousandths of a pixel high", {{100, 100}, {900, 100}, {500, 100.002}}, 1e-3, false},
        {"half a thousandth of a pixel high", {{100, 100}, {900, 100}, {500, 100.0005}}, 1e-3, true},
        {"on one line", {{0, 0}, {1, 1}, {3, 3}}, 1e-3, true},
        {"all at one place", {{7, 7}, {7, 7}, {7, 7}}, 1e-3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TriangleThinnerThan(c.corner, c.height), c.thinner);
    }
}

}  // namespace
