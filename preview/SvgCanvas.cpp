/*
 * Turns each drawing call into SVG markup appended to one SvgText, so the nesting of the calls
 * becomes the nesting of the elements. BeginPicture() must come first and EndPicture() last, and
 * groups must be closed in pairs. BeginPath() leaves the path's d attribute open for the drawing
 * commands, and EndPath() closes it, so no other element may be written in between.
 */
#include "SvgCanvas.h"

#include <algorithm>

void SvgCanvas::SetCoarse(bool coarse)
{
    PreviewCanvas::SetCoarse(coarse);
    // The text writer needs the flag as well: it prints a rounded 125 as 12.5, but as 125 when
    // coarse.
    svg_.SetCoarse(coarse);
}

void SvgCanvas::Attributes(const Style& style)
{
    // Values go out unescaped, unlike the title and the text spans, so a style must hold no
    // character that XML reserves.
    for (const Attribute& a : style)
        svg_ << " " << a.name << "=\"" << a.value << "\"";
}

void SvgCanvas::BeginPicture(double width, double height, std::string_view title, const PictureContent& content)
{
    // Room for every point, two of every face vertex and every line.
    svg_.Reserve(static_cast<size_t>(16384 + 16 * content.points + 24 * content.faceVertices + 24 * content.lines));
    svg_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    svg_.Pixel(width) << "\" height=\"";
    svg_.Pixel(height) << "\" viewBox=\"0 0 ";
    svg_.Pixel(width) << " ";
    svg_.Pixel(height) << "\">\n<title>";
    svg_.Escaped(title) << "</title>\n<rect id=\"background\" width=\"";
    svg_.Pixel(width) << "\" height=\"";
    svg_.Pixel(height) << "\" fill=\"#ffffff\"/>\n";
}

void SvgCanvas::EndPicture() { svg_ << "</svg>\n"; }

void SvgCanvas::DefineChecker(const CheckerPattern& pattern)
{
    const double tu = pattern.tileU, tv = pattern.tileV;
    svg_ << "<defs>\n<pattern id=\"checker\" patternUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"";
    svg_.Exact(tu) << "\" height=\"";
    svg_.Exact(tv) << "\"";
    // Only scale and shift are written, with zeros for b and c, so this transform must not rotate
    // or skew.
    if (const std::optional<AffineMap>& t = pattern.transform) {
        svg_ << " patternTransform=\"matrix(";
        svg_.Exact(t->a) << " 0 0 ";
        svg_.Exact(t->d) << " ";
        svg_.Exact(t->e) << " ";
        svg_.Exact(t->f) << ")\"";
    }
    svg_ << ">\n<rect width=\"";
    svg_.Exact(tu) << "\" height=\"";
    svg_.Exact(tv) << "\" fill=\"" << pattern.light << "\"/>\n<path fill=\"" << pattern.dark << "\" d=\"";
    const double cu = tu / 8.0;
    const double cv = tv / 8.0;
    // Dark squares are those with an even i + j; the rest show the light rectangle beneath. Eight
    // squares a side is an even count, so the colours keep alternating across tile borders.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            if ((i + j) % 2 == 0) {
                svg_ << "M";
                svg_.Exact(i * cu) << " ";
                svg_.Exact(j * cv) << "h";
                svg_.Exact(cu) << "v";
                svg_.Exact(cv) << "h";
                svg_.Exact(-cu) << "z";
            }
    // Each edge of the tile carries half a line, and the neighbouring tile adds the other half.
    // With tu = 8 and lineU = 1 the strips run from 0 to 0.5 and from 7.5 to 8. The cap keeps the
    // two strips within half the tile.
    const double hu = std::min(pattern.lineU / 2.0, tu / 4.0);
    const double hv = std::min(pattern.lineV / 2.0, tv / 4.0);
    svg_ << "\"/>\n<path fill=\"" << pattern.tileLine << "\" d=\"";
    for (const double x : {0.0, tu - hu}) {
        svg_ << "M";
        svg_.Exact(x) << " 0h";
        svg_.Exact(hu) << "v";
        svg_.Exact(tv) << "h";
        svg_.Exact(-hu) << "z";
    }
    for (const double y : {0.0, tv - hv}) {
        svg_ << "M0 ";
        svg_.Exact(y) << "h";
        svg_.Exact(tu) << "v";
        svg_.Exact(hv) << "h";
        svg_.Exact(-tu) << "z";
    }
    svg_ << "\"/>\n</pattern>\n</defs>\n";
}

void SvgCanvas::BeginGroup(const Style& style)
{
    svg_ << "<g";
    Attributes(style);
    svg_ << ">\n";
}

void SvgCanvas::EndGroup() { svg_ << "</g>\n"; }

void SvgCanvas::BeginPath(const Style& style, const AffineMap* transform)
{
    svg_ << "<path";
    Attributes(style);
    if (transform != nullptr) {
        svg_ << " transform=\"matrix(";
        // SVG's matrix() takes the six values in AffineMap's order; here b and c are written too,
        // so a path's map may skew.
        for (const double value : {transform->a, transform->b, transform->c, transform->d})
            svg_.Exact(value) << " ";
        svg_.Exact(transform->e) << " ";
        svg_.Exact(transform->f) << ")\"";
    }
    svg_ << " d=\"";
}

void SvgCanvas::EndPath(bool lineBreak) { svg_ << (lineBreak ? "\"/>\n" : "\"/>"); }

void SvgCanvas::HorizontalTo(long long x)
{
    svg_ << "H";
    svg_.Rounded(x);
}

void SvgCanvas::VerticalTo(long long y)
{
    svg_ << "V";
    svg_.Rounded(y);
}

void SvgCanvas::Dot(long long x, long long y)
{
    svg_.Command('M', x, y);
    svg_ << "h.1";  // not h0: some renderers draw no cap on an empty stroke
}

// The arcs are relative to the current point, which must be the circle's leftmost: for radius 3
// around (10, 10) the pen has to stand at (7, 10). It ends there again.
void SvgCanvas::Circle(double radius)
{
    // Two half circles, to the right and back.
    svg_ << "a", svg_.Pixel(radius) << " ", svg_.Pixel(radius) << " 0 1 0 ", svg_.Pixel(2.0 * radius) << " 0";
    svg_ << "a", svg_.Pixel(radius) << " ", svg_.Pixel(radius) << " 0 1 0 ", svg_.Pixel(-2.0 * radius) << " 0";
}

// Takes unrounded picture coordinates, for shapes that tenths of a pixel would distort: with 3
// decimals 1.2346 becomes 1.235, and 1.5 stays 1.5.
void SvgCanvas::FineVertex(char command, double x, double y, int decimals)
{
    const char text[2] = {command, '\0'};
    svg_ << std::string_view(text, 1);
    svg_.Fixed(x, decimals) << " ";
    svg_.Fixed(y, decimals);
}

void SvgCanvas::Rect(const Style& style, double x, double y, double width, double height)
{
    svg_ << "<rect";
    Attributes(style);
    svg_ << " x=\"";
    svg_.Pixel(x) << "\" y=\"";
    svg_.Pixel(y) << "\" width=\"";
    svg_.Pixel(width) << "\" height=\"";
    svg_.Pixel(height) << "\"/>\n";
}

void SvgCanvas::Text(const Style& style, double x, double y, std::initializer_list<TextSpan> spans)
{
    svg_ << "<text";
    Attributes(style);
    svg_ << " x=\"";
    svg_.Pixel(x) << "\" y=\"";
    svg_.Pixel(y) << "\">";
    for (const TextSpan& span : spans) {
        // A span without a fill keeps the colour of the text element. No line break is written
        // between spans, because it would show as a space.
        if (!span.fill.empty())
            svg_ << "<tspan fill=\"" << span.fill << "\">";
        svg_.Escaped(span.text);
        if (!span.fill.empty())
            svg_ << "</tspan>";
    }
    svg_ << "</text>\n";
}
