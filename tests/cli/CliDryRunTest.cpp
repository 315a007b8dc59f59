// sorbelt-cli assign --dry-run: what the map would change, told and not
// written; the exit status assign would give.
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "CapturedDiagnostics.h"
#include "CliFixtures.h"
#include "CliRun.h"
#include "Construction.h"
#include "MapTextureCoordinates.h"
#include "TexturePlan.h"
#include "TestFiles.h"

namespace {

using cliDryRun = CliFiles;

/// The file's bytes and modification time, which a dry run must not touch.
struct Untouched {
    explicit Untouched(const std::string& path) : path_(path)
    {
        // A time in the past, so that a rewrite shows whenever it happens.
        std::error_code error;
        std::filesystem::last_write_time(FileSystemPath(path), kPast, error);
        EXPECT_FALSE(error) << error.message();
        bytes_ = ReadFileBytes(path);
    }
    void Check() const
    {
        std::error_code error;
        EXPECT_EQ(std::filesystem::last_write_time(FileSystemPath(path_), error), kPast) << path_;
        EXPECT_EQ(ReadFileBytes(path_), bytes_);
    }

private:
    // 2001-09-09 01:46:40 UTC, in whole seconds: the Windows runtime sets
    // no finer times.
    static inline const std::filesystem::file_time_type kPast =
        std::filesystem::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1000000000)));
    std::string path_;
    Bytes bytes_;
};

TEST_F(cliDryRun, TellsWhatWouldChangeAndWritesNothing)
{
    // Points 0 and 1 already hold what set A gives them, so they do not count.
    KonFile kon = GoodFile();
    {
        CConstruction c;
        const std::string scratch = Place("scratch.kon", kon.Build());
        CapturedDiagnostics quiet;
        c.LoadConstruction(scratch.c_str(), quiet);
        MapTextureCoordinates(c, PlanTexture(kSetA.Points()));
        for (int i = 0; i < 2; ++i) {
            kon.points[i].texX = c.points[i].texX;
            kon.points[i].texY = c.points[i].texY;
        }
    }
    const std::string path = Place("Gr\xC3\xB6\xC3\x9F\x65.kon", kon.Build());  // Größe.kon
    const Untouched untouched(path);

    // The ranges the assign itself writes.
    const std::string assigned = Place("assigned.kon", kon.Build());
    ASSERT_EQ(RunCli(Join({"assign", assigned}, kSetA.Args())).status, 0);
    const CliResult info = RunCli({"info", assigned});
    const auto rangeOf = [&](const std::string& field) {
        const size_t at = info.out.find(field);
        const size_t start = info.out.find_first_not_of(": ", at + field.size());
        return info.out.substr(start, info.out.find('\n', at) - start);
    };

    const CliResult result = RunCli(Join({"assign", "--dry-run", path}, kSetA.Args()));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, path + ": 6 of 8 points would get new texture coordinates; texX " + rangeOf("texX") +
                              ", texY " + rangeOf("texY") + "; nothing was written\n");
    untouched.Check();

    const CliResult fit = RunCli({"assign", "--fit", "--dry-run", path});
    EXPECT_EQ(fit.status, 0);
    EXPECT_NE(fit.out.find("texX 0 .. 1, texY 0 .. 1; nothing was written\n"), std::string::npos) << fit.out;
    untouched.Check();
}

TEST_F(cliDryRun, ExitsAsAssignWould)
{
    Bytes broken = GoodFile().Build();
    broken[0] = 0x41;
    ::chmod(Folder().c_str(), 0755);  // nobody reads the files in it
    const std::string good = Place("\xE6\x97\xA5\xE6\x9C\xAC.kon", GoodFile().Build());  // 日本.kon
    const std::string bad = Place("Gr\xC3\xB6\xC3\x9F\x65.kon", broken);  // Größe.kon
    const std::string empty = Place("empty.kon", KonFile{}.Build());
    const std::string readOnly = Place("read-only.kon", GoodFile().Build());
    // Their time is set while each may still be written: a user who is not
    // root may not set the time of a read-only file on Windows.
    const std::vector<Untouched> files = {Untouched(good), Untouched(bad), Untouched(empty), Untouched(readOnly)};
    ::chmod(readOnly.c_str(), 0444);
    CliRunOptions asNobody;
    asNobody.unprivileged = true;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        CliRunOptions options;
    };
    const Case cases[] = {
        {"a good file", Join({good}, kSetA.Args()), 0, {}},
        {"a file that does not load", Join({bad}, kSetA.Args()), 1, {}},
        {"x1 = x2", {good, "--x1", "3", "--y1", "0", "--texx1", "0", "--texy1", "0", "--x2", "3", "--y2", "1",
                      "--texx2", "1", "--texy2", "1"}, 2, {}},
        {"nothing to fit", {empty, "--fit"}, 2, {}},
        {"a file assign could not write", Join({readOnly}, kSetA.Args()), 3, asNobody},
        {"the worst of several", Join({good, bad, empty}, {"--fit"}), 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult dry = RunCli(Join({"assign", "--dry-run"}, c.args), c.options);
        EXPECT_EQ(dry.status, c.status) << dry.err;
        for (const Untouched& file : files)
            file.Check();
    }
}

}  // namespace
