// assign --backup[=CONTROL] and --suffix: the names of cp and mv, the old
// content under the backup name on both ways of a save, a backup that cannot
// be made, and a save that fails at any step.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "BackupName.h"
#include "CliFixtures.h"
#include "CliRun.h"
#include "PausedRun.h"
#include "TestFiles.h"

namespace {

using cliBackup = CliFiles;

TEST(BackupControl, TakesTheWordsOfCpAndMvAndTheirUnambiguousStarts)
{
    struct Case {
        const char* text;
        std::optional<BackupControl> control;
    };
    // Whole words stand first, then starts of words. "ne" fits never alone, since none, numbered
    // and nil differ from it at the second letter. The empty text starts every word and so picks
    // none. Case counts, and "simplex" is longer than the word it resembles, so it isn't a start
    // of it.
    const Case cases[] = {
        {"none", BackupControl::None},         {"off", BackupControl::None},
        {"numbered", BackupControl::Numbered}, {"t", BackupControl::Numbered},
        {"existing", BackupControl::Existing}, {"nil", BackupControl::Existing},
        {"simple", BackupControl::Simple},     {"never", BackupControl::Simple},
        {"num", BackupControl::Numbered},      {"ex", BackupControl::Existing},
        {"si", BackupControl::Simple},         {"o", BackupControl::None},
        {"n", std::nullopt},  // none, numbered, nil, never
        {"ne", BackupControl::Simple},         {"", std::nullopt},
        {"Simple", std::nullopt},              {"simplex", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseBackupControl(c.text), c.control);
    }
}

TEST(BackupSuffix, IsTildeUnlessAUsableOneIsGiven)
{
    // The suffix is appended to the file's name. An empty one would give the file's own name, and
    // "/x" would name an entry below part.kon instead of a neighbour, so both fall back to the
    // tilde.
    EXPECT_EQ(BackupSuffix(std::nullopt), "~");
    EXPECT_EQ(BackupSuffix(std::string(".bak")), ".bak");
    EXPECT_EQ(BackupSuffix(std::string("")), "~");
    EXPECT_EQ(BackupSuffix(std::string("/x")), "~");
}

/// Runs assign with set A and `extra` options on `path`, the environment
/// variables of backups set as given.
CliResult AssignWith(const std::string& path, const std::vector<std::string>& extra,
                     const std::vector<std::string>& environment = {})
{
    CliRunOptions options;
    options.environment = environment;
    return RunCli(Join(Join({"assign", path}, kSetA.Args()), extra), options);
}

TEST_F(cliBackup, NamesTheBackupAsCpAndMvDo)
{
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::string> environment;
        std::vector<std::string> before;  // backups that stand there already
        const char* made;                 // the new backup; "" none
    };
    // A new number is one above the highest there, not the first gap: .~1~ and .~7~ give .~8~.
    // Names count only when they belong to this file and hold a number, so .~x~ and other.kon.~9~
    // leave .~3~ as the highest and .~4~ is made. Control "existing" numbers its backup when a
    // numbered one is there and makes a simple one otherwise. An option is needed to get a backup
    // at all: --suffix alone is enough, VERSION_CONTROL alone isn't.
    const Case cases[] = {
        {"--backup: existing, none there", {"--backup"}, {}, {}, "part.kon~"},
        {"--backup: existing, numbered there", {"--backup"}, {}, {"part.kon.~1~", "part.kon.~7~"}, "part.kon.~8~"},
        {"simple over a simple one", {"--backup=simple"}, {}, {"part.kon~", "part.kon.~2~"}, "part.kon~"},
        {"never is simple", {"--backup=never"}, {}, {}, "part.kon~"},
        {"numbered, none there", {"--backup=numbered"}, {}, {"part.kon~"}, "part.kon.~1~"},
        {"t is numbered", {"--backup=t"}, {}, {"part.kon.~3~", "part.kon.~x~", "other.kon.~9~"}, "part.kon.~4~"},
        {"nil is existing", {"--backup=nil"}, {}, {"part.kon.~2~"}, "part.kon.~3~"},
        {"none", {"--backup=none"}, {}, {}, ""},
        {"off", {"--backup=off"}, {}, {"part.kon.~1~"}, ""},
        {"VERSION_CONTROL for a bare --backup", {"--backup"}, {"VERSION_CONTROL=numbered"}, {}, "part.kon.~1~"},
        {"VERSION_CONTROL yields to CONTROL", {"--backup=simple"}, {"VERSION_CONTROL=numbered"}, {}, "part.kon~"},
        {"--suffix makes a backup", {"--suffix=.bak"}, {}, {}, "part.kon.bak"},
        {"SIMPLE_BACKUP_SUFFIX", {"--backup"}, {"SIMPLE_BACKUP_SUFFIX=.old"}, {}, "part.kon.old"},
        {"--suffix yields to numbered", {"--suffix=.bak", "--backup=t"}, {}, {}, "part.kon.~1~"},
        {"no --backup, no backup", {}, {"VERSION_CONTROL=numbered"}, {}, ""},
    };
    // Each case for a file of each of these names: "part.kon" in the table
    // stands for it.
    const std::string stems[] = {"part", "Gr\xC3\xB6\xC3\x9F\x65", "\xE6\x97\xA5\xE6\x9C\xAC"};  // Größe, 日本
    for (const std::string& stem : stems)
        for (const Case& c : cases) {
            SCOPED_TRACE(stem + ": " + c.name);
            // Puts the stem in place of the four letters of "part" and keeps the rest, so
            // "part.kon.~1~" becomes "日本.kon.~1~". A name such as "other.kon.~9~" doesn't start
            // with "part.kon" and stays as it is.
            const auto named = [&](const std::string& name) {
                return name.rfind("part.kon", 0) == 0 ? stem + name.substr(4) : name;
            };
            // A new folder for each case, because the whole listing is compared below and backups
            // from an earlier case would change both the listing and the next number.
            TempDir dir;
            const Bytes original = GoodFile().Build();
            const std::string path = dir.File(named("part.kon"));
            WriteFileBytes(path, original);
            // Unlike the bytes of the file itself, so that a backup that was replaced can be told
            // from one that was left alone.
            const Bytes older = {'o', 'l', 'd'};
            for (const std::string& name : c.before)
                WriteFileBytes(dir.File(named(name)), older);

            const CliResult result = AssignWith(path, c.options, c.environment);
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, kSetA.Points()));
            std::vector<std::string> expected = {named("part.kon")};
            for (const std::string& name : c.before)
                expected.push_back(named(name));
            const std::string made = c.made[0] != '\0' ? named(c.made) : "";
            if (!made.empty()) {
                EXPECT_EQ(ReadFileBytes(dir.File(made)), original);
                expected.push_back(made);
            }
            std::sort(expected.begin(), expected.end());
            // A simple backup may replace one that was there before, which puts its name in the
            // list twice. For "simple over a simple one" the four names part.kon, part.kon~,
            // part.kon.~2~ and part.kon~ shrink to three. Equal names must be neighbours for
            // unique to drop them, hence the sort first.
            expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
            EXPECT_EQ(FolderEntries(dir.Path()), expected);
            for (const std::string& name : c.before)
                if (named(name) != made) {
                    // The name just made is skipped, as it was compared with the original above.
                    // Every other earlier backup must still hold its old bytes.
                    EXPECT_EQ(ReadFileBytes(dir.File(named(name))), older) << name;
                }
        }
}

TEST_F(cliBackup, AWrongControlIsAUsageError)
{
    const Bytes original = GoodFile().Build();
    const std::string path = Place("part.kon", original);
    const CliResult wrong = AssignWith(path, {"--backup=sometimes"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err, "sorbelt-cli: invalid argument 'sometimes' for --backup; valid arguments are none, off, "
                         "numbered, t, existing, nil, simple, never\nsorbelt-cli: see 'sorbelt-cli --help'\n");
    // "n" fits several words and is refused here just as in an option, but the message names the
    // variable the value came from.
    const CliResult environment = AssignWith(path, {"--backup"}, {"VERSION_CONTROL=n"});
    EXPECT_EQ(environment.status, 2);
    EXPECT_NE(environment.err.find("invalid argument 'n' for VERSION_CONTROL"), std::string::npos);
    // Checked after both runs: a refused control leaves the file's content alone and adds no entry
    // to its folder.
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{"part.kon"});
}

// Files of one command that are one another's backups would lose a file's
// content: the save of the one would put its backup in the other's place.
// Such a command is refused before anything is written, naming both, by
// any name the backup has. Numbered backups take names no file has yet.
TEST_F(cliBackup, FilesOfOneCommandThatAreOneAnothersBackupsAreRefused)
{
    const std::string b = "b-Gr\xC3\xB6\xC3\x9F\x65.kon";  // b-Größe.kon
    const std::string c = "c-\xE6\x97\xA5\xE6\x9C\xAC.kon";  // c-日本.kon
    const std::string dot = std::string(".") + kPathSeparator;
    struct Case {
        const char* what;
        std::vector<std::string> files;  // each placed but `link`
        std::vector<std::string> options;
        std::string link;     // a second name of the last file, made here
        std::string refused;  // the file whose backup is another; "" none
        std::string backup;   // its backup's name
        std::string other;    // how the command names it; "" as the backup
    } cases[] = {
        {"the second is the first's backup", {b, b + "~"}, {"--backup=simple"}, "", b, b + "~", ""},
        {"the first is the second's backup", {b + "~", b}, {"--backup=simple"}, "", b, b + "~", ""},
        {"by another spelling", {b, dot + b + "~"}, {"--backup=simple"}, "", b, b + "~", dot + b + "~"},
        {"a second name of another file", {b, c}, {"--backup=existing"}, b + "~", b, b + "~", c},
        {"a suffix that makes a numbered name", {b, b + ".~1~"}, {"--backup=simple", "--suffix=.~1~"}, "", b,
         b + ".~1~", ""},
        {"numbered: one above the file named", {b, b + ".~1~"}, {"--backup=numbered"}, "", "", "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TempDir dir(std::filesystem::temp_directory_path().string());
        std::vector<std::string> paths;
        std::vector<Bytes> originals;
        for (size_t i = 0; i < k.files.size(); ++i) {
            paths.push_back(dir.File(k.files[i]));
            originals.push_back(GoodFile(static_cast<int>(i) + 1).Build());
            WriteFileBytes(paths.back(), originals.back());
        }
        if (!k.link.empty())
            std::filesystem::create_hard_link(FileSystemPath(paths.back()), FileSystemPath(dir.File(k.link)));
        const std::vector<std::string> before = FolderEntries(dir.Path());

        const CliResult result = RunCli(Join(Join(Join({"assign"}, paths), kSetA.Args()), k.options));
        if (k.refused.empty()) {
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(ReadFileBytes(paths[0] + ".~2~"), originals[0]);
            EXPECT_EQ(ReadFileBytes(paths[1] + ".~1~"), originals[1]);
            EXPECT_EQ(ReadFileBytes(paths[1]), CoreAssign(originals[1], kSetA.Points()));
            EXPECT_EQ(ReadFileBytes(paths[0]), CoreAssign(originals[0], kSetA.Points()));
            continue;
        }
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "sorbelt-cli: " + dir.File(k.refused) + ": its backup " + dir.File(k.backup) + " is " +
                                  (k.other.empty() ? "" : dir.File(k.other) + ", ") +
                                  "another file of this command; no file was written\n");
        for (size_t i = 0; i < paths.size(); ++i)
            EXPECT_EQ(ReadFileBytes(paths[i]), originals[i]) << paths[i];
        EXPECT_EQ(FolderEntries(dir.Path()), before);
    }
}

TEST_F(cliBackup, KeepsTheOldContentOnBothWaysOfASave)
{
#ifdef _WIN32
    GTEST_SKIP() << "hard links by link(2), inode numbers and permission bits are POSIX's; on Windows the backup "
                    "is always a copy (NamesTheBackupAsCpAndMvDo, SaverWindowsTest)";
#else
    // Renamed over: the old file itself becomes the backup. Written in
    // place (the file has a second name, which must see the new content):
    // the backup is a copy of the old bytes.
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "renamed over");
        TempDir dir;
        const Bytes original = GoodFile().Build();
        const std::string path = dir.File("part.kon");
        WriteFileBytes(path, original);
        ::chmod(path.c_str(), 0640);
        // Taken before the run, since the inode number is what later tells which of the two files
        // is the old one.
        struct stat old {};
        ASSERT_EQ(::stat(path.c_str(), &old), 0);
        if (inPlace) {
            ASSERT_EQ(::link(path.c_str(), dir.File("other-name.kon").c_str()), 0);
        }

        const CliResult result = AssignWith(path, {"--backup=simple"});
        EXPECT_EQ(result.status, 0) << result.err;
        const Bytes mapped = CoreAssign(original, kSetA.Points());
        EXPECT_EQ(ReadFileBytes(path), mapped);
        EXPECT_EQ(ReadFileBytes(dir.File("part.kon~")), original);
        struct stat now {}, backup {};
        ASSERT_EQ(::stat(path.c_str(), &now), 0);
        ASSERT_EQ(::stat(dir.File("part.kon~").c_str(), &backup), 0);
        // Holds for both ways: the renamed file brings its mode along, and the copy has to be
        // given it. 0640 differs from the usual 0644 of a new file, so a copy with a default mode
        // would show.
        EXPECT_EQ(backup.st_mode & 07777, 0640u);
        if (inPlace) {
            // The same inode means that the bytes were written into the existing file. A new file
            // under this name would leave other-name.kon with the old content, which the next
            // check would catch.
            EXPECT_EQ(now.st_ino, old.st_ino);
            EXPECT_EQ(ReadFileBytes(dir.File("other-name.kon")), mapped);
        } else {
            EXPECT_EQ(backup.st_ino, old.st_ino);
            // One link means that the backup name is the last one the old file has. A count of 2
            // would show that some other name, such as a temporary one, still leads to it.
            EXPECT_EQ(backup.st_nlink, 1u);
        }
    }
#endif
}

TEST_F(cliBackup, TheBackupGoesToTheFolderTheSaveHolds)
{
    // While the save stands checked, its folder is renamed and another put
    // in its place under the old name: a new folder, or a symbolic link to
    // a folder of someone else's. The backup, like the save, goes to the
    // folder held (or the save refuses); the other one receives nothing.
    const Bytes original = GoodFile().Build();
    const Bytes mapped = CoreAssign(original, kSetA.Points());
    const struct {
        const char* name;
        bool secondName;  // written in place
        bool link;        // a symbolic link in the folder's place
    } cases[] = {
        {"renamed, replaced by a folder", false, false},
        {"in place, replaced by a folder", true, false},
        {"renamed, replaced by a link", false, true},
        {"in place, replaced by a link", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = Missing("\xC3\x9C" "bung");      // Übung
        const std::string moved = Missing("\xC3\x9C" "bung.alt");
        const std::string others = Missing("fremd");
        const std::string path = Place("\xC3\x9C" "bung/k\xC3\xB6n.kon", original);  // kön.kon
        std::filesystem::create_directory(FileSystemPath(others));
        if (c.secondName)
            std::filesystem::create_hard_link(FileSystemPath(path), FileSystemPath(folder + "/zweit.kon"));

        PausedRun save(Join({"assign", path, "--backup"}, kSetA.Args()), "checked");
        ASSERT_TRUE(save.Reached());
        std::error_code renamed;
        std::filesystem::rename(FileSystemPath(folder), FileSystemPath(moved), renamed);
        std::error_code replaced;
        if (!renamed) {
            if (c.link)
                std::filesystem::create_directory_symlink(FileSystemPath(others), FileSystemPath(folder), replaced);
            else
                std::filesystem::create_directory(FileSystemPath(folder), replaced);
        }
        const CliResult result = save.Finish();
        if (renamed) {
            // Windows: a folder a save holds cannot be renamed.
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(ReadFileBytes(path + "~"), original);
        } else if (replaced) {
            GTEST_SKIP() << "no symbolic link can be made here: " << replaced.message();
        } else {
            const std::string held = moved + "/k\xC3\xB6n.kon";
            if (result.status == 0) {
                EXPECT_EQ(ReadFileBytes(held), mapped);
                EXPECT_EQ(ReadFileBytes(held + "~"), original);
            } else {
                EXPECT_EQ(result.status, 3);
                EXPECT_EQ(ReadFileBytes(held), original);
            }
            EXPECT_EQ(FolderEntries(others), std::vector<std::string>{}) << "the folder linked to got a file";
            if (!c.link) {
                EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{}) << "the folder put in place got a file";
            }
        }
        std::filesystem::remove_all(FileSystemPath(folder));
        std::filesystem::remove_all(FileSystemPath(moved));
        std::filesystem::remove_all(FileSystemPath(others));
    }
}

TEST_F(cliBackup, ABackupThatCannotBeMadeStopsTheSave)
{
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> prepare;
        bool inPlace;
    };
    const Case cases[] = {
        {"a folder of that name", [](const TempDir& d) {
             std::filesystem::create_directory(d.File("part.kon~"));
             WriteFileBytes(d.File("part.kon~/keep"), {1});
         }, false},
#ifndef _WIN32  // a second name by link(2) makes the save write in place
        {"a folder of that name, in place", [](const TempDir& d) {
             std::filesystem::create_directory(d.File("part.kon~"));
             WriteFileBytes(d.File("part.kon~/keep"), {1});
             ASSERT_EQ(::link(d.File("part.kon").c_str(), d.File("other-name.kon").c_str()), 0);
         }, true},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Bytes original = GoodFile().Build();
        const std::string path = dir.File("part.kon");
        WriteFileBytes(path, original);
        c.prepare(dir);
        const std::vector<std::string> entries = FolderEntries(dir.Path());

        const CliResult result = AssignWith(path, {"--backup=simple"});
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.out, "Can't back up " + path + "!\nReturn->");
        // The cause in the words of every other message.
        EXPECT_EQ(result.err, "sorbelt-cli: " + path + ": not saved: the backup " + path +
                                  "~ could not be made (it is a folder, not a file); the file was left as it was\n");
        EXPECT_EQ(ReadFileBytes(path), original);
        EXPECT_EQ(FolderEntries(dir.Path()), entries);  // nothing left behind
        EXPECT_EQ(ReadFileBytes(dir.File("part.kon~/keep")), Bytes{1});
    }
}

#ifndef _WIN32
/// Runs assign --backup=simple with the fault shim failing counted call
/// `failAt` (write, fsync, close, linkat, rename... on files in `folder`).
/// With `log`, every counted call is noted there, one a line.
CliResult AssignWithFault(const std::string& path, const std::string& folder, long failAt,
                          const std::string& log = "/dev/null")
{
    CliRunOptions options;
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.environment = {
        "LD_PRELOAD=" + ReachableByChild(SORBELT_FAULT_SHIM),
        "SORBELT_FAULT_DIR=" + folder,
        "SORBELT_FAULT_FAIL=" + std::to_string(failAt),
        "SORBELT_FAULT_CHUNK=512",
        "SORBELT_FAULT_LOG=" + log,
        std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":verify_asan_link_order=0",
    };
    return RunCli(Join(Join({"assign", path}, kSetA.Args()), {"--backup=simple"}), options);
}

/// How many calls the shim counts in a save of `original` with a backup.
long CountedCalls(const Bytes& original, bool inPlace)
{
    TempDir dir;
    // The shim is given the folder by name, so the folder and the file's path are built from the
    // same canonical spelling.
    const std::string folder = std::filesystem::canonical(dir.Path()).string();
    WriteFileBytes(folder + "/part.kon", original);
    if (inPlace) {
        EXPECT_EQ(::link((folder + "/part.kon").c_str(), (folder + "/other-name.kon").c_str()), 0);
    }
    // The log has a folder of its own. In the watched folder it would be one more file there, and
    // the shim counts calls on files in that folder.
    TempDir logs;
    const std::string log = logs.File("calls.log");
    // Calls are numbered from 1, so 0 makes none of them fail and the save has to succeed. The log
    // then holds one line for each counted call of a complete save.
    EXPECT_EQ(AssignWithFault(folder + "/part.kon", folder, 0, log).status, 0);
    std::ifstream in(log);
    long lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    return lines;
}

#endif

TEST_F(cliBackup, ASaveThatFailsAtAnyStepLeavesTheFileOldOrNewAndTheBackupOld)
{
#ifdef _WIN32
    GTEST_SKIP() << "the fault shim is preloaded (LD_PRELOAD) and counts POSIX calls; on Windows every step fails "
                    "through the fault seam instead (CliFileFaultTest)";
#else
    const Bytes original = GoodFile().Build();
    const Bytes mapped = CoreAssign(original, kSetA.Points());
    for (const bool inPlace : {false, true}) {
        // One run without a fault gives the number of calls, and the loop then repeats the save
        // that many times, with a different call failing each time. The count is taken separately
        // for each way, as the two take different steps.
        const long calls = CountedCalls(original, inPlace);
        // Shows that the shim is at work. Were it not loaded, the log would have no lines, the
        // loop wouldn't run and the test would pass without having tried a fault.
        EXPECT_GT(calls, 5);
        int failed = 0;
        for (long failAt = 1; failAt <= calls; ++failAt) {
            SCOPED_TRACE(std::string(inPlace ? "in place" : "renamed over") + ", call " + std::to_string(failAt));
            TempDir dir;
            const std::string folder = std::filesystem::canonical(dir.Path()).string();
            const std::string path = folder + "/part.kon";
            WriteFileBytes(path, original);
            if (inPlace) {
                ASSERT_EQ(::link(path.c_str(), (folder + "/other-name.kon").c_str()), 0);
            }

            const CliResult result = AssignWithFault(path, folder, failAt);
            const Bytes now = ReadFileBytes(path);
            // After a failed save the backup may be there or not, depending on the step that
            // failed. Where it exists it must be complete, since half a copy would be worse than
            // none.
            const bool backedUp = std::filesystem::exists(folder + "/part.kon~");
            if (backedUp) {
                EXPECT_EQ(ReadFileBytes(folder + "/part.kon~"), original);
            }
            // Nothing but the file, its other name and perhaps the backup.
            for (const std::string& name : FolderEntries(folder))
                EXPECT_TRUE(name == "part.kon" || name == "part.kon~" || name == "other-name.kon") << name;
            if (result.status == 0) {  // a call whose failure the save rode out
                EXPECT_EQ(now, mapped);
                // A save that reports success must have made its backup too, even though one of
                // its calls failed.
                EXPECT_TRUE(backedUp);
                continue;
            }
            // Counts the runs that reported a failure. At least one is required below, otherwise
            // the checks on a failed save would never have been reached.
            ++failed;
            EXPECT_EQ(result.status, 3) << result.err;
            // With a failure reported the old content must be whole, also in place, where the
            // fault may strike after part of the new bytes is written. New content is accepted
            // only together with status 0.
            EXPECT_EQ(now, original);
        }
        EXPECT_GT(failed, 0);
    }
#endif
}

}  // namespace
