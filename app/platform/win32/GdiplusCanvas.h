#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "AfxBackend.h"

#include <gdiplus.h>

#include "PreviewCanvas.h"

/// Records the preview's drawing as GDI+ paths, pens, brushes and texts in
/// picture pixels, to be played at any size: drawn once, shown in a window
/// of any size and DPI without drawing the construction again. The first
/// one starts GDI+.
class GdiplusCanvas final : public PreviewCanvas {
public:
    GdiplusCanvas();
    ~GdiplusCanvas() override;

    double Width() const { return width_; }
    double Height() const { return height_; }
    /// Plays the recording on `graphics`, whose transform maps picture
    /// pixels to its own.
    void Play(Gdiplus::Graphics& graphics) const;

    void BeginPicture(double width, double height, std::string_view title, const PictureContent& content) override;
    void EndPicture() override {}
    void DefineChecker(const CheckerPattern& pattern) override;
    void BeginGroup(const Style& style) override { groups_.push_back(style); }
    void EndGroup() override { groups_.pop_back(); }
    void BeginPath(const Style& style, const AffineMap* transform) override;
    void EndPath(bool lineBreak) override;
    void MoveTo(long long x, long long y) override { Add(Unrounded(x), Unrounded(y), Gdiplus::PathPointTypeStart); }
    void LineTo(long long x, long long y) override { Add(Unrounded(x), Unrounded(y), Gdiplus::PathPointTypeLine); }
    void HorizontalTo(long long x) override { Add(Unrounded(x), at_.Y, Gdiplus::PathPointTypeLine); }
    void VerticalTo(long long y) override { Add(at_.X, Unrounded(y), Gdiplus::PathPointTypeLine); }
    void ClosePath() override;
    void Dot(long long x, long long y) override;
    void Circle(double radius) override;
    void FineVertex(char command, double x, double y, int decimals) override;
    void Rect(const Style& style, double x, double y, double width, double height) override;
    using PreviewCanvas::Text;
    void Text(const Style& style, double x, double y, std::initializer_list<TextSpan> spans) override;

private:
    using Operation = std::function<void(Gdiplus::Graphics&)>;

    float Unrounded(long long value) const { return static_cast<float>(Coarse() ? value : value / 10.0); }
    void Add(float x, float y, BYTE type);
    /// The value of a presentation attribute: the element's own, else the
    /// innermost group's that gives it.
    std::string_view Inherited(std::string_view name) const;
    /// The brush that paints the fill of `style`; none for "none".
    std::shared_ptr<Gdiplus::Brush> FillBrush() const;
    std::shared_ptr<Gdiplus::Pen> StrokePen() const;

    double width_ = 0.0;
    double height_ = 0.0;
    std::vector<Operation> operations_;
    std::vector<Style> groups_;
    Style element_;  ///< of the open path
    std::optional<AffineMap> transform_;
    std::vector<Gdiplus::PointF> points_;
    std::vector<BYTE> types_;
    std::vector<Gdiplus::PointF> dots_;
    Gdiplus::PointF at_;       ///< the present point
    Gdiplus::PointF figure_;   ///< where the open figure began
    std::optional<CheckerPattern> checker_;
    std::shared_ptr<Gdiplus::Bitmap> tile_;  ///< one tile of the checker
};
