// A file on disk is read through a buffer that is refilled as records are
// decoded in place; a record, class tag or cut that falls across a refill
// must read exactly as the same bytes do from memory.
#include <string>

#include <gtest/gtest.h>

#include "Construction.h"
#include "FileLayout.h"
#include "LoadHelpers.h"
#include "TestFiles.h"

namespace {

constexpr size_t kBuffer = 64 * 1024;  // the reader's buffer, give or take

// Every section but the zero word is longer than the reader's buffer, so
// refills fall inside points, face index records, formats and lines.
KonFile LongSections()
{
    KonFile file;
    for (int n = 0; n < 1500; ++n)
        file.points.push_back(SamplePoint(n % 199));
    std::vector<std::vector<int16_t>> faces;
    for (int n = 0; n < 2200; ++n)
        faces.push_back({static_cast<int16_t>(n % 1500), static_cast<int16_t>((n + 1) % 1500),
                         static_cast<int16_t>((n + 2) % 1500)});
    file.index = CanonicalIndex(faces);
    for (int n = 0; n < 1500; ++n)
        file.formats.push_back(SampleFormat(n % 97));
    for (int n = 0; n < 2800; ++n) {
        file.dashedLines.push_back(SampleLine(n % 89));
        file.lines.push_back(SampleLine(n % 83));
        file.dimensionLines.push_back(SampleLine(n % 79));
    }
    return file;
}

// Loads `bytes` from disk and from memory under the same name; both must
// print the same, end in the same state and report the same diagnostic.
void ExpectDiskReadsAsMemory(const TempDir& dir, const Bytes& bytes)
{
    const std::string path = dir.File("edge.kon");
    WriteFileBytes(path, bytes);
    CConstruction fromDisk;
    CConstruction fromMemory;
    std::string diskMessage;
    std::string memoryMessage;
    const std::string diskOutput = LoadPath(fromDisk, path, &diskMessage);
    EXPECT_EQ(diskOutput, LoadBytes(fromMemory, bytes, path.c_str(), &memoryMessage));
    EXPECT_EQ(fromDisk.loaded, fromMemory.loaded);
    EXPECT_EQ(diskMessage, memoryMessage);
    if (fromDisk.loaded == 1 && fromMemory.loaded == 1) {
        EXPECT_EQ(ComposedFile(fromDisk), ComposedFile(fromMemory));
    }
}

// Offsets within reach of the first refills: each refill ends a little
// before the next multiple of the buffer size.
bool NearARefill(size_t offset)
{
    const size_t into = offset % kBuffer;
    return offset >= kBuffer / 2 && (into >= kBuffer - 400 || into < 60);
}

TEST(ReaderBufferTest, TheWholeFileFromDiskLoadsAsFromMemory)
{
    const KonFile file = LongSections();
    const Bytes whole = file.Build();
    ASSERT_GT(whole.size(), 5 * kBuffer);
    TempDir dir;
    const std::string path = dir.File("whole.kon");
    WriteFileBytes(path, whole);
    CConstruction doc;
    ASSERT_EQ(LoadPath(doc, path), "");
    EXPECT_TRUE(ListHolds(doc.points, file.points));
    EXPECT_TRUE(ListHolds(doc.formats, file.formats));
    EXPECT_TRUE(ListHolds(doc.dimensionLines, file.dimensionLines));
    EXPECT_EQ(ComposedFile(doc), whole);
}

TEST(ReaderBufferTest, CutsNearARefillReadAsFromMemory)
{
    const Bytes whole = LongSections().Build();
    TempDir dir;
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        if (!NearARefill(cut))
            continue;
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        ExpectDiskReadsAsMemory(dir, Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
    }
}

TEST(ReaderBufferTest, AWrongClassTagNearARefillReadsAsFromMemory)
{
    const KonFile file = LongSections();
    const Bytes whole = file.Build();
    TempDir dir;
    int tested = 0;
    for (const LayoutItem& item : LayoutOf(file)) {
        if (item.item != Item::Tag || !(NearARefill(item.offset) || NearARefill(item.offset + 1)))
            continue;
        SCOPED_TRACE(Describe(item));
        Bytes broken = whole;
        PatchWord(broken, item.offset, static_cast<uint16_t>(item.tag + 1));
        ExpectDiskReadsAsMemory(dir, broken);
        ++tested;
    }
    EXPECT_GT(tested, 0);
}

}  // namespace
