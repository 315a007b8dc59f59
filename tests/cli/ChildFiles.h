#pragma once
// Files and folders for the save tests, set up for the child that runs
// sorbelt-cli: when the tests run as root the child is nobody, so that what
// root is never refused is really exercised.

#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

#include "CliRun.h"
#include "TestFiles.h"

/// The child's user owns `path` (when the tests run as root the child is
/// nobody).
void GiveToChild(const std::string& path);

/// A folder under the temporary folder that the child's user owns and may
/// enter.
class ChildFolder {
public:
    ChildFolder();
    ~ChildFolder();
    ChildFolder(const ChildFolder&) = delete;
    ChildFolder& operator=(const ChildFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    /// Writes `bytes` to `name`, owned by the child's user with `mode`.
    std::string Place(const std::string& name, const Bytes& bytes, mode_t mode = 0644) const;
    /// Lets nobody, the owner included, create or remove files here.
    void Seal() const;

private:
    std::string path_;
};

/// A file system mounted over an existing file or folder `target` for the
/// object's lifetime, in a mount namespace of this test process's own.
/// Mounted() is false where this process may not mount.
class Mount {
public:
    ~Mount();
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

    bool Mounted() const { return mounted_; }

protected:
    Mount(const std::string& target, const char* source, const char* type, unsigned long flags, const char* data);
    /// Takes the mount away again (a mount half made).
    void Unmount();

private:
    std::string target_;
    bool mounted_ = false;
};

/// `source` mounted over the existing file `target`.
class BindMount : public Mount {
public:
    /// `readOnly`: the mount lets nothing be written, whatever the source lets.
    BindMount(const std::string& source, const std::string& target, bool readOnly = false);
};

/// A memory file system that holds `bytes` at most, mounted on the existing
/// folder `target`: a disk that is nearly full.
class SmallDisk : public Mount {
public:
    SmallDisk(const std::string& target, long bytes);
};

/// An overlay file system of the folders `lower` (read only) and `upper`
/// (with `work` beside it, empty) mounted on `merged`.
class OverlayMount : public Mount {
public:
    OverlayMount(const std::string& lower, const std::string& upper, const std::string& work,
                 const std::string& merged);
};

/// The status of `path` (following links); all zero when there is none.
struct stat StatOf(const std::string& path);
mode_t ModeOf(const std::string& path);
ino_t InodeOf(const std::string& path);

std::string CantWrite(const std::string& path);
/// sorbelt-cli's own line after a failed save, with the cause it reads from
/// the error of the call that failed.
std::string NotSaved(const std::string& path, const std::string& cause);

/// sorbelt-cli's arguments to assign reference set A to `path`.
std::vector<std::string> AssignSetA(const std::string& path);

/// Options that run the child as nobody when the tests run as root.
CliRunOptions AsChild();

/// Sets the inode flags of `path` (FS_IOC_SETFLAGS: FS_APPEND_FL, ...);
/// false where the file system or the user cannot.
bool SetFlags(const std::string& path, int flags);
