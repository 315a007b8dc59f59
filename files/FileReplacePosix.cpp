// The file layer on POSIX systems.
#include "FileReplace.h"

#include "FileFaults.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// A step a test asked to fail fails with the error it asked for.
int StepFails(FileStep step)
{
    const int failure = FileStepFails(step);
    if (failure == 0)
        return 0;
    errno = failure;
    return 1;
}

int Flush(int fd)
{
    return !StepFails(FileStep::Flush) && ::fsync(fd) == 0;
}

/// Closes `fd`; 1 when it closed without an error.
int Close(int fd)
{
    const int closed = ::close(fd) == 0;
    return closed && !StepFails(FileStep::Close);
}

int WriteAll(int fd, const unsigned char* data, size_t size)
{
    while (size > 0) {
        if (StepFails(FileStep::Write))
            return 0;
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return 0;
        }
        if (written == 0) {  // no progress: the device takes no more
            errno = ENOSPC;
            return 0;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return 1;
}

// Reads the whole of a regular file from the start, for the in-place way to
// put back should its rewrite fail. Larger files than any construction with
// trailing bytes a user would keep are not held.
int ReadOriginal(int fd, std::vector<unsigned char>& original)
{
    constexpr off_t kLargestKept = off_t{256} << 20;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLargestKept)
        return 0;
    original.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < original.size()) {
        const ssize_t n = ::read(fd, original.data() + done, original.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        done += static_cast<size_t>(n);
    }
    return 1;
}

/// Writes each piece to an open file, counting the bytes.
class DescriptorSink final : public ContentSink {
public:
    explicit DescriptorSink(int fd) : fd_(fd) {}
    int Write(const unsigned char* data, size_t size) override
    {
        if (!WriteAll(fd_, data, size))
            return 0;
        written_ += size;
        return 1;
    }
    size_t Written() const { return written_; }

private:
    int fd_;
    size_t written_ = 0;
};

// Writes `content` over the file from its start and cuts it to that length.
int Overwrite(int fd, const ContentSource& content)
{
    DescriptorSink sink(fd);
    return ::lseek(fd, 0, SEEK_SET) == 0 && content.WriteTo(sink) &&
           ::ftruncate(fd, static_cast<off_t>(sink.Written())) == 0 && Flush(fd);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t DefaultFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

ReplaceResult Replace(const char* path, const ContentSource& content, int& error, const char* backup);

/// Writes `original`, the old content of a file of permission bits `mode`,
/// to the backup, replacing whatever stands there, whole or not at all.
int WriteBackup(const char* backup, const std::vector<unsigned char>& original, mode_t mode, int& error)
{
    if (Replace(backup, BytesSource(original.data(), original.size()), error, nullptr) != ReplaceResult::Replaced)
        return 0;
    ::chmod(backup, mode & 07777);
    return 1;
}

// The way taken where renaming a new file over the target would not keep it
// the user's: overwrite it from the start and cut it to the new length.
// Overwriting blocks the file already has needs no new space, so a full disk
// rarely stops it part-way; should it fail all the same, the original content
// is written back.
ReplaceResult WriteInPlace(const std::string& path, const ContentSource& content, int& error,
                           const char* backup)
{
    std::vector<unsigned char> original;
    int kept = 0;
    int created = 0;
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) {
        kept = ReadOriginal(fd, original);
    } else {
        // A file that may be written but not read, or the missing target of
        // a link.
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, DefaultFileMode());
            created = fd >= 0;
        }
    }
    if (fd < 0) {
        error = errno;
        return ReplaceResult::CantOpen;
    }
    // The old bytes go to the backup before the file is touched; a file that
    // cannot be read has none to give.
    if (backup != nullptr && !created) {
        struct stat info;
        const int known = ::fstat(fd, &info) == 0;
        if (!kept || !known || !WriteBackup(backup, original, info.st_mode, error)) {
            if (!kept || !known)
                error = kept ? errno : EACCES;
            ::close(fd);
            return ReplaceResult::CantBackUp;
        }
    }

    const BytesSource old(original.data(), original.size());
    const int written = Overwrite(fd, content);
    error = written ? 0 : errno;
    if (!written && kept)
        Overwrite(fd, old);
    const int closed = Close(fd);
    if (written && closed)
        return ReplaceResult::Replaced;
    if (written)
        error = errno;

    if (written && kept) {  // the close failed: the new content may not be on disk
        const int again = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (again >= 0) {
            Overwrite(again, old);
            ::close(again);
        }
    }
    if (created)
        ::unlink(path.c_str());
    return ReplaceResult::CantWrite;
}

// ---------------------------------------------------------------------------
// Keeping the file the user's

/// Reads a list of extended attribute names through `list` (a size query, then
/// the names); 1 with no names where the file system has none.
template <class List>
int ReadAttributeNames(List list, std::vector<std::string>& names)
{
    for (int attempt = 0; attempt < 3; ++attempt) {  // the list may grow meanwhile
        const ssize_t size = list(nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        std::vector<char> buffer(static_cast<size_t>(size));
        const ssize_t got = size == 0 ? 0 : list(buffer.data(), buffer.size());
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return 0;
        names.clear();
        for (ssize_t at = 0; at < got;) {
            names.emplace_back(buffer.data() + at);
            at += static_cast<ssize_t>(names.back().size()) + 1;
        }
        return 1;
    }
    return 0;
}

/// Reads the value of one extended attribute through `get` (a size query,
/// then the value).
template <class Get>
int ReadAttributeValue(Get get, std::vector<char>& value)
{
    for (int attempt = 0; attempt < 3; ++attempt) {  // the value may grow meanwhile
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return 0;
        value.resize(static_cast<size_t>(size));
        const ssize_t got = size == 0 ? 0 : get(value.data(), value.size());
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return 0;
        value.resize(static_cast<size_t>(got));
        return 1;
    }
    return 0;
}

/// Gives the file open as `fd` exactly the extended attributes of `path`,
/// its POSIX ACLs among them, removing any it got from its folder.
int CopyAttributes(const std::string& path, int fd)
{
    std::vector<std::string> wanted;
    std::vector<std::string> present;
    if (!ReadAttributeNames([&](char* list, size_t size) { return ::listxattr(path.c_str(), list, size); }, wanted) ||
        !ReadAttributeNames([&](char* list, size_t size) { return ::flistxattr(fd, list, size); }, present))
        return 0;
    for (const std::string& name : present) {
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && ::fremovexattr(fd, name.c_str()) != 0)
            return 0;
    }
    std::vector<char> value;
    std::vector<char> current;
    for (const std::string& name : wanted) {
        const char* const n = name.c_str();
        const auto ofOriginal = [&](void* v, size_t size) { return ::getxattr(path.c_str(), n, v, size); };
        const auto ofNew = [&](void* v, size_t size) { return ::fgetxattr(fd, n, v, size); };
        if (!ReadAttributeValue(ofOriginal, value))
            return 0;
        // One the new file already has as it should (a security label the
        // system gave it) is left alone: setting it may need a privilege.
        const bool same = std::find(present.begin(), present.end(), name) != present.end() &&
                          ReadAttributeValue(ofNew, current) && current == value;
        if (!same && ::fsetxattr(fd, n, value.data(), value.size(), 0) != 0)
            return 0;
    }
    return 1;
}

/// Gives the new file open as `fd` everything that makes the file at `path`
/// (described by `original`) the user's besides its content: owner, group,
/// extended attributes and permission bits. 0 where any of it cannot be
/// kept.
int GiveIdentity(int fd, const std::string& path, const struct stat& original)
{
    struct stat now;
    if (::fstat(fd, &now) != 0)
        return 0;
    if ((now.st_uid != original.st_uid || now.st_gid != original.st_gid) &&
        ::fchown(fd, original.st_uid, original.st_gid) != 0)
        return 0;
    // The permission bits last: a change of owner clears the set-ID bits.
    if (!CopyAttributes(path, fd) || ::fchmod(fd, original.st_mode & 07777) != 0 || ::fstat(fd, &now) != 0)
        return 0;
    // The system drops a set-group-ID bit this user may not set.
    return now.st_uid == original.st_uid && now.st_gid == original.st_gid &&
           (now.st_mode & 07777) == (original.st_mode & 07777);
}

/// Whether a new file renamed over the target can be the same file to its
/// users: the target has no other names (hard links) that would keep the old
/// content, and its owner can be given to a new file. Whether its group and
/// attributes can be kept too is known only on trying (GiveIdentity).
bool RenameMayKeepIdentity(const struct stat& target)
{
    return target.st_nlink == 1 && (::geteuid() == 0 || ::geteuid() == target.st_uid);
}

/// Errors of a rename that the file system refuses, where writing in place
/// may still succeed: a sticky folder, a file that is a mount point, a
/// target on another file system.
bool RenameRefused(int error)
{
    return error == EPERM || error == EACCES || error == EBUSY || error == EXDEV;
}

// ---------------------------------------------------------------------------
// The new file renamed over the target

/// A file made beside the target for its new content. Where the file system
/// allows, it has no name until it is complete, so that a save killed on the
/// way leaves nothing behind; elsewhere it is a hidden temporary from the
/// start. Discarded unless renamed over the target.
class NewFile {
public:
    explicit NewFile(const std::string& target)
        : folder_(FolderOf(target)), stem_(folder_ + "/." + NameOf(target) + ".")
    {
    }
    ~NewFile() { Discard(); }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    /// 0 when no file can be made in the folder, with `errno` telling why.
    int Create()
    {
#ifdef O_TMPFILE
        // Naming an unnamed file later goes through /proc.
        if (::access("/proc/self/fd", X_OK) == 0) {
            fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
            if (fd_ >= 0)
                return 1;
        }
#endif
        temporary_ = stem_ + "XXXXXX";
        fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
        if (fd_ < 0)
            temporary_.clear();
        return fd_ >= 0;
    }

    int Fd() const { return fd_; }
    const std::string& Folder() const { return folder_; }

    /// Writes `content`, flushes it to disk, names the file and closes it; 0
    /// with `error` set when any of it fails.
    int Complete(const ContentSource& content, int& error)
    {
        DescriptorSink sink(fd_);
        const int done = content.WriteTo(sink) && Flush(fd_) && Name();
        error = done ? 0 : errno;
        const int closed = Close(fd_);
        fd_ = -1;
        if (done && !closed)
            error = errno;
        return done && closed;
    }

    /// Gives the target `backup` as a second name, replacing a file of that
    /// name, so that the old content keeps it once the new file is renamed
    /// over the target. Where no second name can be made (a file system
    /// without hard links, one that refuses a link to this file), its old
    /// bytes are copied there instead. 0 with `error` set when neither works.
    int LinkBackup(const std::string& target, const char* backup, const struct stat& info, int& error)
    {
        const std::string stem = FolderOf(backup) + "/." + NameOf(backup) + ".";
        for (int attempt = 0; attempt < 100; ++attempt) {
            char suffix[24];
            std::snprintf(suffix, sizeof suffix, "%06x", (static_cast<unsigned>(::getpid()) * 2654435761u + attempt * 40503u) & 0xFFFFFF);
            const std::string name = stem + suffix;
            if (::linkat(AT_FDCWD, target.c_str(), AT_FDCWD, name.c_str(), 0) == 0) {
                if (::rename(name.c_str(), backup) == 0)
                    return 1;
                error = errno;
                ::unlink(name.c_str());
                return 0;
            }
            if (errno != EEXIST)
                break;
        }
        // No second name: the old bytes, copied as safely as any save.
        std::vector<unsigned char> original;
        const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        const int read = fd >= 0 && ReadOriginal(fd, original);
        if (!read)
            error = fd >= 0 ? EFBIG : errno;
        if (fd >= 0)
            ::close(fd);
        return read && WriteBackup(backup, original, info.st_mode, error);
    }

    /// 0 with `errno` set when the rename fails; the file is kept for the
    /// caller to discard.
    int RenameOver(const std::string& target)
    {
        if (StepFails(FileStep::Replace) || ::rename(temporary_.c_str(), target.c_str()) != 0)
            return 0;
        temporary_.clear();
        return 1;
    }

    void Discard()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        if (!temporary_.empty())
            ::unlink(temporary_.c_str());
        temporary_.clear();
    }

private:
    /// Gives a complete unnamed file a hidden name beside the target; the
    /// rename follows at once.
    int Name()
    {
        if (!temporary_.empty())
            return 1;
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_);
        timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        unsigned long long seed = static_cast<unsigned long long>(now.tv_nsec) ^
                                  (static_cast<unsigned long long>(::getpid()) << 32);
        for (int attempt = 0; attempt < 100; ++attempt) {
            char suffix[24];
            std::snprintf(suffix, sizeof suffix, "%06llx", (seed + attempt * 0x9E3779B97F4A7C15ull) & 0xFFFFFF);
            const std::string name = stem_ + suffix;
            if (::linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                temporary_ = name;
                return 1;
            }
            if (errno != EEXIST)
                return 0;
        }
        return 0;
    }

    std::string folder_;
    std::string stem_;       ///< the folder and the hidden name's start
    std::string temporary_;  ///< the file's name while it has one of its own
    int fd_ = -1;
};

void SyncFolder(const std::string& folder)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// ---------------------------------------------------------------------------
// The two ways

/// Replaces the existing regular file `target`, described by `info`. This is the one
/// place that chooses the way: a new file renamed over the target, which
/// leaves the old or the new content whole at every moment, wherever the new
/// file can keep the target's identity and the rename is allowed; otherwise
/// a rewrite in place.
ReplaceResult ReplaceExisting(const std::string& target, const struct stat& info, const ContentSource& content,
                              int& error, const char* backup)
{
    if (!RenameMayKeepIdentity(info))
        return WriteInPlace(target, content, error, backup);

    NewFile file(target);
    if (!file.Create() || !GiveIdentity(file.Fd(), target, info)) {
        file.Discard();
        return WriteInPlace(target, content, error, backup);
    }
    if (!file.Complete(content, error))
        return ReplaceResult::CantWrite;
    // The backup just before the rename: killed in between, the file is
    // old and so is the backup.
    if (backup != nullptr && !file.LinkBackup(target, backup, info, error))
        return ReplaceResult::CantBackUp;
    if (!file.RenameOver(target)) {
        error = errno;
        if (!RenameRefused(error))
            return ReplaceResult::CantWrite;
        file.Discard();
        // The backup is made already; the rewrite in place need not make it again.
        return WriteInPlace(target, content, error, nullptr);
    }
    SyncFolder(file.Folder());
    return ReplaceResult::Replaced;
}

/// Creates the missing file `target` with the new content, whole or not at
/// all.
ReplaceResult CreateFile(const std::string& target, const ContentSource& content, int& error)
{
    NewFile file(target);
    if (!file.Create()) {
        error = errno;
        return ReplaceResult::CantOpen;
    }
    ::fchmod(file.Fd(), DefaultFileMode());
    if (!file.Complete(content, error))
        return ReplaceResult::CantWrite;
    if (!file.RenameOver(target)) {
        error = errno;
        return ReplaceResult::CantWrite;
    }
    SyncFolder(file.Folder());
    return ReplaceResult::Replaced;
}

ReplaceResult Replace(const char* path, const ContentSource& content, int& error, const char* backup)
{
    if (path == nullptr || path[0] == '\0') {
        error = ENOENT;
        return ReplaceResult::CantOpen;
    }

    // A symbolic link stays a link: its target gets the new content.
    std::string target = path;
    struct stat info;
    if (::lstat(path, &info) == 0 && S_ISLNK(info.st_mode)) {
        char* resolved = ::realpath(path, nullptr);
        if (resolved == nullptr)
            return WriteInPlace(target, content, error, nullptr);  // a dangling link: create its target
        target = resolved;
        std::free(resolved);
    }

    if (::stat(target.c_str(), &info) != 0) {
        error = errno;
        return error == ENOENT ? CreateFile(target, content, error) : ReplaceResult::CantOpen;
    }
    if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
        return ReplaceResult::CantOpen;
    }
    if (!S_ISREG(info.st_mode))
        return WriteInPlace(target, content, error, backup);
    // The file must be one its user may write, as for any writer.
    const int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (probe < 0) {
        error = errno;
        return ReplaceResult::CantOpen;
    }
    ::close(probe);
    return ReplaceExisting(target, info, content, error, backup);
}

}  // namespace

ReplaceResult ReplaceFileContents(const char* path, const ContentSource& content, int* error, const char* backup)
{
    int failure = 0;
    const ReplaceResult result = Replace(path, content, failure, backup);
    if (error != nullptr)
        *error = result == ReplaceResult::Replaced ? 0 : failure;
    return result;
}
