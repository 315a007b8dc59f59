#include "MapTextureCoordinates.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <limits>

#include "Construction.h"
#include "FloatingPointSetup.h"
#include "TexturePlan.h"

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

}  // namespace

AxisMap ComputeAxisMap(int32_t c1, double tex1, int32_t c2, double tex2)
{
    // The difference in 64 bits: two int32 values may lie more than 2^31 apart.
    const double delta = static_cast<double>(int64_t{c2} - int64_t{c1});
    const float scale = static_cast<float>((tex2 - tex1) / delta);
    const float offset =
        static_cast<float>(tex1 - static_cast<double>(c1) * static_cast<double>(scale));
    return {scale, offset};
}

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

namespace {

// The texture value of `c` in millionths, before rounding.
double ScaledTextureValue(int32_t c, float s, float o)
{
    const double p = static_cast<double>(c) * static_cast<double>(s);
    const double q = p + static_cast<double>(o);
    return q * kScale;
}

bool Saturates(double v)
{
    const double w = v > 0.0 ? v + 0.5 : v - 0.5;
    return w >= 2147483648.0 || w <= -2147483649.0;
}

}  // namespace

float QuantizeTextureValue(int32_t c, float s, float o)
{
    const int32_t n = RoundScaledTextureValue(ScaledTextureValue(c, s, o));
    return static_cast<float>(static_cast<double>(n) * kQuantum);
}

float LargestTextureValue()
{
    return static_cast<float>(static_cast<double>(std::numeric_limits<int32_t>::max()) * kQuantum);
}

int CountSaturatedTextureValues(const CConstruction& construction, AxisMap mapX, AxisMap mapY)
{
    if (construction.points.items == nullptr)
        return 0;
    int count = 0;
    for (int i = 0; i < construction.points.count; ++i) {
        const CObPunkt& point = construction.points[i];
        count += Saturates(ScaledTextureValue(point.x, mapX.scale, mapX.offset));
        count += Saturates(ScaledTextureValue(point.y, mapY.scale, mapY.offset));
    }
    return count;
}

namespace {

// Both axes of one point at once, one lane each: the same IEEE operations as
// QuantizeTextureValue, without a branch that depends on the data, in vector
// registers where the machine has them. Every lane rounds each operation to
// double on its own.
using Double2 = double __attribute__((vector_size(16)));
using Mask2 = int64_t __attribute__((vector_size(16)));
using Int2 = int32_t __attribute__((vector_size(8)));
using Float2 = float __attribute__((vector_size(8)));

constexpr Mask2 kSignBit = {INT64_MIN, INT64_MIN};

Float2 QuantizeTexturePair(Int2 c, Double2 s, Double2 o, int& saturated)
{
    const Double2 p = __builtin_convertvector(c, Double2) * s;
    const Double2 q = p + o;
    const Double2 v = q * kScale;
    // v + 0.5 above 0, v - 0.5 below it; at 0 either truncates to 0, so the
    // half takes the sign of v.
    const Mask2 sign = reinterpret_cast<Mask2>(v) & kSignBit;
    const Double2 half = reinterpret_cast<Double2>(reinterpret_cast<Mask2>(Double2{0.5, 0.5}) | sign);
    const Double2 w = v + half;
    // The values RoundScaledTextureValue holds at the int32 limits; a lane
    // compares true as -1.
    const Mask2 beyond = (w >= 2147483648.0) | (w <= -2147483649.0);
    saturated -= static_cast<int>(beyond[0] + beyond[1]);
    // Beyond the int32 range, and for NaN, RoundScaledTextureValue decides;
    // that never happens for texture values within +-2147.
    const Double2 magnitude = reinterpret_cast<Double2>(reinterpret_cast<Mask2>(w) & ~kSignBit);
    const Mask2 inRange = magnitude < 2147483648.0;
    Int2 n;
    if (__builtin_expect(inRange[0] & inRange[1], 1) != 0)
        n = __builtin_convertvector(w, Int2);
    else
        n = Int2{RoundScaledTextureValue(v[0]), RoundScaledTextureValue(v[1])};
    return __builtin_convertvector(__builtin_convertvector(n, Double2) * kQuantum, Float2);
}

static_assert(offsetof(CObPunkt, y) == offsetof(CObPunkt, x) + 4 &&
              offsetof(CObPunkt, texY) == offsetof(CObPunkt, texX) + 4,
              "x and y, texX and texY are neighbours");

}  // namespace

MappingTally MapAndTallyTextureCoordinates(CConstruction& construction, AxisMap mapX, AxisMap mapY)
{
    CObPunkt* const points = construction.points.items;
    const int count = construction.points.count;
    MappingTally tally;
    if (points == nullptr)
        return tally;

    // The coefficients are read back as the float32 values they are: GCC 12,
    // widening both axes' coefficients together into one vector, drops their
    // rounding to float32 and keeps the doubles they came from.
    volatile float held[4] = {mapX.scale, mapY.scale, mapX.offset, mapY.offset};
    const Double2 scale{static_cast<double>(held[0]), static_cast<double>(held[1])};
    const Double2 offset{static_cast<double>(held[2]), static_cast<double>(held[3])};
    for (int i = 0; i < count; ++i) {
        CObPunkt& point = points[i];
        Int2 position;
        std::memcpy(&position, &point.x, sizeof position);
        const Float2 tex = QuantizeTexturePair(position, scale, offset, tally.saturatedValues);
        uint64_t before;
        uint64_t after;
        std::memcpy(&before, &point.texX, sizeof before);
        std::memcpy(&after, &tex, sizeof after);
        tally.changedPoints += before != after;
        std::memcpy(&point.texX, &tex, sizeof tex);
    }
    return tally;
}

MappingTally MapAndTallyTextureCoordinates(CConstruction& construction, const TexturePlan& plan)
{
    return plan.Ready() ? MapAndTallyTextureCoordinates(construction, plan.x, plan.y) : MappingTally{};
}

void MapTextureCoordinates(CConstruction& construction, AxisMap mapX, AxisMap mapY)
{
    MapAndTallyTextureCoordinates(construction, mapX, mapY);
}

void MapTextureCoordinates(CConstruction& construction, const TexturePlan& plan)
{
    MapAndTallyTextureCoordinates(construction, plan);
}

void MapTextureCoordinates(CConstruction& construction,
                           int32_t x1, int32_t y1, std::string_view texX1, std::string_view texY1,
                           int32_t x2, int32_t y2, std::string_view texX2, std::string_view texY2)
{
    MapTextureCoordinates(construction, PlanTexture({.x1 = x1,
                                                     .y1 = y1,
                                                     .texX1 = std::string(texX1),
                                                     .texY1 = std::string(texY1),
                                                     .x2 = x2,
                                                     .y2 = y2,
                                                     .texX2 = std::string(texX2),
                                                     .texY2 = std::string(texY2)}));
}
