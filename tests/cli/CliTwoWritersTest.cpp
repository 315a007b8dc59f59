// sorbelt-cli beside another writer of the same file, each interleaving
// forced at a named point of the save (PausedRun), on every system: the
// file ends as one save or the other made it, never a mix, and a save that
// did not happen is never reported as one.

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliFixtures.h"
#include "CliRun.h"
#include "PausedRun.h"

namespace {

constexpr const char* kChanged = "another program changed it after it was read; the file was left as it was";

/// The other save's reference points: its result differs from set A's.
const Reference kSetB = {"0", "0", "0", "0", "1000", "400", "2", "3"};

/// A file of points enough for a save of several writes.
Bytes LargeFile()
{
    KonFile kon = GoodFile();
    for (size_t i = kon.points.size(); i < 20000; ++i)
        kon.points.push_back(kon.points[i % 8]);
    return kon.Build();
}

std::string Waiting(const std::string& path)
{
    return "sorbelt-cli: " + path + ": another process is saving it; waiting up to 5 seconds for it to finish\n";
}

std::string GaveUp(const std::string& path)
{
    return "sorbelt-cli: " + path +
           ": not saved: another process was saving it and held its lock for more than 5 seconds; the file was left "
           "as it was\n";
}

/// Options of a save that waits for another's lock only a moment.
CliRunOptions BriefWait()
{
    CliRunOptions options;
    options.program = SORBELT_CLI_FAULTS_PATH;
    options.environment = {"SORBELT_FILE_LOCK_WAIT_MS=50"};
    return options;
}

/// The two ways a file is saved: a new file renamed over it, and, where it
/// has a second name, a rewrite in place.
struct Way {
    const char* name;
    bool secondName;
};
constexpr Way kWays[] = {{"Renamed", false}, {"InPlace", true}};

class cliTwoWriters : public CliFiles, public testing::WithParamInterface<Way> {
protected:
    /// The file "kön.kon" with `bytes`, and its second name where the way asks.
    std::string PlaceFile(const Bytes& bytes)
    {
        const std::string second = Missing("zweit.kon");
        std::filesystem::remove(FileSystemPath(second));
        const std::string path = Place("k\xc3\xb6n.kon", bytes);
        if (GetParam().secondName)
            std::filesystem::create_hard_link(FileSystemPath(path), FileSystemPath(second));
        return path;
    }
    /// The names the folder holds after any save of the file, sorted.
    std::vector<std::string> Names() const
    {
        if (GetParam().secondName)
            return {"k\xc3\xb6n.kon", "zweit.kon"};
        return {"k\xc3\xb6n.kon"};
    }
};

using cliTwoWritersInPlace = CliFiles;

INSTANTIATE_TEST_SUITE_P(, cliTwoWriters, testing::ValuesIn(kWays),
                         [](const testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

// Another program writes the file while the save stands between its look at
// the file and its check: the check sees it.
TEST_P(cliTwoWriters, AWriteWhileTheSaveWaitsBeforeItsCheckIsSeen)
{
    const std::string path = PlaceFile(GoodFile().Build());
    const Bytes other = GoodFile(1).Build();
    PausedRun save(Join({"assign", path}, kSetA.Args()), "examined");
    ASSERT_TRUE(save.Reached());
    WriteFileBytes(path, other);
    const CliResult result = save.Finish();
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, "sorbelt-cli: " + path + ": not saved: " + kChanged + "\n");
    EXPECT_EQ(ReadFileBytes(path), other);
}

// One save stands locked between its check and its rename or first write;
// a second save of the file waits, says so, and gives up when the wait runs
// out: nothing of it is written, and the first then saves whole.
TEST_P(cliTwoWriters, ASaveWaitsForTheOneThatHoldsTheFileAndGivesUp)
{
    const Bytes original = GetParam().secondName ? LargeFile() : GoodFile().Build();
    const std::string path = PlaceFile(original);
    const struct {
        const char* point;
    } cases[] = {{"checked"}, {"written"}};
    for (const auto& c : cases) {
        if (!GetParam().secondName && std::string(c.point) == "written")
            continue;  // only a rewrite in place writes over the file
        SCOPED_TRACE(c.point);
        WriteFileBytes(path, original);
        PausedRun first(Join({"assign", path}, kSetA.Args()), c.point);
        ASSERT_TRUE(first.Reached());
        const CliResult second = RunCli(Join({"assign", path}, kSetB.Args()), BriefWait());
        EXPECT_EQ(second.status, 3);
#ifdef _WIN32
        // Windows lets no other program open a file rewritten in place for
        // writing: the second save is refused before it waits.
        if (GetParam().secondName)
            EXPECT_EQ(second.err, "sorbelt-cli: " + path + ": not saved: another program is using it; the file was left as it was\n");
        else
#endif
            EXPECT_EQ(second.err, Waiting(path) + GaveUp(path));
        const CliResult done = first.Finish();
        EXPECT_EQ(done.status, 0) << done.err;
        EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, kSetA.Points()));
        EXPECT_EQ(FolderEntries(Folder()), Names());
    }
}

// The second save waits while the first finishes: once it has the lock it
// finds the file changed and leaves it as the first saved it.
TEST_P(cliTwoWriters, ASaveThatWaitedSeesTheOtherSaveAsAChange)
{
    const Bytes original = GoodFile().Build();
    const std::string path = PlaceFile(original);
#ifdef _WIN32
    if (GetParam().secondName)
        GTEST_SKIP() << "Windows lets no other program open a file rewritten in place for writing: the second save "
                        "is refused at once (ASaveWaitsForTheOneThatHoldsTheFileAndGivesUp)";
#endif
    PausedRun first(Join({"assign", path}, kSetA.Args()), "checked");
    ASSERT_TRUE(first.Reached());
    PausedRun second(Join({"assign", path}, kSetB.Args()), "waiting");
    ASSERT_TRUE(second.Reached());
    const CliResult done = first.Finish();
    EXPECT_EQ(done.status, 0) << done.err;
    const CliResult refused = second.Finish();
    EXPECT_EQ(refused.status, 3);
    EXPECT_EQ(refused.err, Waiting(path) + "sorbelt-cli: " + path + ": not saved: " + kChanged + "\n");
    EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, kSetA.Points()));
}

// A file system that refuses locks does not stop a save: the save says it
// goes on without one.
TEST_P(cliTwoWriters, AFileSystemThatRefusesLocksSavesAndSaysSo)
{
    const Bytes original = GoodFile().Build();
    const std::string path = PlaceFile(original);
    CliRunOptions options;
    options.program = SORBELT_CLI_FAULTS_PATH;
    options.environment = {"SORBELT_FILE_FAULT=lock:1:ENOLCK"};
    const CliResult result = RunCli(Join({"assign", path}, kSetA.Args()), options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "sorbelt-cli: " + path +
                              ": its file system takes no lock, so a save of it by another process at the same moment "
                              "is not held off; saving it with the check that it is still the one read\n");
    EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, kSetA.Points()));
}

// A batch takes its turn at each of its files: the one another save holds
// it waits for and gives up; the others it saves.
TEST_P(cliTwoWriters, ABatchWaitsForTheFileAnotherSaveHolds)
{
    const Bytes original = GoodFile().Build();
    const std::string held = PlaceFile(original);
    const std::string free = Place("fr\xc3\xa9i.kon", original);
    PausedRun first(Join({"assign", held}, kSetA.Args()), "checked");
    ASSERT_TRUE(first.Reached());
    const CliResult batch = RunCli(Join({"assign", held, free}, kSetB.Args()), BriefWait());
    EXPECT_EQ(batch.status, 3);
#ifdef _WIN32
    if (!GetParam().secondName)
#endif
    {
        EXPECT_NE(batch.err.find(Waiting(held)), std::string::npos) << batch.err;
        EXPECT_NE(batch.err.find(GaveUp(held)), std::string::npos) << batch.err;
    }
    EXPECT_EQ(ReadFileBytes(free), CoreAssign(original, kSetB.Points()));
    EXPECT_EQ(first.Finish().status, 0);
    EXPECT_EQ(ReadFileBytes(held), CoreAssign(original, kSetA.Points()));
}

// Another program (which takes no lock) writes the file while a rewrite in
// place stands between its writes: the read back after the last write sees
// it, and the file is not reported saved.
TEST_F(cliTwoWritersInPlace, AWriteBetweenTheWritesInPlaceIsReported)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows lets no other program open a file rewritten in place for writing";
#endif
    const std::string path = Place("k\xc3\xb6n.kon", LargeFile());
    std::filesystem::create_hard_link(FileSystemPath(path), FileSystemPath(Missing("zweit.kon")));
    const Bytes other = GoodFile(1).Build();
    PausedRun save(Join({"assign", path}, kSetA.Args()), "written");
    ASSERT_TRUE(save.Reached());
    WriteFileBytes(path, other);
    const CliResult result = save.Finish();
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, "sorbelt-cli: " + path +
                              ": not saved: another program wrote to it while it was rewritten in place, so it may "
                              "now hold parts of both\n");
}

// Two saves started together, each round: every one reported saved took the
// file as the other left it (its backup holds what it replaced), so no
// update is lost; a refused one wrote nothing.
TEST_P(cliTwoWriters, TwoSavesStartedTogetherLoseNoUpdate)
{
    const Bytes original = GoodFile().Build();
    const Bytes byA = CoreAssign(original, kSetA.Points());
    const Bytes byB = CoreAssign(original, kSetB.Points());
    ASSERT_NE(byA, byB);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const std::string path = PlaceFile(original);
        const std::string backup = path + "~";
        std::filesystem::remove(FileSystemPath(backup));
        auto a = std::async(std::launch::async, [&] { return RunCli(Join({"assign", path, "--backup"}, kSetA.Args())); });
        const CliResult b = RunCli(Join({"assign", path, "--backup"}, kSetB.Args()));
        const CliResult resultA = a.get();
        const Bytes now = ReadFileBytes(path);
        SCOPED_TRACE("A: " + std::to_string(resultA.status) + " " + resultA.err + "B: " + std::to_string(b.status) +
                     " " + b.err);
        // Windows opens a file it replaces without leave to share it for a
        // moment: a load that meets that moment is refused, and says so.
        const auto notLoaded = [](const CliResult& r) {
#ifdef _WIN32
            return r.status == 1 && r.err.find("; the file was not changed\n") != std::string::npos;
#else
            (void)r;
            return false;
#endif
        };
        const auto refused = [&](const CliResult& r) { return r.status == 3 || notLoaded(r); };
        ASSERT_TRUE(resultA.status == 0 || refused(resultA));
        ASSERT_TRUE(b.status == 0 || refused(b));
        // Windows lets one process at a time open a file rewritten in place
        // for writing, and a save's open of the file can keep the other from
        // giving it its backup name: there both may be refused, the file as
        // it was.
        bool bothMayFail = false;
#ifdef _WIN32
        bothMayFail = true;
#endif
        std::vector<std::string> names = Names();
        names.insert(names.begin() + 1, "k\xc3\xb6n.kon~");
        if (refused(resultA) && refused(b)) {
            ASSERT_TRUE(bothMayFail);
            EXPECT_EQ(now, original);
            std::vector<std::string> left = FolderEntries(Folder());
            std::erase(left, names[1]);  // a backup made before the refusal
            EXPECT_EQ(left, Names());
            continue;
        }
        if (resultA.status == 0 && b.status == 0) {
            // One after the other: the second replaced the first one's result.
            const Bytes kept = ReadFileBytes(backup);
            EXPECT_TRUE((now == byA && kept == byB) || (now == byB && kept == byA));
        } else {
            EXPECT_EQ(now, resultA.status == 0 ? byA : byB);
            EXPECT_EQ(ReadFileBytes(backup), original);
        }
        EXPECT_EQ(FolderEntries(Folder()), names);
    }
}

}  // namespace
