// The document's states and its release from each of them. The sanitizer
// build is what turns a wrong release here into a failure.
#include <gtest/gtest.h>

#include "Construction.h"
#include "FileLayout.h"
#include "LoadHelpers.h"

namespace {

void ExpectEmpty(const CConstruction& doc)
{
    EXPECT_EQ(doc.points.count, 0);
    EXPECT_EQ(doc.points.items, nullptr);
    EXPECT_EQ(doc.faces.count, 0);
    EXPECT_EQ(doc.faces.items, nullptr);
    EXPECT_EQ(doc.formats.count, 0);
    EXPECT_EQ(doc.formats.items, nullptr);
    EXPECT_EQ(doc.dashedLines.count, 0);
    EXPECT_EQ(doc.dashedLines.items, nullptr);
    EXPECT_EQ(doc.lines.count, 0);
    EXPECT_EQ(doc.lines.items, nullptr);
    EXPECT_EQ(doc.dimensionLines.count, 0);
    EXPECT_EQ(doc.dimensionLines.items, nullptr);
    EXPECT_EQ(doc.loaded, 0);
}

TEST(DocumentTest, StartsEmptyAndReleasesFromThere)
{
    CConstruction doc;
    ExpectEmpty(doc);
}

TEST(DocumentTest, ReleasesAfterALoadThatStoppedWithACountButNoArray)
{
    // The points count is read, then the class header is wrong.
    const KonFile file = EverySectionFile();
    Bytes bytes = file.Build();
    PatchWord(bytes, Find(LayoutOf(file), Section::Points, Item::NewClass).offset, 0xFFFE);
    CConstruction doc;
    LoadBytes(doc, bytes);
    EXPECT_EQ(doc.points.count, 2);
    EXPECT_EQ(doc.points.items, nullptr);
    EXPECT_EQ(doc.loaded, 0);
}

TEST(DocumentTest, ReleasesAfterALoadThatStoppedInTheDimensionLines)
{
    // Every list but the last complete, the last with its count and no array.
    const KonFile file = EverySectionFile();
    Bytes bytes = file.Build();
    PatchWord(bytes, Find(LayoutOf(file), Section::DimensionLines, Item::Schema).offset, 7);
    CConstruction doc;
    LoadBytes(doc, bytes);
    EXPECT_EQ(doc.dimensionLines.count, 2);
    EXPECT_EQ(doc.dimensionLines.items, nullptr);
    EXPECT_NE(doc.lines.items, nullptr);
    EXPECT_EQ(doc.faces.count, 1);
}

TEST(DocumentTest, AFaceOfFiveVerticesKeepsVertexFourInItsOverflowList)
{
    CConstruction doc;
    int result = 0;
    DecodeRecords(doc, CanonicalIndex({{10, 11, 12, 13, 14}}), 0x8001, 20, result);
    ASSERT_EQ(result, 1);
    ASSERT_EQ(doc.faces.count, 1);
    const Face& face = doc.faces.items[0];
    EXPECT_EQ(face.count, 5);
    EXPECT_EQ(face.vertices[3], 13);
    ASSERT_NE(face.overflow, nullptr);
    EXPECT_EQ(face.overflow[0], 14);
    EXPECT_EQ(face.Vertex(4), 14);
}

TEST(DocumentTest, AFaceOfFourVerticesNeverReadsTheOverflowListItOwns)
{
    // The face had seven vertices once; the stale overflow entries must not
    // reach the file.
    CConstruction doc;
    SetFaces(doc, {{1, 2, 3, 4, 5, 6, 7}});
    ASSERT_EQ(doc.faces.items[0].Resize(4), 1);
    ASSERT_NE(doc.faces.items[0].overflow, nullptr);
    EXPECT_EQ(doc.CountFaceIndexRecords(), 10);
    EXPECT_EQ(EncodedFaces(doc, 0x8001), IndexSection(CanonicalIndex({{1, 2, 3, 4}}), 0x8001));
}

TEST(DocumentTest, ReleasesFacesWithAndWithoutOverflowLists)
{
    CConstruction doc;
    SetFaces(doc, {{1}, {1, 2, 3, 4, 5}, {1, 2}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}});
    EXPECT_EQ(doc.faces.items[0].overflow, nullptr);
    EXPECT_NE(doc.faces.items[3].overflow, nullptr);
}

// A file of a megabyte or more: its lists take their memory together, in
// large pages where the system has them. Stopped part-way, the records
// behind the stop keep their initial values; whole or not, every list goes
// with the document, the faces' overflow lists with them.
TEST(DocumentTest, ALargeFileStoppedPartWayKeepsInitialValuesBehindTheStopAndIsReleasedWhole)
{
    KonFile file;
    for (int n = 0; n < 32767; ++n)
        file.points.push_back(SamplePoint(n % 251));
    file.index = CanonicalIndex({{0, 1, 2, 3, 4, 5, 6}, {7, 8, 9}});
    for (int n = 0; n < 100; ++n)
        file.formats.push_back(SampleFormat(n));
    file.dashedLines = {SampleLine(1), SampleLine(2)};
    file.dimensionLines = {SampleLine(3)};
    const Bytes whole = file.Build();
    ASSERT_GE(whole.size(), size_t{1} << 20);
    Bytes stopped = whole;
    const std::vector<LayoutItem> layout = LayoutOf(file);
    const LayoutItem& tag = Find(layout, Section::Formats, Item::Tag, 51);
    PatchWord(stopped, tag.offset, static_cast<uint16_t>(tag.tag + 1));

    {
        CConstruction doc;
        EXPECT_EQ(LoadBytes(doc, whole), "");
        EXPECT_EQ(doc.loaded, 1);
        EXPECT_EQ(FacesOf(doc), (FaceList{{7, 8, 9}, {0, 1, 2, 3, 4, 5, 6}}));
        EXPECT_EQ(ComposedFile(doc), whole);
    }
    CConstruction doc;
    LoadBytes(doc, stopped);
    EXPECT_EQ(doc.loaded, 0);
    ASSERT_EQ(doc.formats.count, 100);
    EXPECT_TRUE(SameBits(doc.formats[50], file.formats[50]));
    for (int n = 51; n < 100; ++n)
        ASSERT_TRUE(SameBits(doc.formats[n], CObFormat{})) << "format " << n;
    EXPECT_EQ(doc.faces.count, 2);
    EXPECT_EQ(doc.dashedLines.items, nullptr);
}

}  // namespace
