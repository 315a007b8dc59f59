/*
 * Builds small constructions in memory for the preview tests and takes SVG text apart again into
 * elements, points and matrices. `ParsedSvg` holds the parsed document, and its searches go
 * through `Walk`; `GroupVertices` and `PointPixels` pass the path data they find to
 * `PathVertices`. The element pointers handed out belong to that document and end with it.
 * Malformed input is recorded as a test failure without stopping the test, so callers still get a
 * result, perhaps an empty one.
 */
#include "PreviewFixtures.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "TexturePlan.h"

// Counts are cast to int16_t, so points and faces must each stay within 32767. Vertex numbers are
// not checked against the points.
std::unique_ptr<CConstruction> MakeConstruction(const std::vector<TestPoint>& points,
                                                const std::vector<std::vector<int16_t>>& faces)
{
    auto c = std::make_unique<CConstruction>();
    c->points.Create(static_cast<int16_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        CObPunkt& p = c->points[static_cast<int>(i)];
        p.x = points[i].x;
        p.y = points[i].y;
        p.texX = points[i].texX;
        p.texY = points[i].texY;
    }
    c->faces.Create(static_cast<int16_t>(faces.size()));
    for (size_t f = 0; f < faces.size(); ++f) {
        Face& face = c->faces[static_cast<int>(f)];
        face.Resize(static_cast<int32_t>(faces[f].size()));
        for (size_t k = 0; k < faces[f].size(); ++k)
            face.SetVertex(static_cast<int32_t>(k), faces[f][k]);
    }
    c->formats.Create(0);
    // Set by hand, since no load has run to set it.
    c->loaded = 1;
    return c;
}

std::unique_ptr<CConstruction> UnitSquare()
{
    return MakeConstruction({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, {{0, 1, 2, 3}});
}

ParsedSvg::ParsedSvg(const std::string& svg)
{
    if (document.Parse(svg.c_str(), svg.size()) != tinyxml2::XML_SUCCESS)
        ADD_FAILURE() << "not well-formed: " << document.ErrorStr();
}

namespace {

// Visits an element before its children, in document order. The loop also takes in the later
// siblings of the element it is given; null means nothing to visit.
void Walk(const tinyxml2::XMLElement* element, const std::function<void(const tinyxml2::XMLElement*)>& visit)
{
    for (; element != nullptr; element = element->NextSiblingElement()) {
        visit(element);
        Walk(element->FirstChildElement(), visit);
    }
}

}  // namespace

const tinyxml2::XMLElement* ParsedSvg::ById(const char* id) const
{
    const tinyxml2::XMLElement* found = nullptr;
    Walk(document.RootElement(), [&](const tinyxml2::XMLElement* e) {
        const char* own = e->Attribute("id");
        // The walk cannot stop early, so the null check is what keeps the first match.
        if (found == nullptr && own != nullptr && std::string(own) == id)
            found = e;
    });
    return found;
}

std::vector<const tinyxml2::XMLElement*> ParsedSvg::All(const char* name, const tinyxml2::XMLElement* root) const
{
    std::vector<const tinyxml2::XMLElement*> found;
    // With a root given, the search starts at its children and leaves the root itself out; without
    // one, the document's root element counts too.
    const tinyxml2::XMLElement* start = root != nullptr ? root->FirstChildElement() : document.RootElement();
    Walk(start, [&](const tinyxml2::XMLElement* e) {
        if (std::string(e->Name()) == name)
            found.push_back(e);
    });
    return found;
}

std::vector<std::string> ParsedSvg::TextsOfClass(const char* className) const
{
    std::vector<std::string> texts;
    for (const tinyxml2::XMLElement* e : All("text")) {
        const char* own = e->Attribute("class");
        // The whole attribute must match: `class="a b"` is not found as `a`. An element without
        // text adds an empty string, so the count still holds.
        if (own != nullptr && std::string(own) == className)
            texts.push_back(e->GetText() != nullptr ? e->GetText() : "");
    }
    return texts;
}

// Runs the vertices of all paths below the element together, as written in their data: no
// transform is applied.
std::vector<PlanePoint> GroupVertices(const ParsedSvg& svg, const char* id)
{
    std::vector<PlanePoint> vertices;
    const tinyxml2::XMLElement* group = svg.ById(id);
    if (group == nullptr) {
        ADD_FAILURE() << "no element " << id;
        return vertices;
    }
    for (const tinyxml2::XMLElement* path : svg.All("path", group)) {
        const std::vector<PlanePoint> more = PathVertices(path->Attribute("d"));
        vertices.insert(vertices.end(), more.begin(), more.end());
    }
    return vertices;
}

// Follows the pen through the path: `M10 20h5v-3z` gives (10,20), (15,20) and (15,17). Closing
// adds no vertex.
std::vector<PlanePoint> PathVertices(const char* d)
{
    std::vector<PlanePoint> vertices;
    if (d == nullptr)
        return vertices;
    const char* s = d;
    PlanePoint at, start;
    char command = 0;
    // strtod stops where a number can't go on, so `5-3` reads as 5 and then -3 without a
    // separator.
    const auto number = [&]() {
        while (*s == ' ' || *s == ',')
            ++s;
        char* end = nullptr;
        const double value = std::strtod(s, &end);
        EXPECT_NE(end, s) << "a number expected at: " << s;
        s = end;
        return value;
    };
    while (*s != '\0') {
        while (*s == ' ')
            ++s;
        if (*s == '\0')
            break;
        // Without a new letter the last command stays in force, so `L1 1 2 2` draws two lines.
        if (std::isalpha(static_cast<unsigned char>(*s)))
            command = *s++;
        switch (command) {
        case 'M': at = {number(), 0.0}; at.y = number(); start = at; vertices.push_back(at); break;
        case 'L': at = {number(), 0.0}; at.y = number(); vertices.push_back(at); break;
        case 'h': at.x += number(); vertices.push_back(at); break;
        case 'v': at.y += number(); vertices.push_back(at); break;
        case 'a': {
            // Radii, rotation and the two flags are read only to get past them; the arc counts by
            // its end point alone.
            for (int i = 0; i < 5; ++i)
                number();
            const double dx = number();
            at = {at.x + dx, at.y + number()};
            vertices.push_back(at);
            break;
        }
        // Relative commands after a close count from the subpath's start.
        case 'Z': case 'z': at = start; break;
        default: ADD_FAILURE() << "unexpected path command " << command; return vertices;
        }
    }
    return vertices;
}

// The numbers must be separated by white space; with commas the scan stops after the first and the
// failure is recorded.
AffineMap ParseMatrix(const char* text)
{
    AffineMap m;
    if (text == nullptr || std::sscanf(text, "matrix(%lf %lf %lf %lf %lf %lf)", &m.a, &m.b, &m.c, &m.d, &m.e, &m.f) != 6)
        ADD_FAILURE() << "not a matrix: " << (text != nullptr ? text : "(none)");
    return m;
}

std::vector<PlanePoint> PointPixels(const ParsedSvg& svg)
{
    std::vector<PlanePoint> pixels;
    const tinyxml2::XMLElement* points = svg.ById("points");
    if (points == nullptr) {
        ADD_FAILURE() << "no points path";
        return pixels;
    }
    const std::vector<PlanePoint> all = PathVertices(points->Attribute("d"));
    // Each dot is a move and an h0.
    for (size_t i = 0; i < all.size(); i += 2)
        pixels.push_back(all[i]);
    return pixels;
}

// Measures to the nearest multiple on either side: 29.999 with step 10 leaves -0.001. A step of 0
// gives NaN and so false.
bool IsMultiple(double value, double step, double tolerance)
{
    const double rest = value - step * std::round(value / step);
    return std::fabs(rest) <= tolerance;
}

PreviewMap MapThrough(int32_t x1, int32_t y1, const std::string& texX1, const std::string& texY1,
                      int32_t x2, int32_t y2, const std::string& texX2, const std::string& texY2)
{
    return PreviewMapOf(PlanTexture(
        {.x1 = x1, .y1 = y1, .texX1 = texX1, .texY1 = texY1, .x2 = x2, .y2 = y2, .texX2 = texX2, .texY2 = texY2}));
}
