/*
 * Turns drawing calls into a list of closures over finished GDI+ objects, which Play runs in order
 * on any Graphics. A path is gathered between BeginPath and EndPath: the calls in between add
 * points, and EndPath makes the path, brush and pen from them. Attributes are looked up while
 * recording, in the element's style and then in the open groups, because the groups are gone when
 * the recording is played. Only texts leave work for playing, since their font size depends on the
 * scale of the target.
 */
#include "GdiplusCanvas.h"

#include <charconv>
#include <cmath>
#include <string>

#include "WideText.h"

using namespace Gdiplus;

namespace {

/// Pixels of the side of the checker's tile bitmap: more than a tile spans
/// in a picture of 980 pixels, so that a tile line stays sharp.
constexpr int kTileBitmap = 512;

// Reads the number at the start of the text and ignores what follows it, so "12px" gives 12; an
// empty text or one without a number gives `otherwise`.
double Number(std::string_view text, double otherwise)
{
    double value = otherwise;
    const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : otherwise;
}

/// "#rrggbb" as a colour; none for anything else ("none", a pattern).
std::optional<Color> ColourOf(std::string_view text, double opacity = 1.0)
{
    unsigned value = 0;
    // The end pointer has to reach the seventh character, so "#12345g" is refused although its
    // first five digits parse.
    if (text.size() != 7 || text[0] != '#' ||
        std::from_chars(text.data() + 1, text.data() + 7, value, 16).ptr != text.data() + 7)
        return std::nullopt;
    // Rounds to the nearest step: an opacity of 0.5 gives 127.5 + 0.5 = 128.
    const auto alpha = static_cast<BYTE>(255.0 * std::clamp(opacity, 0.0, 1.0) + 0.5);
    return Color(alpha, static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value));
}

/// `outer` after `inner`: x -> outer(inner(x)).
AffineMap After(const AffineMap& outer, const AffineMap& inner)
{
    // The order counts: doubling first and then shifting by 10 takes 3 to 16, the other way round
    // to 26.
    return {outer.a * inner.a + outer.c * inner.b, outer.b * inner.a + outer.d * inner.b,
            outer.a * inner.c + outer.c * inner.d, outer.b * inner.c + outer.d * inner.d,
            outer.a * inner.e + outer.c * inner.f + outer.e, outer.b * inner.e + outer.d * inner.f + outer.f};
}

/// The sans-serif face the picture's texts are set in: Windows' own (Segoe
/// UI, Tahoma, Arial), else DejaVu Sans, which Wine takes from the system
/// and which has the arrow and the dot that Wine's own Tahoma lacks; else
/// the first one installed; none without any.
const FontFamily* SansSerif()
{
    // Searched for at the first text played and kept for the life of the process, a null result
    // included. GDI+ has to be running by then, which the constructor of the canvas sees to.
    static const FontFamily* const family = []() -> const FontFamily* {
        for (const wchar_t* name : {L"Segoe UI", L"Tahoma", L"Arial", L"DejaVu Sans"}) {
            auto* candidate = new FontFamily(name);
            if (candidate->IsAvailable())
                return candidate;
            delete candidate;
        }
        InstalledFontCollection installed;
        auto* first = new FontFamily();
        INT found = 0;
        if (installed.GetFamilyCount() > 0 && installed.GetFamilies(1, first, &found) == Ok && found == 1)
            return first;
        delete first;
        return nullptr;
    }();
    return family;
}

}  // namespace

GdiplusCanvas::GdiplusCanvas()
{
    // Started once and left running: the fonts, brushes and bitmaps of one
    // picture may outlive another's window.
    static const bool started = [] {
        GdiplusStartupInput input;
        ULONG_PTR token = 0;
        return GdiplusStartup(&token, &input, nullptr) == Ok;
    }();
    (void)started;
}

GdiplusCanvas::~GdiplusCanvas() = default;

// Leaves the recording as it is, so it can be played again at another size; the three drawing
// modes stay set on `graphics`.
void GdiplusCanvas::Play(Graphics& graphics) const
{
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    // Puts whole coordinates on the edges of pixels instead of their centres, so that a rectangle
    // from 0 to 10 covers exactly ten of them.
    graphics.SetPixelOffsetMode(PixelOffsetModeHalf);
    graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
    for (const Operation& operation : operations_)
        operation(graphics);
}

void GdiplusCanvas::BeginPicture(double width, double height, std::string_view, const PictureContent&)
{
    width_ = width, height_ = height;
    const RectF all(0.0f, 0.0f, static_cast<REAL>(width), static_cast<REAL>(height));
    // The white ground is an operation like the others and covers what was recorded before it, so
    // this call has to come first.
    operations_.push_back([all](Graphics& graphics) {
        SolidBrush white(Color(255, 255, 255, 255));
        graphics.FillRectangle(&white, all);
    });
}

// Draws the tile once into a bitmap that FillBrush repeats. It has to come before the EndPath of a
// path filled with the checker, which otherwise gets no fill.
void GdiplusCanvas::DefineChecker(const CheckerPattern& pattern)
{
    checker_ = pattern;
    // One tile: light, the dark squares, the tile lines half on either side
    // of its edges.
    tile_ = std::make_shared<Bitmap>(kTileBitmap, kTileBitmap, PixelFormat32bppARGB);
    Graphics graphics(tile_.get());
    SolidBrush light(ColourOf(pattern.light).value_or(Color()));
    SolidBrush dark(ColourOf(pattern.dark).value_or(Color()));
    SolidBrush line(ColourOf(pattern.tileLine).value_or(Color()));
    // A square is 512 / 8 = 64 pixels wide, so the squares meet on whole pixels.
    const REAL side = kTileBitmap, square = side / 8.0f;
    graphics.FillRectangle(&light, 0.0f, 0.0f, side, side);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            if ((i + j) % 2 == 0)
                graphics.FillRectangle(&dark, i * square, j * square, square, square);
    // Half a line's width in bitmap pixels: a line of 1 on a tile of 16 gives 0.5 / 16 * 512 = 16.
    // The cap at a quarter of the tile keeps the two halves from covering more than half of it.
    const auto half = [&](double lineWidth, double tile) {
        return static_cast<REAL>(std::min(lineWidth / 2.0, tile / 4.0) / tile * side);
    };
    const REAL hu = half(pattern.lineU, pattern.tileU), hv = half(pattern.lineV, pattern.tileV);
    graphics.FillRectangle(&line, 0.0f, 0.0f, hu, side);
    // Meets the left strip of the next tile when the bitmap is repeated, which makes up the full
    // line width.
    graphics.FillRectangle(&line, side - hu, 0.0f, hu, side);
    graphics.FillRectangle(&line, 0.0f, 0.0f, side, hv);
    graphics.FillRectangle(&line, 0.0f, side - hv, side, hv);
}

void GdiplusCanvas::BeginPath(const Style& style, const AffineMap* transform)
{
    // Copied, because EndPath still needs both after the caller's objects may have gone.
    element_ = style;
    transform_ = transform != nullptr ? std::optional<AffineMap>(*transform) : std::nullopt;
    points_.clear(), types_.clear(), dots_.clear();
}

void GdiplusCanvas::Add(float x, float y, BYTE type)
{
    // HorizontalTo, VerticalTo and Circle take their missing coordinates from the present point,
    // so each point added has to update it.
    at_ = PointF(x, y);
    if (type == PathPointTypeStart)
        figure_ = at_;
    points_.push_back(at_);
    types_.push_back(type);
}

void GdiplusCanvas::ClosePath()
{
    // GDI+ marks a closed figure by a flag on its last point, not by a further point. The present
    // point then goes back to the start of the figure, as after an SVG "Z".
    if (!types_.empty())
        types_.back() |= PathPointTypeCloseSubpath;
    at_ = figure_;
}

// Kept apart from the points: EndPath paints dots as filled discs, and the present point does not
// move.
void GdiplusCanvas::Dot(long long x, long long y) { dots_.emplace_back(Unrounded(x), Unrounded(y)); }

// The present point must already be the leftmost point of the circle, put there by MoveTo, as a
// Bézier point cannot begin a figure. With it at (0, 0) and a radius of 10, the centre is (10, 0)
// and the top (10, -10).
void GdiplusCanvas::Circle(double radius)
{
    // Four Bézier quarters from the leftmost point, over the top and back.
    const float r = static_cast<float>(radius), k = 0.5522847f * r;
    const float cx = at_.X + r, cy = at_.Y;
    const PointF quarters[12] = {{cx - r, cy - k}, {cx - k, cy - r}, {cx, cy - r}, {cx + k, cy - r},
                                 {cx + r, cy - k}, {cx + r, cy},     {cx + r, cy + k}, {cx + k, cy + r},
                                 {cx, cy + r},     {cx - k, cy + r}, {cx - r, cy + k}, {cx - r, cy}};
    // The last of the twelve points is the starting point again, so at_ is still right without an
    // update.
    for (const PointF& p : quarters) {
        points_.push_back(p);
        types_.push_back(PathPointTypeBezier);
    }
}

void GdiplusCanvas::FineVertex(char command, double x, double y, int)
{
    // The transform is applied to the points themselves, so the recorded path is in picture pixels
    // and the pen keeps its width. FillBrush has to apply the same transform to the checker.
    const PlanePoint p = transform_ ? transform_->Apply({x, y}) : PlanePoint{x, y};
    Add(static_cast<float>(p.x), static_cast<float>(p.y), command == 'M' ? PathPointTypeStart : PathPointTypeLine);
}

std::string_view GdiplusCanvas::Inherited(std::string_view name) const
{
    if (const std::string_view own = element_.Get(name); !own.empty())
        return own;
    // BeginGroup appends, so the innermost group is the last one. An empty value counts as not
    // given and passes the search on outwards.
    for (auto group = groups_.rbegin(); group != groups_.rend(); ++group)
        if (const std::string_view value = group->Get(name); !value.empty())
            return value;
    return {};
}

std::shared_ptr<Brush> GdiplusCanvas::FillBrush() const
{
    const std::string_view fill = Inherited("fill");
    if (fill == "url(#checker)") {
        if (!checker_ || !tile_)
            return nullptr;
        // The tile bitmap to texture units, to the pattern's space, to the
        // path's.
        AffineMap map{checker_->tileU / kTileBitmap, 0.0, 0.0, checker_->tileV / kTileBitmap, 0.0, 0.0};
        if (checker_->transform)
            map = After(*checker_->transform, map);
        // Has to be the last map, since the pattern is laid in the path's own space, before
        // FineVertex's transform.
        if (transform_)
            map = After(*transform_, map);
        auto brush = std::make_shared<TextureBrush>(tile_.get(), WrapModeTile);
        Matrix matrix(static_cast<REAL>(map.a), static_cast<REAL>(map.b), static_cast<REAL>(map.c),
                      static_cast<REAL>(map.d), static_cast<REAL>(map.e), static_cast<REAL>(map.f));
        brush->SetTransform(&matrix);
        return brush;
    }
    // Without a fill the shape is black, as in SVG, while "none" fails to parse as a colour and so
    // gives no brush.
    const std::optional<Color> colour =
        ColourOf(fill.empty() ? "#000000" : fill, Number(Inherited("fill-opacity"), 1.0));
    return colour ? std::make_shared<SolidBrush>(*colour) : nullptr;
}

std::shared_ptr<Pen> GdiplusCanvas::StrokePen() const
{
    // Unlike the fill, a stroke that is not given has no default and means no pen.
    const std::optional<Color> colour = ColourOf(Inherited("stroke"));
    if (!colour)
        return nullptr;
    const REAL width = static_cast<REAL>(Number(Inherited("stroke-width"), 1.0));
    auto pen = std::make_shared<Pen>(*colour, width);
    if (Inherited("stroke-linejoin") == "round")
        pen->SetLineJoin(LineJoinRound);
    if (Inherited("stroke-linecap") == "round")
        pen->SetLineCap(LineCapRound, LineCapRound, DashCapRound);
    // Dashes in pixels, as GDI+ takes them: in widths of the pen.
    std::vector<REAL> dashes;
    std::string_view rest = Inherited("stroke-dasharray");
    while (!rest.empty()) {
        const size_t space = rest.find(' ');
        // With a pen 2 wide, "6 3" becomes 3 and 1.5. The lengths are split at single spaces, and
        // one that cannot be read counts as 1.
        dashes.push_back(static_cast<REAL>(Number(rest.substr(0, space), 1.0)) / width);
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    if (!dashes.empty())
        pen->SetDashPattern(dashes.data(), static_cast<INT>(dashes.size()));
    return pen;
}

// Looks up the attributes now, while the groups of the path are still open, and records one
// operation that paints the fill, then the stroke over it, then the dots.
void GdiplusCanvas::EndPath(bool)
{
    std::shared_ptr<GraphicsPath> path;
    // Winding is the counterpart of SVG's default rule, "nonzero".
    if (!points_.empty())
        path = std::make_shared<GraphicsPath>(points_.data(), types_.data(), static_cast<INT>(points_.size()),
                                              Inherited("fill-rule") == "evenodd" ? FillModeAlternate
                                                                                  : FillModeWinding);
    const std::shared_ptr<Brush> brush = path ? FillBrush() : nullptr;
    const std::shared_ptr<Pen> pen = StrokePen();
    // A dot is the round end of a stroke as wide as the pen.
    std::shared_ptr<GraphicsPath> dots;
    std::shared_ptr<Brush> dotBrush;
    // Colour and size of a dot come from the pen, so without a stroke dots are not drawn. A pen 4
    // wide makes a dot at (10, 10) fill the box from 8 to 12.
    if (!dots_.empty() && pen) {
        const REAL width = pen->GetWidth();
        dots = std::make_shared<GraphicsPath>();
        for (const PointF& p : dots_)
            dots->AddEllipse(p.X - width / 2.0f, p.Y - width / 2.0f, width, width);
        Color colour;
        pen->GetColor(&colour);
        dotBrush = std::make_shared<SolidBrush>(colour);
    }
    // The closure shares ownership of the GDI+ objects: they live as long as the recording, and
    // the closure stays copyable, as std::function demands. A path of dots alone has no outline,
    // so its pen is dropped.
    operations_.push_back([path, brush, pen = path ? pen : nullptr, dots, dotBrush](Graphics& graphics) {
        if (brush)
            graphics.FillPath(brush.get(), path.get());
        if (pen)
            graphics.DrawPath(pen.get(), path.get());
        if (dots)
            graphics.FillPath(dotBrush.get(), dots.get());
    });
    element_ = Style();
    transform_.reset();
}

void GdiplusCanvas::Rect(const Style& style, double x, double y, double width, double height)
{
    // At the tenth of a pixel the SVG text gives it.
    const auto tenth = [](double value) { return static_cast<float>(RoundPixel(value, false) / 10.0); };
    // The sizes are rounded by themselves and then added, so equal widths stay equal wherever the
    // rectangle stands.
    const float left = tenth(x), top = tenth(y), right = left + tenth(width), bottom = top + tenth(height);
    BeginPath(style, nullptr);
    Add(left, top, PathPointTypeStart);
    Add(right, top, PathPointTypeLine);
    Add(right, bottom, PathPointTypeLine);
    Add(left, bottom, PathPointTypeLine);
    ClosePath();
    EndPath(true);
}

// Colours, size and anchor are settled here; measuring and placing wait for the target. The spans
// are copied into pieces, since the list ends with the call but the operation runs later.
void GdiplusCanvas::Text(const Style& style, double x, double y, std::initializer_list<TextSpan> spans)
{
    element_ = style;
    struct Piece {
        std::wstring text;
        Color colour;
    };
    std::vector<Piece> pieces;
    const std::string_view fill = Inherited("fill");
    for (const TextSpan& span : spans) {
        // The span's own colour goes before the inherited one, and that before black; one that is
        // not "#rrggbb" also ends as black.
        const std::string_view colour = !span.fill.empty() ? span.fill : !fill.empty() ? fill : "#000000";
        pieces.push_back({WideText(CString(std::string(span.text))), ColourOf(colour).value_or(Color(255, 0, 0, 0))});
    }
    const REAL size = static_cast<REAL>(Number(Inherited("font-size"), 16.0));
    const INT fontStyle = Inherited("font-weight") == "bold" ? FontStyleBold : FontStyleRegular;
    const std::string_view anchor = Inherited("text-anchor");
    // The share of the whole width by which the text moves left of x: a "middle" text 80 wide
    // starts 40 before it.
    const REAL share = anchor == "middle" ? 0.5f : anchor == "end" ? 1.0f : 0.0f;
    const PointF baseline(static_cast<REAL>(x), static_cast<REAL>(y));
    element_ = Style();
    operations_.push_back([pieces = std::move(pieces), size, fontStyle, share, baseline](Graphics& graphics) {
        const FontFamily* family = SansSerif();
        if (family == nullptr)
            return;
        // Set in device pixels, the font at the size it is seen: Wine spaces
        // the letters of a font scaled by the transform as if unscaled.
        Matrix transform;
        graphics.GetTransform(&transform);
        REAL m[6] = {};
        transform.GetElements(m);
        // The root of the determinant is the scale of a uniform transform: a scale of 2 has the
        // determinant 4. Only scale and position are carried over, so the text is drawn level even
        // under a rotation.
        const REAL scale = std::sqrt(std::fabs(m[0] * m[3] - m[1] * m[2]));
        PointF at = baseline;
        transform.TransformPoints(&at, 1);
        graphics.ResetTransform();
        Font font(family, size * scale, fontStyle, UnitPixel);
        StringFormat format(StringFormat::GenericTypographic());
        // Without the flag a piece ending in a space would be measured too narrow, and the next
        // one would move up against it.
        format.SetFormatFlags(format.GetFormatFlags() | StringFormatFlagsMeasureTrailingSpaces);
        std::vector<REAL> widths;
        REAL total = 0.0f;
        // All pieces are measured before the first is drawn, because the anchor needs the total
        // width.
        for (const Piece& piece : pieces) {
            RectF box;
            graphics.MeasureString(piece.text.c_str(), static_cast<INT>(piece.text.size()), &font, PointF(0.0f, 0.0f),
                                   &format, &box);
            widths.push_back(box.Width);
            total += box.Width;
        }
        // GDI+ places a text by the top of its line, SVG by its baseline.
        const REAL ascent = size * scale * family->GetCellAscent(fontStyle) / family->GetEmHeight(fontStyle);
        at.X -= share * total;
        at.Y -= ascent;
        for (size_t i = 0; i < pieces.size(); ++i) {
            SolidBrush brush(pieces[i].colour);
            graphics.DrawString(pieces[i].text.c_str(), static_cast<INT>(pieces[i].text.size()), &font, at, &format,
                                &brush);
            at.X += widths[i];
        }
        // The operations after this one count on picture pixels again.
        graphics.SetTransform(&transform);
    });
}
