// Batches through the real sorbelt-cli binary at the system's limits: no
// thread to be had, a disk that fills, too few open files. A batch saves
// every file a single run would save, and names the limit it meets.

#include <string>
#include <vector>

#include <gtest/gtest.h>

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

}  // namespace
