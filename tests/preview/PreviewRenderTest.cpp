// The picture as a real SVG renderer draws it: rsvg-convert renders it to
// PNG, and the pixels at the centres of the checker's squares, found from the
// map alone, show the two checker colours where the texture puts them.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "MapTextureCoordinates.h"
#include "PreviewFixtures.h"
#include "PreviewSvg.h"
#include "TestFiles.h"

namespace {

struct Rgb {
    int r, g, b;
};

constexpr Rgb kLight = {0xee, 0xee, 0xee};
constexpr Rgb kDark = {0x6f, 0x7f, 0x99};

bool Near(Rgb a, Rgb b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

/// A picture decoded from PNG, 8-bit RGB.
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    Rgb At(double x, double y) const
    {
        const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
        if (px < 0 || py < 0 || px >= width || py >= height)
            return {-1000, -1000, -1000};
        const unsigned char* p = &rgb[(static_cast<size_t>(py) * width + px) * 3];
        return {p[0], p[1], p[2]};
    }
};

/// Renders `svg` with rsvg-convert at its own size.
Image Render(const std::string& svg)
{
    TempDir dir;
    const std::string in = dir.File("preview.svg"), out = dir.File("preview.png");
    WriteFileBytes(in, Bytes(svg.begin(), svg.end()));
    const std::string command = std::string("'") + SORBELT_RSVG_CONVERT + "' -o '" + out + "' '" + in + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;

    Image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, out.c_str())) {
        ADD_FAILURE() << "cannot read " << out << ": " << png.message;
        return image;
    }
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr))
        ADD_FAILURE() << "cannot decode " << out << ": " << png.message;
    return image;
}

struct RenderCase {
    const char* name;
    // Reference points, as typed.
    int32_t x1, y1;
    const char* texX1;
    const char* texY1;
    int32_t x2, y2;
    const char* texX2;
    const char* texY2;
};

// Each maps the square 0..1000 onto texture 0..1 on both axes, some of them
// turned round.
const RenderCase kCases[] = {
    {"in place", 0, 0, "0", "0", 1000, 1000, "1", "1"},
    {"x flipped", 0, 0, "1", "0", 1000, 1000, "0", "1"},
    {"y flipped", 0, 0, "0", "1", 1000, 1000, "1", "0"},
    {"both flipped, given from the far corner", 1000, 1000, "0", "0", 0, 0, "1", "1"},
};

/// Checks the colour at the centre of each of the 64 squares of the unit
/// tile: dark where the square's column and row add up to an even number.
void ExpectChecker(const Image& image, const std::vector<PlanePoint>& corners, const PreviewMap& map)
{
    ASSERT_EQ(corners.size(), 4u);
    int wrong = 0;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            const double u = (i + 0.5) / 8.0, v = (j + 0.5) / 8.0;
            // Where the map puts this texture position: construction first,
            // then the picture by the square's corners.
            const double x = (u - map.offsetX) / map.scaleX, y = (v - map.offsetY) / map.scaleY;
            const double px = corners[0].x + x / 1000.0 * (corners[1].x - corners[0].x);
            const double py = corners[0].y + y / 1000.0 * (corners[3].y - corners[0].y);
            const Rgb expected = (i + j) % 2 == 0 ? kDark : kLight;
            const Rgb seen = image.At(px, py);
            if (!Near(seen, expected, 10)) {
                ++wrong;
                ADD_FAILURE() << "square (" << i << ", " << j << ") at pixel " << px << ", " << py << ": " << seen.r
                              << " " << seen.g << " " << seen.b;
            }
        }
    EXPECT_EQ(wrong, 0);
}

TEST(PreviewRender, TheCheckerLiesWhereTheReferencePointsPutIt)
{
    // As a pattern, and as squares for renderers without patterns.
    for (const bool explicitChecker : {false, true})
        for (const RenderCase& k : kCases) {
            SCOPED_TRACE(std::string(k.name) + (explicitChecker ? ", squares" : ", pattern"));
            const auto c = UnitSquare();
            PreviewRequest request;
            request.map = MapThrough(k.x1, k.y1, k.texX1, k.texY1, k.x2, k.y2, k.texX2, k.texY2);
            request.explicitChecker = explicitChecker;
            const std::string svg = RenderPreviewSvg(*c, request).svg;
            ExpectChecker(Render(svg), PointPixels(ParsedSvg(svg)), *request.map);
        }
}

TEST(PreviewRender, SquaresStayInsideTheFaces)
{
    // A triangle: the squares' extent is the whole square, the half outside
    // the triangle must stay white.
    const auto c = MakeConstruction({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, {{0, 1, 2}});
    PreviewRequest request;
    request.map = MapThrough(0, 0, "0", "0", 1000, 1000, "1", "1");
    request.explicitChecker = true;
    const std::string svg = RenderPreviewSvg(*c, request).svg;
    const Image image = Render(svg);
    const std::vector<PlanePoint> corners = PointPixels(ParsedSvg(svg));
    // Above the diagonal from (0, 0) to (1000, 1000): outside; below: inside.
    const auto at = [&](double x, double y) {
        return image.At(corners[0].x + x * (corners[1].x - corners[0].x), corners[0].y + y * (corners[3].y - corners[0].y));
    };
    EXPECT_TRUE(Near(at(0.2, 0.7), {255, 255, 255}, 3));
    EXPECT_TRUE(Near(at(0.3 / 8, 0.9), {255, 255, 255}, 3));
    // The centre of square (6, 1), a light one, below the diagonal.
    EXPECT_TRUE(Near(at(6.5 / 8, 1.5 / 8), kLight, 10));
    EXPECT_TRUE(Near(at(6.5 / 8, 2.5 / 8), kDark, 10));
}

TEST(PreviewRender, StoredCoordinatesAfterAMapShowTheSameChecker)
{
    for (const RenderCase& k : kCases) {
        SCOPED_TRACE(k.name);
        const auto c = UnitSquare();
        MapTextureCoordinates(*c, k.x1, k.y1, k.texX1, k.texY1, k.x2, k.y2, k.texX2, k.texY2);
        const std::string svg = RenderPreviewSvg(*c, PreviewRequest{}).svg;
        const PreviewMap map = MapThrough(k.x1, k.y1, k.texX1, k.texY1, k.x2, k.y2, k.texX2, k.texY2);
        ExpectChecker(Render(svg), PointPixels(ParsedSvg(svg)), map);
    }
}

TEST(PreviewRender, WholeTextureLinesAreDrawnStronger)
{
    // Two texture units across the square on both axes: the line texX = 1
    // runs down the middle, texY = 1 across it.
    const auto c = UnitSquare();
    PreviewRequest request;
    request.map = MapThrough(0, 0, "0", "0", 1000, 1000, "2", "2");
    const std::string svg = RenderPreviewSvg(*c, request).svg;
    const Image image = Render(svg);
    const std::vector<PlanePoint> corners = PointPixels(ParsedSvg(svg));
    const double middleX = (corners[0].x + corners[1].x) / 2.0, middleY = (corners[0].y + corners[3].y) / 2.0;
    for (const double along : {0.3, 0.7}) {
        const Rgb vertical = image.At(middleX, corners[0].y + along * (corners[3].y - corners[0].y));
        const Rgb horizontal = image.At(corners[0].x + along * (corners[1].x - corners[0].x), middleY);
        for (const Rgb seen : {vertical, horizontal}) {
            EXPECT_LT(seen.r, kDark.r - 20);
            EXPECT_LT(seen.g, kDark.g - 20);
            EXPECT_LT(seen.b, kDark.b - 20);
        }
    }
}

}  // namespace
