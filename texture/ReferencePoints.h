#pragma once

#include <cstdint>
#include <string>

/// The two reference points of a mapping: each a construction position and
/// the texture texts it is to receive (the mapping reads the texts). Built by
/// field name, `ReferencePoints{.x1 = 0, .y1 = 0, .texX1 = "0", ...}`, never
/// by position.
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

/// The axes on which the two reference points stand apart. Only an axis
/// they span has a map; the job maps only when they span both.
struct SpannedAxes {
    bool x = false;
    bool y = false;
    bool Both() const { return x && y; }
};

SpannedAxes AxesSpanned(const ReferencePoints& points);
