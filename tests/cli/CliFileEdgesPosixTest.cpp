// The edges of a save that only POSIX systems have, through the real binary:
// pipes, sockets and devices given as files, a file size limit with its
// signal, another program changing the file while the prompt waits, a signal
// to end in the moment a new file stands named, backup names that are links,
// append-only folders, inode flags and originals too large to hold.

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "ChildFiles.h"
#include "CliFixtures.h"
#include "CliRun.h"

namespace {

constexpr const char* kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC.kon";  // 日本.kon
// The e is written \x65 because a hex escape takes every hex digit that follows: \x9Fe would be
// read as one escape, too large for a char. In the name above, the dot ends the escape by itself.
constexpr const char* kGerman = "Gr\xC3\xB6\xC3\x9F\x65.kon";      // Größe.kon

// Builds the whole line with its newline, so a test that compares it for equality with the error
// output also shows that nothing else was printed.
std::string Sorbelt(const std::string& path, const std::string& what)
{
    return "sorbelt-cli: " + path + ": " + what + "\n";
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

/// The names in `folder`, sorted.
std::vector<std::string> Names(const std::string& folder)
{
    return FolderEntries(folder);
}

/// Inode flags of `path` (FS_IOC_GETFLAGS); -1 where the file system has none.
long FlagsOf(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting if the path is a pipe without a writer. O_RDONLY is
    // enough for the ioctl and also opens folders, which cannot be opened for writing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    int flags = 0;
    const int got = fd >= 0 ? ::ioctl(fd, FS_IOC_GETFLAGS, &flags) : -1;
    if (fd >= 0)
        ::close(fd);
    return got == 0 ? flags : -1;
}

using cliFileEdgesPosix = CliFiles;

TEST_F(cliFileEdgesPosix, WhatIsNoFileIsRefusedWithoutWaitingAndNamed)
{
    const std::string fifo = Missing(kJapanese);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = Missing(kGerman);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string folder = Missing("folder.kon");
    std::filesystem::create_directory(folder);

    struct Kind {
        std::string path;
        const char* is;
    };
    const Kind kinds[] = {
        {fifo, "it is a pipe (FIFO), not a file"},
        {socketPath, "it is a socket, not a file"},
        {"/dev/null", "it is a device, not a file"},
        {folder, "it is a folder, not a file"},
    };
    const std::string picture = Missing("picture.svg");
    for (const Kind& kind : kinds) {
        const std::vector<std::vector<std::string>> commands = {
            {"check", kind.path},
            {"info", kind.path},
            {"assign", kind.path, "--fit"},
            {"preview", kind.path, "-o", picture},
        };
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(kind.path + " " + command[0]);
            CliRunOptions options;
            options.alarmSeconds = 20;  // a wait ends the child: status 142
            const CliResult result = RunCli(command, options);
            EXPECT_EQ(result.status, 1) << result.err;
            EXPECT_TRUE(Contains(result.err, Sorbelt(kind.path, std::string("not loaded: ") + kind.is).substr(0, 40)))
                << result.err;
            EXPECT_TRUE(Contains(result.err, kind.is)) << result.err;
        }
    }

    // A pipe as the picture: refused, not written into.
    const std::string good = Place("good.kon", GoodFile().Build());
    CliRunOptions options;
    options.alarmSeconds = 20;
    const CliResult preview = RunCli({"preview", good, "-o", fifo}, options);
    EXPECT_EQ(preview.status, 3) << preview.err;
    EXPECT_EQ(preview.err, Sorbelt(fifo, "cannot be created or written: it is a pipe, a socket or a device, not a "
                                         "file; no picture was made"));
    ::close(listener);
}

TEST_F(cliFileEdgesPosix, AWriteBeyondTheFileSizeLimitFailsTheSaveWithoutEndingIt)
{
    const Bytes original = GoodFile().Build();
    // The limit below is 200, so writing a file of this size has to run into it; a smaller
    // original could be saved without touching the limit.
    ASSERT_GT(original.size(), 200u);
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place (a second hard link)" : "beside the file");
        const std::string path = Place(inPlace ? kGerman : kJapanese, original);
        const std::string link = path + ".link";
        if (inPlace) {
            ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
        }
        CliRunOptions options;
        options.fileSizeLimit = 200;
        // Crossing the limit raises SIGXFSZ, whose default action ends the process. The expected
        // status 3 shows that the program outlives the signal and reports the failed write itself.
        options.fileSizeSignal = true;  // as a shell's ulimit -f leaves it
        const CliResult result = RunCli(AssignSetA(path), options);
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.err, NotSaved(path, "the file would be larger than the file size limit allows"));
        EXPECT_EQ(ReadFileBytes(path), original);
        // The first round leaves one name, the Japanese file. The second adds the German file and
        // its link, which makes three. A temporary file or a backup left behind would raise either
        // count.
        EXPECT_EQ(Names(Folder()).size(), inPlace ? 3u : 1u);  // and the Japanese one
        // In the first round there is no such link; remove() then returns false without an error.
        std::filesystem::remove(link);
    }
}

/// Runs assign on `path`, whose trailing byte makes the load prompt, and
/// calls `change` while the prompt waits for its reply.
template <class Change>
CliResult AssignWhileThePromptWaits(const std::string& path, const std::string& folder, Change change)
{
    const std::string input = folder + "/input";
    const std::string output = folder + "/output";
    if (::mkfifo(input.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo failed");
    std::ofstream(output).close();
    // RunCli returns after the child has ended, so the other program has to be a thread started
    // before it. It captures locals by reference, which holds because it is joined before this
    // function returns.
    std::thread otherProgram([&] {
        const int reply = ::open(input.c_str(), O_WRONLY);  // waits for the child to open it
        std::string shown;
        // Reads the whole output again every 5 ms until the prompt shows, for at most 2000 rounds
        // or about 10 seconds. That stays below the 30 second alarm, so the change and the reply
        // still follow if the prompt is not seen.
        for (int i = 0; i < 2000 && !Contains(shown, "Return->"); ++i) {
            ::usleep(5000);
            std::ifstream in(output);
            shown.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // The change has to come before the reply: the child is still waiting at this point, so it
        // has read the old file and has not begun to save.
        change();
        if (::write(reply, "\n", 1) != 1)
            ADD_FAILURE() << "no reply written";
        ::close(reply);
    });
    CliRunOptions options;
    options.standardInput = input;
    options.standardOutput = output;
    options.alarmSeconds = 30;
    const CliResult result = RunCli(AssignSetA(path), options);
    otherProgram.join();
    // The name has to be free again, since mkfifo fails on an existing path and the next call uses
    // the same folder.
    std::filesystem::remove(input);
    std::filesystem::remove(output);
    return result;
}

TEST_F(cliFileEdgesPosix, AFileAnotherProgramChangedAfterTheLoadIsNotOverwritten)
{
    const Bytes original = TrailingByteFile();
    const Bytes theirs = GoodFile(7).Build();
    struct Case {
        const char* name;
        bool hardLink;  // the save writes in place
        // A plain function pointer, so the lambdas below cannot capture; the path and the bytes
        // are passed in.
        void (*change)(const std::string& path, const Bytes& theirs);
    };
    const Case cases[] = {
        {"rewritten where it stands", false,
         [](const std::string& path, const Bytes& bytes) { WriteFileBytes(path, bytes); }},
        {"rewritten where it stands, in place", true,
         [](const std::string& path, const Bytes& bytes) { WriteFileBytes(path, bytes); }},
        {"replaced by a new file", false,
         [](const std::string& path, const Bytes& bytes) {
             WriteFileBytes(path + ".new", bytes);
             // The rename puts another inode under the path, so this case covers a file whose
             // identity changed, not just its content.
             std::filesystem::rename(path + ".new", path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Place(kJapanese, original);
        if (c.hardLink) {
            ASSERT_EQ(::link(path.c_str(), (path + ".link").c_str()), 0);
        }
        const CliResult result =
            AssignWhileThePromptWaits(path, Folder(), [&] { c.change(path, theirs); });
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.err, NotSaved(path, "another program changed it after it was read"));
        // The other program's bytes have to survive whole, which also rules out a save that wrote
        // first and then put its own old copy back.
        EXPECT_EQ(ReadFileBytes(path), theirs);
        // Without this the file would keep a second name, and the next case, meant to be saved
        // beside the file, would be written in place.
        std::filesystem::remove(path + ".link");
    }

    // Removed meanwhile: not made again.
    const std::string path = Place(kGerman, original);
    const CliResult removed = AssignWhileThePromptWaits(path, Folder(), [&] { std::filesystem::remove(path); });
    EXPECT_EQ(removed.status, 3);
    EXPECT_EQ(removed.err, NotSaved(path, "another program changed it after it was read"));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(cliFileEdgesPosix, OnAnOverlayFileSystemAnotherProgramsWriteIsStillAChange)
{
    // The copy-up the save's own open makes is no change; the one another
    // program's write makes while the prompt waits is.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount an overlay file system";
    for (const char* layer : {"lower", "upper", "work", "merged"})
        std::filesystem::create_directory(Folder() + "/" + layer);
    const Bytes original = TrailingByteFile();
    const Bytes theirs = GoodFile(7).Build();
    const std::string lower = Place(std::string("lower/") + kJapanese, original);
    const OverlayMount overlay(Folder() + "/lower", Folder() + "/upper", Folder() + "/work", Folder() + "/merged");
    if (!overlay.Mounted())
        GTEST_SKIP() << "cannot mount an overlay file system here (needs the right to mount, and a temporary folder "
                        "an overlay can lie on)";
    const std::string path = Folder() + "/merged/" + kJapanese;
    const CliResult result = AssignWhileThePromptWaits(path, Folder(), [&] { WriteFileBytes(path, theirs); });
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, NotSaved(path, "another program changed it after it was read"));
    EXPECT_EQ(ReadFileBytes(path), theirs);
    EXPECT_EQ(ReadFileBytes(lower), original);
}

/// Watches a folder for any name made, removed or renamed there and any
/// file there written or given attributes (not for opening it or its files).
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        constexpr uint32_t kAnyChange =
            IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
        if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), kAnyChange) < 0)
            throw std::runtime_error("cannot watch " + folder);
    }
    ~FolderWatch() { ::close(fd_); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    /// The names of what happened since it began ("IN_CREATE .x.kon.1a2b3c"), in order.
    std::vector<std::string> Seen() const
    {
        std::vector<std::string> seen;
        alignas(inotify_event) char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(fd_, buffer, sizeof buffer)) > 0)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                seen.push_back(std::to_string(event->mask) + " " + (event->len > 0 ? event->name : ""));
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return seen;
    }

private:
    int fd_;
};

TEST_F(cliFileEdgesPosix, AFileThatBecameASymbolicLinkIsChangedAndNothingIsMadeWhereItPoints)
{
    // In a sticky folder another user may put a link in place of their own
    // file while root's prompt waits, pointing into a folder only root may
    // write: the save touches nothing there, dangling link or not.
    const Bytes original = TrailingByteFile();
    const Bytes theirs = GoodFile(7).Build();
    for (const bool dangling : {true, false}) {
        SCOPED_TRACE(dangling ? "a dangling link" : "a link to a file");
        const std::string elsewhere = Folder() + "/\xC3\x9C" "bung";  // Übung
        std::filesystem::create_directory(elsewhere);
        const std::string pointed = elsewhere + "/" + kGerman;
        if (!dangling)
            WriteFileBytes(pointed, theirs);
        const std::string path = Place(kJapanese, original);
        const FolderWatch watch(elsewhere);
        const CliResult result = AssignWhileThePromptWaits(path, Folder(), [&] {
            std::filesystem::remove(path);
            std::filesystem::create_symlink(pointed, path);
        });
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.err, NotSaved(path, "another program changed it after it was read"));
        EXPECT_EQ(watch.Seen(), std::vector<std::string>{}) << "the save made or wrote something where the link points";
        EXPECT_EQ(Names(elsewhere), dangling ? std::vector<std::string>{} : std::vector<std::string>{kGerman});
        if (!dangling) {
            EXPECT_EQ(ReadFileBytes(pointed), theirs);
        }
        EXPECT_EQ(std::filesystem::read_symlink(path), pointed);
        std::filesystem::remove(path);
        std::filesystem::remove_all(elsewhere);
    }
}

/// Options that preload the fault shim on the files of `folder`, raising
/// `signal` as soon as the first new file is named.
CliRunOptions RaisingWhenNamed(const std::string& folder, int signal)
{
    CliRunOptions options;
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.environment = {
        "LD_PRELOAD=" + std::string(SORBELT_FAULT_SHIM),
        "SORBELT_FAULT_DIR=" + std::filesystem::canonical(folder).string(),
        "SORBELT_FAULT_RAISE=" + std::to_string(signal),
        std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":verify_asan_link_order=0",
    };
    return options;
}

// Every signal that ends a program by default and that a user or the system
// sends, raised the moment the new file is named: the rename is made first,
// then the signal ends the program as it would have; nothing is left beside
// the file. A batch holds them for the renames of its whole group.
TEST_F(cliFileEdgesPosix, ASignalToEndWaitsUntilTheNewFileIsRenamed)
{
    const Bytes original = GoodFile().Build();
    const Bytes mapped = CoreAssign(original, kSetA.Points());
    const struct {
        const char* name;
        int number;
    } signals[] = {
        {"SIGHUP", SIGHUP},       {"SIGINT", SIGINT},       {"SIGQUIT", SIGQUIT},     {"SIGTERM", SIGTERM},
        {"SIGPIPE", SIGPIPE},     {"SIGALRM", SIGALRM},     {"SIGUSR1", SIGUSR1},     {"SIGUSR2", SIGUSR2},
        {"SIGXCPU", SIGXCPU},     {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},     {"SIGIO", SIGIO},
#ifdef SIGPWR
        {"SIGPWR", SIGPWR},
#endif
#ifdef SIGSTKFLT
        {"SIGSTKFLT", SIGSTKFLT},
#endif
        {"SIGRTMIN", SIGRTMIN},   {"SIGRTMIN+1", SIGRTMIN + 1}, {"SIGRTMAX", SIGRTMAX},
    };
    const struct {
        const char* what;
        std::vector<std::string> names;
        const char* backup;
    } ways[] = {
        {"one file", {kJapanese}, "--backup=none"},
        {"one file with its backup", {kJapanese}, "--backup=simple"},
        {"a batch", {kJapanese, kGerman, "zwei teile.kon"}, "--backup=none"},
    };
    for (const auto& signal : signals) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(signal.name) + ", " + way.what);
            std::vector<std::string> paths;
            std::vector<std::string> expected;
            for (const std::string& name : way.names) {
                paths.push_back(Place(name, original));
                expected.push_back(name);
                if (std::string(way.backup) == "--backup=simple")
                    expected.push_back(name + "~");
            }
            std::sort(expected.begin(), expected.end());
            const CliResult result = RunCli(Join(Join({"assign"}, paths), Join(kSetA.Args(), {way.backup})),
                                            RaisingWhenNamed(Folder(), signal.number));
            EXPECT_EQ(result.status, 128 + signal.number) << result.err;
            for (const std::string& path : paths)
                EXPECT_EQ(ReadFileBytes(path), mapped) << path;
            EXPECT_EQ(Names(Folder()), expected);
            for (const std::string& path : paths) {
                std::filesystem::remove(path);
                std::filesystem::remove(path + "~");
            }
        }
    }
}

// A signal the program was started to ignore (nohup) stays ignored.
TEST_F(cliFileEdgesPosix, ASignalIgnoredFromTheStartStaysIgnored)
{
    const Bytes original = GoodFile().Build();
    const std::string path = Place(kJapanese, original);
    CliRunOptions options = RaisingWhenNamed(Folder(), SIGHUP);
    options.environment.push_back("SORBELT_FAULT_IGNORE=" + std::to_string(SIGHUP));
    const CliResult result = RunCli(AssignSetA(path), options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, kSetA.Points()));
    EXPECT_EQ(Names(Folder()), std::vector<std::string>{kJapanese});
}

TEST_F(cliFileEdgesPosix, ABackupNameThatIsALinkOrTheFileItselfGetsAFileOfItsOwn)
{
    const Bytes original = GoodFile().Build();
    const Bytes unrelated = {'k', 'e', 'e', 'p'};
    struct Case {
        const char* name;
        bool hardLink;       // the file has a second name: the save writes in place
        bool backupIsLink;   // the backup name is a symbolic link to an unrelated file
        bool backupIsFile;   // the backup name is a hard link of the file itself
    };
    const Case cases[] = {
        {"in place, a symbolic link as backup", true, true, false},
        {"beside, a symbolic link as backup", false, true, false},
        {"the backup name a hard link of the file", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, so links and backups of one case cannot meet those
        // of the next.
        TempDir dir(Folder());
        const std::string path = dir.File(kGerman);
        WriteFileBytes(path, original);
        const std::string other = dir.File("v.txt");
        WriteFileBytes(other, unrelated);
        if (c.hardLink) {
            ASSERT_EQ(::link(path.c_str(), dir.File("second.kon").c_str()), 0);
        }
        if (c.backupIsLink) {
            // A relative target is resolved from the link's own folder, so this points at the
            // unrelated file beside it. A backup written through the link would overwrite that
            // file.
            ASSERT_EQ(::symlink("v.txt", (path + "~").c_str()), 0);
        }
        if (c.backupIsFile) {
            // Both names now share one inode: a backup written into the existing name would write
            // into the very file it should preserve.
            ASSERT_EQ(::link(path.c_str(), (path + "~").c_str()), 0);
        }

        const CliResult result = RunCli(Join(AssignSetA(path), {"--backup=simple"}));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(ReadFileBytes(other), unrelated);
        struct stat backup;
        // lstat looks at the name itself. stat would follow a symbolic link and report the regular
        // file behind it, so a link left in place would pass.
        ASSERT_EQ(::lstat((path + "~").c_str(), &backup), 0);
        EXPECT_TRUE(S_ISREG(backup.st_mode));
        EXPECT_EQ(ReadFileBytes(path + "~"), original);
        EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, kSetA.Points()));
    }
}

TEST_F(cliFileEdgesPosix, AnAppendOnlyFolderIsWrittenInPlaceAndKeepsNothingElse)
{
    const Bytes original = GoodFile().Build();
    TempDir dir(Folder());
    const std::string path = dir.File(kJapanese);
    WriteFileBytes(path, original);
    // In an append-only folder entries can be added but not removed or renamed. A new file made
    // beside the original could neither replace it nor be cleaned up, which leaves writing in
    // place.
    if (!SetFlags(dir.Path(), FS_APPEND_FL))
        GTEST_SKIP() << "this file system or user cannot make a folder append-only (chattr +a needs root on ext4)";
    const CliResult result = RunCli(AssignSetA(path));
    const std::vector<std::string> names = Names(dir.Path());
    // Cleared before the checks, because the folder and its content cannot be deleted while the
    // flag stands.
    SetFlags(dir.Path(), 0);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, kSetA.Points()));
    EXPECT_EQ(names, std::vector<std::string>{kJapanese});
}

TEST_F(cliFileEdgesPosix, TheFileKeepsItsInodeFlags)
{
    const Bytes original = GoodFile().Build();
    const std::string path = Place(kGerman, original);
    const int flags = FS_NODUMP_FL | FS_NOATIME_FL | FS_SYNC_FL;  // chattr +d +A +S
    if (!SetFlags(path, flags))
        GTEST_SKIP() << "this file system has no inode flags to set";
    const ino_t before = InodeOf(path);
    const CliResult result = RunCli(AssignSetA(path));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(InodeOf(path), before);  // a new file, renamed over the old one
    // Masked, because a file system may set flags of its own, as ext4 does for files stored in
    // extents. The save makes a new inode, so these three have to be carried over to it.
    EXPECT_EQ(FlagsOf(path) & flags, flags);
    EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, kSetA.Points()));
}

TEST_F(cliFileEdgesPosix, AnOriginalTooLargeToHoldIsNotRewrittenInPlace)
{
    // The construction, then trailing bytes (a hole) to 257 MiB; a second
    // name makes the save write in place.
    const Bytes construction = GoodFile().Build();
    const std::string path = Place(kJapanese, construction);
    // 257 * 1048576 = 269484032 bytes, 1 MiB above the limit that the message names.
    const off_t size = off_t{257} << 20;
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
    ASSERT_EQ(::link(path.c_str(), Missing("second.kon").c_str()), 0);
    const CliResult result = RunCli(AssignSetA(path));
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, NotSaved(path, "it is larger than 256 MiB, too large to keep its old content while it is "
                                         "rewritten in place"));
    EXPECT_EQ(StatOf(path).st_size, size);
    // Reads back just the construction at the start; together with the size check this avoids
    // loading the 257 MiB, which are zeros from there on.
    std::ifstream in(path, std::ios::binary);
    Bytes start(construction.size());
    in.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, construction);
}

/// The largest construction: as many points and lines of each kind as a
/// count holds.
Bytes LargestFile()
{
    KonFile kon;
    // Four lists of 32767 entries each, 131068 in all, so that loading and saving need enough
    // memory for the limits below to matter.
    for (int i = 0; i < 32767; ++i) {
        kon.points.push_back(SamplePoint(i));
        kon.lines.push_back(SampleLine(i));
        kon.dashedLines.push_back(SampleLine(i + 1));
        kon.dimensionLines.push_back(SampleLine(i + 2));
    }
    return kon.Build();
}

TEST_F(cliFileEdgesPosix, ShortOfMemoryEveryCommandEndsWithAMessageAndTheFileOldOrNew)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here leaves";
#endif
    const Bytes original = LargestFile();
    // Worked out in the test's own process, which the memory limit does not touch, so it can serve
    // as the reference for each run.
    const Bytes mapped = CoreAssign(original, kSetA.Points());
    const std::string path = Place(kJapanese, original);
    const std::string picture = Missing("picture.svg");
    // From too little to start at all up to enough for everything.
    for (long megabytes = 4; megabytes <= 64; megabytes += 2) {
        SCOPED_TRACE(std::to_string(megabytes) + " MiB");
        for (const std::vector<std::string>& command :
             {AssignSetA(path), std::vector<std::string>{"preview", path, "--fit", "-o", picture},
              std::vector<std::string>{"info", path}}) {
            // An assign that succeeded has left the mapped file behind; each run has to start from
            // the original again.
            WriteFileBytes(path, original);
            CliRunOptions options;
            options.memoryLimit = megabytes << 20;
            const CliResult result = RunCli(command, options);
            // The C++ runtime prints "terminate called" when an exception such as std::bad_alloc
            // is caught nowhere.
            EXPECT_FALSE(Contains(result.err, "terminate")) << result.err;
            // 127 is the status when the program cannot even be started, for instance when its
            // libraries do not fit into the limit. Death by a signal gives more than 128 and fails
            // here.
            EXPECT_TRUE(result.status == 0 || result.status == 1 || result.status == 3 || result.status == 127)
                << command[0] << " " << result.status << " " << result.err;
            if (result.status == 1 || result.status == 3) {
                EXPECT_TRUE(Contains(result.err, "sorbelt-cli: ")) << result.err;
            }
            const Bytes now = ReadFileBytes(path);
            // The original is accepted after any command, the mapped bytes just after an assign
            // that reported success. A half-written file fails, and so does a mapped one behind an
            // error status.
            EXPECT_TRUE(now == original || (command[0] == "assign" && result.status == 0 && now == mapped));
            // One name for the construction and one more if a picture was made; a temporary file
            // left by a failed write would exceed that.
            EXPECT_EQ(Names(Folder()).size(), std::filesystem::exists(picture) ? 2u : 1u);
            std::filesystem::remove(picture);
        }
    }
}

}  // namespace
