// sorbelt-cli beside another writer of the same file, each interleaving
// forced at a named point of the save (PausedRun), on every system: the
// file ends as one save or the other made it, never a mix, and a save that
// did not happen is never reported as one.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliFixtures.h"
#include "CliRun.h"
#include "PausedRun.h"

namespace {

constexpr const char* kChanged = "another program changed it after it was read; the file was left as it was";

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
        const std::string path = Place("k\xc3\xb6n.kon", bytes);
        if (GetParam().secondName)
            std::filesystem::create_hard_link(FileSystemPath(path), FileSystemPath(Missing("zweit.kon")));
        return path;
    }
};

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

}  // namespace
