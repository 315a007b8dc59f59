// File names beyond ASCII and of every form the system knows reach the file
// and come back in the messages as they were typed (UTF-8; on Windows through
// the UTF-16 command line and the wide file calls).

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliFixtures.h"
#include "CliRun.h"

namespace {

using cliNames = CliFiles;

TEST_F(cliNames, EveryNameIsAssignedAndNamedAsTyped)
{
    const Bytes original = GoodFile().Build();
    const char* const names[] = {
        "\xE6\x97\xA5\xE6\x9C\xAC.kon",  // 日本.kon, outside every ANSI code page but the Japanese
        "Gr\xC3\xB6\xC3\x9F\x65.kon",    // Größe.kon; \x65 is the e, which a plain e would join to \x9F
        "with space.kon",
        "-dash.kon",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string path = Missing(name);
        WriteAnyName(path, original);
        CliResult result = RunCli(Join({"assign", path}, kSetA.Args()));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(ReadAnyName(path), CoreAssign(original, kSetA.Points()));

        // A name that names no file comes back in both messages unchanged.
        const std::string missing = Missing(std::string("missing-") + name);
        result = RunCli({"check", missing});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, CantOpen(missing));
        EXPECT_EQ(result.err, "sorbelt-cli: " + missing + ": not loaded: there is no such file\n");
    }
}

// A path from the root with forward slashes is a path on every system, not a
// Windows-style option ("/data/a.kon" once read as the option "data").
TEST_F(cliNames, APathFromTheRootIsNoOption)
{
    const std::string path = "/sorbelt-no-such-folder/a.kon";
    const CliResult result = RunCli({"check", path});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, CantOpen(path));
}

}  // namespace
