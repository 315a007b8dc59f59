// Batches through the real sorbelt-cli binary at the system's limits: no
// thread to be had, a disk that fills, too few open files. A batch saves
// every file a single run would save, and names the limit it meets.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include "ChildFiles.h"
#endif
#include "CliFixtures.h"
#include "CliRun.h"
#include "KonBuilder.h"
#include "TestFiles.h"

namespace {

using cliBatchLimits = CliFiles;

const std::vector<std::string> kNames = {"erste.kon", "Größe.kon", "日本.kon", "zwei teile.kon"};

// No thread to be had (a process limit): the work goes on the one thread
// there is, or on as many as could be started, with the same results.
TEST_F(cliBatchLimits, NoThreadMeansTheWorkGoesOnOneThread)
{
    const Bytes original = GoodFile(3).Build();
    const struct {
        const char* what;
        const char* fault;
        const char* jobs;
    } cases[] = {
        {"no thread beside the first", "thread:1", "2"},
        {"one thread of the two asked", "thread:2", "3"},
        {"no thread to close the old files on", "thread:1", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> paths;
        for (const std::string& name : kNames)
            paths.push_back(Place(name, original));
        CliRunOptions options;
        options.program = SORBELT_CLI_FAULTS_PATH;
        options.environment = {std::string("SORBELT_FILE_FAULT=") + c.fault};
        const CliResult result = RunCli(Join(Join({"assign"}, paths), Join(kSetA.Args(), {"--jobs", c.jobs})), options);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "sorbelt-cli: 4 files: 4 mapped, 0 unchanged, 0 failed\n");
        for (const std::string& path : paths)
            EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, kSetA.Points())) << path;
    }
}

// The disk fills while the batch holds new files: what it holds is put in
// place, which gives back the old files' space, and the file is written
// again.
TEST_F(cliBatchLimits, ADiskThatFillsMidwayTakesTheWholeBatch)
{
#ifdef _WIN32
    GTEST_SKIP() << "a batch on Windows saves each file at once (its new files have names from the start), "
                    "so it holds no space for a group";
#else
    const Bytes original = GoodFile(3).Build();
    std::vector<std::string> paths;
    for (const std::string& name : kNames)
        paths.push_back(Place(name, original));
    CliRunOptions options;
    options.program = SORBELT_CLI_FAULTS_PATH;
    options.environment = {"SORBELT_FILE_FAULT=write:3:ENOSPC"};  // the third file's one write
    const CliResult result = RunCli(Join(Join({"assign"}, paths), kSetA.Args()), options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "sorbelt-cli: 4 files: 4 mapped, 0 unchanged, 0 failed\n");
    for (const std::string& path : paths)
        EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, kSetA.Points())) << path;
    EXPECT_EQ(FolderEntries(Folder()).size(), kNames.size());
#endif
}

#ifndef _WIN32
// A disk with room for one new file beside the files, not for two: each
// single save fits, and so does the batch of them all.
TEST_F(cliBatchLimits, NearAFullDiskABatchSavesWhatSingleRunsSave)
{
    KonFile kon = GoodFile(5);
    for (size_t i = kon.points.size(); i < 20000; ++i)
        kon.points.push_back(kon.points[i % 8]);
    const Bytes original = kon.Build();
    const Bytes mapped = CoreAssign(original, kSetA.Points());
    const long pages = (static_cast<long>(original.size()) + 4095) / 4096 * 4096;
    const std::string folder = Missing("disk");
    std::filesystem::create_directory(folder);
    const SmallDisk disk(folder, pages * static_cast<long>(kNames.size()) + pages + pages / 2);
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a small file system here (needs root with the right to mount)";
    std::vector<std::string> paths;
    for (const std::string& name : kNames) {
        paths.push_back(folder + "/" + name);
        WriteFileBytes(paths.back(), original);
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const CliResult single = RunCli(Join({"assign", path}, kSetA.Args()));
        EXPECT_EQ(single.status, 0) << single.err;
        EXPECT_EQ(ReadFileBytes(path), mapped);
        WriteFileBytes(path, original);
    }
    const CliResult batch = RunCli(Join(Join({"assign"}, paths), kSetA.Args()));
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(batch.err, "sorbelt-cli: 4 files: 4 mapped, 0 unchanged, 0 failed\n");
    for (const std::string& path : paths)
        EXPECT_EQ(ReadFileBytes(path), mapped) << path;
    EXPECT_EQ(FolderEntries(folder).size(), kNames.size());
}

// Under a low open-file limit a batch saves every file a single run saves
// under that limit; a file it cannot save for the limit is told so.
TEST_F(cliBatchLimits, UnderALowOpenFileLimitABatchSavesWhatSingleRunsSave)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own that the lowest limits here do not leave";
#endif
    const Bytes original = GoodFile(3).Build();
    const Bytes mapped = CoreAssign(original, kSetA.Points());
    const std::string limitReached = "the open-file limit was reached (Too many open files)";
    for (long limit = 4; limit <= 9; ++limit) {
        SCOPED_TRACE("open files at most " + std::to_string(limit));
        const ChildFolder folder;
        CliRunOptions options = AsChild();
        options.openFileLimit = limit;
        std::vector<std::string> paths;
        std::vector<bool> savedAlone;
        for (const std::string& name : kNames) {
            paths.push_back(folder.Place(name, original));
            const CliResult single = RunCli(Join({"assign", paths.back()}, kSetA.Args()), options);
            savedAlone.push_back(ReadFileBytes(paths.back()) == mapped);
            EXPECT_EQ(single.status == 0, savedAlone.back()) << single.err;
            if (!savedAlone.back()) {
                EXPECT_NE(single.err.find(limitReached), std::string::npos) << single.err;
            }
            WriteFileBytes(paths.back(), original);
        }
        const CliResult batch = RunCli(Join(Join({"assign"}, paths), kSetA.Args()), options);
        for (size_t i = 0; i < paths.size(); ++i) {
            const bool saved = ReadFileBytes(paths[i]) == mapped;
            EXPECT_TRUE(saved || !savedAlone[i]) << paths[i] << "\n" << batch.err;
            if (!saved) {
                const size_t line = batch.err.find("sorbelt-cli: " + paths[i] + ": ");
                ASSERT_NE(line, std::string::npos) << batch.err;
                const std::string told = batch.err.substr(line, batch.err.find('\n', line) - line);
                EXPECT_NE(told.find(limitReached), std::string::npos) << told;
            }
        }
        EXPECT_EQ(FolderEntries(folder.Path()).size(), kNames.size());
    }
}
#endif

}  // namespace
