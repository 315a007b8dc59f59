// A file on disk is read through a buffer that is refilled as records are
// decoded in place; a record, class tag or cut that falls across a refill
// must read exactly as the same bytes do from memory.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "BinaryInput.h"
#include "CapturedDiagnostics.h"
#include "Construction.h"
#include "FileLayout.h"
#include "FileReplace.h"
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

// The reader expects the end at the size the file had when it was opened;
// a file cut short or grown after that is still read to where it really
// ends: cut short, it loads as those bytes do from memory (reported cut
// short where they are); grown, it is seen whole, and its state as opened
// no longer matches, so that a save with it is refused.
TEST(ReaderBufferTest, AFileCutShortOrGrownAfterItWasOpenedIsReadToItsRealEnd)
{
    const Bytes whole = LongSections().Build();
    const Bytes more(kBuffer + 5, 0x5A);
    const struct {
        const char* what;
        size_t size;  // the file's size once changed
    } cases[] = {
        {"cut short within the first read", 1000},
        {"cut short within a later read", 2 * kBuffer + 1000},
        {"cut short by one byte", whole.size() - 1},
        {"grown by a few bytes", whole.size() + 3},
        {"grown by more than a read", whole.size() + more.size()},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("Größe.kon");
        WriteFileBytes(path, whole);
        Bytes now = whole;
        now.insert(now.end(), more.begin(), more.end());
        now.resize(c.size);

        BinaryInput input;
        BinaryInput counted;
        ASSERT_EQ(input.Open(path.c_str()), 1);
        ASSERT_EQ(counted.Open(path.c_str()), 1);
        if (c.size < whole.size()) {
            std::filesystem::resize_file(FileSystemPath(path), c.size);
        } else {
            std::ofstream grow(FileSystemPath(path), std::ios::binary | std::ios::app);
            grow.write(reinterpret_cast<const char*>(now.data() + whole.size()),
                       static_cast<std::streamsize>(c.size - whole.size()));
        }
        size_t read = 0;
        for (unsigned char byte = 0; counted.ReadBytes(&byte, 1);)
            ++read;
        EXPECT_EQ(read, c.size);
        CConstruction fromDisk;
        CapturedDiagnostics captured;
        fromDisk.LoadConstruction(input, captured);
        CConstruction fromMemory;
        std::string memoryMessage;
        LoadBytes(fromMemory, now, path.c_str(), &memoryMessage);
        EXPECT_EQ(fromDisk.loaded, fromMemory.loaded);
        if (c.size < whole.size()) {
            EXPECT_EQ(fromDisk.loaded, 0);
            EXPECT_EQ(captured.LastMessage(), memoryMessage);
            continue;
        }
        EXPECT_EQ(ComposedFile(fromDisk), whole);
        const FileState opened = input.State();
        input.Close();
        counted.Close();
        int error = 0;
        EXPECT_EQ(ReplaceFileContents(path.c_str(), whole.data(), whole.size(), &error, nullptr, &opened),
                  ReplaceResult::Changed);
        EXPECT_EQ(ReadFileBytes(path), now);
    }
}

}  // namespace
