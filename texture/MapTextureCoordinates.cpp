#include "MapTextureCoordinates.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Construction.h"
#include "FloatingPointSetup.h"

// Every operation below must round to double on its own; fast-math would let
// the compiler regroup, contract or drop roundings.
#ifdef __FAST_MATH__
#error "MapTextureCoordinates.cpp must be compiled without -ffast-math"
#endif

static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<float>::is_iec559,
              "the mapping needs IEEE-754 binary64 and binary32");

// Keeps FloatingPointSetup.o, and with it the start-up setting of the x87
// precision, in every program that maps.
[[gnu::used]] static void (*const keepFloatingPointSetup)() = &SetDoublePrecision;

namespace {

/// 1000000, held as float32.
constexpr double kScale = static_cast<double>(1000000.0f);
/// The float32 nearest to one millionth, a little below it.
constexpr double kQuantum = static_cast<double>(std::bit_cast<float>(uint32_t{0x358637BD}));
static_assert(kQuantum == 9.999999974752427078783512115478515625e-07);

/// The map of one axis, texture = scale * construction + offset.
struct AxisMap {
    float scale;
    float offset;
};

AxisMap ComputeAxisMap(int32_t c1, double tex1, int32_t c2, double tex2)
{
    // The difference in 64 bits: two int32 values may lie more than 2^31 apart.
    const double delta = static_cast<double>(int64_t{c2} - int64_t{c1});
    const float scale = static_cast<float>((tex2 - tex1) / delta);
    const float offset =
        static_cast<float>(tex1 - static_cast<double>(c1) * static_cast<double>(scale));
    return {scale, offset};
}

}  // namespace

int32_t RoundScaledTextureValue(double v)
{
    // NaN takes the second branch and stays NaN.
    const double w = v > 0.0 ? v + 0.5 : v - 0.5;
    // Range tests first: converting a double outside int32 is undefined.
    if (std::isnan(w))
        return 0;
    if (w >= 2147483648.0)
        return std::numeric_limits<int32_t>::max();
    if (w <= -2147483649.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(w);
}

float QuantizeTextureValue(int32_t c, float s, float o)
{
    const double p = static_cast<double>(c) * static_cast<double>(s);
    const double q = p + static_cast<double>(o);
    const double v = q * kScale;
    const int32_t n = RoundScaledTextureValue(v);
    return static_cast<float>(static_cast<double>(n) * kQuantum);
}

void MapTextureCoordinates(CConstruction& construction,
                           int32_t x1, int32_t y1, std::string_view texX1, std::string_view texY1,
                           int32_t x2, int32_t y2, std::string_view texX2, std::string_view texY2)
{
    // Without two distinct positions on each axis there is no map (and the
    // division below would be by zero); the caller never asks for one.
    if (x1 == x2 || y1 == y2)
        return;
    CObPunkt* const points = construction.points.items;
    const int count = construction.points.count;
    if (points == nullptr)
        return;

    const AxisMap mapX = ComputeAxisMap(x1, ReadTextureText(texX1), x2, ReadTextureText(texX2));
    const AxisMap mapY = ComputeAxisMap(y1, ReadTextureText(texY1), y2, ReadTextureText(texY2));
    for (int i = 0; i < count; ++i) {
        CObPunkt& point = points[i];
        point.texX = QuantizeTextureValue(point.x, mapX.scale, mapX.offset);
        point.texY = QuantizeTextureValue(point.y, mapY.scale, mapY.offset);
    }
}
