#include "CliFixtures.h"

#include <algorithm>
#include <filesystem>

#include "CapturedDiagnostics.h"
#include "Construction.h"
#include "MapTextureCoordinates.h"
#include "TexturePlan.h"

const Reference kSetA = {"0", "0", "0", "0", "1000", "400", "1", "1"};

int32_t ToInt32(const std::string& text)
{
    return static_cast<int32_t>(std::stol(text));
}

ReferencePoints Reference::Points() const
{
    return {.x1 = ToInt32(x1),
            .y1 = ToInt32(y1),
            .texX1 = texX1,
            .texY1 = texY1,
            .x2 = ToInt32(x2),
            .y2 = ToInt32(y2),
            .texX2 = texX2,
            .texY2 = texY2};
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// Eight points of every kind of face, and records in every list.
KonFile GoodFile(int seed)
{
    KonFile kon;
    for (int n = 0; n < 8; ++n)
        kon.points.push_back(SamplePoint(n + seed));
    kon.index = CanonicalIndex({{0}, {1, 2}, {0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 3, 4}, {7, 6, 5, 4, 3, 2}});
    kon.formats = {SampleFormat(1), SampleFormat(2)};
    kon.dashedLines = {SampleLine(1)};
    kon.lines = {SampleLine(2), SampleLine(3)};
    kon.dimensionLines = {SampleLine(4)};
    return kon;
}

/// A good file with one byte behind its last section: it loads, with the
/// loader's "EOF not found" diagnostic. Whenever such a file is read, that
/// diagnostic shows; whenever it is written back, the byte is gone.
Bytes TrailingByteFile()
{
    Bytes bytes = GoodFile(3).Build();
    bytes.push_back(0x42);
    return bytes;
}

std::string EofNotFound(const std::string& path)
{
    return "EOF not found: " + path + "!\nReturn->";
}

std::string TrailingByteLine(const std::string& path, bool saved)
{
    return "sorbelt-cli: " + path +
           (saved ? ": 1 byte after the last section, not part of the construction, was not kept\n"
                  : ": 1 byte after the last section is not part of the construction; a save does not keep it\n");
}

std::string CantOpen(const std::string& path)
{
    return "Can't open " + path + "!\nReturn->";
}

/// What the core itself makes of `original` under the job's steps: load,
/// map with the reference points, save.
Bytes CoreAssign(const Bytes& original, const ReferencePoints& points)
{
    TempDir scratch;
    const std::string path = scratch.File("core.kon");
    WriteFileBytes(path, original);
    CConstruction construction;
    CapturedDiagnostics quiet;
    construction.LoadConstruction(path.c_str(), quiet);
    EXPECT_EQ(construction.loaded, 1);
    MapTextureCoordinates(construction, PlanTexture(points));
    EXPECT_EQ(construction.SaveConstruction(path.c_str(), quiet), 1);
    return ReadFileBytes(path);
}

/// The reference points that fit the texture 0..1 over the points of `kon`,
/// found here from the points themselves.
ReferencePoints FitOf(const KonFile& kon)
{
    const auto [xMin, xMax] = std::minmax_element(kon.points.begin(), kon.points.end(),
                                                  [](const CObPunkt& a, const CObPunkt& b) { return a.x < b.x; });
    const auto [yMin, yMax] = std::minmax_element(kon.points.begin(), kon.points.end(),
                                                  [](const CObPunkt& a, const CObPunkt& b) { return a.y < b.y; });
    return {.x1 = xMin->x, .y1 = yMin->y, .texX1 = "0", .texY1 = "0",
            .x2 = xMax->x, .y2 = yMax->y, .texX2 = "1", .texY2 = "1"};
}

