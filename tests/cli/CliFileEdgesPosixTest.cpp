// The edges of a save that only POSIX systems have, through the real binary:
// pipes, sockets and devices given as files, a file size limit with its
// signal, another program changing the file while the prompt waits, a signal
// to end in the moment a new file stands named, backup names that are links,
// append-only folders, inode flags and originals too large to hold.

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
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
constexpr const char* kGerman = "Gr\xC3\xB6\xC3\x9F\x65.kon";      // Größe.kon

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
    EXPECT_EQ(preview.err, Sorbelt(fifo, "cannot be created or written; no picture was made"));
    ::close(listener);
}

TEST_F(cliFileEdgesPosix, AWriteBeyondTheFileSizeLimitFailsTheSaveWithoutEndingIt)
{
    const Bytes original = GoodFile().Build();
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
        options.fileSizeSignal = true;  // as a shell's ulimit -f leaves it
        const CliResult result = RunCli(AssignSetA(path), options);
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.err, NotSaved(path, "the file would be larger than the file size limit allows"));
        EXPECT_EQ(ReadFileBytes(path), original);
        EXPECT_EQ(Names(Folder()).size(), inPlace ? 3u : 1u);  // and the Japanese one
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
    std::thread otherProgram([&] {
        const int reply = ::open(input.c_str(), O_WRONLY);  // waits for the child to open it
        std::string shown;
        for (int i = 0; i < 2000 && !Contains(shown, "Return->"); ++i) {
            ::usleep(5000);
            std::ifstream in(output);
            shown.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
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
        EXPECT_EQ(ReadFileBytes(path), theirs);
        std::filesystem::remove(path + ".link");
    }

    // Removed meanwhile: not made again.
    const std::string path = Place(kGerman, original);
    const CliResult removed = AssignWhileThePromptWaits(path, Folder(), [&] { std::filesystem::remove(path); });
    EXPECT_EQ(removed.status, 3);
    EXPECT_EQ(removed.err, NotSaved(path, "another program changed it after it was read"));
    EXPECT_FALSE(std::filesystem::exists(path));
}

/// Options that preload the fault shim on the files of `folder`, raising
/// SIGTERM as soon as the new file is named.
CliRunOptions RaisingTermWhenNamed(const std::string& folder)
{
    CliRunOptions options;
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.environment = {
        "LD_PRELOAD=" + std::string(SORBELT_FAULT_SHIM),
        "SORBELT_FAULT_DIR=" + std::filesystem::canonical(folder).string(),
        "SORBELT_FAULT_RAISE=1",
        std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":verify_asan_link_order=0",
    };
    return options;
}

TEST_F(cliFileEdgesPosix, ASignalToEndWaitsUntilTheNewFileIsRenamed)
{
    const Bytes original = GoodFile().Build();
    for (const char* backup : {"--backup=none", "--backup=simple"}) {
        SCOPED_TRACE(backup);
        const std::string path = Place(kJapanese, original);
        const CliResult result = RunCli(Join(AssignSetA(path), {backup}), RaisingTermWhenNamed(Folder()));
        EXPECT_EQ(result.status, 128 + SIGTERM);
        EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, kSetA.Points()));
        const std::vector<std::string> expected =
            std::string(backup) == "--backup=none" ? std::vector<std::string>{kJapanese}
                                                   : std::vector<std::string>{kJapanese, std::string(kJapanese) + "~"};
        EXPECT_EQ(Names(Folder()), expected);
        std::filesystem::remove(path + "~");
    }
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
        TempDir dir(Folder());
        const std::string path = dir.File(kGerman);
        WriteFileBytes(path, original);
        const std::string other = dir.File("v.txt");
        WriteFileBytes(other, unrelated);
        if (c.hardLink) {
            ASSERT_EQ(::link(path.c_str(), dir.File("second.kon").c_str()), 0);
        }
        if (c.backupIsLink) {
            ASSERT_EQ(::symlink("v.txt", (path + "~").c_str()), 0);
        }
        if (c.backupIsFile) {
            ASSERT_EQ(::link(path.c_str(), (path + "~").c_str()), 0);
        }

        const CliResult result = RunCli(Join(AssignSetA(path), {"--backup=simple"}));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(ReadFileBytes(other), unrelated);
        struct stat backup;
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
    if (!SetFlags(dir.Path(), FS_APPEND_FL))
        GTEST_SKIP() << "this file system or user cannot make a folder append-only (chattr +a needs root on ext4)";
    const CliResult result = RunCli(AssignSetA(path));
    const std::vector<std::string> names = Names(dir.Path());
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
    EXPECT_EQ(FlagsOf(path) & flags, flags);
    EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, kSetA.Points()));
}

TEST_F(cliFileEdgesPosix, AnOriginalTooLargeToHoldIsNotRewrittenInPlace)
{
    // The construction, then trailing bytes (a hole) to 257 MiB; a second
    // name makes the save write in place.
    const Bytes construction = GoodFile().Build();
    const std::string path = Place(kJapanese, construction);
    const off_t size = off_t{257} << 20;
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
    ASSERT_EQ(::link(path.c_str(), Missing("second.kon").c_str()), 0);
    const CliResult result = RunCli(AssignSetA(path));
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, NotSaved(path, "it is larger than 256 MiB, too large to keep its old content while it is "
                                         "rewritten in place"));
    EXPECT_EQ(StatOf(path).st_size, size);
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
    const Bytes mapped = CoreAssign(original, kSetA.Points());
    const std::string path = Place(kJapanese, original);
    const std::string picture = Missing("picture.svg");
    // From too little to start at all up to enough for everything.
    for (long megabytes = 4; megabytes <= 64; megabytes += 2) {
        SCOPED_TRACE(std::to_string(megabytes) + " MiB");
        for (const std::vector<std::string>& command :
             {AssignSetA(path), std::vector<std::string>{"preview", path, "--fit", "-o", picture},
              std::vector<std::string>{"info", path}}) {
            WriteFileBytes(path, original);
            CliRunOptions options;
            options.memoryLimit = megabytes << 20;
            const CliResult result = RunCli(command, options);
            EXPECT_FALSE(Contains(result.err, "terminate")) << result.err;
            EXPECT_TRUE(result.status == 0 || result.status == 1 || result.status == 3 || result.status == 127)
                << command[0] << " " << result.status << " " << result.err;
            if (result.status == 1 || result.status == 3) {
                EXPECT_TRUE(Contains(result.err, "sorbelt-cli: ")) << result.err;
            }
            const Bytes now = ReadFileBytes(path);
            EXPECT_TRUE(now == original || (command[0] == "assign" && result.status == 0 && now == mapped));
            EXPECT_EQ(Names(Folder()).size(), std::filesystem::exists(picture) ? 2u : 1u);
            std::filesystem::remove(picture);
        }
    }
}

}  // namespace
