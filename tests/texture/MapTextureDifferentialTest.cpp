// The mapping as users run it, over every point of a construction at once
// (both axes together in vector registers), against the scalar
// QuantizeTextureValue of each coordinate, bit for bit, on a few million
// random points: coordinates over the whole int32 range and at its limits,
// reference points near and far apart, values beyond the int32 range of
// millionths. A compiler that drops a float32 rounding in the vector code
// shows here.
#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "Construction.h"
#include "MapTextureCoordinates.h"
#include "TexturePlan.h"
#include "ReferencePoints.h"

namespace {

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

class RandomValues {
public:
    explicit RandomValues(uint64_t seed) : engine_(seed) {}

    /// Over the whole range, near zero, near `around`, or at a limit.
    int32_t Coordinate(int32_t around)
    {
        static constexpr int32_t kEdges[] = {kInt32Min, kInt32Min + 1, -1, 0, 1, kInt32Max - 1, kInt32Max};
        switch (Below(8)) {
        case 0:
            return kEdges[Below(std::size(kEdges))];
        case 1:
        case 2:
            return static_cast<int32_t>(Below(2001)) - 1000;
        case 3:
        case 4:
            return static_cast<int32_t>(std::clamp<int64_t>(int64_t{around} + Below(200001) - 100000, kInt32Min,
                                                            kInt32Max));
        default:
            return static_cast<int32_t>(static_cast<uint32_t>(engine_()));
        }
    }

    /// A texture text as a user might type it: from a millionth to beyond
    /// what millionths in int32 can hold, either sign, short or at full
    /// double precision.
    std::string TextureText()
    {
        const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-6.0, 5.0)(engine_));
        const double value = Below(2) == 0 ? magnitude : -magnitude;
        char text[40];
        std::snprintf(text, sizeof text, Below(2) == 0 ? "%.6g" : "%.17g", value);
        return text;
    }

    uint64_t Below(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(engine_); }

private:
    std::mt19937_64 engine_;
};

std::string Describe(int32_t c, const AxisMap& map, float got, float expected)
{
    char text[200];
    std::snprintf(text, sizeof text, "c %" PRId32 ", scale %a, offset %a: mapped 0x%08" PRIX32 ", scalar 0x%08" PRIX32,
                  c, static_cast<double>(map.scale), static_cast<double>(map.offset), std::bit_cast<uint32_t>(got),
                  std::bit_cast<uint32_t>(expected));
    return text;
}

TEST(MapTextureDifferentialTest, EveryPointAsTheScalarQuantizationGivesIt)
{
    constexpr uint64_t kSeed = 20261222;
    constexpr int kConstructions = 100;
    constexpr int16_t kPoints = 32767;
    RandomValues random(kSeed);
    long compared = 0;
    long differing = 0;
    std::string first;

    for (int n = 0; n < kConstructions; ++n) {
        ReferencePoints r;
        do {
            r = {.x1 = random.Coordinate(0),
                 .y1 = random.Coordinate(0),
                 .texX1 = random.TextureText(),
                 .texY1 = random.TextureText(),
                 .x2 = random.Coordinate(0),
                 .y2 = random.Coordinate(0),
                 .texX2 = random.TextureText(),
                 .texY2 = random.TextureText()};
        } while (r.x1 == r.x2 || r.y1 == r.y2);
        const AxisMap mapX = ComputeAxisMap(r.x1, ReadTextureText(r.texX1), r.x2, ReadTextureText(r.texX2));
        const AxisMap mapY = ComputeAxisMap(r.y1, ReadTextureText(r.texY1), r.y2, ReadTextureText(r.texY2));

        CConstruction construction;
        ASSERT_EQ(construction.points.Create(kPoints), 1);
        for (int i = 0; i < kPoints; ++i) {
            construction.points.items[i] = CObPunkt{};
            construction.points.items[i].x = random.Coordinate(i % 2 == 0 ? r.x1 : r.x2);
            construction.points.items[i].y = random.Coordinate(i % 2 == 0 ? r.y1 : r.y2);
        }
        MapTextureCoordinates(construction, PlanTexture(r));

        for (int i = 0; i < kPoints; ++i) {
            const CObPunkt& p = construction.points.items[i];
            const float texX = QuantizeTextureValue(p.x, mapX.scale, mapX.offset);
            const float texY = QuantizeTextureValue(p.y, mapY.scale, mapY.offset);
            compared += 2;
            for (const auto& [c, map, got, expected] :
                 {std::tuple{p.x, mapX, p.texX, texX}, std::tuple{p.y, mapY, p.texY, texY}}) {
                if (std::bit_cast<uint32_t>(got) == std::bit_cast<uint32_t>(expected))
                    continue;
                if (differing++ == 0)
                    first = Describe(c, map, got, expected);
            }
        }
    }
    EXPECT_EQ(differing, 0) << "of " << compared << " values (seed " << kSeed << "); the first: " << first;
}

}  // namespace
