/*
 * Tests and marks pixels in a row-by-row bitmap of 64-bit words.
 */
#include "DrawnPixels.h"

#include <algorithm>

DrawnPixels::DrawnPixels(long long width, long long height)
    : width_(std::max(width, 0LL)), height_(std::max(height, 0LL))
{
    // Rounds up to whole words: 70 pixels take two.
    bits_.assign(static_cast<size_t>((width_ * height_ + 63) / 64), 0);
}

bool DrawnPixels::First(long long x, long long y)
{
    // With a zero side everything returns here, so the empty vector is never indexed.
    if (x < 0 || x >= width_ || y < 0 || y >= height_)
        return true;
    const long long index = y * width_ + x;
    uint64_t& word = bits_[static_cast<size_t>(index / 64)];
    const uint64_t bit = uint64_t{1} << (index % 64);
    const bool first = (word & bit) == 0;
    word |= bit;
    return first;
}
