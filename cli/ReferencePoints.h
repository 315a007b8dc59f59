#pragma once

#include <cstdint>
#include <string>

/// The two reference points of a mapping: construction positions and the
/// texture texts they are to receive (the mapping reads the texts).
struct ReferencePoints {
    int32_t x1 = 0;
    int32_t y1 = 0;
    std::string texX1;
    std::string texY1;
    int32_t x2 = 0;
    int32_t y2 = 0;
    std::string texX2;
    std::string texY2;
};

/// The axes the two points cannot map, because both points stand at the same
/// coordinate: "" when both axes are spanned, else "x", "y" or "x and y".
std::string AxesNotSpanned(const ReferencePoints& points);
