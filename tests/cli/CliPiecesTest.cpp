// The pieces of sorbelt-cli on their own: the coordinate argument, the
// bounding box and the fitted reference points, and the figures of info.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BinaryInput.h"
#include "CapturedDiagnostics.h"
#include "Construction.h"
#include "ConstructionInfo.h"
#include "Int32Text.h"
#include "KonBuilder.h"
#include "PointBoundingBox.h"
#include "UnspannedAxes.h"

namespace {

// Takes the remaining fields from SamplePoint(1) and replaces only the position, so a test's
// expected box can be read straight from its arguments.
CObPunkt PointAt(int32_t x, int32_t y)
{
    CObPunkt p = SamplePoint(1);
    p.x = x;
    p.y = y;
    return p;
}

// Loads a file described by its sections from memory; the test fails if it
// does not load.
void Load(const KonFile& kon, CConstruction& construction)
{
    // Held in a local until the load has finished, because OpenMemory is handed only a pointer and
    // a length.
    const Bytes bytes = kon.Build();
    BinaryInput input;
    input.OpenMemory(bytes.data(), bytes.size(), "memory.kon");
    CapturedDiagnostics quiet;
    construction.LoadConstruction(input, quiet);
    // ASSERT_EQ needs a function returning void and leaves only this one: on a failed load the
    // calling test is marked as failed but still runs on.
    ASSERT_EQ(construction.loaded, 1);
}

// ---------------------------------------------------------------------------

TEST(cliInt32Argument, AcceptsExactlyTheSigned32BitDecimals)
{
    struct Case {
        const char* text;
        bool accepted;
        int32_t value;
    };
    // The rows pin both ends of the range: 2147483647 and -2147483648 are taken, one step further
    // either way is not. The run of nines does not fit 64 bits either, so a wider integer alone
    // would not do. One sign and leading zeros are accepted, spaces and trailing characters are
    // not.
    const Case cases[] = {
        {"0", true, 0},
        {"17", true, 17},
        {"-17", true, -17},
        {"+17", true, 17},
        {"007", true, 7},
        {"-0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"+", false, 0},
        {"+-5", false, 0},
        {"--5", false, 0},
        {"1.5", false, 0},
        {"1e3", false, 0},
        {"0x10", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"12abc", false, 0},
        {"abc", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        // No accepted row has the value 12345, so a parser that reports success without storing
        // its result is caught as well.
        int32_t value = 12345;
        EXPECT_EQ(ParseInt32(c.text, value), c.accepted ? 1 : 0);
        EXPECT_EQ(value, c.accepted ? c.value : 12345);  // untouched when rejected
    }
}

// ---------------------------------------------------------------------------

TEST(cliFit, BoundingBoxSpansEveryPoint)
{
    struct Case {
        const char* name;
        std::vector<CObPunkt> points;
        CoordinateRange x;
        CoordinateRange y;
    };
    const int32_t lo = std::numeric_limits<int32_t>::min();
    const int32_t hi = std::numeric_limits<int32_t>::max();
    // In the second row the first point lies inside the box: the second point gives the smallest x
    // and largest y, the third the largest x and smallest y. The third row puts the largest values
    // last, which a loop stopping one point early would miss. In the last row hi - lo does not fit
    // int32_t.
    const Case cases[] = {
        {"one point", {PointAt(5, -3)}, {5, 5}, {-3, -3}},
        {"extremes not first", {PointAt(0, 0), PointAt(-10, 40), PointAt(30, -20), PointAt(1, 1)}, {-10, 30}, {-20, 40}},
        {"the last point is the largest", {PointAt(2, 2), PointAt(1, 1), PointAt(3, 3)}, {1, 3}, {1, 3}},
        {"whole 32-bit range", {PointAt(hi, lo), PointAt(lo, hi)}, {lo, hi}, {lo, hi}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KonFile kon;
        kon.points = c.points;
        kon.formats = {SampleFormat(1)};
        CConstruction construction;
        Load(kon, construction);
        const std::optional<BoundingBox> box = PointBoundingBox(construction);
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->x.min, c.x.min);
        EXPECT_EQ(box->x.max, c.x.max);
        EXPECT_EQ(box->y.min, c.y.min);
        EXPECT_EQ(box->y.max, c.y.max);
    }
}

// An empty optional keeps a file without points apart from one with a single point at the origin,
// whose box would be all zeros.
TEST(cliFit, NoPointsGiveNoBox)
{
    KonFile kon;
    CConstruction construction;
    Load(kon, construction);
    EXPECT_FALSE(PointBoundingBox(construction).has_value());
}

// The fitted pair are opposite corners of the box: (-10, -20) is tied to texture 0, 0 and (30, 40)
// to texture 1, 1. The positions are numbers but the texture values are text, so those are
// compared as strings.
TEST(cliFit, SmallestCoordinateGetsZeroLargestOne)
{
    const ReferencePoints points =
        FitReferencePoints(BoundingBox{.x = {.min = -10, .max = 30}, .y = {.min = -20, .max = 40}});
    EXPECT_EQ(points.x1, -10);
    EXPECT_EQ(points.texX1, "0");
    EXPECT_EQ(points.x2, 30);
    EXPECT_EQ(points.texX2, "1");
    EXPECT_EQ(points.y1, -20);
    EXPECT_EQ(points.texY1, "0");
    EXPECT_EQ(points.y2, 40);
    EXPECT_EQ(points.texY2, "1");
}

// An axis is spanned when the two reference points differ in that coordinate. The row {5, 0, 5, 1}
// has x1 = x2 = 5 and so names x, although y runs from 0 to 1.
TEST(cliFit, NamesTheAxesThePointsDoNotSpan)
{
    struct Case {
        int32_t x1, y1, x2, y2;
        const char* axes;
    };
    const Case cases[] = {
        {0, 0, 1, 1, ""},
        {5, 0, 5, 1, "x"},
        {0, 5, 1, 5, "y"},
        {5, 5, 5, 5, "x and y"},
        {-1, 0, 1, 0, "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axes);
        const ReferencePoints points{.x1 = c.x1, .y1 = c.y1, .texX1 = "0", .texY1 = "0",
                                     .x2 = c.x2, .y2 = c.y2, .texX2 = "1", .texY2 = "1"};
        EXPECT_EQ(AxesNotSpanned(points), c.axes);
        EXPECT_EQ(AxesSpanned(points).Both(), c.axes[0] == '\0');
    }
}

// ---------------------------------------------------------------------------

// Seven points and one face of each of 1, 2, 3, 4, 5 and 7 vertices, and two
// more triangles.
KonFile InfoFixture()
{
    KonFile kon;
    for (int n = 0; n < 7; ++n)
        kon.points.push_back(SamplePoint(n));
    // Puts the smallest texX and the largest texY on points in the middle, so the texture ranges
    // cannot be had by looking at the first and last point alone.
    kon.points[2].texX = -3.5f;
    kon.points[4].texY = 0.999000013f;
    kon.index = CanonicalIndex({{0}, {1, 2}, {0, 1, 2}, {2, 3, 4}, {4, 5, 6}, {0, 1, 2, 3}, {0, 1, 2, 3, 4},
                                {0, 1, 2, 3, 4, 5, 6}});
    kon.formats = {SampleFormat(1), SampleFormat(2)};
    // The three line lists have the different lengths 1, 3 and 2, so figures swapped between them
    // do not go unnoticed.
    kon.dashedLines = {SampleLine(1)};
    kon.lines = {SampleLine(2), SampleLine(3), SampleLine(4)};
    kon.dimensionLines = {SampleLine(5), SampleLine(6)};
    return kon;
}

TEST(cliInfo, CountsEveryListAndFacesByVertexCount)
{
    CConstruction construction;
    Load(InfoFixture(), construction);
    const ConstructionInfo info = CollectConstructionInfo(construction, "part.kon");

    EXPECT_EQ(info.path, "part.kon");
    EXPECT_EQ(info.points, 7);
    EXPECT_EQ(info.faces, 8);
    EXPECT_EQ(info.formats, 2);
    EXPECT_EQ(info.dashedLines, 1);
    EXPECT_EQ(info.lines, 3);
    EXPECT_EQ(info.dimensionLines, 2);
    // Six markers, 1 + 2 + 3 * 3 + 4 vertices, and two polygons with their
    // terminators.
    EXPECT_EQ(info.faceIndexRecords, 6 + 1 + 2 + 9 + 4 + (5 + 1) + (7 + 1));
    // A vertex count that no face has gets no entry: 6 is absent, not 0. The three triangles share
    // key 3, and the values add up to the 8 faces.
    EXPECT_EQ(info.facesByVertexCount, (std::map<int32_t, int>{{1, 1}, {2, 1}, {3, 3}, {4, 1}, {5, 1}, {7, 1}}));
    ASSERT_TRUE(info.box.has_value());
    EXPECT_EQ(info.box->x.min, SamplePoint(0).x);
    EXPECT_EQ(info.box->x.max, SamplePoint(6).x);
    // Among the sample points the smallest y belongs to point 6 and the largest to point 0, the
    // reverse of x.
    EXPECT_EQ(info.box->y.min, SamplePoint(6).y);
    EXPECT_EQ(info.box->y.max, SamplePoint(0).y);
    ASSERT_TRUE(info.texX.has_value());
    EXPECT_EQ(info.texX->min, -3.5f);
    EXPECT_EQ(info.texX->max, SamplePoint(6).texX);
    EXPECT_EQ(info.texY->min, SamplePoint(6).texY);
    EXPECT_EQ(info.texY->max, 0.999000013f);
    EXPECT_EQ(info.texX->nonFinite, 0);
    EXPECT_TRUE(info.diagnostic.empty());
}

TEST(cliInfo, NonFiniteTextureValuesAreCountedApart)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::vector<float> values;
        std::optional<float> min;
        std::optional<float> max;
        int nonFinite;
    };
    // A comparison with NaN is false, so a minimum started from a leading NaN would never be
    // replaced; the first two rows show that its place does not matter. Infinities are left out
    // too: {-inf, 0.5, inf} gives 0.5 to 0.5 and a count of 2.
    const Case cases[] = {
        {"NaN first", {nan, 2.0f, -1.0f}, -1.0f, 2.0f, 1},
        {"NaN between", {2.0f, nan, -1.0f}, -1.0f, 2.0f, 1},
        {"infinities", {-inf, 0.5f, inf}, 0.5f, 0.5f, 2},
        {"nothing finite", {nan, inf, -nan}, std::nullopt, std::nullopt, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KonFile kon;
        for (size_t i = 0; i < c.values.size(); ++i) {
            kon.points.push_back(SamplePoint(static_cast<int>(i)));
            // Only texY is changed, so the count of 0 expected for texX below shows that the two
            // axes are counted separately.
            kon.points.back().texY = c.values[i];
        }
        kon.formats = {SampleFormat(1)};
        CConstruction construction;
        Load(kon, construction);
        const ConstructionInfo info = CollectConstructionInfo(construction, "p.kon");
        // The range is there even if no value is finite; in that case its min and max are empty
        // and the count remains.
        ASSERT_TRUE(info.texY.has_value());
        EXPECT_EQ(info.texY->min, c.min);
        EXPECT_EQ(info.texY->max, c.max);
        EXPECT_EQ(info.texY->nonFinite, c.nonFinite);
        EXPECT_EQ(info.texX->nonFinite, 0);

        // JSON has no NaN: the range stays numbers or null, and the text is
        // valid JSON.
        const nlohmann::json json = nlohmann::json::parse(ConstructionInfoJson(info).dump());
        EXPECT_EQ(json["texY"]["nonFinite"], c.nonFinite);
        if (c.min) {
            EXPECT_EQ(json["texY"]["min"].get<double>(), static_cast<double>(*c.min));
            EXPECT_EQ(json["texY"]["max"].get<double>(), static_cast<double>(*c.max));
        } else {
            EXPECT_TRUE(json["texY"]["min"].is_null());
            EXPECT_TRUE(json["texY"]["max"].is_null());
        }
    }
}

TEST(cliInfo, JsonHoldsTheSameFigures)
{
    CConstruction construction;
    Load(InfoFixture(), construction);
    const nlohmann::json json =
        nlohmann::json::parse(ConstructionInfoJson(CollectConstructionInfo(construction, "part.kon")).dump());

    EXPECT_EQ(json["path"], "part.kon");
    EXPECT_EQ(json["points"], 7);
    EXPECT_EQ(json["faces"], 8);
    EXPECT_EQ(json["formats"], 2);
    EXPECT_EQ(json["dashedLines"], 1);
    EXPECT_EQ(json["lines"], 3);
    EXPECT_EQ(json["dimensionLines"], 2);
    EXPECT_EQ(json["faceIndexRecords"], 36);
    // JSON object keys are strings, so the vertex counts are quoted here while they are integers
    // in the map.
    EXPECT_EQ(json["facesByVertexCount"],
              nlohmann::json::parse(R"({"1": 1, "2": 1, "3": 3, "4": 1, "5": 1, "7": 1})"));
    EXPECT_EQ(json["x"], nlohmann::json::parse(R"({"min": -7, "max": 5993})"));
    EXPECT_EQ(json["y"], nlohmann::json::parse(R"({"min": -2997, "max": 3})"));
    // Float32 values are given widened exactly, so they read back bit for bit.
    EXPECT_EQ(static_cast<float>(json["texY"]["max"].get<double>()), 0.999000013f);
    EXPECT_EQ(json["texX"]["min"].get<double>(), -3.5);
    EXPECT_TRUE(json["diagnostic"].is_null());
}

TEST(cliInfo, NoPointsGiveNoRanges)
{
    KonFile kon;
    kon.formats = {SampleFormat(1)};
    CConstruction construction;
    Load(kon, construction);
    const ConstructionInfo info = CollectConstructionInfo(construction, "empty.kon");
    EXPECT_FALSE(info.box.has_value());
    EXPECT_FALSE(info.texX.has_value());
    EXPECT_FALSE(info.texY.has_value());

    const nlohmann::json json = nlohmann::json::parse(ConstructionInfoJson(info).dump());
    for (const char* key : {"x", "y", "texX", "texY"}) {
        SCOPED_TRACE(key);
        // Checked first and fatally, because operator[] on a const json must not be given an
        // absent key. It also pins the rule that the four keys stay in the output as null.
        ASSERT_TRUE(json.contains(key));
        EXPECT_TRUE(json[key].is_null());
    }
    EXPECT_EQ(json["faces"], 0);
    EXPECT_EQ(json["facesByVertexCount"], nlohmann::json::object());
    // The markers are in the face index even when there are no faces, hence 6 and not 0.
    EXPECT_EQ(json["faceIndexRecords"], 6);
}

TEST(cliInfo, TextForm)
{
    KonFile kon;
    kon.points = {PointAt(-20, 7), PointAt(30, 9)};
    kon.points[0].texX = 0.1f;
    // Leaves 0.1 as the only finite texX, so the range prints as 0.1 .. 0.1 followed by the count;
    // the texY line, with nothing to count, ends after the range.
    kon.points[1].texX = std::numeric_limits<float>::quiet_NaN();
    kon.points[0].texY = -1.0f;
    kon.points[1].texY = 2.5f;
    // With two points the faces have to repeat vertices. The 15 records expected below are 6
    // markers, 3 vertices of the triangle, and 5 vertices with one terminator.
    kon.index = CanonicalIndex({{0, 1, 0}, {0, 1, 0, 1, 0}});
    kon.formats = {SampleFormat(1)};
    CConstruction construction;
    Load(kon, construction);

    EXPECT_EQ(ConstructionInfoText(CollectConstructionInfo(construction, "dir/part.kon")),
              "dir/part.kon\n"
              "  points:              2\n"
              "  faces:               2\n"
              "    3 vertices:        1\n"
              "    5 vertices:        1\n"
              "  formats:             1\n"
              "  dashed lines:        0\n"
              "  lines:               0\n"
              "  dimension lines:     0\n"
              "  face index records:  15\n"
              "  x:                   -20 .. 30\n"
              "  y:                   7 .. 9\n"
              "  texX:                0.1 .. 0.1 (1 not finite)\n"
              "  texY:                -1 .. 2.5\n");

    KonFile empty;
    CConstruction nothing;
    Load(empty, nothing);
    const std::string text = ConstructionInfoText(CollectConstructionInfo(nothing, "e.kon"));
    EXPECT_NE(text.find("  x:                   none\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  texY:                none\n"), std::string::npos) << text;
}

TEST(cliInfo, FloatTextReadsBackTheSameFloat)
{
    // The list holds both zeros and the two ends of the range: 3.4028235e38 is the largest finite
    // float and 1.4e-45 the smallest positive subnormal.
    for (float value : {0.0f, -0.0f, 1.0f, 0.1f, 0.999000013f, 9.99999997e-07f, -16.1999989f, 3.4028235e38f,
                        1.4e-45f}) {
        const std::string text = FloatText(value);
        SCOPED_TRACE(text);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), value);
        // 0.0f and -0.0f compare equal, so a lost minus sign on zero shows only in the sign bit.
        EXPECT_EQ(std::signbit(std::strtof(text.c_str(), nullptr)), std::signbit(value));
    }
    EXPECT_EQ(FloatText(0.1f), "0.1");
    // 0.999000013f is the float nearest to 0.999, so three digits are enough to read it back.
    EXPECT_EQ(FloatText(0.999000013f), "0.999");
}

}  // namespace
