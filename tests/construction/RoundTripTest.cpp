// Load and save together: what a load reads, a save writes back bit for bit.
#include <bit>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "Construction.h"
#include "FileLayout.h"
#include "LoadHelpers.h"
#include "TestFiles.h"

namespace {

// std::bit_cast keeps every bit, so patterns that no literal gives portably, such as a signalling
// NaN, arrive in the record as written here.
float FloatBits(uint32_t bits) { return std::bit_cast<float>(bits); }
double DoubleBits(uint64_t bits) { return std::bit_cast<double>(bits); }

// Copies four bytes, the size of one float field; the caller keeps offset + 4 within the bytes, as
// no check is made here.
Bytes Slice4(const Bytes& bytes, size_t offset)
{
    return Bytes(bytes.begin() + static_cast<long>(offset), bytes.begin() + static_cast<long>(offset + 4));
}

// Sorted by vertex count, one to seven, since FacesOf gives them back in that order after a load.
// With ten points only 0 to 9 name a point; the negative vertices, down to the 16-bit minimum
// -32768, must come through unchanged all the same.
const FaceList kRichFaces = {
    {-1}, {9},
    {3, -2}, {0, 1},
    {0, 1, -32768}, {7, 8, 9},
    {4, 3, 2, 1}, {-4, 0, 0, 5},
    {0, 1, 2, 3, 4}, {5, 4, 3, 2, 1, 0}, {-7, -6, -5, -4, -3, -2, -1}, {9, 8, 7, 6, 5, 4, 3},
};

/// Every record kind, odd float payloads included.
KonFile RichFile()
{
    KonFile file;
    for (int n = 0; n < 10; ++n)
        file.points.push_back(SamplePoint(n));
    file.points[0].texX = FloatBits(0x7F800001u);  // signalling NaN
    file.points[0].texY = FloatBits(0x80000000u);  // -0.0
    file.points[1].texX = FloatBits(0xFFC00123u);  // quiet NaN with payload
    file.points[1].texY = FloatBits(0x00000001u);  // smallest subnormal
    file.points[2].texX = FloatBits(0x7F800000u);  // infinity
    file.points[3].block[2] = 0xFFFFFFFFu;
    file.index = CanonicalIndex(kRichFaces);
    file.formats = {SampleFormat(1), SampleFormat(2), SampleFormat(3)};
    // A signalling NaN: exponent all ones, top mantissa bit clear, the rest not zero. Code that
    // turned it into a quiet NaN on the way would change the saved bytes.
    file.formats[0].d0 = DoubleBits(0x7FF0000000000001ull);
    file.formats[0].d1 = DoubleBits(0x8000000000000000ull);
    // A negative quiet NaN whose payload must survive.
    file.formats[0].d2 = DoubleBits(0xFFF8DEADBEEF0001ull);
    // Signalling too: of the mantissa only 0x200000 is set, and the quiet bit would be 0x400000.
    file.formats[1].f0 = FloatBits(0x7FA00000u);
    file.formats[1].f1 = FloatBits(0x80000000u);
    file.formats[1].d2 = DoubleBits(0x0000000000000001ull);
    file.dashedLines = {SampleLine(1), SampleLine(2)};
    file.dashedLines[1].d = DoubleBits(0x7FF4000000000000ull);
    file.lines = {SampleLine(3), SampleLine(4), SampleLine(5)};
    file.lines[0].d = DoubleBits(0x8000000000000000ull);
    file.dimensionLines = {SampleLine(6)};
    // All bits set make a negative quiet NaN with a full payload.
    file.dimensionLines[0].d = DoubleBits(0xFFFFFFFFFFFFFFFFull);
    return file;
}

TEST(RoundTripTest, ARichConstructionIsSavedBackByteForByteAndStaysSo)
{
    const KonFile file = RichFile();
    const Bytes original = file.Build();
    TempDir dir;
    const std::string path = dir.File("rich.kon");
    WriteFileBytes(path, original);

    CConstruction first;
    ASSERT_EQ(LoadPath(first, path), "");
    ASSERT_EQ(first.loaded, 1);
    EXPECT_TRUE(ListHolds(first.points, file.points));
    EXPECT_TRUE(ListHolds(first.formats, file.formats));
    EXPECT_TRUE(ListHolds(first.dashedLines, file.dashedLines));
    EXPECT_TRUE(ListHolds(first.lines, file.lines));
    EXPECT_TRUE(ListHolds(first.dimensionLines, file.dimensionLines));
    EXPECT_EQ(FacesOf(first), kRichFaces);
    // The save goes over the very file just loaded. Bytes are compared afterwards, because a NaN
    // never equals itself as a number.
    EXPECT_EQ(first.SaveConstruction(path.c_str()), 1);
    EXPECT_EQ(ReadFileBytes(path), original);

    // The second load reads what the saver wrote, so a drift that shows only after one save is
    // caught as well.
    CConstruction second;
    ASSERT_EQ(LoadPath(second, path), "");
    ASSERT_EQ(second.loaded, 1);
    EXPECT_EQ(second.SaveConstruction(path.c_str()), 1);
    EXPECT_EQ(ReadFileBytes(path), original);
}

TEST(RoundTripTest, The441ByteSampleIsSavedBackUnchanged)
{
    const Bytes original = SampleFile441().Build();
    CConstruction doc;
    ASSERT_EQ(LoadBytes(doc, original), "");
    EXPECT_EQ(ComposedFile(doc), original);
}

TEST(RoundTripTest, OnlyTheChangedTextureFieldsDiffer)
{
    const KonFile file = RichFile();
    const Bytes original = file.Build();
    CConstruction doc;
    ASSERT_EQ(LoadBytes(doc, original), "");
    doc.points.items[4].texX = 123.25f;
    // Negative zero equals 0.0f in a comparison, so only the bytes can show that its sign was
    // kept.
    doc.points.items[7].texY = -0.0f;
    const Bytes saved = ComposedFile(doc);
    // The loop below indexes both buffers with one counter, so the sizes must agree first.
    ASSERT_EQ(saved.size(), original.size());

    const auto layout = LayoutOf(file);
    // In the 48-byte point record texX takes bytes 36 to 39 and texY bytes 40 to 43.
    const size_t texX4 = Find(layout, Section::Points, Item::Record, 4).offset + 36;
    const size_t texY7 = Find(layout, Section::Points, Item::Record, 7).offset + 40;
    for (size_t i = 0; i < saved.size(); ++i) {
        const bool changed = (i >= texX4 && i < texX4 + 4) || (i >= texY7 && i < texY7 + 4);
        if (!changed) {
            EXPECT_EQ(saved[i], original[i]) << "offset " << i;
        }
    }
    EXPECT_EQ(Slice4(saved, texX4), ByteWriter().Float(123.25f).bytes);
    // The sign bit is the top bit of the last byte, as the file stores floats in little-endian
    // order.
    EXPECT_EQ(Slice4(saved, texY7), (Bytes{0x00, 0x00, 0x00, 0x80}));
}

TEST(RoundTripTest, BytesBehindTheLastSectionAreNotWrittenBack)
{
    const Bytes original = EverySectionFile().Build();
    Bytes longer = original;
    longer.push_back(0x42);
    CConstruction doc;
    // Whatever the load says of the extra byte is left open; the test needs only that the
    // construction loads.
    LoadBytes(doc, longer);
    ASSERT_EQ(doc.loaded, 1);
    EXPECT_EQ(ComposedFile(doc), original);
}

TEST(RoundTripTest, AConstructionWithoutFormatsLoadsAsTheSaverWroteIt)
{
    CConstruction doc;
    SetList(doc.points, {SamplePoint(1), SamplePoint(2), SamplePoint(3)});
    SetFaces(doc, {{0, 1, 2}});
    SetList(doc.dashedLines, {SampleLine(1), SampleLine(2)});
    // Two lines in a section need a separator with a class tag between them. Its number depends on
    // whether the empty formats section took one, so saver and loader must count alike.
    SetList(doc.lines, {SampleLine(3), SampleLine(4)});
    SetList(doc.dimensionLines, {SampleLine(5), SampleLine(6)});
    const Bytes saved = ComposedFile(doc);

    CConstruction again;
    EXPECT_EQ(LoadBytes(again, saved), "");
    EXPECT_EQ(again.loaded, 1);
    EXPECT_EQ(FacesOf(again), (FaceList{{0, 1, 2}}));
    EXPECT_TRUE(ListHolds(again.dimensionLines, {SampleLine(5), SampleLine(6)}));
    EXPECT_EQ(ComposedFile(again), saved);
}

TEST(RoundTripTest, ThirtyTwoThousandSevenHundredSixtySevenPoints)
{
    KonFile file;
    // The points section alone takes about 1.6 MB: 32767 records of 48 bytes and a two-byte
    // separator between neighbours. The samples repeat every 251 points, a prime, so they line up
    // with no power-of-two distance.
    for (int n = 0; n < 32767; ++n)
        file.points.push_back(SamplePoint(n % 251));
    // Vertices 0 and 32766 are the first and the last of the points.
    file.index = CanonicalIndex({{0, 32766, 2, 3, 4}});
    file.formats = {SampleFormat(1), SampleFormat(2)};
    file.dashedLines = {SampleLine(1), SampleLine(2)};
    file.lines = {SampleLine(3)};
    file.dimensionLines = {SampleLine(4), SampleLine(5), SampleLine(6)};
    const Bytes original = file.Build();
    // From disk, so that records straddle the reader's buffer refills.
    TempDir dir;
    const std::string path = dir.File("large.kon");
    WriteFileBytes(path, original);
    CConstruction doc;
    ASSERT_EQ(LoadPath(doc, path), "");
    ASSERT_EQ(doc.loaded, 1);
    EXPECT_TRUE(ListHolds(doc.points, file.points));
    EXPECT_TRUE(ListHolds(doc.dimensionLines, file.dimensionLines));
    EXPECT_EQ(doc.SaveConstruction(path.c_str()), 1);
    EXPECT_EQ(ReadFileBytes(path), original);
}

}  // namespace
