// The pixels a dense picture has drawn a dot on already.
#include <gtest/gtest.h>

#include "DrawnPixels.h"

namespace {

TEST(DrawnPixels, EachPixelIsFirstOnce)
{
    DrawnPixels drawn(10, 13);  // 130 pixels: three 64-bit words
    // The corners, and the pixels on either side of the first word's end.
    for (const auto& [x, y] : {std::pair{0, 0}, {9, 0}, {0, 12}, {9, 12}, {3, 6}, {4, 6}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_TRUE(drawn.First(x, y));
        EXPECT_FALSE(drawn.First(x, y));
    }
    EXPECT_TRUE(drawn.First(1, 0));  // a neighbour stays first
}

TEST(DrawnPixels, PositionsOutsideThePictureAreNeverTakenAsDrawn)
{
    DrawnPixels drawn(4, 3);
    for (const auto& [x, y] : {std::pair{-1LL, 0LL}, {4, 0}, {0, -1}, {0, 3}, {1LL << 40, 1}, {-(1LL << 40), 1}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_TRUE(drawn.First(x, y));
        EXPECT_TRUE(drawn.First(x, y));
    }
    DrawnPixels empty(0, 0);
    EXPECT_TRUE(empty.First(0, 0));
    EXPECT_TRUE(empty.First(0, 0));
}

}  // namespace
