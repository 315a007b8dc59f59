// The plan of a mapping: where its reference points come from, whether they
// span both axes, how each text reads, and the float32 map it writes with.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Construction.h"
#include "TexturePlan.h"

namespace {

// Checks plans built from reference points before and while they are applied to a construction.
// Two table-driven tests feed rows to the two forms of PlanTexture, one taking a construction and
// a source, the other only reference points, and compare outcome, spans, text readings and float32
// coefficients. The last test passes a ready plan to MapTextureCoordinates and compares the
// written texture values with the scalar quantization and with fixed numbers, then applies an
// unusable plan to the same points. WithPoints builds the constructions from Position lists.
struct Position {
    int32_t x, y;
};

// The size is narrowed to int16_t, so a list may hold at most 32767 positions. An empty list
// leaves the count at 0 and skips Create, which gives the construction without points that the
// NoPoints row needs.
std::unique_ptr<CConstruction> WithPoints(const std::vector<Position>& positions)
{
    auto c = std::make_unique<CConstruction>();
    c->points.count = static_cast<int16_t>(positions.size());
    if (!positions.empty()) {
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a function that returns one.
        EXPECT_EQ(c->points.Create(c->points.count), 1);
        for (size_t i = 0; i < positions.size(); ++i) {
            c->points[static_cast<int>(i)].x = positions[i].x;
            c->points[static_cast<int>(i)].y = positions[i].y;
        }
    }
    return c;
}

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(TexturePlanTest, ReferencePointsSpanAndMapOfEachSource)
{
    struct Case {
        const char* name;
        ReferencePoints given;
        ReferenceSource source;
        std::vector<Position> points;
        PlanOutcome outcome;
        ReferencePoints planned;  // the reference points of the plan
        bool spansX, spansY;
        AxisMap x, y;             // only looked at when ready
    };
    // Worked map: x gives (1 - 0) / 1000 = 0.001 and y gives 2 / 400 = 0.005, both with offset 0
    // since the first point lies at the origin with texts 0.
    const ReferencePoints unit{.x1 = 0, .y1 = 0, .texX1 = "0", .texY1 = "0",
                               .x2 = 1000, .y2 = 400, .texX2 = "1", .texY2 = "2"};
    // Both axes have zero length (4 to 4). As given points they must be refused; in the fitted row
    // they are passed as well, and a Ready outcome there proves they were ignored.
    const ReferencePoints spansNothing{.x1 = 4, .y1 = 4, .texX1 = "0", .texY1 = "0",
                                       .x2 = 4, .y2 = 4, .texX2 = "1", .texY2 = "1"};
    // In the fitted row the box runs from -5 to 7 in x and from -3 to 2 in y, with texts 0 and 1
    // at its corners. That gives scales 1/12 and 1/5 and offsets 5/12 and 3/5.
    const Case cases[] = {
        {"given", unit, ReferenceSource::Given, {}, PlanOutcome::Ready, unit, true, true,
         {0.001f, 0.0f}, {0.005f, 0.0f}},
        // The offset is rounded to float32 after the scale is: 1/3 then 1e9 * that.
        {"given, the float32 offset is off", {.x1 = 1000000000, .y1 = -3, .texX1 = "0", .texY1 = "0",
                                              .x2 = 1000000003, .y2 = 0, .texX2 = "1", .texY2 = "1"},
         ReferenceSource::Given, {}, PlanOutcome::Ready,
         {.x1 = 1000000000, .y1 = -3, .texX1 = "0", .texY1 = "0", .x2 = 1000000003, .y2 = 0, .texX2 = "1", .texY2 = "1"},
         true, true, {1.0f / 3.0f, -333333344.0f}, {1.0f / 3.0f, 1.0f}},
        {"given, same x", {.x1 = 5, .y1 = 0, .texX1 = "0", .texY1 = "0", .x2 = 5, .y2 = 10, .texX2 = "1", .texY2 = "1"},
         ReferenceSource::Given, {{0, 0}, {9, 9}}, PlanOutcome::UnusablePoints,
         {.x1 = 5, .y1 = 0, .texX1 = "0", .texY1 = "0", .x2 = 5, .y2 = 10, .texX2 = "1", .texY2 = "1"}, false, true, {}, {}},
        {"given, same x and y", spansNothing, ReferenceSource::Given, {}, PlanOutcome::UnusablePoints, spansNothing,
         false, false, {}, {}},
        // The given points are not used: the bounding box is.
        {"fitted", spansNothing, ReferenceSource::Fitted, {{-5, 2}, {7, -3}, {1, 1}}, PlanOutcome::Ready,
         {.x1 = -5, .y1 = -3, .texX1 = "0", .texY1 = "0", .x2 = 7, .y2 = 2, .texX2 = "1", .texY2 = "1"}, true, true,
         {1.0f / 12.0f, 0.4166666865348816f}, {0.2f, 0.6000000238418579f}},
        {"fitted, every y the same", unit, ReferenceSource::Fitted, {{-5, 2}, {7, 2}}, PlanOutcome::UnusablePoints,
         {.x1 = -5, .y1 = 2, .texX1 = "0", .texY1 = "0", .x2 = 7, .y2 = 2, .texX2 = "1", .texY2 = "1"}, true, false,
         {}, {}},
        {"fitted, no points", unit, ReferenceSource::Fitted, {}, PlanOutcome::NoPoints, {}, false, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto construction = WithPoints(c.points);
        // Given rows with an empty construction still expect Ready: the absence of points matters
        // only when the source is Fitted.
        const TexturePlan plan = PlanTexture(*construction, c.given, c.source);
        EXPECT_EQ(plan.outcome, c.outcome);
        EXPECT_EQ(plan.points.x1, c.planned.x1);
        EXPECT_EQ(plan.points.y1, c.planned.y1);
        EXPECT_EQ(plan.points.x2, c.planned.x2);
        EXPECT_EQ(plan.points.y2, c.planned.y2);
        EXPECT_EQ(plan.points.texX1, c.planned.texX1);
        EXPECT_EQ(plan.points.texY2, c.planned.texY2);
        EXPECT_EQ(plan.spanned.x, c.spansX);
        EXPECT_EQ(plan.spanned.y, c.spansY);
        // Rows that are not ready carry empty maps as fillers, so comparing the coefficients would
        // test nothing meaningful.
        if (!plan.Ready())
            continue;
        EXPECT_EQ(plan.x.scale, c.x.scale);
        EXPECT_EQ(plan.x.offset, c.x.offset);
        EXPECT_EQ(plan.y.scale, c.y.scale);
        EXPECT_EQ(plan.y.offset, c.y.offset);
    }
}

TEST(TexturePlanTest, EachTextIsReadOnceAndTheMapUsesWhatItRead)
{
    struct Case {
        const char* name;
        const char* texX1;
        const char* texX2;
        TextureTextProblem problemX1, problemX2;
        // Readings are kept in double, so 1e42 is still finite here although the float32 scale
        // made from it is not.
        double readX1, readX2;
        AxisMap x;
    };
    // The x axis is 1000 long in each row, so the scale is the difference of the readings over
    // 1000. "0.5mm" and "abc" read 0.5 and 0, giving -0.0005 with offset 0.5; 1e42 gives 1e39,
    // above the float32 maximum of about 3.4e38.
    const Case cases[] = {
        {"whole numbers", "0.25", "1.25", TextureTextProblem::None, TextureTextProblem::None, 0.25, 1.25,
         {0.001f, 0.25f}},
        {"a decimal comma reads what stands before it", "0,5", "1,5", TextureTextProblem::DecimalComma,
         TextureTextProblem::DecimalComma, 0.0, 1.0, {0.001f, 0.0f}},
        {"text after the number", "0.5mm", "abc", TextureTextProblem::TextAfterNumber, TextureTextProblem::NotANumber,
         0.5, 0.0, {-0.0005f, 0.5f}},
        {"empty", "", " ", TextureTextProblem::Empty, TextureTextProblem::Empty, 0.0, 0.0, {0.0f, 0.0f}},
        // Beyond float32 the coefficients are infinite; the plan does not map.
        {"beyond float32", "0", "1e42", TextureTextProblem::None, TextureTextProblem::None, 0.0, 1e42,
         {kInf, std::nanf("")}},
        {"beyond double", "0", "1e400", TextureTextProblem::None, TextureTextProblem::None, 0.0,
         std::numeric_limits<double>::infinity(), {kInf, std::nanf("")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the x texts vary. The y axis stays at 0 to 1 over a length of 1, so a failure in x
        // must leave held.y true.
        const TexturePlan plan = PlanTexture(
            {.x1 = 0, .y1 = 0, .texX1 = c.texX1, .texY1 = "0", .x2 = 1000, .y2 = 1, .texX2 = c.texX2, .texY2 = "1"});
        const bool held = std::isfinite(c.x.scale) && std::isfinite(c.x.offset);
        EXPECT_EQ(plan.Ready(), held);
        EXPECT_EQ(plan.outcome, held ? PlanOutcome::Ready : PlanOutcome::UnusablePoints);
        // Spanning depends on the coordinates alone, so it holds even where the texts make the
        // plan unusable.
        EXPECT_TRUE(plan.spanned.Both());
        EXPECT_EQ(plan.held.x, held);
        EXPECT_TRUE(plan.held.y);
        EXPECT_EQ(plan.texX1.problem, c.problemX1);
        EXPECT_EQ(plan.texX2.problem, c.problemX2);
        EXPECT_EQ(plan.texX1.value, c.readX1);
        EXPECT_EQ(plan.texX2.value, c.readX2);
        EXPECT_EQ(plan.x.scale, c.x.scale);
        // NaN compares unequal to itself, so EXPECT_EQ could never pass for the rows that expect
        // it.
        if (std::isnan(c.x.offset))
            EXPECT_TRUE(std::isnan(plan.x.offset)) << plan.x.offset;  // 0 - 0 * inf
        else
            EXPECT_EQ(plan.x.offset, c.x.offset);
    }
}

// What the plan holds is what the mapping writes, also where the values
// leave the range of whole millionths that int32 holds.
TEST(TexturePlanTest, MappingAppliesThePlan)
{
    // With scale 3000 / 1000 = 3, x = 1000 maps to 3000, which is 3e9 millionths and above the
    // int32 maximum of 2147483647; x = -1000 passes the minimum likewise. The expected values are
    // therefore the limits.
    const auto construction = WithPoints({{0, 0}, {1000, 1}, {-1000, 2}, {1000000000, 3}});
    const TexturePlan plan = PlanTexture(
        {.x1 = 0, .y1 = 0, .texX1 = "0", .texY1 = "0", .x2 = 1000, .y2 = 1, .texX2 = "3000", .texY2 = "0.5"});
    ASSERT_TRUE(plan.Ready());
    MapTextureCoordinates(*construction, plan);
    // The product is formed in double and then rounded to float32, about 2147.4836. One millionth
    // is far below the float32 spacing there (about 0.00024), so both limits end up with the same
    // magnitude.
    const float quanta = 2147483647 * 9.999999974752427078783512115478515625e-07;
    const float expectedX[] = {0.0f, quanta, -2147483648 * 9.999999974752427078783512115478515625e-07f, quanta};
    for (int i = 0; i < construction->points.count; ++i) {
        SCOPED_TRACE(i);
        const CObPunkt& p = construction->points[i];
        EXPECT_EQ(p.texX, QuantizeTextureValue(p.x, plan.x.scale, plan.x.offset));
        EXPECT_EQ(p.texY, QuantizeTextureValue(p.y, plan.y.scale, plan.y.offset));
        // Fixed numbers back up the scalar comparison, which would still pass if both routes were
        // wrong in the same way.
        EXPECT_EQ(p.texX, expectedX[i]);
    }

    // A plan that is not ready changes nothing.
    const TexturePlan unusable = PlanTexture(
        {.x1 = 0, .y1 = 0, .texX1 = "0", .texY1 = "0", .x2 = 0, .y2 = 1, .texX2 = "1", .texY2 = "1"});
    // Point 1 holds the nonzero upper limit from the first mapping, so resetting it to zero would
    // show, which point 0 could not reveal in texX.
    const float before = construction->points[1].texX;
    MapTextureCoordinates(*construction, unusable);
    EXPECT_EQ(construction->points[1].texX, before);
}

}  // namespace
