// The texture map of two reference points, bit for bit: coefficients held as
// float32, every double operation rounded on its own, values quantized to
// millionths half away from zero.
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Construction.h"
#include "FloatingPointSetup.h"
#include "MapTextureCoordinates.h"
#include "TexturePlan.h"
#include "ReferencePoints.h"

namespace {

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Stored values that recur below.
constexpr uint32_t kZero = 0x00000000;
constexpr uint32_t kOneQuantum = 0x358637BD;     // 1 * quantum, 9.99999997e-07
constexpr uint32_t kTwoQuanta = 0x360637BD;      // 0.00000199999999
constexpr uint32_t kMinusTwoQuanta = 0xB60637BD;
constexpr uint32_t k7813Quanta = 0x3C000219;     // 0.00781300012
constexpr uint32_t kInt32MaxQuanta = 0x450637BD; // 2147483647 quanta, 2147.48364
constexpr uint32_t kInt32MinQuanta = 0xC50637BD; // -2147483648 quanta

uint32_t Bits(float value)
{
    return std::bit_cast<uint32_t>(value);
}

std::string Hex(uint32_t bits)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%08" PRIX32 " (%.9g)", bits, std::bit_cast<float>(bits));
    return text;
}

testing::AssertionResult HasBits(float value, uint32_t expected)
{
    if (Bits(value) == expected)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << Hex(Bits(value)) << ", expected " << Hex(expected);
}

/// A point with every field given a distinct pattern, so that a stray write
/// to any of them shows.
CObPunkt PatternPoint(int32_t x, int32_t y, int seed)
{
    CObPunkt point;
    point.x = x;
    point.y = y;
    point.i2 = 0x12345600 + seed;
    point.i3 = -0x0ABCDE00 - seed;
    for (uint32_t k = 0; k < 4; ++k)
        point.block[k] = 0xA5A50000u + 0x100u * k + static_cast<uint32_t>(seed);
    point.b0 = static_cast<uint8_t>(0x10 + seed);
    point.b1 = static_cast<uint8_t>(0x20 + seed);
    point.b2 = static_cast<uint8_t>(0x30 + seed);
    point.b3 = static_cast<uint8_t>(0x40 + seed);
    point.texX = std::bit_cast<float>(0x7FC0DEADu); // NaN with a payload
    point.texY = std::bit_cast<float>(0xFF80BEEFu);
    point.tail[0] = 0xDE;
    point.tail[1] = 0xAD;
    point.tail[2] = static_cast<uint8_t>(seed);
    point.tail[3] = 0xEF;
    return point;
}

/// A construction whose points are `positions`, in that order.
void SetPoints(CConstruction& construction, const std::vector<std::pair<int32_t, int32_t>>& positions)
{
    ASSERT_EQ(construction.points.Create(static_cast<int16_t>(positions.size())), 1);
    for (size_t i = 0; i < positions.size(); ++i)
        construction.points.items[i] =
            PatternPoint(positions[i].first, positions[i].second, static_cast<int>(i));
}

void Map(CConstruction& construction, const ReferencePoints& r)
{
    MapTextureCoordinates(construction, PlanTexture(r));
}

bool SameBytes(const CObPunkt& a, const CObPunkt& b)
{
    static_assert(sizeof(CObPunkt) == 48, "CObPunkt has no padding");
    return std::memcmp(&a, &b, sizeof a) == 0;
}

/// One mapped point: its position and the bits it is to receive.
struct MappedPoint {
    int32_t x, y;
    uint32_t texX, texY;
};

struct MappingCase {
    const char* name;
    ReferencePoints references;
    std::vector<MappedPoint> points;
};

/// Maps all points of the case in one construction and checks every field.
void ExpectMapping(const MappingCase& c)
{
    SCOPED_TRACE(c.name);
    CConstruction construction;
    std::vector<std::pair<int32_t, int32_t>> positions;
    for (const MappedPoint& p : c.points)
        positions.emplace_back(p.x, p.y);
    SetPoints(construction, positions);
    const TexturePlan plan = PlanTexture(c.references);
    // The pattern's NaNs are never a mapped value: every point changes.
    const MappingTally tally = MapAndTallyTextureCoordinates(construction, plan);
    EXPECT_EQ(tally.changedPoints, static_cast<int>(c.points.size()));
    EXPECT_EQ(tally.saturatedValues, CountSaturatedTextureValues(construction, plan.x, plan.y));
    const MappingTally again = MapAndTallyTextureCoordinates(construction, plan);
    EXPECT_EQ(again.changedPoints, 0) << "mapped a second time";
    EXPECT_EQ(again.saturatedValues, tally.saturatedValues) << "mapped a second time";
    for (size_t i = 0; i < c.points.size(); ++i) {
        const MappedPoint& p = c.points[i];
        const CObPunkt& mapped = construction.points.items[i];
        SCOPED_TRACE(testing::Message() << "point (" << p.x << ", " << p.y << ")");
        EXPECT_TRUE(HasBits(mapped.texX, p.texX)) << "texX";
        EXPECT_TRUE(HasBits(mapped.texY, p.texY)) << "texY";
        CObPunkt expected = PatternPoint(p.x, p.y, static_cast<int>(i));
        expected.texX = mapped.texX;
        expected.texY = mapped.texY;
        EXPECT_TRUE(SameBytes(mapped, expected)) << "a field besides texX and texY changed";
    }
}

// Set A maps a box of 1000 by 400 onto 0..1; with set B the float32
// coefficients put both reference points one quantum off their texture
// values; set C's steps of 1/128 give scaled values of exact halves.
const ReferencePoints kSetA = {.x1 = 0, .y1 = 0, .texX1 = "0", .texY1 = "0",
                               .x2 = 1000, .y2 = 400, .texX2 = "1", .texY2 = "1"};
const ReferencePoints kSetB = {.x1 = 18, .y1 = 0, .texX1 = "0", .texY1 = "0",
                               .x2 = 19, .y2 = 1, .texX2 = "0.9", .texY2 = "1"};
const ReferencePoints kSetC = {.x1 = 0, .y1 = 0, .texX1 = "0", .texY1 = "0",
                               .x2 = 128, .y2 = 128, .texX2 = "1", .texY2 = "-1"};

TEST(MapTextureCoordinatesTest, WorkedExamples)
{
    const MappingCase cases[] = {
        {"A", kSetA,
         {
             {250, 100, 0x3E800000, 0x3E800000},    // 0.25, 0.25
             {999, 1, 0x3F7FBE77, 0x3B23D70A},      // 0.999000013, 0.00249999994
             {1500, -400, 0x3FC00000, 0xBF800000},  // 1.5 (extrapolated), -1.0
             {-1, 0, 0xBA83126F, kZero},            // -0.00100000005, 0.0
         }},
        // The float32 coefficients put both reference points one quantum off
        // the values entered for them.
        {"B", kSetB,
         {
             {18, 0, kOneQuantum, kZero},
             {19, 1, 0x3F666677, 0x3F800000},       // 0.900000989, 1.0
             {20, 2, 0x3FE6666F, 0x40000000},       // 1.80000103, 2.0
         }},
        // Exact halves, rounded away from zero.
        {"C", kSetC,
         {
             {1, 1, k7813Quanta, 0xBC000219},       // 0.00781300012, -0.00781300012
             {3, -1, 0x3CC0010C, k7813Quanta},      // 0.0234379992, 0.00781300012
         }},
    };
    for (const MappingCase& c : cases)
        ExpectMapping(c);
}

TEST(MapTextureCoordinatesTest, EdgeCases)
{
    const MappingCase cases[] = {
        // n = 300 gives 0.000299999985, one unit in the last place below the
        // float32 nearest to 0.0003 (0x399D4952): the quantum lies below 1e-6.
        {"0.0003 at X 1", {.x1 = 0, .y1 = 0, .texX1 = "0", .texY1 = "0",
                           .x2 = 1000, .y2 = 1, .texX2 = "0.3", .texY2 = "0"}, {{1, 0, 0x399D4951, kZero}}},
        // The offset is the float32 just below 0.0000025: v is 2.49999994, so
        // two quanta, not three.
        {"both 0.0000025", {.x1 = 0, .y1 = 0, .texX1 = "0.0000025", .texY1 = "0",
                            .x2 = 5, .y2 = 1, .texX2 = "0.0000025", .texY2 = "0"},
         {{-100, 0, kTwoQuanta, kZero}, {0, 0, kTwoQuanta, kZero}, {7, 0, kTwoQuanta, kZero}}},
        {"both -0.0000025", {.x1 = 0, .y1 = 0, .texX1 = "-0.0000025", .texY1 = "0",
                             .x2 = 5, .y2 = 1, .texX2 = "-0.0000025", .texY2 = "0"},
         {{-100, 0, kMinusTwoQuanta, kZero}, {0, 0, kMinusTwoQuanta, kZero}, {7, 0, kMinusTwoQuanta, kZero}}},
        {"both 0.0078125", {.x1 = 0, .y1 = 0, .texX1 = "0.0078125", .texY1 = "0",
                            .x2 = 5, .y2 = 1, .texX2 = "0.0078125", .texY2 = "0"},
         {{-100, 0, k7813Quanta, kZero}, {3, 0, k7813Quanta, kZero}}},
        // Equal texture values: every point gets the value, quantized
        // (float32 of 0.3 is 0.300000012; 300000 quanta are 0x3E99999A).
        {"both 0.3 on both axes", {.x1 = -5, .y1 = -5, .texX1 = "0.3", .texY1 = "0.3",
                                   .x2 = 5, .y2 = 5, .texX2 = "0.3", .texY2 = "0.3"},
         {{-7, 123, 0x3E99999A, 0x3E99999A}, {123456, 0, 0x3E99999A, 0x3E99999A}}},
        // Texts read like atof in the C locale.
        {"comma, letters, empty", {.x1 = 0, .y1 = 0, .texX1 = "0,5", .texY1 = "abc",
                                   .x2 = 10, .y2 = 10, .texX2 = "0,5", .texY2 = ""},
         {{3, 3, kZero, kZero}, {-20, 40, kZero, kZero}}},
        {"blank and trailing letters", {.x1 = 0, .y1 = 0, .texX1 = " 2.5e-1xyz", .texY1 = "+.25",
                                        .x2 = 10, .y2 = 10, .texX2 = " 2.5e-1xyz", .texY2 = "0.25e"},
         {{3, 3, 0x3E800000, 0x3E800000}}},
        // The reference points span the whole int32 range: the difference is
        // 4294967295, not -1 as a 32-bit difference would wrap to.
        {"references at both ends of int32", {.x1 = kInt32Min, .y1 = kInt32Min, .texX1 = "0", .texY1 = "1",
                                              .x2 = kInt32Max, .y2 = kInt32Max, .texX2 = "1", .texY2 = "0"},
         {
             {kInt32Min, kInt32Min, kZero, 0x3F800000},
             {0, 0, 0x3F000000, 0x3F000000},   // 0.5
             {kInt32Max, kInt32Max, 0x3F800000, kZero},
         }},
        // Beyond +-2147.48 the whole number of millionths saturates.
        {"3000 and -3000", {.x1 = 0, .y1 = 0, .texX1 = "3000", .texY1 = "-3000",
                            .x2 = 1, .y2 = 1, .texX2 = "3000", .texY2 = "-3000"},
         {{0, 0, kInt32MaxQuanta, kInt32MinQuanta}, {-9, 9, kInt32MaxQuanta, kInt32MinQuanta}}},
    };
    for (const MappingCase& c : cases)
        ExpectMapping(c);
}

// A text that overflows a double gives sx = -inf and ox = +inf on X: the
// plan has no map then, and maps nothing. The maps themselves, given
// directly, take points right of 0 to NaN (0) and left of it to +inf
// (saturated).
TEST(MapTextureCoordinatesTest, MapsThatAFloatDoesNotHoldArePlannedAsNone)
{
    const TexturePlan plan = PlanTexture({.x1 = 1, .y1 = 1, .texX1 = "1e999", .texY1 = "-1e999",
                                          .x2 = 2, .y2 = 2, .texX2 = "0", .texY2 = "0"});
    EXPECT_FALSE(plan.Ready());
    EXPECT_FALSE(plan.held.x);
    EXPECT_FALSE(plan.held.y);
    CConstruction construction;
    SetPoints(construction, {{5, 5}, {0, 0}, {-5, -5}});
    const MappingTally none = MapAndTallyTextureCoordinates(construction, plan);
    EXPECT_EQ(none.changedPoints, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SameBytes(construction.points.items[i],
                              PatternPoint(construction.points.items[i].x, construction.points.items[i].y, i)));

    const MappingTally raw = MapAndTallyTextureCoordinates(construction, plan.x, plan.y);
    EXPECT_EQ(raw.changedPoints, 3);
    const uint32_t expected[][2] = {{kZero, kZero}, {kZero, kZero}, {kInt32MaxQuanta, kInt32MinQuanta}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(HasBits(construction.points.items[i].texX, expected[i][0]));
        EXPECT_TRUE(HasBits(construction.points.items[i].texY, expected[i][1]));
    }
}

// A point counts as changed when the bits of its texX or texY change: -0 and
// +0 are different bits, and the values held at the int32 limits count as
// saturated on each axis apart.
TEST(MapTextureCoordinatesTest, TellsWhichPointsChangedAndWhichValuesSaturated)
{
    const ReferencePoints saturating = {.x1 = 0, .y1 = 0, .texX1 = "0", .texY1 = "0",
                                        .x2 = 1, .y2 = 1, .texX2 = "1000", .texY2 = "-1000"};
    CConstruction construction;
    SetPoints(construction, {{0, 0}, {1, 1}, {2, -3}, {-3, 2}, {3, 3}});
    const TexturePlan plan = PlanTexture(saturating);
    MapTextureCoordinates(construction, plan);
    // Point 0 got +0 on both axes, point 2 +3000 on Y (held at the limit).
    construction.points.items[0].texX = -0.0f;
    construction.points.items[2].texY = 1.0f;
    const MappingTally tally = MapAndTallyTextureCoordinates(construction, plan);
    EXPECT_EQ(tally.changedPoints, 2);
    // 2000 and -2000 lie within the limits; -3000 of point 3 on X, 3000 of
    // point 2 on Y and both of point 4 do not.
    EXPECT_EQ(tally.saturatedValues, 4);
    EXPECT_EQ(tally.saturatedValues, CountSaturatedTextureValues(construction, plan.x, plan.y));
    EXPECT_TRUE(HasBits(construction.points.items[0].texX, kZero));
}

TEST(MapTextureCoordinatesTest, LeavesEveryOtherPartOfTheConstructionAlone)
{
    CConstruction construction;
    SetPoints(construction, {{250, 100}, {999, 1}});
    ASSERT_EQ(construction.formats.Create(1), 1);
    construction.formats.items[0] = {1, 2, 3, -0.0, 4.5, kNaN, 0.25f, -1.0f, 7.0f};
    ASSERT_EQ(construction.lines.Create(1), 1);
    construction.lines.items[0] = {9, 8, 7, 6, 0.1};
    const CObFormat format = construction.formats.items[0];
    const LineRecord line = construction.lines.items[0];
    const CObPunkt* const items = construction.points.items;

    Map(construction, kSetA);

    EXPECT_EQ(construction.points.count, 2);
    EXPECT_EQ(construction.points.items, items);
    EXPECT_EQ(std::memcmp(&construction.formats.items[0], &format, sizeof format), 0);
    EXPECT_EQ(std::memcmp(&construction.lines.items[0], &line, sizeof line), 0);
    EXPECT_EQ(construction.faces.count, 0);
    EXPECT_EQ(construction.faces.items, nullptr);
    EXPECT_EQ(construction.dashedLines.items, nullptr);
    EXPECT_EQ(construction.dimensionLines.items, nullptr);
    EXPECT_TRUE(HasBits(construction.points.items[1].texX, 0x3F7FBE77));
}

TEST(MapTextureCoordinatesTest, MapsExactlyTheCountedPoints)
{
    // The count is read as a signed 16-bit number; points behind it stay.
    const struct {
        int16_t count;
        int mapped;
    } cases[] = {{0, 0}, {-1, 0}, {-32768, 0}, {2, 2}, {3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        CConstruction construction;
        SetPoints(construction, {{250, 100}, {250, 100}, {250, 100}});
        construction.points.count = c.count;
        Map(construction, kSetA);
        for (int i = 0; i < 3; ++i) {
            const CObPunkt& point = construction.points.items[i];
            if (i < c.mapped) {
                EXPECT_TRUE(HasBits(point.texX, 0x3E800000)) << i;
                EXPECT_TRUE(HasBits(point.texY, 0x3E800000)) << i;
            } else {
                EXPECT_TRUE(SameBytes(point, PatternPoint(250, 100, i))) << i;
            }
        }
        construction.points.count = 3;
    }
}

TEST(MapTextureCoordinatesTest, MapsAFullListOf32767Points)
{
    CConstruction construction;
    std::vector<std::pair<int32_t, int32_t>> positions(32767, {0, 0});
    positions.back() = {250, 100};
    SetPoints(construction, positions);
    Map(construction, kSetA);
    EXPECT_TRUE(HasBits(construction.points.items[0].texX, kZero));
    EXPECT_TRUE(HasBits(construction.points.items[32766].texX, 0x3E800000));
    EXPECT_TRUE(HasBits(construction.points.items[32766].texY, 0x3E800000));
}

TEST(MapTextureCoordinatesTest, ChangesNothingWithoutAMap)
{
    // Equal reference positions on an axis define no map; a count without an
    // array (what a failed load leaves) has no points to map.
    const ReferencePoints unusable[] = {
        {.x1 = 5, .y1 = 0, .texX1 = "0", .texY1 = "0", .x2 = 5, .y2 = 1, .texX2 = "1", .texY2 = "1"},
        {.x1 = 0, .y1 = 7, .texX1 = "0", .texY1 = "0", .x2 = 1, .y2 = 7, .texX2 = "1", .texY2 = "1"},
    };
    for (const ReferencePoints& r : unusable) {
        CConstruction construction;
        SetPoints(construction, {{1, 2}});
        Map(construction, r);
        EXPECT_TRUE(SameBytes(construction.points.items[0], PatternPoint(1, 2, 0)));
    }
    CConstruction withoutArray;
    withoutArray.points.count = 5;
    Map(withoutArray, kSetA);
    EXPECT_EQ(withoutArray.points.items, nullptr);
    withoutArray.points.count = 0;
}

struct RoundCase {
    double v;
    int32_t n;
};

TEST(RoundScaledTextureValueTest, RoundsHalfAwayFromZeroAfterRoundingTheSum)
{
    const RoundCase cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {0.4, 0},
        {-0.4, 0},
        {0.0, 0},
        {-0.0, 0},
        {0.5, 1},
        {-0.5, -1},
        {1.5, 2},
        {7812.5, 7813},
        {2.49999994, 2},
        // The largest double below 0.5: v + 0.5 rounds to exactly 1.0 before
        // the truncation, so n = 1 (a rounding of v itself would give 0).
        {0.49999999999999994, 1},
        {-0.49999999999999994, -1},
        // Two units lower the sum is exact and below 1.
        {0.49999999999999989, 0},
        {-0.49999999999999989, 0},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << c.v);
        EXPECT_EQ(RoundScaledTextureValue(c.v), c.n);
    }
}

TEST(RoundScaledTextureValueTest, SaturatesOutsideInt32AndReadsNaNAsZero)
{
    const RoundCase cases[] = {
        {2147483646.0, 2147483646},
        {2147483646.5, kInt32Max},
        {2147483647.0, kInt32Max},
        {2147483647.5, kInt32Max},   // w = 2^31, one beyond
        {2147483648.0, kInt32Max},
        {1e300, kInt32Max},
        {kInfinity, kInt32Max},
        {-2147483647.0, -2147483647},
        {-2147483648.0, kInt32Min},
        {-2147483648.4, kInt32Min},  // w truncates to INT32_MIN itself
        {-2147483648.5, kInt32Min},  // w = -2^31 - 1, one beyond
        {-1e300, kInt32Min},
        {-kInfinity, kInt32Min},
        {kNaN, 0},
        {-kNaN, 0},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << c.v);
        EXPECT_EQ(RoundScaledTextureValue(c.v), c.n);
    }
}

struct QuantizeCase {
    int32_t c;
    float s, o;
    uint32_t bits;
};

TEST(QuantizeTextureValueTest, HoldsWholeMillionthsAsFloat32)
{
    constexpr float kFloatInfinity = std::numeric_limits<float>::infinity();
    constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();
    const QuantizeCase cases[] = {
        {0, 0.0f, 0.0f, kZero},
        {0, 0.0f, -0.0f, kZero},                     // n = 0 stores +0
        {-3, 1e-9f, 0.0f, kZero},
        {1, 1.0f, 0.0f, 0x3F800000},
        {0, 0.0f, 0.0000025f, kTwoQuanta},
        {250, 0.001f, 0.0f, 0x3E800000},
        {1, 0.0003f, 0.0f, 0x399D4951},
        {0, 0.0f, 3000.0f, kInt32MaxQuanta},
        {0, 0.0f, -3000.0f, kInt32MinQuanta},
        {kInt32Max, std::numeric_limits<float>::max(), 0.0f, kInt32MaxQuanta},
        {kInt32Min, std::numeric_limits<float>::max(), 0.0f, kInt32MinQuanta},
        {1, kFloatInfinity, 0.0f, kInt32MaxQuanta},
        {-1, kFloatInfinity, 0.0f, kInt32MinQuanta},
        {0, kFloatInfinity, 0.0f, kZero},            // 0 * inf is NaN
        {1, kFloatInfinity, -kFloatInfinity, kZero},
        {1, kFloatNaN, 0.0f, kZero},
        {1, 0.0f, kFloatNaN, kZero},
    };
    for (const QuantizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c << " * " << c.s << " + " << c.o);
        EXPECT_TRUE(HasBits(QuantizeTextureValue(c.c, c.s, c.o), c.bits));
    }
}

TEST(FloatingPointSetupTest, DoubleArithmeticRoundsToDouble)
{
    EXPECT_EQ(HasDoublePrecision(), 1);
}

}  // namespace
