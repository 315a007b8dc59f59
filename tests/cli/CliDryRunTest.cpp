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

#ifdef _WIN32
#include <windows.h>

#include "Utf16.h"
#else
#include <linux/fs.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "ChildFiles.h"
#endif

namespace {

using cliDryRun = CliFiles;

/// The file's bytes and modification time, which a dry run must not touch.
struct Untouched {
    // Sets the modification time first and reads the bytes after, so create this before the run it
    // watches and call Check() afterwards.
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
        // With an error code the call does not throw. If the file is gone it returns the smallest
        // file time, which differs from kPast, so Check() reports a failure instead of ending the
        // test.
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
        // Maps a scratch copy in-process and takes over the results for two points only. The other
        // six of the eight keep their sample values, which is where "6 of 8 points" comes from.
        CConstruction c;
        const std::string scratch = Place("scratch.kon", kon.Build());
        CapturedDiagnostics quiet;
        // Loading has to come first, as the mapping works on the points held in c.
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
    // A second file with the same bytes gets the real assign, so the dry run is measured against
    // what assign writes and not against numbers typed in here.
    ASSERT_EQ(RunCli(Join({"assign", assigned}, kSetA.Args())).status, 0);
    const CliResult info = RunCli({"info", assigned});
    // Finds the field's first occurrence, skips the colon and the blanks after it and returns the
    // rest of that line. From "texX:   0 .. 1" it returns "0 .. 1".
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
    // Checked after each of the two runs, so a write is pinned to the run that made it. The fit
    // below also relies on the file being as it was.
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

/// The line of sorbelt-cli's standard error `err` that gives its verdict on
/// writing the file, cut to the cause: a dry run's "assign could not write
/// it: CAUSE", a save's "not saved: CAUSE; the file was left as it was";
/// empty when there is none.
std::string WritingVerdict(const std::string& err)
{
    for (const char* said : {": assign could not write it: ", ": not saved: "}) {
        const size_t at = err.find(said);
        if (at == std::string::npos)
            continue;
        const size_t start = at + std::string(said).size();
        const std::string cause = err.substr(start, err.find('\n', start) - start);
        const size_t left = cause.find("; the file was left as it was");
        return left == std::string::npos ? cause : cause.substr(0, left);
    }
    return "";
}

/// The dry run of `path`, then the save itself, as `options` run them: the
/// dry run's verdict on writing must be the save's, status and cause alike.
void ExpectTheSavesVerdict(const std::string& path, int status, const std::string& cause,
                           const CliRunOptions& options = {})
{
    const CliResult dry = RunCli(Join({"assign", "--dry-run", path}, kSetA.Args()), options);
    const CliResult save = RunCli(Join({"assign", path}, kSetA.Args()), options);
    EXPECT_EQ(dry.status, status) << dry.err;
    EXPECT_EQ(save.status, status) << save.err;
    EXPECT_EQ(WritingVerdict(dry.err), cause) << dry.err;
    EXPECT_EQ(WritingVerdict(save.err), cause) << save.err;
}

#ifndef _WIN32
/// The events of the watch on `watcher` that came so far.
std::vector<std::string> EventsOf(int watcher)
{
    std::vector<std::string> events;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(watcher, buffer, sizeof buffer);
        if (got <= 0)
            return events;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            const std::string name = event->len > 0 ? event->name : "";
            if (event->mask & IN_CLOSE_WRITE)
                events.push_back("closed after writing " + name);
            if (event->mask & (IN_CREATE | IN_MOVED_TO))
                events.push_back("created " + name);
            if (event->mask & IN_MODIFY)
                events.push_back("modified " + name);
            if (event->mask & IN_ATTRIB)
                events.push_back("attributes changed " + name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

// A dry run opens nothing for writing: a watcher of the folder sees no file
// closed after a write-mode open (what file watchers and sync tools take
// for a write), created or changed, whether assign could write the file or
// not; the save itself is seen.
TEST_F(cliDryRun, OpensNothingForWriting)
{
    struct Case {
        const char* name;
        mode_t mode;
        bool sealed;  ///< the folder may not be written
        bool dry;
    };
    const Case cases[] = {
        {"a file assign writes", 0644, false, true},
        {"a file assign writes in place", 0644, true, true},
        {"a file assign could not write", 0444, false, true},
        {"the save itself", 0644, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildFolder folder;
        const std::string path = folder.Place("Gr\xC3\xB6\xC3\x9F" "e.kon", GoodFile().Build(), c.mode);  // Größe.kon
        if (c.sealed)
            folder.Seal();
        const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watcher, 0);
        ASSERT_GE(::inotify_add_watch(watcher, folder.Path().c_str(),
                                      IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB),
                  0);
        const std::vector<std::string> args = c.dry ? Join({"assign", "--dry-run", path}, kSetA.Args()) : AssignSetA(path);
        RunCli(args, AsChild());
        const std::vector<std::string> events = EventsOf(watcher);
        ::close(watcher);
        if (c.dry)
            EXPECT_EQ(events, std::vector<std::string>{});
        else
            EXPECT_FALSE(events.empty());
    }
}

// What the save judges before it writes, the dry run judges the same, with
// nothing opened for writing: a read-only file, a folder that may not be
// written (the save writes in place there), a file that only a rewrite in
// place would keep and that is too large to hold. Run as nobody when the
// tests run as root, who is refused nothing.
TEST_F(cliDryRun, JudgesWritingAsTheSaveDoes)
{
    struct Case {
        const char* name;
        mode_t mode;
        bool sealed;      ///< the folder may not be written
        bool secondName;  ///< a hard link beside it: only a rewrite in place keeps it
        off_t size;       ///< above 0: trailing bytes (a hole) to this size
        int status;
        std::string cause;
    };
    const std::string tooLarge =
        "it is larger than 256 MiB, too large to keep its old content while it is rewritten in place";
    const Case cases[] = {
        {"a file that may be written", 0644, false, false, 0, 0, ""},
        {"a read-only file", 0444, false, false, 0, 3, "no permission to write it"},
        {"a folder that may not be written", 0644, true, false, 0, 0, ""},
        {"a read-only file there", 0444, true, false, 0, 3, "no permission to write it"},
        {"a file with a second name", 0644, false, true, 0, 0, ""},
        {"a file too large to hold, with a second name", 0644, false, true, off_t{257} << 20, 3, tooLarge},
        {"a file too large to hold in a folder that may not be written", 0644, true, false, off_t{257} << 20, 3,
         tooLarge},
        {"a file too large to hold that is renamed", 0644, false, false, off_t{257} << 20, 0, ""},
    };
    for (const char* name : {"Gr\xC3\xB6\xC3\x9F" "e.kon", "\xE6\x97\xA5\xE6\x9C\xAC.kon"}) {  // Größe.kon, 日本.kon
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.name);
            const ChildFolder folder;
            const std::string path = folder.Place(name, GoodFile().Build(), c.mode);
            if (c.size > 0) {
                ASSERT_EQ(::truncate(path.c_str(), c.size), 0);
            }
            if (c.secondName) {
                ASSERT_EQ(::link(path.c_str(), folder.File("second.kon").c_str()), 0);
            }
            if (c.sealed)
                folder.Seal();
            ExpectTheSavesVerdict(path, c.status, c.cause, AsChild());
        }
    }
}

// A file that takes no writes but appends (chattr +a) or none at all
// (chattr +i) refuses the open the save makes; the dry run reads the flags
// without opening it.
TEST_F(cliDryRun, JudgesAFileTheFlagsRefuseAsTheSaveDoes)
{
    for (const int flag : {FS_APPEND_FL, FS_IMMUTABLE_FL}) {
        SCOPED_TRACE(flag == FS_APPEND_FL ? "append-only" : "immutable");
        const ChildFolder folder;
        const std::string path = folder.Place("\xE6\x97\xA5\xE6\x9C\xAC.kon", GoodFile().Build());  // 日本.kon
        if (!SetFlags(path, flag))
            GTEST_SKIP() << "this file system or user cannot set the flag (chattr +a and +i need root on ext4)";
        ExpectTheSavesVerdict(path, 3, "no permission to write it", AsChild());
        SetFlags(path, 0);
    }
}
#else
// What the save judges before it writes, the dry run judges the same, with
// nothing opened for writing: the read-only attribute, a file another
// program holds open without letting it be written (reading shared only)
// or writes itself, and one held with writing shared, which the save
// rewrites in place.
TEST_F(cliDryRun, JudgesWritingAsTheSaveDoes)
{
    struct Case {
        const char* name;
        bool readOnly;
        DWORD access;  ///< another program's handle; 0 for none
        DWORD share;
        int status;
        const char* cause;
    };
    const Case cases[] = {
        {"a file that may be written", false, 0, 0, 0, ""},
        {"the read-only attribute", true, 0, 0, 3, "no permission to write it"},
        {"held with reading shared", false, GENERIC_READ, FILE_SHARE_READ, 3, "another program is using it"},
        {"held with reading and writing shared", false, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0, ""},
        {"written by another program", false, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
         3, "another program is using it"},
    };
    for (const char* name : {"Gr\xC3\xB6\xC3\x9F" "e.kon", "\xE6\x97\xA5\xE6\x9C\xAC.kon"}) {  // Größe.kon, 日本.kon
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.name);
            const std::string path = Place(name, GoodFile().Build());
            std::wstring wide;
            ASSERT_TRUE(Utf8ToUtf16(path.c_str(), wide));
            if (c.readOnly) {
                ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
            }
            HANDLE held = INVALID_HANDLE_VALUE;
            if (c.access != 0) {
                held = ::CreateFileW(wide.c_str(), c.access, c.share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                     nullptr);
                ASSERT_NE(held, INVALID_HANDLE_VALUE);
            }
            ExpectTheSavesVerdict(path, c.status, c.cause);
            if (held != INVALID_HANDLE_VALUE)
                ::CloseHandle(held);
            if (c.readOnly)
                ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
    }
}
#endif

}  // namespace
