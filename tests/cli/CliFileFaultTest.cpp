// sorbelt-cli's saves with each step of the save made to fail in turn
// through the file layer's fault seam (sorbelt-cli-faults), on every system:
// exit status 3, the file as it was, no temporary file.

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliFixtures.h"
#include "CliRun.h"
#include "FileErrorText.h"
#include "InjectedFileFaults.h"

namespace {

using cliFileFault = CliFiles;

TEST_F(cliFileFault, EveryFailedStepLeavesTheFileAsItWas)
{
    // Points enough for a save of several writes.
    KonFile kon = GoodFile();
    for (size_t i = kon.points.size(); i < 20000; ++i)
        kon.points.push_back(kon.points[i % 8]);
    const Bytes original = kon.Build();
    const struct {
        FileStep step;
        int nth;
    } cases[] = {
        {FileStep::Write, 1}, {FileStep::Write, 3}, {FileStep::Flush, 1}, {FileStep::Close, 1}, {FileStep::Replace, 1},
    };
    for (const auto& c : cases) {
        const std::string fault = std::string(FileStepName(c.step)) + ":" + std::to_string(c.nth);
        SCOPED_TRACE(fault);
        const std::string path = Place("part.kon", original);
        CliRunOptions options;
        options.program = SORBELT_CLI_FAULTS_PATH;
        options.environment = {"SORBELT_FILE_FAULT=" + fault};
        const CliResult result = RunCli(Join({"assign", path}, kSetA.Args()), options);
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.out, "Can't write " + path + "!\nReturn->");
        EXPECT_EQ(result.err, "sorbelt-cli: " + path + ": not saved: the disk reported an input/output error; the file was left as it was\n");
        EXPECT_EQ(ReadFileBytes(path), original);
        EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{"part.kon"});
    }
}

// A read the system refuses is named as what it is, not taken for a file cut
// short or no construction; the loader's message
// stays the one a short read gives.
TEST_F(cliFileFault, AReadErrorIsNamedAndIsNoFormatFault)
{
    // More than one buffer of the reader: the second read fails inside the points.
    KonFile kon = GoodFile();
    for (size_t i = kon.points.size(); i < 20000; ++i)
        kon.points.push_back(kon.points[i % 8]);
    const Bytes original = kon.Build();
    const std::string path = Place("Gr\xC3\xB6\xC3\x9F" "e.kon", original);  // Größe.kon
    const std::string cause =
        "sorbelt-cli: " + path + ": not loaded: reading it failed: the disk reported an input/output error";
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* fault;
        std::string out;  ///< the loader's message, as a short read gives it
        std::string err;
    } cases[] = {
        {"assign, the first read", Join({"assign", path}, kSetA.Args()), "read:1",
         "Formatfehler 1 in " + path + "!\nReturn->", cause + "; the file was not changed\n"},
        {"assign, a later read", Join({"assign", path}, kSetA.Args()), "read:2",
         "Unerwartetes Dateiende in " + path + "!\nReturn->", cause + "; the file was not changed\n"},
        {"a dry run", Join({"assign", "--dry-run", path}, kSetA.Args()), "read:2",
         "Unerwartetes Dateiende in " + path + "!\nReturn->", cause + "; nothing was written\n"},
        {"check", {"check", path}, "read:2", "Unerwartetes Dateiende in " + path + "!\nReturn->", cause + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CliRunOptions options;
        options.program = SORBELT_CLI_FAULTS_PATH;
        options.environment = {std::string("SORBELT_FILE_FAULT=") + c.fault};
        const CliResult result = RunCli(c.args, options);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(ReadFileBytes(path), original);
    }
}

#ifdef _WIN32
// A batch on Windows saves each file at once: its new files have names from
// the start.
constexpr bool kBatchHoldsItsGroup = false;
#else
constexpr bool kBatchHoldsItsGroup = true;
#endif

TEST_F(cliFileFault, AFileTheNewFileCannotBeMadeBesideIsNotRewrittenInPlace)
{
    // A passing shortage while the new file is made is no reason for the
    // weaker way: the save fails with its cause, the file as it was, alone
    // or in a batch (where the second file's new file fails). A batch short
    // of handles or space puts the file it holds in place first and tries
    // again, where the file then saves.
    const Bytes original = GoodFile().Build();
    const struct {
        const char* error;
        std::string cause;
        bool batchTriesAgain;
    } cases[] = {
        {"EMFILE", WritingErrorCause(EMFILE), true},
        {"ENFILE", WritingErrorCause(ENFILE), true},
        {"ENOSPC", "the disk is full", true},
        {"ENOMEM", "not enough memory", false},
        {"EIO", "the disk reported an input/output error", false},
    };
    for (const auto& c : cases) {
        for (const int files : {1, 2}) {
            SCOPED_TRACE(std::string(c.error) + (files == 2 ? ", second of a batch" : ""));
            const std::string first = Place("Gr\xC3\xB6\xC3\x9F\x65.kon", original);  // Größe.kon
            const std::string second = Place("\xE6\x97\xA5\xE6\x9C\xAC.kon", original);  // 日本.kon
            const std::string& failing = files == 1 ? first : second;
            std::vector<std::string> paths{first};
            if (files == 2)
                paths.push_back(second);
            CliRunOptions options;
            options.program = SORBELT_CLI_FAULTS_PATH;
            options.environment = {"SORBELT_FILE_FAULT=create:" + std::to_string(files) + ":" + c.error};
            const CliResult result = RunCli(Join(Join({"assign"}, paths), kSetA.Args()), options);
            EXPECT_EQ(FolderEntries(Folder()).size(), 2u) << "something was left beside the files";
            if (files == 2 && c.batchTriesAgain && kBatchHoldsItsGroup) {
                EXPECT_EQ(result.status, 0) << result.err;
                EXPECT_EQ(result.err, "sorbelt-cli: 2 files: 2 mapped, 0 unchanged, 0 failed\n");
                EXPECT_EQ(ReadFileBytes(second), CoreAssign(original, kSetA.Points()));
                continue;
            }
            EXPECT_EQ(result.status, 3);
            EXPECT_EQ(result.out, "Can't write " + failing + "!\nReturn->");
            const std::string summary = files == 2 ? "sorbelt-cli: 2 files: 1 mapped, 0 unchanged, 1 failed\n" : "";
            EXPECT_EQ(result.err,
                      "sorbelt-cli: " + failing + ": not saved: " + c.cause + "; the file was left as it was\n" + summary);
            EXPECT_EQ(ReadFileBytes(failing), original);
            if (files == 2) {
                EXPECT_EQ(ReadFileBytes(first), CoreAssign(original, kSetA.Points()));
            }
        }
    }
}

}  // namespace
