#include <algorithm>
#include <climits>
#include <string>

#include "Construction.h"
#include "DocumentChecks.h"
#include "FileReplace.h"
#include "FuzzChecks.h"
#include "PreviewSvg.h"
#include "TexturePlan.h"

namespace {

/// Keeps the pieces it is handed; refuses the one numbered `refused` (from
/// 1) and takes nothing after it.
class PieceSink final : public ContentSink {
public:
    explicit PieceSink(int refused = 0) : refused_(refused) {}
    int Write(const unsigned char* data, size_t size) override
    {
        if (++pieces == refused_)
            return 0;
        if (refused_ != 0 && pieces > refused_)
            FuzzFault("a piece was handed on after one was refused");
        text.append(reinterpret_cast<const char*>(data), size);
        return 1;
    }
    std::string text;
    int pieces = 0;

private:
    int refused_;
};

void CheckPicture(const CConstruction& c, const PreviewRequest& request)
{
    const PreviewPicture held = RenderPreviewSvg(c, request);
    const std::string& svg = held.svg;
    if (svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0) != 0 ||
        svg.size() < 7 || svg.compare(svg.size() - 7, 7, "</svg>\n") != 0)
        FuzzFault("the picture is not one svg element");
    if (svg.find("nan") != std::string::npos || svg.find("inf") != std::string::npos)
        FuzzFault("the picture holds a number that is not finite");
    if (held.flatTriangles < 0 || held.skippedFaces < 0 || held.skippedLines < 0)
        FuzzFault("a count of the picture is negative");

    PieceSink whole;
    if (WritePreviewSvg(c, request, whole) == 0 || whole.text != svg)
        FuzzFault("the picture handed on in pieces differs from the one held whole");
    if (whole.pieces > 1) {
        PieceSink refusing(2);
        if (WritePreviewSvg(c, request, refusing) != 0)
            FuzzFault("a piece was refused, but the picture counts as written");
    }
}

/// Above this many elements of a kind a picture is dense; small inputs never
/// get there.
constexpr int kDense = 4001;

/// `from` repeated until it holds `least` items or as many as a list holds.
template <class T, class Copy>
void Repeated(const CountedList<T>& from, CountedList<T>& to, int least, Copy copy)
{
    if (from.count <= 0)
        return;
    const int count = std::min(32767, (least + from.count - 1) / from.count * from.count);
    if (!to.Create(static_cast<int16_t>(count)))
        FuzzFault("out of memory");
    for (int i = 0; i < count; ++i)
        copy(from[i % from.count], to[i]);
}

/// The document with its points, faces and lines repeated until there are
/// enough of each for a dense picture: the same geometry, drawn to whole
/// pixels.
void MakeDense(const CConstruction& from, CConstruction& to)
{
    const auto assign = [](const auto& a, auto& b) { b = a; };
    Repeated(from.points, to.points, kDense, assign);
    int64_t vertices = 0;
    for (int f = 0; f < from.faces.count; ++f)
        vertices += std::max(from.faces[f].count, 0);
    const int faces = vertices > 0 ? static_cast<int>(std::min<int64_t>(from.faces.count * ((kDense + vertices - 1) / vertices), 32767)) : 0;
    Repeated(from.faces, to.faces, faces, [](const Face& a, Face& b) {
        if (!b.Resize(a.count))
            FuzzFault("out of memory");
        for (int32_t k = 0; k < a.count; ++k)
            b.SetVertex(k, a.Vertex(k));
    });
    Repeated(from.dashedLines, to.dashedLines, kDense, assign);
    Repeated(from.lines, to.lines, kDense, assign);
    Repeated(from.dimensionLines, to.dimensionLines, kDense, assign);
    to.loaded = 1;
}

}  // namespace

void CheckPreview(const uint8_t* data, size_t size)
{
    CConstruction c;
    KeptDiagnostics diagnostics;
    LoadFromMemory(c, diagnostics, data, size, "fuzz.kon");
    if (!c.loaded)
        return;

    PreviewRequest request;
    request.title = "fuzz.kon";
    CheckPicture(c, request);  // the stored coordinates
    // With the map that gives the points' bounding box the texture 0 to 1,
    // where it spans both axes, else that of a fixed pair; as a pattern and
    // as squares.
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    for (int i = 0; i < c.points.count; ++i) {
        minX = std::min(minX, c.points[i].x), maxX = std::max(maxX, c.points[i].x);
        minY = std::min(minY, c.points[i].y), maxY = std::max(maxY, c.points[i].y);
    }
    if (minX < maxX && minY < maxY)
        request.map = PreviewMapOf(PlanTexture(
            {.x1 = minX, .y1 = minY, .texX1 = "0", .texY1 = "0",
             .x2 = maxX, .y2 = maxY, .texX2 = "1", .texY2 = "1"}));
    else
        request.map = PreviewMapOf(PlanTexture(
            {.x1 = 0, .y1 = 0, .texX1 = "0", .texY1 = "0",
             .x2 = 1000, .y2 = 1000, .texX2 = "1", .texY2 = "1"}));
    CheckPicture(c, request);
    request.explicitChecker = true;
    CheckPicture(c, request);

    CConstruction dense;
    MakeDense(c, dense);
    request.explicitChecker = false;
    CheckPicture(dense, request);
    request.map.reset();
    CheckPicture(dense, request);
}
