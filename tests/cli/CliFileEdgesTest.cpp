// What stands at the edges of a save through the real binary, on every
// system: names beyond ASCII in backups, dry runs and causes, a file named
// twice, backup names that are the file itself, names as long as a folder
// takes.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliFixtures.h"
#include "CliRun.h"

#ifdef _WIN32
#include <windows.h>

#include "Utf16.h"
#endif

namespace {

std::string Sorbelt(const std::string& path, const std::string& what)
{
    return "sorbelt-cli: " + path + ": " + what + "\n";
}

// Names outside ASCII, in the file's name and in its folder's.
const char* const kNames[] = {
    "Gr\xC3\xB6\xC3\x9F\x65.kon",                 // Größe.kon
    "\xE6\x97\xA5\xE6\x9C\xAC.kon",               // 日本.kon
    "\xC3\x9C\x62ung" "/part.kon",                // Übung/part.kon
    "plain.kon",
};

using cliFileEdges = CliFiles;

TEST_F(cliFileEdges, NamesBeyondAsciiGetNumberedBackupsDryRunsAndCauses)
{
    const Bytes original = GoodFile().Build();
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        const std::string path = Place(name, original);
        WriteFileBytes(path + ".~1~", Bytes{1, 2, 3});

        const CliResult dry = RunCli(Join({"assign", path, "--dry-run"}, kSetA.Args()));
        EXPECT_EQ(dry.status, 0) << dry.err;
        EXPECT_EQ(dry.err, "");

        const CliResult numbered = RunCli(Join({"assign", path, "--backup=numbered"}, kSetA.Args()));
        EXPECT_EQ(numbered.status, 0) << numbered.err;
        EXPECT_EQ(ReadFileBytes(path + ".~1~"), (Bytes{1, 2, 3}));
        EXPECT_EQ(ReadFileBytes(path + ".~2~"), original);
        EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, kSetA.Points()));

        // A folder of that name given as the file: its cause, not a missing file.
        const std::string folder = path + ".d";
        std::filesystem::create_directory(FileSystemPath(folder));
        const CliResult load = RunCli({"check", folder});
        EXPECT_EQ(load.status, 1);
        EXPECT_EQ(load.err, Sorbelt(folder, "not loaded: it is a folder, not a file"));
    }
}

// The summary counts files, and the names that were given again apart.
TEST_F(cliFileEdges, AFileNamedTwiceIsDoneOnceAndItsBackupKeepsTheOriginal)
{
    const Bytes original = GoodFile().Build();
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        const std::string path = Place(name, original);
        // The same file under a second spelling: through its folder's "." entry.
        std::string again = path;
        again.insert(path.find_last_of("/\\") + 1, std::string(".") + kPathSeparator);
        const std::string doneOnce = "again; it was done once";
        const std::string other = Place(std::string(name) + "-zwei.kon", original);
        struct Case {
            const char* what;
            std::vector<std::string> names;
            std::string said;
        } cases[] = {
            {"under a second spelling", {path, again},
             Sorbelt(again, "is " + path + " " + doneOnce) +
                 "sorbelt-cli: 1 file: 1 mapped, 0 unchanged, 0 failed (1 name given again)\n"},
            {"under one name twice and a second spelling", {path, path, again},
             Sorbelt(path, "is " + path + " " + doneOnce) + Sorbelt(again, "is " + path + " " + doneOnce) +
                 "sorbelt-cli: 1 file: 1 mapped, 0 unchanged, 0 failed (2 names given again)\n"},
            {"beside another file", {path, other, again},
             Sorbelt(again, "is " + path + " " + doneOnce) +
                 "sorbelt-cli: 2 files: 2 mapped, 0 unchanged, 0 failed (1 name given again)\n"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            WriteFileBytes(path, original);
            WriteFileBytes(other, original);
            const CliResult result = RunCli(Join(Join({"assign"}, c.names), Join({"--backup=simple"}, kSetA.Args())));
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.err, c.said);
            EXPECT_EQ(ReadFileBytes(path + "~"), original);
            EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, kSetA.Points()));
        }
    }
}

TEST_F(cliFileEdges, ANameAsLongAsTheFolderTakesIsSaved)
{
    const Bytes original = GoodFile().Build();
    // 255 bytes, the most a POSIX folder (and Wine's) takes; the ö takes
    // two bytes.
    std::string umlauts = "x";
    for (int i = 0; i < 125; ++i)
        umlauts += "\xC3\xB6";
    umlauts += ".kon";
    const std::string names[] = {std::string(251, 'a') + ".kon", umlauts};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        const std::string path = Place(name, original);
        const CliResult result = RunCli(Join({"assign", path}, kSetA.Args()));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, kSetA.Points()));
        EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{name});
        std::filesystem::remove(FileSystemPath(path));
    }
}

TEST_F(cliFileEdges, EveryFileGivenIsTakenAndEveryValueSaid)
{
    const Bytes original = GoodFile().Build();
    const std::string first = Missing(kNames[0]);
    const std::string second = Missing(kNames[1]);
    const std::string dashed = Missing("-x.kon");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;
        std::vector<std::string> mapped;  // the files that get set A's coordinates
    };
    const std::vector<std::string> reference = {"--x1", "0", "--y1", "0", "--texx1", "0",
                                                "--x2", "1000", "--y2", "400", "--texx2", "1", "--texy2", "1"};
    const Case cases[] = {
        {"an empty value is a value, not the next file",
         Join({"assign", "--texy1=", first, second}, reference), 0,
         "sorbelt-cli: --texy1 \"\" is read as 0: it is empty\n"
         "sorbelt-cli: 2 files: 2 mapped, 0 unchanged, 0 failed\n",
         {first, second}},
        {"a file whose name begins with a dash", {"check", "-x.kon"}, 2,
         "sorbelt-cli: unknown option '-x.kon' for check; put -- before a file name that begins "
         "with '-'\nsorbelt-cli: see 'sorbelt-cli --help'\n",
         {}},
        {"a value beyond the largest number",
         {"assign", first, "--x1", "0", "--y1", "0", "--texx1", "0", "--texy1", "0", "--x2", "1000", "--y2", "400",
          "--texx2", "1e400", "--texy2", "1"},
         2,
         "sorbelt-cli: --texx2 \"1e400\" is read as inf: it is beyond the largest number\n"
         "sorbelt-cli: " + first + ": the reference points give axis x a map a float cannot hold (its slope or "
         "offset is beyond 3.4e38); the file was not written\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& path : {first, second, dashed})
            WriteFileBytes(path, original);
        const CliResult result = RunCli(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
        Reference zeroY1 = kSetA;
        zeroY1.texY1 = "";
        for (const std::string& path : c.mapped)
            EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, zeroY1.Points())) << path;
    }
}

// What a save cannot keep is counted: bytes after the last section, and
// texture values beyond what a file holds (saved at the limit).
TEST_F(cliFileEdges, WhatASaveCannotKeepIsCounted)
{
    const Bytes construction = GoodFile().Build();
    Bytes trailing = construction;
    trailing.insert(trailing.end(), {1, 2, 3, 4, 5});
    // Under `steep`, texX = 10000 x and texY = y: x of 1 or more and y of
    // 3000 lie beyond the limit, y of 2147 within it.
    KonFile kon = GoodFile();
    const int32_t xs[] = {0, 1, -1, 2, 0, 0, 0, 0};
    const int32_t ys[] = {0, 0, 0, 0, 3000, 2147, -2147, 0};
    for (size_t i = 0; i < kon.points.size(); ++i)
        kon.points[i].x = xs[i], kon.points[i].y = ys[i];
    const Bytes beyond = kon.Build();
    const Reference steep = {"0", "0", "0", "0", "1", "1", "10000", "1"};

    const std::string path = Missing(kNames[1]);
    const std::string kTrailing =
        "5 bytes after the last section are not part of the construction; a save does not keep them";
    // The limit in the digits a range shows it in.
    const std::string kBeyond = "4 texture values lie beyond +-2147.4836, the most a file holds, and ";
    struct Case {
        const char* name;
        const Bytes& file;
        std::vector<std::string> command;
        std::string said;  // empty: nothing
        Bytes after;
        std::string shown = "";  // what standard output holds, where it is checked
    };
    const Case cases[] = {
        {"trailing, check", trailing, {"check", path}, kTrailing, trailing},
        {"trailing, dry run", trailing, Join({"assign", path, "--dry-run"}, kSetA.Args()), kTrailing, trailing},
        {"trailing, assign", trailing, Join({"assign", path}, kSetA.Args()),
         "5 bytes after the last section, not part of the construction, were not kept",
         CoreAssign(construction, kSetA.Points())},
        {"beyond, dry run", beyond, Join({"assign", path, "--dry-run"}, steep.Args()),
         kBeyond + "would be saved as that limit", beyond,
         path + ": 8 of 8 points would get new texture coordinates; texX -2147.4836 .. 2147.4836, "
                "texY -2147 .. 2147.4836; nothing was written\n"},
        {"beyond, assign", beyond, Join({"assign", path}, steep.Args()), kBeyond + "were saved as that limit",
         CoreAssign(beyond, steep.Points())},
        {"within, assign", beyond, Join({"assign", path}, kSetA.Args()), "", CoreAssign(beyond, kSetA.Points())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(path, c.file);
        const CliResult result = RunCli(c.command);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, c.said.empty() ? "" : Sorbelt(path, c.said));
        if (!c.shown.empty()) {
            EXPECT_EQ(result.out, c.shown);
        }
        EXPECT_EQ(ReadFileBytes(path), c.after);
    }
}

#ifdef _WIN32
// A file another program holds open without sharing it is named so, on the
// load (no sharing at all) and on the save (reading shared, writing not).
TEST_F(cliFileEdges, AFileAnotherProgramHoldsIsSaidToBeInUse)
{
    const Bytes original = GoodFile().Build();
    struct Case {
        const char* name;
        DWORD share;
        std::string err;
    };
    for (const char* name : kNames) {
        const std::string path = Place(name, original);
        std::wstring wide;
        ASSERT_TRUE(Utf8ToUtf16(path.c_str(), wide));
        const Case cases[] = {
            {"shared with none", 0, Sorbelt(path, "not loaded: another program is using it; the file was not changed")},
            {"shared for reading", FILE_SHARE_READ,
             Sorbelt(path, "not saved: another program is using it; the file was left as it was")},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ", " + c.name);
            const HANDLE held = ::CreateFileW(wide.c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING,
                                              FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
            const CliResult result = RunCli(Join({"assign", path}, kSetA.Args()));
            ::CloseHandle(held);
            EXPECT_EQ(result.status, c.share == 0 ? 1 : 3);
            EXPECT_EQ(result.err, c.err);
            EXPECT_EQ(ReadFileBytes(path), original);
        }
    }
}
#endif

}  // namespace
