// The picture read back as XML: where the checker lands, what is labelled,
// and what the picture says it left out.
#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "MapTextureCoordinates.h"
#include "PreviewFixtures.h"
#include "PreviewSvg.h"
#include "TexturePlan.h"

namespace {

using tinyxml2::XMLElement;

/// Which texture coordinates a point is checked against.
enum class Expected {
    ByMap,   ///< those of the request's map, or those stored without one
    Stored,  ///< those stored, also with a map
};

/// The texture coordinates of point `i`: under the map, or as stored.
PlanePoint TextureOf(const CConstruction& c, const PreviewRequest& request, int i, Expected expected)
{
    const CObPunkt& p = c.points[i];
    if (request.map && expected == Expected::ByMap)
        return {request.map->scaleX * p.x + request.map->offsetX, request.map->scaleY * p.y + request.map->offsetY};
    return {p.texX, p.texY};
}

/// Every face corner in the picture must show the texture coordinates of its
/// point, up to whole tiles of the pattern: under the pattern's own
/// transform with a map, under each face path's transform without one.
void ExpectCheckerOnPoints(const CConstruction& c, const PreviewRequest& request, const ParsedSvg& svg,
                           Expected expected = Expected::ByMap)
{
    const XMLElement* pattern = svg.ById("checker");
    ASSERT_NE(pattern, nullptr);
    const double tileU = pattern->DoubleAttribute("width");
    const double tileV = pattern->DoubleAttribute("height");
    const std::vector<PlanePoint> pixels = PointPixels(svg);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(c.points.count));

    // Pairs of a position in pattern space and the picture position it
    // lands on.
    struct Landing {
        PlanePoint pattern, picture;
    };
    std::vector<Landing> landings;
    const XMLElement* faces = svg.ById("faces");
    ASSERT_NE(faces, nullptr);
    for (const XMLElement* path : svg.All("path", faces)) {
        if (path->Attribute("id") != nullptr)
            continue;  // the flat triangles
        const std::vector<PlanePoint> d = PathVertices(path->Attribute("d"));
        if (request.map) {
            const AffineMap t = ParseMatrix(pattern->Attribute("patternTransform"));
            for (const PlanePoint& p : d) {
                const double det = t.a * t.d;
                landings.push_back({{(p.x - t.e) * t.d / det, (p.y - t.f) * t.a / det}, p});
            }
        } else {
            const AffineMap t = ParseMatrix(path->Attribute("transform"));
            for (const PlanePoint& p : d)
                landings.push_back({p, t.Apply(p)});
        }
    }
    ASSERT_FALSE(landings.empty());
    for (const Landing& landing : landings) {
        // The point drawn at this position (to the picture's tenth of a pixel).
        int found = -1;
        for (size_t i = 0; i < pixels.size(); ++i)
            if (std::fabs(pixels[i].x - landing.picture.x) < 0.11 && std::fabs(pixels[i].y - landing.picture.y) < 0.11)
                found = static_cast<int>(i);
        ASSERT_GE(found, 0) << "a face corner at " << landing.picture.x << ", " << landing.picture.y
                            << " that is no point";
        const PlanePoint tex = TextureOf(c, request, found, expected);
        EXPECT_TRUE(IsMultiple(landing.pattern.x - tex.x, tileU, 1e-3 * tileU))
            << "point " << found << ": texX " << tex.x << " lands at pattern x " << landing.pattern.x;
        EXPECT_TRUE(IsMultiple(landing.pattern.y - tex.y, tileV, 1e-3 * tileV))
            << "point " << found << ": texY " << tex.y << " lands at pattern y " << landing.pattern.y;
    }
}

// The picture shows the values the mapping writes: the float32 map of the
// plan, not the map through the reference points in double. Far from 0 the
// float32 offset of texX = x / 3 is off by 0.73: the mapping writes -0.73 at
// the first reference point, where the double map gives 0.
TEST(PreviewSvg, WithReferencePointsTheCheckerShowsTheValuesTheMappingWrites)
{
    constexpr int32_t kFar = 1000000000;
    const auto c = MakeConstruction({{kFar, kFar}, {kFar + 3, kFar}, {kFar + 3, kFar + 3}, {kFar, kFar + 3}},
                                    {{0, 1, 2, 3}});
    const TexturePlan plan = PlanTexture(
        {.x1 = kFar, .y1 = kFar, .texX1 = "0", .texY1 = "0", .x2 = kFar + 3, .y2 = kFar + 3, .texX2 = "1", .texY2 = "1"});
    MapTextureCoordinates(*c, plan);
    ASSERT_NEAR(c->points[0].texX, -0.7325592f, 1e-6f);  // where the double map gives 0
    ASSERT_NEAR(c->points[2].texY, 0.2674408f, 1e-6f);   // and 1

    PreviewRequest request;
    request.map = PreviewMapOf(plan);
    ExpectCheckerOnPoints(*c, request, ParsedSvg(RenderPreviewSvg(*c, request).svg), Expected::Stored);
}

struct MapCase {
    const char* name;
    int32_t x1, y1;
    const char* texX1;
    const char* texY1;
    int32_t x2, y2;
    const char* texX2;
    const char* texY2;
    std::vector<std::string> texXLabels, texYLabels, marks;
};

TEST(PreviewSvg, WithReferencePointsTheCheckerFollowsTheMap)
{
    const MapCase cases[] = {
        {"in place", 0, 0, "0", "0", 1000, 1000, "1", "1", {"0", "1"}, {"0", "1"},
         {"(0, 0) \u2192 (0, 0)", "(1000, 1000) \u2192 (1, 1)"}},
        {"both axes flipped", 0, 0, "1", "1", 1000, 1000, "0", "0", {"1", "0"}, {"1", "0"},
         {"(0, 0) \u2192 (1, 1)", "(1000, 1000) \u2192 (0, 0)"}},
        {"x flipped, two units on y", 1000, 0, "0", "0", 0, 500, "1", "1", {"1", "0"}, {"0", "1", "2"},
         {"(1000, 0) \u2192 (0, 0)", "(0, 500) \u2192 (1, 1)"}},
        {"far offset, marks outside the points", -5000, 3000, "1000.25", "-7", -4000, 4000, "1001.25", "-6",
         {"1001", "1006"}, {"-10", "-9", "-6"}, {"(-5000, 3000) \u2192 (1000.25, -7)", "(-4000, 4000) \u2192 (1001.25, -6)"}},
    };
    for (const MapCase& m : cases) {
        SCOPED_TRACE(m.name);
        const auto c = UnitSquare();
        PreviewRequest request;
        request.map = MapThrough(m.x1, m.y1, m.texX1, m.texY1, m.x2, m.y2, m.texX2, m.texY2);
        const ParsedSvg svg(RenderPreviewSvg(*c, request).svg);
        ExpectCheckerOnPoints(*c, request, svg);

        // Every tile line where it meets the plot is labelled; check those
        // the square spans.
        const std::vector<std::string> texX = svg.TextsOfClass("texx-label");
        const std::vector<std::string> texY = svg.TextsOfClass("texy-label");
        for (const std::string& label : m.texXLabels)
            EXPECT_NE(std::find(texX.begin(), texX.end(), label), texX.end()) << "texX " << label;
        for (const std::string& label : m.texYLabels)
            EXPECT_NE(std::find(texY.begin(), texY.end(), label), texY.end()) << "texY " << label;
        EXPECT_EQ(svg.TextsOfClass("reference-label"), m.marks);

        // The marks stand where the reference positions are, in the same
        // frame as the points.
        const std::vector<PlanePoint> pixels = PointPixels(svg);
        const double scale = (pixels[1].x - pixels[0].x) / 1000.0;
        const std::vector<const XMLElement*> marks = [&] {
            std::vector<const XMLElement*> found;
            for (const XMLElement* path : svg.All("path", svg.ById("reference-points")))
                found.push_back(path);
            return found;
        }();
        ASSERT_EQ(marks.size(), 2u);
        const int32_t markX[2] = {m.x1, m.x2}, markY[2] = {m.y1, m.y2};
        for (int k = 0; k < 2; ++k) {
            const PlanePoint ringStart = PathVertices(marks[k]->Attribute("d"))[0];
            EXPECT_NEAR(ringStart.x + 7.0, pixels[0].x + markX[k] * scale, 0.25);
            EXPECT_NEAR(ringStart.y, pixels[0].y - markY[k] * scale, 0.25);
        }
    }
}

TEST(PreviewSvg, StoredCoordinatesMapEachTriangleOnItsOwn)
{
    struct Case {
        const char* name;
        std::vector<TestPoint> points;
        std::vector<std::vector<int16_t>> faces;
        int paths;  // face paths: triangles under one map share one
    };
    const Case cases[] = {
        {"a quad under one map", {{0, 0, 0, 0}, {1000, 0, 1, 0}, {1000, 1000, 1, 1}, {0, 1000, 0, 1}}, {{0, 1, 2, 3}}, 1},
        {"rotated a quarter turn", {{0, 0, 0, 0}, {1000, 0, 0, 1}, {1000, 1000, -1, 1}, {0, 1000, -1, 0}}, {{0, 1, 2, 3}}, 1},
        {"a quad whose halves differ", {{0, 0, 0, 0}, {1000, 0, 2, 0}, {1000, 1000, 1, 1}, {0, 1000, 0, 1}}, {{0, 1, 2, 3}}, 2},
        {"a pentagon at a far offset", {{0, 0, 500, 500}, {800, 0, 501, 500}, {1000, 600, 501.25f, 500.75f},
                                        {400, 1000, 500.5f, 501.25f}, {-200, 600, 499.75f, 500.75f}},
         {{0, 1, 2, 3, 4}}, 1},
        {"two triangles, two faces", {{0, 0, 0, 0}, {1000, 0, 1, 0}, {0, 1000, 0, 1}, {1000, 1000, 3, 3}},
         {{0, 1, 2}, {1, 3, 2}}, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto c = MakeConstruction(k.points, k.faces);
        const PreviewRequest request;
        const PreviewPicture picture = RenderPreviewSvg(*c, request);
        EXPECT_EQ(picture.flatTriangles, 0);
        const ParsedSvg svg(picture.svg);
        ExpectCheckerOnPoints(*c, request, svg);
        EXPECT_EQ(svg.All("path", svg.ById("faces")).size(), static_cast<size_t>(k.paths));
        EXPECT_TRUE(svg.TextsOfClass("texx-label").empty());  // no global texture lines to label
        EXPECT_EQ(svg.ById("reference-points"), nullptr);
    }
}

TEST(PreviewSvg, TrianglesWithoutTextureAreaAreDrawnFlatAndCounted)
{
    // A quad whose second half has two corners at one texture position, and
    // a triangle whose corners lie on one texture line; the quad's first
    // half keeps its checker.
    const auto c = MakeConstruction(
        {{0, 0, 0, 0}, {1000, 0, 1, 0}, {1000, 1000, 1, 1}, {0, 1000, 1, 1}, {2000, 0, 2, 0}, {2000, 1000, 3, 0}},
        {{0, 1, 2, 3}, {1, 4, 5}});
    const PreviewPicture picture = RenderPreviewSvg(*c, PreviewRequest{});
    EXPECT_EQ(picture.flatTriangles, 2);
    const ParsedSvg svg(picture.svg);
    const XMLElement* flat = svg.ById("flat-triangles");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(PathVertices(flat->Attribute("d")).size(), 6u);
    EXPECT_EQ(svg.TextsOfClass("note"), std::vector<std::string>{"2 triangles without texture area drawn flat"});
    // The quad's first half and the flat triangles.
    EXPECT_EQ(svg.All("path", svg.ById("faces")).size(), 2u);
}

TEST(PreviewSvg, EveryNoteLiesInsideThePicture)
{
    // A triangle without texture area, a face naming point 9 and a line
    // naming point -1: three notes below the plot, which the picture's
    // height, written before anything is drawn, must hold.
    auto c = MakeConstruction({{0, 0, 0, 0}, {1000, 0, 1, 0}, {0, 1000, 1, 0}}, {{0, 1, 2}, {0, 1, 9}});
    c->lines.Create(1);
    c->lines[0] = {-1, 0, 0, 0, 0.0};
    const ParsedSvg svg(RenderPreviewSvg(*c, PreviewRequest{}).svg);
    const std::vector<const XMLElement*> notes = [&] {
        std::vector<const XMLElement*> found;
        for (const XMLElement* text : svg.All("text", svg.ById("notes")))
            if (text->Attribute("class", "note") != nullptr)
                found.push_back(text);
        return found;
    }();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(svg.TextsOfClass("note"), (std::vector<std::string>{"1 triangle without texture area drawn flat",
                                                                  "1 faces name points that do not exist; not drawn",
                                                                  "1 line records do not join two points; not drawn"}));
    const double height = svg.document.RootElement()->DoubleAttribute("height");
    EXPECT_STREQ(svg.document.RootElement()->Attribute("viewBox"),
                 ("0 0 " + std::string(svg.document.RootElement()->Attribute("width")) + " " +
                  svg.document.RootElement()->Attribute("height"))
                     .c_str());
    EXPECT_LE(notes.back()->DoubleAttribute("y") + 4.0, height);
}

TEST(PreviewSvg, ATriangleThatCoversNoPixelGetsNoMapOfItsOwn)
{
    // Corners 0, 1 and 2 lie within a ten-thousandth of a pixel of one line
    // in the picture, though their texture triangle has an area: its map
    // would be all but singular, which renderers fail on. The triangle
    // beside it keeps its checker.
    const auto c = MakeConstruction({{0, 0, 0, 0}, {1000000, 0, 1, 0}, {2000000, 1, 0, 1}, {0, 100000, 0, 1}},
                                    {{0, 1, 2}, {0, 1, 3}});
    const PreviewRequest request;
    const PreviewPicture picture = RenderPreviewSvg(*c, request);
    EXPECT_EQ(picture.flatTriangles, 0);
    const ParsedSvg svg(picture.svg);
    ExpectCheckerOnPoints(*c, request, svg);
    EXPECT_EQ(svg.All("path", svg.ById("faces")).size(), 1u);
}

TEST(PreviewSvg, AMapThatGivesEveryPointOneTextureValueDrawsFacesFlat)
{
    const auto c = UnitSquare();
    PreviewRequest request;
    request.map = MapThrough(0, 0, "0.5", "0", 1000, 1000, "0.5", "1");
    const ParsedSvg svg(RenderPreviewSvg(*c, request).svg);
    EXPECT_EQ(svg.ById("checker"), nullptr);
    EXPECT_STREQ(svg.ById("faces")->Attribute("fill"), "#c8c8c8");
    EXPECT_EQ(svg.TextsOfClass("note"), std::vector<std::string>{"every point gets the same texX; faces drawn flat"});
}

TEST(PreviewSvg, LinesJoinTheirTwoPointsEachInItsOwnStyle)
{
    auto c = MakeConstruction({{0, 0}, {1000, 0}, {1000, 1000}}, {});
    const auto fill = [](CountedList<LineRecord>& list, std::initializer_list<LineRecord> records) {
        list.Create(static_cast<int16_t>(records.size()));
        int i = 0;
        for (const LineRecord& r : records)
            list[i++] = r;
    };
    fill(c->lines, {{0, 1, 0, 0, 0.0}, {1, 2, 0, 0, 0.0}});
    fill(c->dashedLines, {{0, 2, 0, 0, 0.0}, {0, 3, 0, 0, 0.0}, {-1, 0, 0, 0, 0.0}});  // two name no point
    fill(c->dimensionLines, {{2, 0, 0, 0, 0.0}});
    const PreviewPicture picture = RenderPreviewSvg(*c, PreviewRequest{});
    EXPECT_EQ(picture.skippedLines, 2);
    const ParsedSvg svg(picture.svg);
    const std::vector<PlanePoint> pixels = PointPixels(svg);

    struct Expected {
        const char* id;
        size_t vertices;
        const char* dash;
    };
    for (const Expected& e : {Expected{"lines", 4, nullptr}, Expected{"dashed-lines", 2, "8 5"},
                              Expected{"dimension-lines", 6, nullptr}}) {
        SCOPED_TRACE(e.id);
        const XMLElement* path = svg.ById(e.id);
        ASSERT_NE(path, nullptr);
        const std::vector<PlanePoint> d = GroupVertices(svg, e.id);
        EXPECT_EQ(d.size(), e.vertices);
        if (e.dash != nullptr) {
            EXPECT_STREQ(path->Attribute("stroke-dasharray"), e.dash);
        }
    }
    // The dimension line runs from point 2 to point 0, with a tick across
    // each end.
    const std::vector<PlanePoint> d = GroupVertices(svg, "dimension-lines");
    EXPECT_NEAR(d[0].x, pixels[2].x, 0.11);
    EXPECT_NEAR(d[1].y, pixels[0].y, 0.11);
    EXPECT_NEAR(std::hypot(d[3].x - d[2].x, d[3].y - d[2].y), 10.0, 0.2);
    EXPECT_EQ(svg.TextsOfClass("note"),
              std::vector<std::string>{"2 line records do not join two points; not drawn"});
}

TEST(PreviewSvg, ADensePictureDrawsEachDotAndSegmentOnce)
{
    // More than 4000 of each: whole pixels, where repeats change nothing.
    std::vector<TestPoint> points;
    for (int i = 0; i < 4500; ++i)
        points.push_back({i % 2 == 0 ? 0 : 1000, i % 2 == 0 ? 0 : 1000});  // two positions
    auto c = MakeConstruction(points, {});
    c->lines.Create(4500);
    for (int i = 0; i < 4500; ++i)
        c->lines[i] = {i < 4000 ? 0 : 2, i < 4000 ? 1 : 2, 0, 0, 0.0};  // one segment, then one of no length
    const PreviewPicture picture = RenderPreviewSvg(*c, PreviewRequest{});
    EXPECT_EQ(picture.skippedLines, 0);
    const ParsedSvg svg(picture.svg);
    ASSERT_NE(svg.ById("lines"), nullptr);
    ASSERT_NE(svg.ById("points"), nullptr);
    const std::vector<PlanePoint> segment = GroupVertices(svg, "lines");
    ASSERT_EQ(segment.size(), 2u);
    EXPECT_GT(std::hypot(segment[1].x - segment[0].x, segment[1].y - segment[0].y), 100.0);
    EXPECT_EQ(PathVertices(svg.ById("points")->Attribute("d")).size(), 4u);  // a move and an h for each dot
}

// Qt's SVG renderer draws no more than 32767 elements of one path and drops
// the rest. 32761 points on pixels of their own, 12000 triangles of them
// without texture area: as one path each, the dots, the edges and the flat
// triangles would have 65522, 48000 and 48000 elements.
TEST(PreviewSvg, NoPathHoldsMoreElementsThanARendererDraws)
{
    constexpr int kSide = 181;
    constexpr int kTriangles = 12000;
    std::vector<TestPoint> points;
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column)
            points.push_back({column * 1000, row * 1000});
    std::vector<std::vector<int16_t>> faces;
    for (int cell = 0; faces.size() < kTriangles; ++cell)
        if (cell % kSide != kSide - 1)
            faces.push_back({static_cast<int16_t>(cell), static_cast<int16_t>(cell + 1),
                             static_cast<int16_t>(cell + kSide)});
    const auto c = MakeConstruction(points, faces);
    const PreviewPicture picture = RenderPreviewSvg(*c, PreviewRequest{});
    ASSERT_EQ(picture.flatTriangles, kTriangles);

    const ParsedSvg svg(picture.svg);
    size_t dots = 0, flatCorners = 0, edgeCorners = 0;
    for (const XMLElement* path : svg.All("path")) {
        const std::string d = path->Attribute("d") != nullptr ? path->Attribute("d") : "";
        const auto elements = std::count_if(d.begin(), d.end(), [](char ch) { return std::isalpha(ch) != 0; });
        EXPECT_LE(elements, 32767) << (path->Attribute("id") != nullptr ? path->Attribute("id") : "a path");
        const std::string fill = path->Attribute("fill") != nullptr ? path->Attribute("fill") : "";
        const std::string stroke = path->Attribute("stroke") != nullptr ? path->Attribute("stroke") : "";
        const size_t vertices = PathVertices(d.c_str()).size();
        if (stroke == "#e4572e")
            dots += vertices / 2;
        else if (fill == "#c8c8c8")
            flatCorners += vertices;
        else if (stroke == "#202020" && fill == "none")
            edgeCorners += vertices;
    }
    // Nothing is left out of the pieces.
    EXPECT_EQ(dots, points.size());
    EXPECT_EQ(flatCorners, 3u * kTriangles);
    EXPECT_EQ(edgeCorners, 3u * kTriangles);
}

TEST(PreviewSvg, ADenseFanWritesACornerOncePerPixelAndEndsWhereTheNextBegins)
{
    // A half disc as one polygon: its centre, then 5999 corners along the
    // arc, about five to a pixel. The stored texture is the position over
    // 1000, then from halfway over 250: a fan, the triangle between, a fan.
    constexpr int kCorners = 6000;
    std::vector<TestPoint> points = {{0, 0, 0, 0}};
    std::vector<int16_t> polygon = {0};
    for (int i = 1; i < kCorners; ++i) {
        const double angle = 3.141592653589793 * (i - 1) / (kCorners - 2);
        const int x = static_cast<int>(std::lround(100000 * std::cos(angle)));
        const int y = static_cast<int>(std::lround(100000 * std::sin(angle)));
        const float scale = i < kCorners / 2 ? 1000.0f : 250.0f;
        points.push_back({x, y, static_cast<float>(x) / scale, static_cast<float>(y) / scale});
        polygon.push_back(static_cast<int16_t>(i));
    }
    const auto c = MakeConstruction(points, {polygon});
    const PreviewPicture picture = RenderPreviewSvg(*c, PreviewRequest{});
    EXPECT_EQ(picture.flatTriangles, 0);
    const ParsedSvg svg(picture.svg);
    std::vector<std::vector<PlanePoint>> fans;  // each fan's corners in the picture
    size_t written = 0;
    for (const XMLElement* path : svg.All("path", svg.ById("faces"))) {
        const AffineMap t = ParseMatrix(path->Attribute("transform"));
        std::vector<PlanePoint>& fan = fans.emplace_back();
        for (const PlanePoint& p : PathVertices(path->Attribute("d")))
            fan.push_back(t.Apply(p));
        written += fan.size();
    }
    ASSERT_EQ(fans.size(), 3u);
    EXPECT_LT(written, static_cast<size_t>(kCorners / 3));
    for (size_t f = 1; f < fans.size(); ++f) {
        SCOPED_TRACE(f);
        ASSERT_GE(fans[f].size(), 3u);
        EXPECT_NEAR(fans[f][0].x, fans[0][0].x, 0.1);  // every fan starts at the first corner
        EXPECT_NEAR(fans[f][0].y, fans[0][0].y, 0.1);
        EXPECT_NEAR(fans[f][1].x, fans[f - 1].back().x, 0.1);
        EXPECT_NEAR(fans[f][1].y, fans[f - 1].back().y, 0.1);
    }
}

TEST(PreviewSvg, ReadableWhateverTheConstruction)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::vector<TestPoint> points;
        std::vector<std::vector<int16_t>> faces;
        std::string title;
        const char* titleRead;
    };
    const Case cases[] = {
        {"no points", {}, {}, "empty.kon", "empty.kon"},
        {"one point", {{7, 7}}, {{0}}, "one.kon", "one.kon"},
        {"the corners of int32", {{INT32_MIN, INT32_MIN, 0, 0}, {INT32_MAX, INT32_MIN, 1, 0}, {INT32_MAX, INT32_MAX, 1, 1}},
         {{0, 1, 2}}, "wide.kon", "wide.kon"},
        {"texture not finite", {{0, 0, nan, 0}, {10, 0, inf, 1}, {0, 10, 0, -inf}}, {{0, 1, 2}, {0, 1}}, "odd.kon",
         "odd.kon"},
        {"a name with markup, control and broken bytes", {{0, 0}, {1, 1}}, {}, "a<b>&\"c\x01\xff\xc3\xa4.kon",
         "a<b>&\"c??\u00e4.kon"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto c = MakeConstruction(k.points, k.faces);
        PreviewRequest request;
        request.title = k.title;
        const std::string text = RenderPreviewSvg(*c, request).svg;
        EXPECT_EQ(text.find("nan"), std::string::npos);
        EXPECT_EQ(text.find("inf"), std::string::npos);
        const ParsedSvg svg(text);
        ASSERT_NE(svg.ById("title"), nullptr);
        EXPECT_STREQ(svg.ById("title")->GetText(), k.titleRead);
        const double width = svg.document.RootElement()->DoubleAttribute("width");
        const double height = svg.document.RootElement()->DoubleAttribute("height");
        EXPECT_GT(width, 300);
        EXPECT_GT(height, 150);
        EXPECT_LT(width, 1200);
        EXPECT_LT(height, 1200);
    }
}

TEST(PreviewSvg, NumbersAreWrittenWithAPointUnderAnyLocale)
{
    const auto c = UnitSquare();
    PreviewRequest request;
    request.map = MapThrough(0, 0, "0", "0", 1000, 1000, "0.5", "0.25");
    const std::string before = RenderPreviewSvg(*c, request).svg;
    const char* old = std::setlocale(LC_ALL, "de_DE.UTF-8");
    ASSERT_NE(old, nullptr) << "the de_DE.UTF-8 locale is missing";
    const std::string after = RenderPreviewSvg(*c, request).svg;
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(before, after);
}

}  // namespace
