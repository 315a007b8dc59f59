#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

#include "PreviewGeometry.h"

/// A presentation attribute of the picture, in SVG's names and values
/// ("fill", "#eeeeee"; "stroke-width", "2"); "id" and "class" name an
/// element for readers of the picture and draw nothing.
struct Attribute {
    std::string_view name;
    std::string_view value;
};

/// The attributes of one element, in the order they are written.
class Style {
public:
    static constexpr int kMost = 8;

    constexpr Style() = default;
    constexpr Style(std::initializer_list<Attribute> attributes)
    {
        for (const Attribute& a : attributes)
            if (count_ < kMost)
                items_[count_++] = a;
    }
    /// The same style with `first` before its attributes: an element's id
    /// or class.
    constexpr Style Named(Attribute first) const
    {
        Style named;
        named.items_[named.count_++] = first;
        for (int i = 0; i < count_ && named.count_ < kMost; ++i)
            named.items_[named.count_++] = items_[i];
        return named;
    }
    /// The value of `name`; empty when the style does not give it.
    constexpr std::string_view Get(std::string_view name) const
    {
        for (int i = 0; i < count_; ++i)
            if (items_[i].name == name)
                return items_[i].value;
        return {};
    }
    constexpr const Attribute* begin() const { return items_; }
    constexpr const Attribute* end() const { return items_ + count_; }

private:
    Attribute items_[kMost] = {};
    int count_ = 0;
};

/// A piece of a text line; with a fill of its own, drawn in that colour.
struct TextSpan {
    std::string_view text;
    std::string_view fill;
};

/// The checker a fill of "url(#checker)" paints: tiles of tileU x tileV
/// texture units, 8 x 8 squares each, the square at the tile's origin dark,
/// with the tile's edges drawn as lines half on either side of it; under
/// `transform` (a, d, e, f only) from texture units to the picture, else
/// in the user space of the element it fills.
struct CheckerPattern {
    double tileU = 1.0;
    double tileV = 1.0;
    double lineU = 0.0;  ///< tile line width, texture units
    double lineV = 0.0;
    std::optional<AffineMap> transform;
    std::string_view light;
    std::string_view dark;
    std::string_view tileLine;
};

/// What the picture holds, for a canvas that makes room for it beforehand.
struct PictureContent {
    long long points = 0;
    long long faceVertices = 0;
    long long lines = 0;
};

/// Where the preview is drawn to: the SVG text, or a window. The drawing is
/// one sequence of calls in picture pixels (x to the right, y down); each
/// canvas plays it as its output does. A path's positions are given as
/// RoundPixel() gives them at the canvas's precision, so that every output
/// draws the same rounded positions.
class PreviewCanvas {
public:
    virtual ~PreviewCanvas() = default;

    /// Paths are given to whole pixels from now on, or to tenths.
    virtual void SetCoarse(bool coarse) { coarse_ = coarse; }
    bool Coarse() const { return coarse_; }
    long long Round(double value) const { return RoundPixel(value, coarse_); }

    /// The picture's size and title, its white background; first of all.
    virtual void BeginPicture(double width, double height, std::string_view title, const PictureContent& content) = 0;
    virtual void EndPicture() = 0;
    virtual void DefineChecker(const CheckerPattern& pattern) = 0;
    /// Attributes that the elements inside inherit.
    virtual void BeginGroup(const Style& style) = 0;
    virtual void EndGroup() = 0;

    /// A path: filled, then stroked, as its style says. With `transform`,
    /// its positions are FineVertex() ones under that map to the picture.
    virtual void BeginPath(const Style& style, const AffineMap* transform = nullptr) = 0;
    /// The end of the path; without `lineBreak` the SVG text goes on on the
    /// same line.
    virtual void EndPath(bool lineBreak = true) = 0;
    virtual void MoveTo(long long x, long long y) = 0;
    virtual void LineTo(long long x, long long y) = 0;
    virtual void HorizontalTo(long long x) = 0;
    virtual void VerticalTo(long long y) = 0;
    virtual void ClosePath() = 0;
    /// A dot at (x, y) as wide as the stroke, with its round caps.
    virtual void Dot(long long x, long long y) = 0;
    /// A circle of `radius` pixels whose leftmost point is the present one.
    virtual void Circle(double radius) = 0;
    /// 'M' or 'L' to a position of the path's own transform, to `decimals`
    /// digits.
    virtual void FineVertex(char command, double x, double y, int decimals) = 0;

    virtual void Rect(const Style& style, double x, double y, double width, double height) = 0;
    /// A line of text, its baseline at y; "text-anchor" says where x is.
    virtual void Text(const Style& style, double x, double y, std::initializer_list<TextSpan> spans) = 0;
    void Text(const Style& style, double x, double y, std::string_view text) { Text(style, x, y, {{text, {}}}); }

private:
    bool coarse_ = false;
};
