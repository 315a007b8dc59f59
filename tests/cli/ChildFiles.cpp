/*
 * Prepares files, folders and mounts for tests whose child process may run as another user than
 * the tests do. A folder is created, handed to the child's user, filled, and sealed last, because
 * placing a file opens it again. Each mount type only composes arguments for the shared base,
 * which mounts on construction and detaches on destruction; a refused mount is reported through a
 * flag, not an exception.
 */
#include "ChildFiles.h"

#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include "CliFixtures.h"

void GiveToChild(const std::string& path)
{
    // Without root the child keeps the user of the tests, who owns the file already.
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path;
    }
}

ChildFolder::ChildFolder()
{
    std::string pattern = std::filesystem::temp_directory_path().string() + "/sorbelt-cli-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = std::filesystem::canonical(pattern).string();
    ::chmod(path_.c_str(), 0755);
    GiveToChild(path_);
}

ChildFolder::~ChildFolder()
{
    ::chmod(path_.c_str(), 0700);
    // The mode set above undoes a Seal, without which the owner could not delete entries; the
    // error code keeps the destructor from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ChildFolder::Place(const std::string& name, const Bytes& bytes, mode_t mode) const
{
    const std::string path = File(name);
    ::chmod(path_.c_str(), 0755);
    WriteFileBytes(path, bytes);
    GiveToChild(path);
    // The mode comes last: a read-only one such as 0444 could refuse the write above, and a change
    // of owner may clear set-id bits.
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
}

void ChildFolder::Seal() const
{
    ASSERT_EQ(::chmod(path_.c_str(), 0555), 0);
}

namespace {

// Mounts made here stay out of the rest of the system, even should the test
// end before it unmounts them.
bool InOwnMountNamespace()
{
    // Done once per process, the first result being kept. A new namespace inherits shared
    // propagation, so all mounts are made private.
    static const bool own =
        ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return own;
}

}  // namespace

Mount::Mount(const std::string& target, const char* source, const char* type, unsigned long flags, const char* data)
    : target_(target)
{
    mounted_ = InOwnMountNamespace() && ::mount(source, target.c_str(), type, flags, data) == 0;
}

Mount::~Mount()
{
    Unmount();
}

void Mount::Unmount()
{
    if (mounted_)
        ::umount2(target_.c_str(), MNT_DETACH);
    mounted_ = false;
}

BindMount::BindMount(const std::string& source, const std::string& target, bool readOnly)
    : Mount(target, source.c_str(), nullptr, MS_BIND, nullptr)
{
    // A bind mount ignores the read-only flag until it is remounted; if that fails, the writable
    // mount is removed and Mounted() turns false.
    if (Mounted() && readOnly &&
        ::mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        Unmount();
}

SmallDisk::SmallDisk(const std::string& target, long bytes)
    : Mount(target, "tmpfs", "tmpfs", 0, ("size=" + std::to_string(bytes) + ",mode=0777").c_str())
{
}

OverlayMount::OverlayMount(const std::string& lower, const std::string& upper, const std::string& work,
                           const std::string& merged)
    : Mount(merged, "overlay", "overlay", 0, ("lowerdir=" + lower + ",upperdir=" + upper + ",workdir=" + work).c_str())
{
}

struct stat StatOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        info = {};
    return info;
}

mode_t ModeOf(const std::string& path)
{
    // Drops the file type: 0100644 becomes 0644.
    return StatOf(path).st_mode & 07777;
}

ino_t InodeOf(const std::string& path)
{
    return StatOf(path).st_ino;
}

std::string CantWrite(const std::string& path)
{
    return "Can't write " + path + "!\nReturn->";
}

std::string NotSaved(const std::string& path, const std::string& cause)
{
    return "sorbelt-cli: " + path + ": not saved: " + cause + "; the file was left as it was\n";
}

std::vector<std::string> AssignSetA(const std::string& path)
{
    return Join({"assign", path}, kSetA.Args());
}

CliRunOptions AsChild()
{
    CliRunOptions options;
    options.unprivileged = true;
    return options;
}

bool SetFlags(const std::string& path, int flags)
{
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    const bool set = fd >= 0 && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return set;
}
