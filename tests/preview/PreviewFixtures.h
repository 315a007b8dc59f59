#pragma once
// Small constructions for the preview tests, and the pieces of a picture read
// back from its SVG text.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "Construction.h"
#include "PreviewGeometry.h"
#include "PreviewSvg.h"

/// A point as the tests give it: position and stored texture coordinates.
struct TestPoint {
    int32_t x = 0;
    int32_t y = 0;
    float texX = 0.0f;
    float texY = 0.0f;
};

/// A construction of these points and faces (vertex lists), no lines.
std::unique_ptr<CConstruction> MakeConstruction(const std::vector<TestPoint>& points,
                                                const std::vector<std::vector<int16_t>>& faces);

/// The square 0..1000 on both axes as one quad, stored texture 0.
std::unique_ptr<CConstruction> UnitSquare();

/// An SVG document parsed back; ADD_FAILURE when it is not well-formed XML.
struct ParsedSvg {
    tinyxml2::XMLDocument document;

    explicit ParsedSvg(const std::string& svg);
    /// The first element with this id, or null.
    const tinyxml2::XMLElement* ById(const char* id) const;
    /// Every element named `name` below `root` (all of the document when null).
    std::vector<const tinyxml2::XMLElement*> All(const char* name, const tinyxml2::XMLElement* root = nullptr) const;
    /// The text of every <text> element with this class attribute, in order.
    std::vector<std::string> TextsOfClass(const char* className) const;
};

/// The vertices of a path's "d" in the forms the preview writes: M, L, h
/// (relative horizontal), v, a (arcs: end point only) and Z.
std::vector<PlanePoint> PathVertices(const char* d);

/// The vertices of every path in the element with this id (a group of
/// paths), in order; ADD_FAILURE when there is no such element.
std::vector<PlanePoint> GroupVertices(const ParsedSvg& svg, const char* id);

/// The six numbers of "matrix(a b c d e f)".
AffineMap ParseMatrix(const char* text);

/// The picture position of every point, from the dots of the "points" path
/// (one per point, in point order).
std::vector<PlanePoint> PointPixels(const ParsedSvg& svg);

/// Whether `value` is a whole multiple of `step`, to within `tolerance`.
bool IsMultiple(double value, double step, double tolerance);

/// The preview map through two reference points, planned as the mapping
/// plans it: (x1, y1) -> (texX1, texY1) and (x2, y2) -> (texX2, texY2).
PreviewMap MapThrough(int32_t x1, int32_t y1, const std::string& texX1, const std::string& texY1,
                      int32_t x2, int32_t y2, const std::string& texX2, const std::string& texY2);
