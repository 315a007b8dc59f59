// Saves where the user's rights decide: files and folders that may not be
// written, a write that fails part-way, the permission bits kept. CTest runs
// this whole program once more as an unprivileged user, for the cases that
// root cannot show.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Construction.h"
#include "LoadHelpers.h"
#include "SaveHelpers.h"
#include "TestFiles.h"

namespace {

TEST(SaverPermissionTest, APathThatCannotBeOpenedIsReportedAndNothingIsWritten)
{
    TempDir dir;
    // The first path lies in a folder that does not exist and the last is itself a folder. The
    // save must neither create the missing folder nor leave a temporary file.
    const std::string paths[] = {dir.File("missing/saved.kon"), "", dir.Path()};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        CConstruction doc;
        FillSample(doc, 3);
        // Starts at a value the test does not accept, so the 0 checked below must come from the
        // save.
        int result = -1;
        std::string last;
        EXPECT_EQ(Save(doc, path, result, &last), "Can't open " + path + "!\nReturn->");
        EXPECT_EQ(result, 0);
        // The message itself lacks the prompt that the console text ends with.
        EXPECT_EQ(last, "Can't open " + path + "!\n");
        EXPECT_TRUE(FolderEntries(dir.Path()).empty());
    }
}


// Lets writes fail once a file would grow past `limit` bytes, as on a full
// disk, and restores the limit and the signal afterwards.
class FileSizeLimit {
public:
    // The signal is ignored before the limit drops: by default SIGXFSZ ends the process, while
    // ignored it lets the write fail with an error the saver can report.
    explicit FileSizeLimit(rlim_t limit)
    {
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        // Only the soft limit is lowered. An unprivileged process may raise it again up to the
        // hard limit, so Restore works without root.
        lowered.rlim_cur = limit;
        active_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() { Restore(); }
    // May run early and again from the destructor: the first call clears active_ and sets the
    // handler to SIG_ERR, so the second changes nothing. The limit goes back before the handler,
    // so no write meets the low limit with the signal's default action in force.
    void Restore()
    {
        if (active_)
            setrlimit(RLIMIT_FSIZE, &previous_);
        active_ = false;
        if (previousHandler_ != SIG_ERR)
            signal(SIGXFSZ, previousHandler_);
        previousHandler_ = SIG_ERR;
    }
    bool Active() const { return active_; }

private:
    rlimit previous_{};
    bool active_ = false;
    sighandler_t previousHandler_ = SIG_ERR;
};


TEST(SaverPermissionTest, AWriteThatFailsLeavesTheOriginalAndNoTemporaryFile)
{
    CConstruction doc;
    FillSample(doc, 60);  // about 3 kB
    // The content must be well over the 1024 bytes allowed below, or the write would not fail.
    ASSERT_GT(ComposedFile(doc).size(), 2048u);
    const struct {
        const char* name;
        Bytes original;
    } cases[] = {
        {"smaller original", KonFile().Build()},
        {"larger original", Bytes(6000, 0x5C)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("full.kon");
        // Written before the limit is set, as the 6000-byte original would not fit under it.
        WriteFileBytes(path, c.original);
        int result = -1;
        std::string output;
        {
            FileSizeLimit limit(1024);
            ASSERT_TRUE(limit.Active());
            output = Save(doc, path, result);
            limit.Restore();
        }
        EXPECT_EQ(output, "Can't write " + path + "!\nReturn->");
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ReadFileBytes(path), c.original);
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"full.kon"});
    }
}


TEST(SaverPermissionTest, ThePermissionBitsOfTheFileAreKept)
{
    // None of these is 0644, which a new file usually gets under the common umask 022, so bits
    // that were not carried over would show.
    for (mode_t mode : {0640, 0600, 0604, 0755, 0664}) {
        SCOPED_TRACE(testing::Message() << std::oct << mode);
        TempDir dir;
        const std::string path = dir.File("kept.kon");
        WriteFileBytes(path, KonFile().Build());
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        CConstruction doc;
        FillSample(doc, 2);
        int result = 0;
        EXPECT_EQ(Save(doc, path, result), "");
        EXPECT_EQ(result, 1);
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        // The mask drops the file type and keeps the permission bits with setuid, setgid and
        // sticky.
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(ReadFileBytes(path), ComposedFile(doc));
    }
}


TEST(SaverPermissionTest, AReadOnlyFileCannotBeOpenedAndStaysUnchanged)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file, so a read-only file shows nothing here";
    TempDir dir;
    const std::string path = dir.File("readonly.kon");
    const Bytes original = KonFile().Build();
    WriteFileBytes(path, original);
    // The folder stays writable, and a rename asks only for rights on the folder. The refusal must
    // therefore come from the rights of the file itself.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    CConstruction doc;
    FillSample(doc, 2);
    int result = -1;
    EXPECT_EQ(Save(doc, path, result), "Can't open " + path + "!\nReturn->");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"readonly.kon"});
}


TEST(SaverPermissionTest, AWritableFileInAFolderThatIsNotIsRewrittenInPlace)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may create files in any folder, so the in-place way is never taken";
    TempDir dir;
    const std::string folder = dir.File("locked");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/inplace.kon";
    // Longer than the new content, so a rewrite in place must also shorten the file, or old 0x33
    // bytes would remain at its end.
    WriteFileBytes(path, Bytes(7000, 0x33));
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // Comes after the file is made: from here on nothing can be created, renamed or removed in the
    // folder, which rules out a temporary file.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    CConstruction doc;
    FillSample(doc, 3);
    int result = 0;
    const std::string output = Save(doc, path, result);
    // Given back before the checks, since removing the file later needs write permission on its
    // folder.
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(output, "");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadFileBytes(path), ComposedFile(doc));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"inplace.kon"});
}

}  // namespace
