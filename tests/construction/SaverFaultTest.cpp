// Saves whose steps fail one at a time through the file layer's fault seam,
// on every system: the file keeps its old bytes, or gets the new ones whole,
// and no temporary file stays behind.

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CapturedDiagnostics.h"
#include "Construction.h"
#include "InjectedFileFaults.h"
#include "LoadHelpers.h"
#include "TestFiles.h"

namespace {

/// A construction of some thousand points: its file takes several writes.
void Fill(CConstruction& doc)
{
    std::vector<CObPunkt> points;
    for (int n = 0; n < 20000; ++n)
        points.push_back(SamplePoint(n));
    SetList(doc.points, points);
    SetFaces(doc, {{0, 1, 2}, {3, 4, 5, 6}});
}

struct FaultCase {
    const char* name;
    FileStep step;
    int nth;
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

const FaultCase kFaults[] = {
    {"FirstWrite", FileStep::Write, 1},
    {"LaterWrite", FileStep::Write, 3},
    {"Flush", FileStep::Flush, 1},
    {"Close", FileStep::Close, 1},
    {"Replace", FileStep::Replace, 1},
};

/// Saves `doc` to `path` with the case's step failing: the save reports it
/// as a failed write.
void ExpectFailedSave(const CConstruction& doc, const std::string& path, const FaultCase& c)
{
    CapturedDiagnostics captured;
    const InjectedFileFault fault(c.step, c.nth);
    const int result = doc.SaveConstruction(path.c_str(), captured);
    const std::string printed = captured.Text();
    EXPECT_GE(fault.Taken(), c.nth) << "the save took fewer steps than the case fails";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(printed, "Can't write " + path + "!\nReturn->");
}

class SaverFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(SaverFaultTest, AFailedStepLeavesTheOriginalAndNoTemporaryFile)
{
    TempDir dir;
    const std::string path = dir.File("part.kon");
    const Bytes original(5000, 0x5a);
    WriteFileBytes(path, original);
    CConstruction doc;
    Fill(doc);

    ExpectFailedSave(doc, path, GetParam());
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"part.kon"});

    // Without the fault the same save goes through.
    CapturedDiagnostics quiet;
    EXPECT_EQ(doc.SaveConstruction(path.c_str(), quiet), 1);
    EXPECT_EQ(ReadFileBytes(path), ComposedFile(doc));
}

// A file of two names is written in place, so that both keep naming it; a
// rewrite that fails part-way puts the old bytes back under both.
class SaverInPlaceFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(SaverInPlaceFaultTest, AFileOfTwoNamesGetsItsOldBytesBackUnderBoth)
{
    TempDir dir;
    const std::string path = dir.File("part.kon");
    const std::string other = dir.File("other-name.kon");
    const Bytes original(5000, 0x5a);
    WriteFileBytes(path, original);
    std::filesystem::create_hard_link(path, other);
    CConstruction doc;
    Fill(doc);

    ExpectFailedSave(doc, path, GetParam());
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_EQ(ReadFileBytes(other), original);
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"other-name.kon", "part.kon"}));

    CapturedDiagnostics quiet;
    EXPECT_EQ(doc.SaveConstruction(path.c_str(), quiet), 1);
    EXPECT_EQ(ReadFileBytes(other), ComposedFile(doc));
}

std::string CaseName(const testing::TestParamInfo<FaultCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Steps, SaverFaultTest, testing::ValuesIn(kFaults), CaseName);
// An in-place rewrite replaces no file.
INSTANTIATE_TEST_SUITE_P(Steps, SaverInPlaceFaultTest, testing::ValuesIn(kFaults, kFaults + 4), CaseName);

}  // namespace
