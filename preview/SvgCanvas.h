/*
 * Declares the canvas that writes drawing calls as SVG text. The calls append to a single SvgText,
 * so they must come in document order. When the drawing is done, a caller with a sink finishes
 * with Flush(), and one without collects the text with Take().
 */
#pragma once

#include <string>

#include "PreviewCanvas.h"
#include "SvgText.h"

/// Plays the drawing as SVG text: held whole, or with a sink handed on
/// piece by piece as it is drawn.
class SvgCanvas final : public PreviewCanvas {
public:
    // The sink must stay valid until the last Flush(), since a full buffer is written to it during
    // any drawing call.
    explicit SvgCanvas(ContentSink* sink = nullptr) : svg_(sink) {}

    /// Whether the sink took every piece.
    bool Flush() { return svg_.Flush(); }
    // For a canvas without a sink; with one, pieces already handed on are no longer in the buffer.
    std::string Take() { return svg_.Take(); }

    void SetCoarse(bool coarse) override;
    void BeginPicture(double width, double height, std::string_view title, const PictureContent& content) override;
    void EndPicture() override;
    void DefineChecker(const CheckerPattern& pattern) override;
    void BeginGroup(const Style& style) override;
    void EndGroup() override;
    void BeginPath(const Style& style, const AffineMap* transform) override;
    void EndPath(bool lineBreak) override;
    void MoveTo(long long x, long long y) override { svg_.Command('M', x, y); }
    void LineTo(long long x, long long y) override { svg_.Command('L', x, y); }
    void HorizontalTo(long long x) override;
    void VerticalTo(long long y) override;
    void ClosePath() override { svg_ << "Z"; }
    void Dot(long long x, long long y) override;
    void Circle(double radius) override;
    void FineVertex(char command, double x, double y, int decimals) override;
    void Rect(const Style& style, double x, double y, double width, double height) override;
    using PreviewCanvas::Text;
    void Text(const Style& style, double x, double y, std::initializer_list<TextSpan> spans) override;

private:
    void Attributes(const Style& style);

    SvgText svg_;
};
