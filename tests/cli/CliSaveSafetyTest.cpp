// sorbelt-cli's saves when the disk or the file system refuses: every step
// of a save made to fail in turn through a preloaded shim, a process file
// size limit, and the permission and link cases. The child runs as nobody
// when the tests run as root, so that what root is never refused is really
// exercised.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ChildFiles.h"
#include "CliFixtures.h"

namespace {

// The shim fails every call with EIO.
constexpr const char* kIoError = "the disk reported an input/output error";

// ---------------------------------------------------------------------------
// Every step of a save failing in turn

/// One file system call the shim counted.
struct Call {
    long number = 0;
    std::string kind;
    std::string path;
};

std::vector<Call> ReadCalls(const std::string& log)
{
    std::vector<Call> calls;
    std::ifstream in(log);
    Call call;
    while (in >> call.number >> call.kind && std::getline(in >> std::ws, call.path))
        calls.push_back(call);
    return calls;
}

/// Runs assign with the shim failing counted call `failAt` (0: none) on the
/// files of `folder`, and every write taking at most `chunk` bytes, so that
/// even a small file is written in many steps.
CliResult AssignWithFault(const std::string& path, const std::string& folder, long failAt,
                          const std::string& log, long chunk)
{
    CliRunOptions options = AsChild();
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.environment = {
        "LD_PRELOAD=" + ReachableByChild(SORBELT_FAULT_SHIM),
        "SORBELT_FAULT_DIR=" + folder,
        "SORBELT_FAULT_FAIL=" + std::to_string(failAt),
        "SORBELT_FAULT_CHUNK=" + std::to_string(chunk),
        "SORBELT_FAULT_LOG=" + log,
        // A sanitizer build's runtime need not come first here.
        std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":verify_asan_link_order=0",
    };
    std::filesystem::remove(log);
    return RunCli(AssignSetA(path), options);
}

/// How the save goes: a new file renamed over the target, a rewrite in place
/// (the folder may not be written), or a rename the file system refuses
/// (the file is a mount point) and then a rewrite in place.
enum class Way { BesideTheFile, InPlace, RenameRefused };

struct WayCase {
    const char* name;
    Way way;
};

void PrintTo(const WayCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveFaults : public testing::TestWithParam<WayCase> {};

TEST_P(SaveFaults, EachFailingCallLeavesTheOriginalOrTheWholeNewFile)
{
    const Way way = GetParam().way;
    const ChildFolder folder;
    const ChildFolder logs;
    const std::string log = logs.File("calls.log");
    const Bytes original = GoodFile(5).Build();
    const Bytes expected = CoreAssign(original, kSetA.Points());
    ASSERT_NE(expected, original);
    const long chunk = 64;
    ASSERT_GT(original.size(), 4u * chunk);

    // The refused rename: the file is a mount of one elsewhere, whose inode
    // each reset writes anew.
    const ChildFolder elsewhere;
    std::unique_ptr<BindMount> mount;
    if (way == Way::RenameRefused) {
        mount = std::make_unique<BindMount>(elsewhere.Place("source.kon", original), folder.Place("part.kon", {}));
        if (!mount->Mounted())
            GTEST_SKIP() << "cannot bind-mount a file here (needs root with the right to mount)";
    }

    const auto reset = [&] {
        const std::string path = folder.Place("part.kon", original);
        if (way == Way::InPlace)
            folder.Seal();
        return path;
    };

    // Without a fault: the calls a save makes.
    const std::string path = reset();
    const CliResult clean = AssignWithFault(path, folder.Path(), 0, log, chunk);
    ASSERT_EQ(clean.status, 0) << clean.out << clean.err;
    ASSERT_EQ(ReadFileBytes(path), expected);
    const std::vector<Call> calls = ReadCalls(log);

    // The save must be seen writing in several steps, flushing, closing and
    // (beside the file) renaming, or this test shows nothing.
    std::vector<std::string> written;  // files written to so far
    int writes = 0, flushes = 0, closes = 0, renames = 0;
    for (const Call& call : calls) {
        if (call.kind == "write") {
            ++writes;
            written.push_back(call.path);
        }
        flushes += call.kind == "fsync" || call.kind == "fdatasync";
        closes += call.kind == "close" && std::find(written.begin(), written.end(), call.path) != written.end();
        renames += call.kind == "rename";
    }
    EXPECT_GE(writes, static_cast<int>(expected.size() / chunk));
    EXPECT_GE(flushes, 1);
    EXPECT_GE(closes, 1);
    EXPECT_EQ(renames, way == Way::InPlace ? 0 : 1);

    written.clear();
    for (const Call& call : calls) {
        SCOPED_TRACE("call " + std::to_string(call.number) + ": " + call.kind + " " + call.path);
        if (call.kind == "write")
            written.push_back(call.path);
        // A failed write, cut, flush or rename, or a failed close of a file
        // written to, means the new content is not safely there.
        const bool mustFail =
            call.kind != "close" || std::find(written.begin(), written.end(), call.path) != written.end();

        reset();
        const CliResult result = AssignWithFault(path, folder.Path(), call.number, log, chunk);
        EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"part.kon"});  // no temporary left
        if (mustFail || result.status != 0) {
            EXPECT_EQ(result.status, 3);
            EXPECT_EQ(result.out, CantWrite(path));
            EXPECT_EQ(result.err, NotSaved(path, kIoError));
            EXPECT_EQ(ReadFileBytes(path), original);
        } else {
            EXPECT_EQ(ReadFileBytes(path), expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, SaveFaults,
                         testing::Values(WayCase{"BesideTheFile", Way::BesideTheFile},
                                         WayCase{"InPlace", Way::InPlace},
                                         WayCase{"RenameRefused", Way::RenameRefused}),
                         [](const testing::TestParamInfo<WayCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A file size limit

TEST(SaveLimits, AFileSizeLimitFailsTheSaveAndKeepsTheOriginal)
{
    const struct {
        const char* name;
        Way way;
    } cases[] = {{"beside the file", Way::BesideTheFile}, {"in place", Way::InPlace}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildFolder folder;
        const Bytes original = GoodFile().Build();
        const std::string path = folder.Place("part.kon", original);
        if (c.way == Way::InPlace)
            folder.Seal();

        CliRunOptions options = AsChild();
        options.fileSizeLimit = static_cast<long>(original.size() / 2);
        const CliResult result = RunCli(AssignSetA(path), options);
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.out, CantWrite(path));
        EXPECT_EQ(result.err, NotSaved(path, "the file would be larger than the file size limit allows"));
        EXPECT_EQ(ReadFileBytes(path), original);
        EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"part.kon"});
    }
}

// ---------------------------------------------------------------------------
// Permissions and links

TEST(SavePermissions, AReadOnlyFileCannotBeOpenedAndStaysUntouched)
{
    const ChildFolder folder;
    const Bytes original = GoodFile().Build();
    const std::string path = folder.Place("part.kon", original, 0444);

    const CliResult result = RunCli(AssignSetA(path), AsChild());
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, CantOpen(path));
    EXPECT_EQ(result.err, NotSaved(path, "no permission to write it"));
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_EQ(ModeOf(path), 0444u);
}

TEST(SavePermissions, AFileInAFolderThatMayNotBeWrittenIsSavedInPlace)
{
    const ChildFolder folder;
    const Bytes original = GoodFile().Build();
    const std::string path = folder.Place("part.kon", original, 0640);
    const ino_t inode = InodeOf(path);
    folder.Seal();

    const CliResult result = RunCli(AssignSetA(path), AsChild());
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, kSetA.Points()));
    EXPECT_EQ(InodeOf(path), inode);
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"part.kon"});
}

TEST(SavePermissions, ASymbolicLinkStaysALinkAndItsTargetIsRewritten)
{
    const ChildFolder folder;
    const ChildFolder elsewhere;
    const Bytes original = GoodFile().Build();
    const std::string target = elsewhere.Place("real.kon", original, 0600);
    const std::string link = folder.File("link.kon");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    GiveToChild(link);

    const CliResult result = RunCli(AssignSetA(link), AsChild());
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), target);
    EXPECT_EQ(ReadFileBytes(target), CoreAssign(original, kSetA.Points()));
    EXPECT_EQ(ModeOf(target), 0600u);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"link.kon"});
    EXPECT_EQ(FolderEntries(elsewhere.Path()), std::vector<std::string>{"real.kon"});
}

TEST(SavePermissions, ThePermissionBitsAreKept)
{
    for (const mode_t mode : {0600u, 0640u, 0604u, 0664u, 0755u}) {
        SCOPED_TRACE(mode);
        const ChildFolder folder;
        const Bytes original = GoodFile().Build();
        const std::string path = folder.Place("part.kon", original, mode);

        const CliResult result = RunCli(AssignSetA(path), AsChild());
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, kSetA.Points()));
        EXPECT_EQ(ModeOf(path), mode);
    }
}

}  // namespace
