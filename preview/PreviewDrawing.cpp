#include "PreviewDrawing.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

#include "Construction.h"
#include "DrawnPixels.h"
#include "PreviewGeometry.h"
#include "PreviewCanvas.h"
#include "SvgText.h"

namespace {

// Picture layout, in pixels.
constexpr double kPlotLongSide = 800.0;
constexpr double kMarginLeft = 90.0;
constexpr double kMarginTop = 70.0;
constexpr double kMarginRight = 90.0;
constexpr double kMarginBottom = 90.0;
/// A checker tile spans at least this much, so each of its squares 8 pixels.
constexpr double kTilePixels = 64.0;
/// Width of the tile lines, in pixels.
constexpr double kTileLinePixels = 1.5;
/// How far a triangle's own map may stray from the map of the triangles
/// before it before it needs one of its own, in pixels.
constexpr double kSameMapPixels = 0.25;
// Thinner than this a triangle covers no pixel.
constexpr double kNoPixelHeight = 1e-3;

/// Above this many elements of one kind, paths are written to whole pixels.
constexpr long long kFineElements = 4000;
/// Line records written into one path element at most. A renderer strokes
/// a path as one outline whose pieces it cuts against each other, at a cost
/// that grows with the square of the crossings: rsvg-convert took over two
/// minutes for the largest construction's lines as three paths, under two
/// seconds in paths of 16.
constexpr int kSegmentsPerPath = 16;
/// Elements of one path at most: Qt's SVG renderer cuts a path after 32767
/// ("Invalid path data; path truncated") and leaves the rest undrawn. A path
/// of subpaths that stand on their own is written as several paths of the
/// same style where it would grow longer.
constexpr int64_t kMostPathElements = 16384;
/// Above this many dimension lines their end ticks are left off: they would
/// only crowd the lines themselves.
constexpr int kMostDimensionTicks = 2000;
constexpr Style kEdges = {{"fill", "none"}, {"stroke", "#202020"}, {"stroke-width", "1"}, {"stroke-linejoin", "round"}};

constexpr std::string_view kLight = "#eeeeee";
constexpr std::string_view kDark = "#6f7f99";
constexpr std::string_view kTileLine = "#17324d";
constexpr std::string_view kFlat = "#c8c8c8";

/// Counts the elements of an open path of subpaths that stand on their own,
/// and says where the next one must begin a new path.
class PathElements {
public:
    /// Whether a subpath of `elements` more must begin a new path.
    bool StartsNewPath(int64_t elements)
    {
        const bool full = count_ > 0 && count_ + elements > kMostPathElements;
        count_ = full ? elements : count_ + elements;
        return full;
    }

private:
    int64_t count_ = 0;
};

/// One texture axis as the pattern shows it.
struct PatternAxis {
    double tile = 1.0;       ///< tile side, texture units
    double lineWidth = 0.0;  ///< tile line width, texture units
};

PatternAxis PatternAxisFor(double pixelsPerUnit)
{
    PatternAxis axis;
    const double tile = CheckerTile(pixelsPerUnit, kTilePixels);
    axis.tile = tile > 0.0 ? tile : 1.0;
    axis.lineWidth = tile > 0.0 ? kTileLinePixels / pixelsPerUnit : axis.tile / 64.0;
    return axis;
}

/// The checker of two axes, under `transform` when given.
CheckerPattern CheckerOf(const PatternAxis& u, const PatternAxis& v, const AffineMap* transform)
{
    CheckerPattern pattern;
    pattern.tileU = u.tile, pattern.tileV = v.tile;
    pattern.lineU = u.lineWidth, pattern.lineV = v.lineWidth;
    if (transform != nullptr)
        pattern.transform = *transform;
    pattern.light = kLight, pattern.dark = kDark, pattern.tileLine = kTileLine;
    return pattern;
}

/// Where a point lies in the picture, as the canvas is given it (RoundPixel).
struct WrittenPosition {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const WrittenPosition&) const = default;
};

/// The construction as the picture needs it.
class PreviewWriter {
public:
    PreviewWriter(const CConstruction& construction, const PreviewRequest& request, PreviewCanvas& canvas)
        : c_(construction), request_(request), canvas_(canvas)
    {
    }

    /// What the picture left out or simplified; its svg is empty.
    PreviewPicture Write();

private:
    bool PointExists(int index) const { return index >= 0 && index < PointCount(); }
    int PointCount() const { return c_.points.items != nullptr ? std::max<int>(c_.points.count, 0) : 0; }
    bool FaceDrawable(const Face& face) const;
    /// Calls `visit(face)` for each face of `fewest` or more vertices that
    /// names only points that exist, in the order of the file.
    template <typename Visit>
    void ForEachDrawableFace(int32_t fewest, Visit visit) const
    {
        for (int i = 0; i < c_.faces.count && c_.faces.items != nullptr; ++i) {
            const Face& face = c_.faces[i];
            if (face.count >= fewest && FaceDrawable(face))
                visit(face);
        }
    }
    bool LineDrawable(const LineRecord& line) const { return PointExists(line.i0) && PointExists(line.i1); }
    PlanePoint TexturePoint(int index) const
    {
        const CObPunkt& p = c_.points[index];
        return {p.texX, p.texY};
    }
    PlanePoint PicturePoint(int index) const
    {
        const CObPunkt& p = c_.points[index];
        return {frame_.PictureX(p.x), frame_.PictureY(p.y)};
    }
    /// The written position of every point at the text's present
    /// precision, worked out once: the lines and faces of a dense picture
    /// name each point many times.
    const std::vector<WrittenPosition>& Positions();
    void MoveTo(PlanePoint p) { canvas_.MoveTo(canvas_.Round(p.x), canvas_.Round(p.y)); }
    void LineTo(PlanePoint p) { canvas_.LineTo(canvas_.Round(p.x), canvas_.Round(p.y)); }

    /// The face's outline as one subpath, without its closing Z. A vertex
    /// that falls where the one before it was written adds nothing and is
    /// left out: a dense polygon has hundreds of them on one pixel.
    void WriteOutline(const Face& face);
    void FitFrame();
    /// How many notes WriteNotes() will write below the plot: they decide
    /// the picture's height, which its head gives before anything is drawn.
    int NotesToCome() const;
    bool AnyFlatTriangle() const;
    void WriteHead(const PictureContent& content);
    void WriteMappedFaces();
    /// The checker of a map as squares, for renderers without patterns.
    void WriteExplicitChecker(const PatternAxis& u, const PatternAxis& v, const AffineMap& transform);
    void WriteStoredFaces();
    /// The outlines of the faces of two vertices and of those of `fewest`
    /// or more.
    void WriteEdges(int32_t fewest);
    void WriteLines(const CountedList<LineRecord>& lines, std::string_view id, const Style& style, bool ticks);
    void WritePoints();
    void WriteAxes();
    void WriteTextureLabels();
    void WriteMarks();
    void WriteNotes();

    const CConstruction& c_;
    const PreviewRequest& request_;
    PreviewCanvas& canvas_;
    ViewFrame frame_;
    std::optional<Extent> pointExtent_;
    long long faceVertices_ = 0;
    double width_ = 0.0;
    double height_ = 0.0;
    bool flatMap_ = false;
    std::vector<WrittenPosition> positions_[2];  ///< to a tenth, to whole pixels
    PreviewPicture picture_;
};

const std::vector<WrittenPosition>& PreviewWriter::Positions()
{
    std::vector<WrittenPosition>& positions = positions_[canvas_.Coarse() ? 1 : 0];
    if (positions.empty() && PointCount() > 0) {
        // Every point lies inside the plot, so its position fits 32 bits.
        positions.resize(static_cast<size_t>(PointCount()));
        for (int i = 0; i < PointCount(); ++i) {
            const PlanePoint p = PicturePoint(i);
            positions[i] = {static_cast<int32_t>(canvas_.Round(p.x)), static_cast<int32_t>(canvas_.Round(p.y))};
        }
    }
    return positions;
}

void PreviewWriter::WriteOutline(const Face& face)
{
    const std::vector<WrittenPosition>& positions = Positions();
    WrittenPosition last;
    for (int32_t k = 0; k < face.count; ++k) {
        const WrittenPosition p = positions[face.Vertex(k)];
        if (k > 0 && p == last)
            continue;
        if (k == 0)
            canvas_.MoveTo(p.x, p.y);
        else
            canvas_.LineTo(p.x, p.y);
        last = p;
    }
}

bool PreviewWriter::FaceDrawable(const Face& face) const
{
    if (face.count > 4 && face.overflow == nullptr)
        return false;
    for (int32_t k = 0; k < face.count; ++k)
        if (!PointExists(face.Vertex(k)))
            return false;
    return true;
}

void PreviewWriter::FitFrame()
{
    for (int i = 0; i < PointCount(); ++i) {
        const CObPunkt& p = c_.points[i];
        pointExtent_ = pointExtent_ ? pointExtent_->With(p.x, p.y) : Extent{1.0 * p.x, 1.0 * p.y, 1.0 * p.x, 1.0 * p.y};
    }
    std::optional<Extent> shown = pointExtent_;
    if (request_.map)
        for (const PreviewMark& mark : request_.map->marks)
            shown = shown ? shown->With(mark.x, mark.y) : Extent{1.0 * mark.x, 1.0 * mark.y, 1.0 * mark.x, 1.0 * mark.y};
    Extent extent = shown.value_or(Extent{0.0, 0.0, 1.0, 1.0});
    // A little room around the outermost points, so that none sits on the frame.
    const double pad = std::max(0.5, 0.04 * std::max(extent.maxX - extent.minX, extent.maxY - extent.minY));
    extent = {extent.minX - pad, extent.minY - pad, extent.maxX + pad, extent.maxY + pad};
    frame_ = FitViewFrame(extent, kPlotLongSide, kMarginLeft, kMarginTop);
    width_ = kMarginLeft + frame_.plotWidth + kMarginRight;
    height_ = kMarginTop + frame_.plotHeight + kMarginBottom;
}

void PreviewWriter::WriteMappedFaces()
{
    const PreviewMap& map = *request_.map;
    // Picture x = a texX + e, picture y = d texY + f.
    const double a = frame_.scale / map.scaleX;
    const double d = -frame_.scale / map.scaleY;
    if (!flatMap_) {
        const PatternAxis u = PatternAxisFor(std::fabs(a));
        const PatternAxis v = PatternAxisFor(std::fabs(d));
        // The pattern starts at a tile corner near the plot, so that the
        // renderer never works with huge offsets.
        const double u0 = u.tile * std::floor((map.scaleX * frame_.shown.minX + map.offsetX) / u.tile);
        const double v0 = v.tile * std::floor((map.scaleY * frame_.shown.minY + map.offsetY) / v.tile);
        AffineMap transform;
        transform.a = a;
        transform.d = d;
        transform.e = frame_.PictureX((u0 - map.offsetX) / map.scaleX);
        transform.f = frame_.PictureY((v0 - map.offsetY) / map.scaleY);
        if (request_.explicitChecker) {
            WriteExplicitChecker(u, v, transform);
            return;
        }
        canvas_.DefineChecker(CheckerOf(u, v, &transform));
    }

    // Each face filled and outlined in one path.
    canvas_.BeginGroup({{"id", "faces"},
                        {"fill", flatMap_ ? kFlat : "url(#checker)"},
                        {"stroke", "#202020"},
                        {"stroke-width", "1"},
                        {"stroke-linejoin", "round"}});
    canvas_.SetCoarse(faceVertices_ > kFineElements);
    ForEachDrawableFace(3, [&](const Face& face) {
        canvas_.BeginPath({});
        WriteOutline(face);
        canvas_.ClosePath();
        canvas_.EndPath();
    });
    canvas_.EndGroup();
    WriteEdges(INT32_MAX);
}

void PreviewWriter::WriteExplicitChecker(const PatternAxis& u, const PatternAxis& v, const AffineMap& transform)
{
    // The faces' extent in the picture.
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    ForEachDrawableFace(3, [&](const Face& face) {
        for (int32_t k = 0; k < face.count; ++k) {
            const PlanePoint p = PicturePoint(face.Vertex(k));
            left = std::min(left, p.x), right = std::max(right, p.x);
            top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        }
    });
    canvas_.BeginGroup({{"id", "faces"}});
    canvas_.SetCoarse(false);
    const auto rect = [&](double x0, double y0, double x1, double y1) {
        canvas_.MoveTo(canvas_.Round(std::min(x0, x1)), canvas_.Round(std::min(y0, y1)));
        canvas_.HorizontalTo(canvas_.Round(std::max(x0, x1)));
        canvas_.VerticalTo(canvas_.Round(std::max(y0, y1)));
        canvas_.HorizontalTo(canvas_.Round(std::min(x0, x1)));
        canvas_.ClosePath();
    };
    if (left <= right) {
        // Squares at least 8 pixels wide: a few thousand over the plot.
        const double cu = u.tile / 8.0, cv = v.tile / 8.0;
        const double s0 = (left - transform.e) / transform.a, s1 = (right - transform.e) / transform.a;
        const double t0 = (top - transform.f) / transform.d, t1 = (bottom - transform.f) / transform.d;
        const long long i0 = static_cast<long long>(std::floor(std::min(s0, s1) / cu));
        const long long i1 = static_cast<long long>(std::floor(std::max(s0, s1) / cu));
        const long long j0 = static_cast<long long>(std::floor(std::min(t0, t1) / cv));
        const long long j1 = static_cast<long long>(std::floor(std::max(t0, t1) / cv));
        canvas_.BeginPath({{"fill", kLight}});
        rect(left, top, right, bottom);
        canvas_.EndPath();
        canvas_.BeginPath({{"fill", kDark}});
        for (long long i = i0; i <= i1; ++i)
            for (long long j = j0; j <= j1; ++j)
                if (((i + j) % 2 + 2) % 2 == 0) {
                    const double x0 = std::clamp(transform.a * i * cu + transform.e, left, right);
                    const double x1 = std::clamp(transform.a * (i + 1) * cu + transform.e, left, right);
                    const double y0 = std::clamp(transform.d * j * cv + transform.f, top, bottom);
                    const double y1 = std::clamp(transform.d * (j + 1) * cv + transform.f, top, bottom);
                    rect(x0, y0, x1, y1);
                }
        canvas_.EndPath();
        canvas_.BeginPath({{"fill", kTileLine}});
        const double half = kTileLinePixels / 2.0;
        for (long long i = i0; i <= i1 + 1; ++i)
            if (i % 8 == 0) {
                const double x = transform.a * i * cu + transform.e;
                if (x >= left && x <= right)
                    rect(x - half, top, x + half, bottom);
            }
        for (long long j = j0; j <= j1 + 1; ++j)
            if (j % 8 == 0) {
                const double y = transform.d * j * cv + transform.f;
                if (y >= top && y <= bottom)
                    rect(left, y - half, right, y + half);
            }
        canvas_.EndPath();
        // White over what lies outside every face: the extent and the faces
        // under the even-odd rule.
        canvas_.BeginPath({{"fill", "#ffffff"}, {"fill-rule", "evenodd"}});
        rect(left - 1.0, top - 1.0, right + 1.0, bottom + 1.0);
        canvas_.SetCoarse(faceVertices_ > kFineElements);
        ForEachDrawableFace(3, [&](const Face& face) {
            WriteOutline(face);
            canvas_.ClosePath();
        });
        canvas_.EndPath();
    }
    canvas_.EndGroup();
    WriteEdges(3);
}

void PreviewWriter::WriteStoredFaces()
{
    // One tile size for the whole picture, from the texture's extent beside
    // the points' extent; each triangle's map then stretches it as its own
    // coordinates say.
    double minU = INFINITY, maxU = -INFINITY, minV = INFINITY, maxV = -INFINITY;
    for (int i = 0; i < PointCount(); ++i) {
        const CObPunkt& p = c_.points[i];
        if (std::isfinite(p.texX) && std::isfinite(p.texY)) {
            minU = std::min<double>(minU, p.texX), maxU = std::max<double>(maxU, p.texX);
            minV = std::min<double>(minV, p.texY), maxV = std::max<double>(maxV, p.texY);
        }
    }
    const double spanX = pointExtent_ ? (pointExtent_->maxX - pointExtent_->minX) * frame_.scale : 0.0;
    const double spanY = pointExtent_ ? (pointExtent_->maxY - pointExtent_->minY) * frame_.scale : 0.0;
    const PatternAxis u = PatternAxisFor(spanX / (maxU - minU));
    const PatternAxis v = PatternAxisFor(spanY / (maxV - minV));
    canvas_.DefineChecker(CheckerOf(u, v, nullptr));
    canvas_.BeginGroup({{"id", "faces"}, {"fill", "url(#checker)"}});

    // In a dense picture the fans are written to whole pixels as the edges
    // are: a corner on the pixel of the one written before it waits, and
    // is written only where the fan ends there, so that the next fan
    // starts where this one ends.
    const bool dense = faceVertices_ > kFineElements;
    canvas_.SetCoarse(dense);
    const std::vector<WrittenPosition>* positions = dense ? &Positions() : nullptr;
    std::vector<PlanePoint> flat;  // three corners a triangle, drawn after the fans
    ForEachDrawableFace(3, [&](const Face& face) {
        AffineMap group;  // the map of the open path, in tile-relative texture units
        bool open = false;
        PlanePoint origin;
        int decimals = 6;
        WrittenPosition lastWritten;
        bool waiting = false;  // a corner of the fan is not written yet
        PlanePoint waitingTexture;
        int waitingPoint = 0;
        int64_t fanElements = 0;  // of the open path
        const auto vertex = [&](char command, PlanePoint t, int point) {
            ++fanElements;
            canvas_.FineVertex(command, t.x - origin.x, t.y - origin.y, decimals);
            if (positions != nullptr)
                lastWritten = (*positions)[point];
        };
        const auto closeFan = [&] {
            if (waiting)
                vertex('L', waitingTexture, waitingPoint);
            waiting = false;
            canvas_.ClosePath();
            canvas_.EndPath();
            open = false;
        };
        // Triangle k of the fan has the corners 0, k and k + 1; the last two
        // move on by one.
        int corner[3] = {face.Vertex(0), face.Vertex(1), 0};
        PlanePoint texture[3], picture[3];
        for (int n = 0; n < 2; ++n)
            texture[n] = TexturePoint(corner[n]), picture[n] = PicturePoint(corner[n]);
        for (int32_t k = 1; k + 1 < face.count; ++k) {
            if (k > 1)
                corner[1] = corner[2], texture[1] = texture[2], picture[1] = picture[2];
            corner[2] = face.Vertex(k + 1);
            texture[2] = TexturePoint(corner[2]), picture[2] = PicturePoint(corner[2]);
            const bool hasArea = TriangleHasArea(texture);
            // A triangle thinner than a thousandth of a pixel covers no pixel,
            // and its nearly singular map makes renderers give up (rsvg runs
            // out of memory on one): it gets no path.
            const bool coversNoPixel = hasArea && TriangleThinnerThan(picture, kNoPixelHeight);
            if (open && hasArea && !coversNoPixel && fanElements < kMostPathElements) {
                // The fan's map holds the first two corners already; where it
                // takes the third one close enough too, the fan goes one corner
                // further and under the non-zero rule fills what the triangles
                // fill.
                const PlanePoint at = group.Apply({texture[2].x - origin.x, texture[2].y - origin.y});
                if (std::fabs(at.x - picture[2].x) <= kSameMapPixels &&
                    std::fabs(at.y - picture[2].y) <= kSameMapPixels) {
                    waiting = positions != nullptr && (*positions)[corner[2]] == lastWritten;
                    if (waiting)
                        waitingTexture = texture[2], waitingPoint = corner[2];
                    else
                        vertex('L', texture[2], corner[2]);
                    continue;
                }
            }
            // A triangle left out of the fan ends it: the next one's corner
            // alone would not fill what that one fills.
            if (open)
                closeFan();
            if (!hasArea) {
                ++picture_.flatTriangles;
                flat.insert(flat.end(), picture, picture + 3);
                continue;
            }
            // A map too large for a double (which float coordinates cannot
            // give) draws nothing, as a triangle that covers no pixel.
            const std::optional<AffineMap> map = MapTriangle(texture, picture);
            if (!map || coversNoPixel)
                continue;
            // Coordinates from a tile corner near the triangle, so that the
            // numbers stay small whatever the texture's offset.
            origin = {u.tile * std::floor(texture[0].x / u.tile), v.tile * std::floor(texture[0].y / v.tile)};
            group = *map;
            open = true;
            group.e += map->a * origin.x + map->c * origin.y;
            group.f += map->b * origin.x + map->d * origin.y;
            // Enough digits for a twentieth of a pixel.
            const double pixelsPerUnit = std::max(std::fabs(map->a) + std::fabs(map->c), std::fabs(map->b) + std::fabs(map->d));
            decimals = std::clamp(static_cast<int>(std::ceil(std::log10(pixelsPerUnit * 20.0))), 0, 15);
            canvas_.BeginPath({}, &group);
            fanElements = 0;
            for (int n = 0; n < 3; ++n)
                vertex(n == 0 ? 'M' : 'L', texture[n], corner[n]);
        }
        if (open)
            closeFan();
    });
    if (!flat.empty()) {
        const Style style = {{"fill", kFlat}};
        canvas_.BeginPath(style.Named({"id", "flat-triangles"}));
        PathElements elements;
        for (size_t n = 0; n < flat.size(); n += 3) {
            if (elements.StartsNewPath(4)) {
                canvas_.EndPath();
                canvas_.BeginPath(style);
            }
            MoveTo(flat[n]), LineTo(flat[n + 1]), LineTo(flat[n + 2]);
            canvas_.ClosePath();
        }
        canvas_.EndPath();
    }
    canvas_.EndGroup();
    WriteEdges(2);
}


void PreviewWriter::WriteEdges(int32_t fewest)
{
    canvas_.SetCoarse(faceVertices_ > kFineElements);
    canvas_.BeginPath(kEdges.Named({"id", "edges"}));
    PathElements elements;
    ForEachDrawableFace(2, [&](const Face& face) {
        if (face.count > 2 && face.count < fewest)
            return;
        if (elements.StartsNewPath(int64_t{face.count} + 1)) {
            canvas_.EndPath();
            canvas_.BeginPath(kEdges);
        }
        WriteOutline(face);
        if (face.count > 2)
            canvas_.ClosePath();
    });
    canvas_.EndPath();
}

void PreviewWriter::WriteLines(const CountedList<LineRecord>& lines, std::string_view id, const Style& style, bool ticks)
{
    const bool dense = lines.count > kFineElements;
    canvas_.SetCoarse(dense);
    ticks = ticks && lines.count <= kMostDimensionTicks;
    canvas_.BeginGroup(style.Named({"id", id}));
    canvas_.BeginPath({});
    int segments = 0;  // in the open path
    const std::vector<WrittenPosition>& positions = Positions();
    WrittenPosition last[2] = {{-1, -1}, {-1, -1}};  // the segment written last
    for (int i = 0; i < lines.count && lines.items != nullptr; ++i) {
        const LineRecord& line = lines[i];
        if (!LineDrawable(line)) {
            ++picture_.skippedLines;
            continue;
        }
        const WrittenPosition e0 = positions[line.i0], e1 = positions[line.i1];
        const PlanePoint p0 = ticks ? PicturePoint(line.i0) : PlanePoint{};
        const PlanePoint p1 = ticks ? PicturePoint(line.i1) : PlanePoint{};
        const double length = ticks ? std::hypot(p1.x - p0.x, p1.y - p0.y) : 0.0;
        if (length == 0.0) {
            // Without ticks, a segment of no length draws nothing (the
            // lines have flat ends); in a dense picture, neighbouring
            // records often fall on the same pixels, and the second copy
            // of a segment adds nothing either.
            if (e0 == e1 || (dense && e0 == last[0] && e1 == last[1]))
                continue;
            last[0] = e0, last[1] = e1;
        }
        if (segments == kSegmentsPerPath) {
            canvas_.EndPath();
            canvas_.BeginPath({});
            segments = 0;
        }
        ++segments;
        canvas_.MoveTo(e0.x, e0.y);
        canvas_.LineTo(e1.x, e1.y);
        if (length > 0.0) {
            // End ticks across the line, as on a drawing's dimension.
            const PlanePoint across = {-(p1.y - p0.y) / length * 5.0, (p1.x - p0.x) / length * 5.0};
            for (const PlanePoint& end : {p0, p1}) {
                MoveTo({end.x - across.x, end.y - across.y});
                LineTo({end.x + across.x, end.y + across.y});
            }
        }
    }
    canvas_.EndPath();
    canvas_.EndGroup();
}

void PreviewWriter::WritePoints()
{
    // A dot per point: a zero-length stroke with round caps. In a dense
    // picture, one dot per whole pixel: a second one there changes nothing.
    const bool dense = PointCount() > kFineElements;
    canvas_.SetCoarse(dense);
    DrawnPixels drawn(dense ? static_cast<long long>(std::ceil(width_)) : 0, dense ? static_cast<long long>(std::ceil(height_)) : 0);
    const Style style = {{"fill", "none"},
                         {"stroke", "#e4572e"},
                         {"stroke-linecap", "round"},
                         {"stroke-width", PointCount() > 2000 ? "3" : "6"}};
    canvas_.BeginPath(style.Named({"id", "points"}));
    PathElements elements;
    const std::vector<WrittenPosition>& positions = Positions();
    for (int i = 0; i < PointCount(); ++i) {
        const WrittenPosition p = positions[i];
        if (dense && !drawn.First(p.x, p.y))
            continue;
        if (elements.StartsNewPath(2)) {
            canvas_.EndPath();
            canvas_.BeginPath(style);
        }
        canvas_.Dot(p.x, p.y);
    }
    canvas_.EndPath();
}

void PreviewWriter::WriteAxes()
{
    canvas_.SetCoarse(false);
    const Extent& shown = frame_.shown;
    const double left = frame_.left, top = frame_.top;
    const double right = left + frame_.plotWidth, bottom = top + frame_.plotHeight;

    // The construction's own axes, where they cross the plot.
    canvas_.BeginPath({{"id", "origin"}, {"fill", "none"}, {"stroke", "#999999"}, {"stroke-width", "1"}});
    if (shown.minX <= 0.0 && shown.maxX >= 0.0)
        MoveTo({frame_.PictureX(0.0), top}), LineTo({frame_.PictureX(0.0), bottom});
    if (shown.minY <= 0.0 && shown.maxY >= 0.0)
        MoveTo({left, frame_.PictureY(0.0)}), LineTo({right, frame_.PictureY(0.0)});
    canvas_.EndPath();

    if (pointExtent_)
        canvas_.Rect({{"id", "bounding-box"}, {"fill", "none"}, {"stroke", "#555555"}, {"stroke-dasharray", "4 3"}},
                     frame_.PictureX(pointExtent_->minX), frame_.PictureY(pointExtent_->maxY),
                     (pointExtent_->maxX - pointExtent_->minX) * frame_.scale,
                     (pointExtent_->maxY - pointExtent_->minY) * frame_.scale);

    canvas_.BeginGroup({{"id", "axes"}, {"font-family", "sans-serif"}, {"font-size", "12"}, {"fill", "#202020"}});
    canvas_.Rect({{"fill", "none"}, {"stroke", "#202020"}}, left, top, frame_.plotWidth, frame_.plotHeight);
    // Ticks at round construction coordinates, at least 80 pixels apart.
    const auto ticks = [&](double min, double max, double pixels, auto&& write) {
        const double step = RoundStep(max - min, std::max(1, static_cast<int>(pixels / 80.0)), 1.0);
        for (double t = std::ceil(min / step) * step, n = 0; t <= max && n < 50; t += step, ++n)
            write(t);
    };
    const Style tick = {{"stroke", "#202020"}};
    ticks(shown.minX, shown.maxX, frame_.plotWidth, [&](double x) {
        const double px = frame_.PictureX(x);
        canvas_.BeginPath(tick);
        MoveTo({px, bottom}), LineTo({px, bottom + 5.0});
        canvas_.EndPath(false);
        canvas_.Text({{"class", "x-label"}, {"text-anchor", "middle"}}, px, bottom + 19.0,
                     std::to_string(std::llround(x)));
    });
    ticks(shown.minY, shown.maxY, frame_.plotHeight, [&](double y) {
        const double py = frame_.PictureY(y);
        canvas_.BeginPath(tick);
        MoveTo({left - 5.0, py}), LineTo({left, py});
        canvas_.EndPath(false);
        canvas_.Text({{"class", "y-label"}, {"text-anchor", "end"}}, left - 8.0, py + 4.0,
                     std::to_string(std::llround(y)));
    });
    const Style title = {{"class", "axis-title"}, {"font-weight", "bold"}, {"text-anchor", "middle"}};
    canvas_.Text(title, left + frame_.plotWidth / 2.0, bottom + 36.0, "x");
    canvas_.Text(title, left - 60.0, top + frame_.plotHeight / 2.0, "y");
    canvas_.EndGroup();
}

void PreviewWriter::WriteTextureLabels()
{
    const PreviewMap& map = *request_.map;
    const double left = frame_.left, top = frame_.top;
    const double right = left + frame_.plotWidth, bottom = top + frame_.plotHeight;
    const PatternAxis u = PatternAxisFor(std::fabs(frame_.scale / map.scaleX));
    const PatternAxis v = PatternAxisFor(std::fabs(frame_.scale / map.scaleY));
    canvas_.BeginGroup({{"id", "texture-labels"}, {"font-family", "sans-serif"}, {"font-size", "12"}, {"fill", kTileLine}});
    // The tile lines where they meet the top and the right side of the plot.
    const auto lines = [&](double tex1, double tex2, double tile, auto&& write) {
        const double low = std::min(tex1, tex2), high = std::max(tex1, tex2);
        for (double t = std::ceil(low / tile) * tile, n = 0; t <= high && n < 50; t += tile, ++n)
            write(t + 0.0);  // never "-0"
    };
    const auto texX = [&](double x) { return map.scaleX * x + map.offsetX; };
    const auto texY = [&](double y) { return map.scaleY * y + map.offsetY; };
    const Style tick = {{"stroke", kTileLine}, {"stroke-width", "1.5"}};
    lines(texX(frame_.shown.minX), texX(frame_.shown.maxX), u.tile, [&](double t) {
        const double px = frame_.PictureX((t - map.offsetX) / map.scaleX);
        canvas_.BeginPath(tick);
        MoveTo({px, top - 6.0}), LineTo({px, top});
        canvas_.EndPath(false);
        canvas_.Text({{"class", "texx-label"}, {"text-anchor", "middle"}}, px, top - 10.0, ShortestText(t));
    });
    lines(texY(frame_.shown.minY), texY(frame_.shown.maxY), v.tile, [&](double t) {
        const double py = frame_.PictureY((t - map.offsetY) / map.scaleY);
        canvas_.BeginPath(tick);
        MoveTo({right, py}), LineTo({right + 6.0, py});
        canvas_.EndPath(false);
        canvas_.Text({{"class", "texy-label"}}, right + 9.0, py + 4.0, ShortestText(t));
    });
    canvas_.Text({{"font-weight", "bold"}, {"text-anchor", "end"}}, left - 8.0, top - 10.0, "texX");
    canvas_.Text({{"font-weight", "bold"}}, right + 9.0, bottom + 19.0, "texY");
    canvas_.EndGroup();
}

void PreviewWriter::WriteMarks()
{
    canvas_.BeginGroup({{"id", "reference-points"}, {"font-family", "sans-serif"}, {"font-size", "13"}, {"fill", "#b0003a"}});
    for (const PreviewMark& mark : request_.map->marks) {
        const PlanePoint p = {frame_.PictureX(mark.x), frame_.PictureY(mark.y)};
        canvas_.BeginPath(
            {{"class", "reference-mark"}, {"fill", "none"}, {"stroke", "#b0003a"}, {"stroke-width", "2"}});
        // A ring with a cross through it.
        MoveTo({p.x - 7.0, p.y});
        canvas_.Circle(7.0);
        MoveTo({p.x - 11.0, p.y}), LineTo({p.x + 11.0, p.y});
        MoveTo({p.x, p.y - 11.0}), LineTo({p.x, p.y + 11.0});
        canvas_.EndPath();
        const bool leftOfCentre = p.x < frame_.left + frame_.plotWidth * 0.6;
        const std::string label = "(" + std::to_string(mark.x) + ", " + std::to_string(mark.y) + ") \u2192 (" +
                                  ShortestText(mark.texX) + ", " + ShortestText(mark.texY) + ")";
        // A pale box under the label keeps it readable on the checker where
        // the renderer draws no outline around text; its width is a guess
        // from the number of characters.
        const double x = p.x + (leftOfCentre ? 12.0 : -12.0);
        const double width = 7.0 * static_cast<double>(label.size() - 2);  // the arrow is three bytes
        canvas_.Rect({{"class", "reference-label-box"}, {"fill", "#ffffff"}, {"fill-opacity", "0.8"}},
                     leftOfCentre ? x - 3.0 : x - width - 3.0, p.y - 26.0, width + 6.0, 18.0);
        canvas_.Text({{"class", "reference-label"}, {"text-anchor", leftOfCentre ? "start" : "end"}}, x, p.y - 12.0,
                     label);
    }
    canvas_.EndGroup();
}

void PreviewWriter::WriteNotes()
{
    std::vector<std::string> notes;
    if (flatMap_)
        notes.push_back(std::string("every point gets the same ") + (request_.map->scaleX == 0.0 ? "texX" : "texY") +
                        "; faces drawn flat");
    if (picture_.flatTriangles > 0)
        notes.push_back(std::to_string(picture_.flatTriangles) +
                        (picture_.flatTriangles == 1 ? " triangle" : " triangles") + " without texture area drawn flat");
    if (picture_.skippedFaces > 0)
        notes.push_back(std::to_string(picture_.skippedFaces) + " faces name points that do not exist; not drawn");
    if (picture_.skippedLines > 0)
        notes.push_back(std::to_string(picture_.skippedLines) + " line records do not join two points; not drawn");
    const double bottom = frame_.top + frame_.plotHeight;
    canvas_.BeginGroup({{"id", "notes"}, {"font-family", "sans-serif"}, {"font-size", "12"}, {"fill", "#202020"}});
    double y = bottom + 56.0;
    const std::string counts = std::to_string(PointCount()) + " points, " +
                               std::to_string(std::max<int>(c_.faces.count, 0)) + " faces; ";
    canvas_.Text({{"class", "summary"}}, 10.0, y,
                 {{counts, {}},
                  {"\u2014 lines", "#2a7f3f"},
                  {"  ", {}},
                  {"- - dashed lines", "#8e44ad"},
                  {"  ", {}},
                  {"|\u2014| dimension lines", "#1b6fb5"},
                  {"  ", {}},
                  {"\u25cf points", "#e4572e"}});
    for (const std::string& note : notes) {
        y += 16.0;
        canvas_.Text({{"class", "note"}}, 10.0, y, note);
    }
    canvas_.EndGroup();
}

int PreviewWriter::NotesToCome() const
{
    bool lineLeftOut = false;
    for (const CountedList<LineRecord>* lines : {&c_.dashedLines, &c_.lines, &c_.dimensionLines})
        for (int i = 0; i < lines->count && lines->items != nullptr && !lineLeftOut; ++i)
            lineLeftOut = !LineDrawable((*lines)[i]);
    const bool drawnFlat = request_.map ? flatMap_ : AnyFlatTriangle();
    return (drawnFlat ? 1 : 0) + (picture_.skippedFaces > 0 ? 1 : 0) + (lineLeftOut ? 1 : 0);
}

bool PreviewWriter::AnyFlatTriangle() const
{
    bool found = false;
    ForEachDrawableFace(3, [&](const Face& face) {
        for (int32_t k = 1; k + 1 < face.count && !found; ++k) {
            const PlanePoint texture[3] = {TexturePoint(face.Vertex(0)), TexturePoint(face.Vertex(k)),
                                           TexturePoint(face.Vertex(k + 1))};
            found = !TriangleHasArea(texture);
        }
    });
    return found;
}

void PreviewWriter::WriteHead(const PictureContent& content)
{
    canvas_.BeginPicture(std::ceil(width_), std::ceil(height_), request_.title, content);
    canvas_.Text({{"id", "title"}, {"font-family", "sans-serif"}, {"font-size", "15"}, {"font-weight", "bold"}}, 10.0,
                 22.0, request_.title);
    canvas_.Text({{"id", "subtitle"}, {"font-family", "sans-serif"}, {"font-size", "12"}}, 10.0, 40.0,
                 request_.map ? "texture from two reference points, one affine map per axis"
                              : "texture coordinates stored in the file");
}

PreviewPicture PreviewWriter::Write()
{
    FitFrame();
    for (int i = 0; i < c_.faces.count && c_.faces.items != nullptr; ++i) {
        if (!FaceDrawable(c_.faces[i]))
            ++picture_.skippedFaces;
        faceVertices_ += std::max<int32_t>(c_.faces[i].count, 0);
    }
    if (request_.map) {
        const PreviewMap& map = *request_.map;
        flatMap_ = !std::isfinite(frame_.scale / map.scaleX) || !std::isfinite(frame_.scale / map.scaleY) ||
                   map.scaleX == 0.0 || map.scaleY == 0.0;
    }
    // The summary line and a line per note below the plot.
    const double lastLine = frame_.top + frame_.plotHeight + 56.0 + 16.0 * NotesToCome();
    height_ = std::max(height_, lastLine + 14.0);
    const long long lines = std::max<int>(c_.lines.count, 0) + std::max<int>(c_.dashedLines.count, 0) +
                            std::max<int>(c_.dimensionLines.count, 0);

    WriteHead({.points = PointCount(), .faceVertices = faceVertices_, .lines = lines});
    if (request_.map)
        WriteMappedFaces();
    else
        WriteStoredFaces();
    WriteLines(c_.dashedLines, "dashed-lines",
               {{"fill", "none"}, {"stroke", "#8e44ad"}, {"stroke-width", "2"}, {"stroke-dasharray", "8 5"}}, false);
    WriteLines(c_.lines, "lines", {{"fill", "none"}, {"stroke", "#2a7f3f"}, {"stroke-width", "2"}}, false);
    WriteLines(c_.dimensionLines, "dimension-lines", {{"fill", "none"}, {"stroke", "#1b6fb5"}, {"stroke-width", "1"}},
               true);
    WritePoints();
    WriteAxes();
    if (request_.map && !flatMap_)
        WriteTextureLabels();
    if (request_.map)
        WriteMarks();
    WriteNotes();
    canvas_.EndPicture();
    return std::move(picture_);
}

}  // namespace

PreviewPicture DrawPreview(const CConstruction& construction, const PreviewRequest& request, PreviewCanvas& canvas)
{
    return PreviewWriter(construction, request, canvas).Write();
}
