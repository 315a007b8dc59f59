// The file layer's batch: new contents written as they are added, one flush
// for all, then each put in place, in the order added; every file old or new
// at every moment, and nothing left beside them.

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "FileOpen.h"
#include "InjectedFileFaults.h"
#include "ReplaceBatch.h"
#include "TestFiles.h"

namespace {

Bytes Content(char fill, size_t size = 3000)
{
    return Bytes(size, static_cast<unsigned char>(fill));
}

/// Files in two folders, each with old content, and what the batch says of
/// each.
struct Scene {
    TempDir first, second;
    std::vector<std::string> paths;
    /// What the batch reported of each file, by its place among the paths
    /// (a file that fails as it is added is reported at once).
    std::vector<std::pair<ReplaceResult, int>> reported;

    explicit Scene(int count)
    {
        const char* names[] = {"Größe.kon", "日本.kon", "a.kon", "zwei teile.kon"};
        for (int i = 0; i < count; ++i) {
            TempDir& folder = i % 2 ? second : first;
            paths.push_back(folder.File(std::to_string(i) + names[i % 4]));
            WriteFileBytes(paths.back(), Content('o'));
        }
    }
    void AddAll(ReplaceBatch& batch, const char* backupSuffix = nullptr)
    {
        reported.assign(paths.size(), {ReplaceResult::CantOpen, -1});
        for (size_t i = 0; i < paths.size(); ++i) {
            const Bytes content = NewContentOf(i);
            const std::string backup = backupSuffix != nullptr ? paths[i] + backupSuffix : "";
            batch.Add(paths[i].c_str(), BytesSource(content.data(), content.size()),
                      backupSuffix != nullptr ? backup.c_str() : nullptr,
                      [this, i](ReplaceResult result, int error) { reported[i] = {result, error}; });
        }
    }
    Bytes NewContentOf(size_t i) const { return Content('n', 3000 + paths[i].size()); }
};

TEST(ReplaceBatchTest, EveryFileIsOldUntilTheCommitAndNewAfter)
{
    Scene scene(6);
    {
        ReplaceBatch batch;
        scene.AddAll(batch);
        for (const std::string& path : scene.paths) {
            const Bytes now = ReadFileBytes(path);
#ifdef _WIN32
            // A new file has a name from the start here: each is put in
            // place as it is added, so that no more than one stands beside.
            EXPECT_TRUE(now == Content('o') || now.size() > 3000) << path;
#else
            EXPECT_EQ(now, Content('o')) << path;
#endif
        }
#ifndef _WIN32
        // The new files have no names until they are put in place.
        EXPECT_EQ(FolderEntries(scene.first.Path()).size(), 3u);
        EXPECT_EQ(FolderEntries(scene.second.Path()).size(), 3u);
#endif
        batch.Commit();
    }
    ASSERT_EQ(scene.reported.size(), scene.paths.size());
    for (size_t i = 0; i < scene.paths.size(); ++i) {
        EXPECT_EQ(scene.reported[i], std::make_pair(ReplaceResult::Replaced, 0)) << scene.paths[i];
        EXPECT_EQ(ReadFileBytes(scene.paths[i]), scene.NewContentOf(i)) << scene.paths[i];
    }
    EXPECT_EQ(FolderEntries(scene.first.Path()).size(), 3u);
    EXPECT_EQ(FolderEntries(scene.second.Path()).size(), 3u);
}

TEST(ReplaceBatchTest, ABatchNotCommittedLeavesEveryFileOld)
{
    Scene scene(4);
    {
        ReplaceBatch batch;
        scene.AddAll(batch);
    }
#ifndef _WIN32
    for (const auto& report : scene.reported)
        EXPECT_EQ(report.second, -1);  // not reported
    for (const std::string& path : scene.paths)
        EXPECT_EQ(ReadFileBytes(path), Content('o')) << path;
#endif
    EXPECT_EQ(FolderEntries(scene.first.Path()).size(), 2u);
    EXPECT_EQ(FolderEntries(scene.second.Path()).size(), 2u);
}

TEST(ReplaceBatchTest, BackupsAreMadeAsTheFilesArePutInPlace)
{
    Scene scene(4);
    {
        ReplaceBatch batch;
        scene.AddAll(batch, "~");
        batch.Commit();
    }
    for (size_t i = 0; i < scene.paths.size(); ++i) {
        EXPECT_EQ(ReadFileBytes(scene.paths[i]), scene.NewContentOf(i));
        EXPECT_EQ(ReadFileBytes(scene.paths[i] + "~"), Content('o'));
    }
    EXPECT_EQ(FolderEntries(scene.first.Path()).size(), 4u);
}

/// The state of the file at `path` as a load finds it.
FileState StateOfFile(const std::string& path)
{
    FileState state;
    if (std::FILE* file = OpenForReading(path.c_str(), &state))
        std::fclose(file);
    return state;
}

// Files added one after another in one folder may share it. Should its path
// name another folder before the next file is added, the file another
// program put there under that name is never written over: a file read
// before is replaced only while it is the one read, and a file given by its
// path alone is the one the path names.
TEST(ReplaceBatchTest, AFolderReplacedBetweenTwoFilesOfABatchGetsNoContentMeantForAnother)
{
    for (const bool read : {true, false}) {
        SCOPED_TRACE(read ? "read before" : "given by its path");
        TempDir dir;
        const std::string folder = dir.File("Größe");
        const std::string moved = dir.File("日本");
        std::filesystem::create_directory(FileSystemPath(folder));
        const std::string first = folder + kPathSeparator + "a.kon";
        const std::string second = folder + kPathSeparator + "zwei teile.kon";
        WriteFileBytes(first, Content('o'));
        WriteFileBytes(second, Content('o'));
        const FileState firstState = StateOfFile(first);
        const FileState secondState = StateOfFile(second);
        ASSERT_TRUE(firstState.known && secondState.known);

        std::vector<std::pair<ReplaceResult, int>> reported(2, {ReplaceResult::CantOpen, -1});
        const Bytes content = Content('n');
        const BytesSource source(content.data(), content.size());
        ReplaceBatch batch;
        batch.Add(first.c_str(), source, nullptr, [&](ReplaceResult r, int e) { reported[0] = {r, e}; },
                  read ? &firstState : nullptr);
        std::filesystem::rename(FileSystemPath(folder), FileSystemPath(moved));
        std::filesystem::create_directory(FileSystemPath(folder));
        WriteFileBytes(second, Content('x'));  // another program's file, under the same path
        batch.Add(second.c_str(), source, nullptr, [&](ReplaceResult r, int e) { reported[1] = {r, e}; },
                  read ? &secondState : nullptr);
        batch.Commit();

        EXPECT_EQ(reported[0], std::make_pair(ReplaceResult::Replaced, 0));
        EXPECT_EQ(ReadFileBytes(moved + kPathSeparator + "a.kon"), content);
        const Bytes movedSecond = ReadFileBytes(moved + kPathSeparator + "zwei teile.kon");
        if (read) {
            EXPECT_EQ(ReadFileBytes(second), Content('x'));
            // Replaced where the batch found the folder, or refused: never elsewhere.
            if (reported[1].first == ReplaceResult::Replaced)
                EXPECT_EQ(movedSecond, content);
            else
                EXPECT_EQ(reported[1], std::make_pair(ReplaceResult::Changed, kChangedSinceRead));
        } else {
            EXPECT_EQ(reported[1], std::make_pair(ReplaceResult::Replaced, 0));
            EXPECT_EQ(ReadFileBytes(second), content);
            EXPECT_EQ(movedSecond, Content('o'));
        }
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"zwei teile.kon"});
        EXPECT_EQ(FolderEntries(moved), (std::vector<std::string>{"a.kon", "zwei teile.kon"}));
    }
}

// A failed step fails the files it touches and no other; each file is old or
// new, and nothing is left beside them.
TEST(ReplaceBatchTest, AFailedStepLeavesTheFilesItTouchesOld)
{
    struct Case {
        const char* what;
        FileStep step;
        int nth;
        std::vector<bool> replaced;  ///< of the four files, in the order added
    } cases[] = {
#ifdef _WIN32
        // Each file flushed on its own.
        {"the first flush", FileStep::Flush, 1, {false, true, true, true}},
#else
        // One flush for each file system: here all four.
        {"the flush", FileStep::Flush, 1, {false, false, false, false}},
#endif
        {"the second file's rename", FileStep::Replace, 2, {true, false, true, true}},
        {"a write of the third file", FileStep::Write, 3, {true, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene(4);
        {
            InjectedFileFault fault(c.step, c.nth);
            ReplaceBatch batch;
            scene.AddAll(batch);
            batch.Commit();
        }
        ASSERT_EQ(scene.reported.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(scene.paths[i]);
            EXPECT_EQ(scene.reported[i].first, c.replaced[i] ? ReplaceResult::Replaced : ReplaceResult::CantWrite);
            EXPECT_EQ(ReadFileBytes(scene.paths[i]), c.replaced[i] ? scene.NewContentOf(i) : Content('o'));
        }
        EXPECT_EQ(FolderEntries(scene.first.Path()).size(), 2u);
        EXPECT_EQ(FolderEntries(scene.second.Path()).size(), 2u);
    }
}

#ifndef _WIN32
/// The process's open-file limit lowered for the object's lifetime.
class OpenFileLimit {
public:
    explicit OpenFileLimit(rlim_t files)
    {
        ::getrlimit(RLIMIT_NOFILE, &old_);
        const rlimit limit = {files, old_.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~OpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &old_); }

private:
    rlimit old_{};
};
#endif

TEST(ReplaceBatchTest, ABatchLargerThanTheOpenFileLimitGoesInGroups)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no limit of open handles to lower";
#else
    Scene scene(60);
    scene.reported.assign(60, {ReplaceResult::CantOpen, -1});
    size_t largestGroup = 0;
    {
        OpenFileLimit limit(150);
        ReplaceBatch batch;
        size_t group = 0;
        for (size_t i = 0; i < scene.paths.size(); ++i) {
            if (batch.Full()) {
                batch.Commit();
                group = 0;
            }
            const Bytes content = scene.NewContentOf(i);
            batch.Add(scene.paths[i].c_str(), BytesSource(content.data(), content.size()), nullptr,
                      [&scene, i](ReplaceResult result, int error) { scene.reported[i] = {result, error}; });
            largestGroup = std::max(largestGroup, ++group);
        }
        batch.Commit();
    }
    EXPECT_LT(largestGroup, 60u);  // the limit made it commit on the way
    EXPECT_LE(largestGroup * 2, 150u);
    ASSERT_EQ(scene.reported.size(), 60u);
    for (size_t i = 0; i < scene.paths.size(); ++i) {
        EXPECT_EQ(scene.reported[i].first, ReplaceResult::Replaced);
        EXPECT_EQ(ReadFileBytes(scene.paths[i]), scene.NewContentOf(i));
    }
#endif
}

}  // namespace
