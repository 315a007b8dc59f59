/*
 * Turns a loaded construction into figures and shows them as JSON or as text.
 * CollectConstructionInfo fills a ConstructionInfo, the caller adds the diagnostic, and
 * ConstructionInfoJson or ConstructionInfoText renders it without needing the construction again.
 * A figure that does not exist stays an empty optional on the way and comes out as null in JSON
 * and "none" in text.
 */
#include "ConstructionInfo.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Construction.h"
#include "QuotedName.h"

namespace {

// The member pointer lets one loop serve both texX and texY. The first finite value sets min and
// max together, so they are either both present or both absent, which TextureText relies on. The
// values 0.5, NaN and -1 give min -1, max 0.5 and nonFinite 1.
TextureRange RangeOf(const CConstruction& construction, float CObPunkt::*field)
{
    TextureRange range;
    for (int i = 0; i < construction.points.count; ++i) {
        const float value = construction.points[i].*field;
        if (!std::isfinite(value)) {
            ++range.nonFinite;
            continue;
        }
        if (!range.min || value < *range.min)
            range.min = value;
        if (!range.max || value > *range.max)
            range.max = value;
    }
    return range;
}

nlohmann::ordered_json CoordinateJson(const std::optional<BoundingBox>& box, CoordinateRange BoundingBox::*axis)
{
    if (!box)
        return nullptr;
    const CoordinateRange& range = (*box).*axis;
    return {{"min", range.min}, {"max", range.max}};
}

nlohmann::ordered_json OptionalFloatJson(const std::optional<float>& value)
{
    // The float32 value widened exactly; it reads back as the same float32.
    return value ? nlohmann::ordered_json(static_cast<double>(*value)) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json TextureJson(const std::optional<TextureRange>& range)
{
    if (!range)
        return nullptr;
    return {{"min", OptionalFloatJson(range->min)},
            {"max", OptionalFloatJson(range->max)},
            {"nonFinite", range->nonFinite}};
}

std::string Line(const std::string& label, const std::string& value)
{
    std::string line = "  " + label + ":";
    // Pads with blanks so that values start in one column: "  points:" grows from 9 characters to
    // 23. A label too long for that still gets one blank after its colon.
    line.resize(std::max<size_t>(line.size() + 1, 23), ' ');
    return line + value + "\n";
}

std::string CoordinateText(const std::optional<BoundingBox>& box, CoordinateRange BoundingBox::*axis)
{
    if (!box)
        return "none";
    const CoordinateRange& range = (*box).*axis;
    return std::to_string(range.min) + " .. " + std::to_string(range.max);
}

// The text goes in unchanged, with its line ends if it has them; only the text form strips those.
nlohmann::ordered_json DiagnosticJson(const std::string& diagnostic)
{
    return diagnostic.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(diagnostic);
}

}  // namespace

std::string TextureText(const std::optional<TextureRange>& range)
{
    if (!range)
        return "none";
    // Testing min alone is enough, as max is set with it. Points whose two values are both NaN
    // give "none (2 not finite)".
    std::string text = range->min ? FloatText(*range->min) + " .. " + FloatText(*range->max) : "none";
    if (range->nonFinite > 0)
        text += " (" + std::to_string(range->nonFinite) + " not finite)";
    return text;
}

std::string FloatText(float value)
{
    char text[32];
    // to_chars ignores the locale and writes no terminating NUL, so the string is cut at
    // result.ptr. The buffer is ample for the shortest form of a float.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

ConstructionInfo CollectConstructionInfo(const CConstruction& construction, const std::string& path)
{
    ConstructionInfo info;
    info.path = path;
    info.points = construction.points.count;
    info.faces = construction.faces.count;
    info.formats = construction.formats.count;
    info.dashedLines = construction.dashedLines.count;
    info.lines = construction.lines.count;
    info.dimensionLines = construction.dimensionLines.count;
    info.faceIndexRecords = construction.CountFaceIndexRecordsWide();
    // A vertex count met for the first time starts at 0 in the map, which also keeps the counts
    // sorted for the output.
    for (int f = 0; f < construction.faces.count; ++f)
        ++info.facesByVertexCount[construction.faces[f].count];
    info.box = PointBoundingBox(construction);
    // Without a box the ranges stay empty, which differs from a range whose values are all
    // non-finite: that one exists, but has no min or max.
    if (info.box) {
        info.texX = RangeOf(construction, &CObPunkt::texX);
        info.texY = RangeOf(construction, &CObPunkt::texY);
    }
    return info;
}

nlohmann::ordered_json ConstructionInfoJson(const ConstructionInfo& info)
{
    // Made an object at once, so that a construction without faces gives {} and not null. JSON
    // keys are strings: two triangles and a quadrilateral give {"3": 2, "4": 1}.
    nlohmann::ordered_json byVertexCount = nlohmann::ordered_json::object();
    for (const auto& [vertices, faces] : info.facesByVertexCount)
        byVertexCount[std::to_string(vertices)] = faces;

    return {
        {"path", info.path},
        {"loaded", true},
        {"points", info.points},
        {"faces", info.faces},
        {"facesByVertexCount", byVertexCount},
        {"formats", info.formats},
        {"dashedLines", info.dashedLines},
        {"lines", info.lines},
        {"dimensionLines", info.dimensionLines},
        {"faceIndexRecords", info.faceIndexRecords},
        {"x", CoordinateJson(info.box, &BoundingBox::x)},
        {"y", CoordinateJson(info.box, &BoundingBox::y)},
        {"texX", TextureJson(info.texX)},
        {"texY", TextureJson(info.texY)},
        {"diagnostic", DiagnosticJson(info.diagnostic)},
    };
}

nlohmann::ordered_json NotLoadedJson(const std::string& path, const std::string& diagnostic)
{
    return {{"path", path}, {"loaded", false}, {"diagnostic", DiagnosticJson(diagnostic)}};
}

std::string ConstructionInfoText(const ConstructionInfo& info)
{
    std::string text = QuotedName(info.path) + "\n";
    text += Line("points", std::to_string(info.points));
    text += Line("faces", std::to_string(info.faces));
    // The two extra blanks in the label indent these lines beneath the total number of faces.
    for (const auto& [vertices, faces] : info.facesByVertexCount)
        text += Line("  " + std::to_string(vertices) + (vertices == 1 ? " vertex" : " vertices"),
                     std::to_string(faces));
    text += Line("formats", std::to_string(info.formats));
    text += Line("dashed lines", std::to_string(info.dashedLines));
    text += Line("lines", std::to_string(info.lines));
    text += Line("dimension lines", std::to_string(info.dimensionLines));
    text += Line("face index records", std::to_string(info.faceIndexRecords));
    text += Line("x", CoordinateText(info.box, &BoundingBox::x));
    text += Line("y", CoordinateText(info.box, &BoundingBox::y));
    text += Line("texX", TextureText(info.texX));
    text += Line("texY", TextureText(info.texY));
    if (!info.diagnostic.empty()) {
        std::string diagnostic = info.diagnostic;
        // Line adds a line end of its own, so those at the end of the diagnostic are removed
        // first; without this, blank lines would follow it.
        while (!diagnostic.empty() && (diagnostic.back() == '\n' || diagnostic.back() == '\r'))
            diagnostic.pop_back();
        text += Line("diagnostic", diagnostic);
    }
    return text;
}
