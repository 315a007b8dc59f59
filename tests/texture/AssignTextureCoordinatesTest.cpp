// The job behind OK: which paths read, map and write the file, what the
// dialog is asked for on each, and what the user is told.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "AssignTextureCoordinates.h"
#include "BinaryInput.h"
#include "BinaryOutput.h"
#include "CapturedDiagnostics.h"
#include "Construction.h"
#include "InjectedFileFaults.h"
#include "KonBuilder.h"
#include "MapTextureCoordinates.h"
#include "PointBoundingBox.h"
#include "TestFiles.h"

namespace {

// A dialog that hands the job fixed members and records what it was asked.
class FakeDialog : public CTextureJobDialog {
public:
    // Keeps its own copy of the members, so a test can go on using the job it passed in, for
    // example to work out the expected bytes.
    explicit FakeDialog(TextureJob members) : members_(std::move(members)) {}

    // Records each argument before answering, so a test can tell a single call with 1 from
    // repeated calls or calls with another value.
    int UpdateData(int saveAndValidate) override
    {
        updateCalls.push_back(saveAndValidate);
        return exchanged;
    }
    // Hands out the same members whatever UpdateData returned, so a job that ignored a refused
    // exchange would still have a usable path and points to run with.
    TextureJob JobMembers() const override { return members_; }
    void EndDialogOK() override { ++endedWithOK; }

    /// What UpdateData returns: 0 as when the exchange refused a field.
    int exchanged = 1;
    std::vector<int> updateCalls;
    // A count and not a flag, so that ending the dialog twice would show as well.
    int endedWithOK = 0;

private:
    TextureJob members_;
};

// Fixes the texture values at 0 and 1 on both axes, so that a case varies only in path and
// positions. The axis spans are x2 - x1 and y2 - y1; a span of 0 leaves that axis without a map.
TextureJob Members(const std::string& path, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return {.m_path = path,
            .points = {.x1 = x1, .y1 = y1, .texX1 = "0", .texY1 = "0", .x2 = x2, .y2 = y2, .texX2 = "1", .texY2 = "1"},
            .backupPath = {}};
}

// The faces refer to points 0 to 2, so the three points and the index records must be changed
// together.
Bytes SampleFile()
{
    KonFile file;
    file.points = {SamplePoint(1), SamplePoint(2), SamplePoint(3)};
    file.index = CanonicalIndex({{0}, {0, 1, 2}});
    file.formats = {SampleFormat(1)};
    file.lines = {SampleLine(4)};
    return file.Build();
}

// What the file becomes when loaded, mapped with `m` and composed again.
Bytes Mapped(const Bytes& original, const TextureJob& m)
{
    // Takes the same load, map and write steps as the job, but in memory. Comparing with it checks
    // that the job joins those steps correctly; the mapped values themselves are checked bit for
    // bit in the mapping tests.
    CConstruction c;
    BinaryInput in;
    in.OpenMemory(original.data(), original.size(), "expected.kon");
    CapturedDiagnostics quiet;
    c.LoadConstruction(in, quiet);
    // An EXPECT, since GoogleTest's ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    EXPECT_EQ(c.loaded, 1);
    MapTextureCoordinates(c, PlanTexture(m.points));
    BinaryOutput out;
    c.WriteConstruction(out);
    return out.Bytes();
}

// Runs the job; `printed` is what the console would have shown, and
// `lastMessage`, when given, the last message that a front end keeps.
JobResult RunJob(FakeDialog& dialog, std::string& printed, std::string* lastMessage = nullptr)
{
    // A missing result is recorded as a failure and replaced by a default one, so the calling test
    // runs on to its other checks. Tests that expect no result call AssignTextureCoordinates
    // directly instead.
    CapturedDiagnostics captured;
    const std::optional<JobResult> result = AssignTextureCoordinates(dialog, captured);
    EXPECT_TRUE(result.has_value());
    printed = captured.Text();
    if (lastMessage != nullptr)
        *lastMessage = captured.LastMessage();
    return result.value_or(JobResult{});
}

TEST(AssignTextureCoordinatesTest, AFieldTheExchangeRefusedEndsTheJobBeforeTheFileIsRead)
{
    TempDir dir;
    const std::string present = dir.File("part.kon");
    const Bytes original = SampleFile();
    WriteFileBytes(present, original);
    // Read, the missing file would be said on the console.
    for (const std::string& path : {present, dir.File("missing.kon")}) {
        // Names the path in a failure message, since both rounds of the loop run the same checks.
        SCOPED_TRACE(path);
        FakeDialog dialog(Members(path, 0, 0, 1000, 400));
        dialog.exchanged = 0;
        CapturedDiagnostics captured;
        EXPECT_FALSE(AssignTextureCoordinates(dialog, captured).has_value());
        EXPECT_EQ(captured.Text(), "");
        EXPECT_EQ(dialog.updateCalls, std::vector<int>{1});
        EXPECT_EQ(dialog.endedWithOK, 0);
    }
    EXPECT_EQ(ReadFileBytes(present), original);
}

TEST(AssignTextureCoordinatesTest, MapsAndRewritesTheFileAndEndsWithOK)
{
    TempDir dir;
    const std::string path = dir.File("part.kon");
    const Bytes original = SampleFile();
    WriteFileBytes(path, original);
    // The spans are 2000 on X and 1000 on Y: X 993 maps to 0, 1993 to about 0.5 and 2993 to 1,
    // while Y -997 lies halfway between -1497 and -497.
    const TextureJob m = Members(path, 993, -1497, 2993, -497);
    FakeDialog dialog(m);

    std::string printed;
    const JobResult result = RunJob(dialog, printed);

    EXPECT_EQ(result.outcome, JobOutcome::Saved);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(dialog.updateCalls, std::vector<int>{1});
    EXPECT_EQ(dialog.endedWithOK, 1);
    const Bytes saved = ReadFileBytes(path);
    EXPECT_EQ(saved, Mapped(original, m));
    // Guards the check above: if the mapping changed nothing, a job that never wrote the file
    // would pass it too.
    EXPECT_NE(saved, original);
}

// The paths on which the dialog stays open and the file is not written.
struct StayOpenCase {
    // Becomes the last part of the test's name, so it must be unique and hold only characters that
    // GoogleTest allows there.
    const char* name;
    bool fileExists;
    int32_t x1, y1, x2, y2;
    // Gives the dialog an empty path even when the file exists, so the file can still be checked
    // for being left alone.
    bool emptyPath;
    JobOutcome outcome;
};

class AssignTextureCoordinatesStaysOpen : public testing::TestWithParam<StayOpenCase> {};

TEST_P(AssignTextureCoordinatesStaysOpen, LeavesTheFileAsItWas)
{
    const StayOpenCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("part.kon");
    Bytes original = SampleFile();
    original.push_back(0x5A);  // reported as "EOF not found", yet loaded
    if (c.fileExists)
        WriteFileBytes(path, original);
    FakeDialog dialog(Members(c.emptyPath ? "" : path, c.x1, c.y1, c.x2, c.y2));

    std::string printed;
    std::string lastMessage;
    const JobResult result = RunJob(dialog, printed, &lastMessage);

    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(dialog.updateCalls, std::vector<int>{1});
    EXPECT_EQ(dialog.endedWithOK, 0);
    // An empty path is told by the outcome alone, with nothing printed and no last message kept.
    if (c.emptyPath) {
        EXPECT_EQ(printed, "");
        EXPECT_EQ(lastMessage, "");
    } else if (!c.fileExists) {
        EXPECT_EQ(printed, "Can't open " + path + "!\nReturn->");
        // The kept message is the printed text without the "Return->" prompt, which only makes
        // sense on a console.
        EXPECT_EQ(lastMessage, "Can't open " + path + "!\n");
    } else {
        // Read, and its diagnostics shown, before the points are looked at.
        EXPECT_EQ(printed, "EOF not found: " + path + "!\nReturn->");
    }
    if (c.fileExists) {
        EXPECT_EQ(ReadFileBytes(path), original);
    }
}

// The first two cases have usable points, 0 to 10 on both axes, so only the path can cause their
// outcome. In SameX and SameY a single axis without a span is enough to refuse the points.
INSTANTIATE_TEST_SUITE_P(
    Paths, AssignTextureCoordinatesStaysOpen,
    testing::Values(StayOpenCase{"EmptyPath", true, 0, 0, 10, 10, true, JobOutcome::EmptyPath},
                    StayOpenCase{"MissingFile", false, 0, 0, 10, 10, false, JobOutcome::NotLoaded},
                    StayOpenCase{"SameX", true, 5, 0, 5, 10, false, JobOutcome::UnusablePoints},
                    StayOpenCase{"SameY", true, 0, 7, 10, 7, false, JobOutcome::UnusablePoints},
                    StayOpenCase{"SameXAndY", true, 3, 3, 3, 3, false, JobOutcome::UnusablePoints}),
    [](const testing::TestParamInfo<StayOpenCase>& info) { return std::string(info.param.name); });

TEST(AssignTextureCoordinatesTest, AFileThatLoadsWithTrailingBytesIsWrittenWithoutThem)
{
    TempDir dir;
    const std::string path = dir.File("part.kon");
    const Bytes clean = SampleFile();
    Bytes original = clean;
    original.push_back(0x5A);
    WriteFileBytes(path, original);
    const TextureJob m = Members(path, 0, 0, 1000, 400);
    FakeDialog dialog(m);

    std::string printed;
    EXPECT_EQ(RunJob(dialog, printed).outcome, JobOutcome::Saved);
    EXPECT_EQ(printed, "EOF not found: " + path + "!\nReturn->");
    EXPECT_EQ(dialog.endedWithOK, 1);
    // The expected bytes come from the clean file, so the extra byte must be gone from the saved
    // one.
    EXPECT_EQ(ReadFileBytes(path), Mapped(clean, m));
}

// The user must see that nothing was written: the dialog stays open, as
// after a failed load.
TEST(AssignTextureCoordinatesTest, AFailedSaveKeepsTheDialogOpenAndLeavesTheOriginal)
{
    TempDir dir;
    const std::string path = dir.File("part.kon");
    const Bytes original = SampleFile();
    WriteFileBytes(path, original);
    FakeDialog dialog(Members(path, 0, 0, 1000, 400));

    // The save's first write fails, as on a full disk.
    std::string printed;
    std::string lastMessage;
    JobResult result;
    {
        // Made after the test's own file is written and gone before it is read back, so the
        // fault's count covers only the steps of the job.
        const InjectedFileFault fault(FileStep::Write, 1);
        result = RunJob(dialog, printed, &lastMessage);
    }

    EXPECT_EQ(result.outcome, JobOutcome::SaveFailed);
    EXPECT_EQ(printed, "Can't write " + path + "!\nReturn->");
    EXPECT_EQ(lastMessage, "Can't write " + path + "!\n");
    EXPECT_EQ(dialog.endedWithOK, 0);
    EXPECT_EQ(ReadFileBytes(path), original);
}

TEST(AssignTextureCoordinatesTest, FittedReferencePointsComeFromTheLoadedPointsNotTheDialog)
{
    TempDir dir;
    const std::string path = dir.File("part.kon");
    const Bytes original = SampleFile();
    WriteFileBytes(path, original);
    // Given reference points that span nothing: they must not be used.
    TextureJob job = Members(path, 4, 4, 4, 4);
    job.source = ReferenceSource::Fitted;

    CapturedDiagnostics captured;
    // Runs the job without a dialog, as the fake has no part in choosing the source.
    const JobResult result = RunTextureJob(job, captured);

    // The expected corners mix two points: point 1 gives x1 and y2, point 3 gives x2 and y1.
    // Taking either point whole as a corner would fail.
    const ReferencePoints fitted{.x1 = SamplePoint(1).x, .y1 = SamplePoint(3).y, .texX1 = "0", .texY1 = "0",
                                 .x2 = SamplePoint(3).x, .y2 = SamplePoint(1).y, .texX2 = "1", .texY2 = "1"};
    EXPECT_EQ(result.outcome, JobOutcome::Saved);
    EXPECT_EQ(captured.Text(), "");
    EXPECT_EQ(result.plan.points.x1, fitted.x1);
    EXPECT_EQ(result.plan.points.y1, fitted.y1);
    EXPECT_EQ(result.plan.points.x2, fitted.x2);
    EXPECT_EQ(result.plan.points.y2, fitted.y2);
    // Mapped uses only the points of the job it is given, so the path here has no effect on the
    // expected bytes.
    EXPECT_EQ(ReadFileBytes(path), Mapped(original, {.m_path = path, .points = fitted, .backupPath = {}}));
}

TEST(AssignTextureCoordinatesTest, FittingAFileWithoutPointsReadsItAndLeavesItAsItWas)
{
    TempDir dir;
    const std::string path = dir.File("empty.kon");
    const Bytes original = KonFile().Build();
    WriteFileBytes(path, original);
    // These points would be usable if given, so NoPoints can only come from the fitting.
    TextureJob job = Members(path, 0, 0, 1, 1);
    job.source = ReferenceSource::Fitted;

    CapturedDiagnostics captured;
    EXPECT_EQ(RunTextureJob(job, captured).outcome, JobOutcome::NoPoints);
    EXPECT_EQ(ReadFileBytes(path), original);
}

// The counterpart of the fitted case: with given reference points an empty point list is no
// obstacle, and the job saves and ends the dialog.
TEST(AssignTextureCoordinatesTest, AConstructionWithoutPointsIsStillWrittenBack)
{
    TempDir dir;
    const std::string path = dir.File("empty.kon");
    const KonFile file;
    WriteFileBytes(path, file.Build());
    FakeDialog dialog(Members(path, 0, 0, 1, 1));

    std::string printed;
    EXPECT_EQ(RunJob(dialog, printed).outcome, JobOutcome::Saved);
    EXPECT_EQ(dialog.endedWithOK, 1);
    // Written as the saver writes a construction without formats.
    EXPECT_EQ(ReadFileBytes(path).size(), 94u);
}

}  // namespace
