#pragma once

#include <cstdint>
#include <vector>

/// Remembers the whole pixels of a picture that a dense picture has drawn a
/// dot on, so that each gets one: a second opaque dot there changes no pixel
/// and only makes the picture larger and slower to draw. One bit a pixel.
class DrawnPixels {
public:
    /// A picture of `width` x `height` pixels, none drawn.
    DrawnPixels(long long width, long long height);
    /// True the first time (x, y) is given, false after; true every time for
    /// a position outside the picture, which is not kept.
    bool First(long long x, long long y);

private:
    long long width_ = 0;
    long long height_ = 0;
    std::vector<uint64_t> bits_;
};
