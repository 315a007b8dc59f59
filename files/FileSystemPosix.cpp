// The calls a replacement is made of, on POSIX systems: every name is reached
// relative to its folder, held open from the moment it is found.
#include "FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#endif


// Asked once when the folder is opened: the spots a batch finds in it one
// after another share it.
struct HeldFolder {
    SystemFile file;
    size_t longestName = 255;  ///< the longest name it takes
    bool appendOnly = false;   ///< it takes new names but lets none be removed or replaced
    bool deviceKnown = false;  ///< the file system it is on, where it could be asked:
    dev_t device = 0;          ///< the files made in it are flushed with the others there
    bool overlay = true;       ///< that file system may be an overlay (false: it is known not to be)
    /// It has no extended attributes at all, so a file made in it gets none:
    /// there is no default access list to inherit, and a system that labels
    /// files (SELinux, Smack) labels the folder too.
    bool givesNoAttributes = false;
};

namespace {

int Fd(const SystemFile& file)
{
    return static_cast<int>(file.Get());
}

int FolderFd(const Spot& spot)
{
    return Fd(spot.folder->file);
}

size_t LongestName(const Spot& spot)
{
    return spot.folder->longestName;
}


int Refused(int& error)
{
    error = errno;
    return 0;
}

/// The effective user, asked once: the program never changes it.
uid_t EffectiveUser()
{
    static const uid_t user = ::geteuid();
    return user;
}

mode_t DefaultFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}


/// A hidden name for a new file beside `name`: "." + name + "." + six
/// letters, the name cut short (at a character's start) so that the whole
/// fits the folder's longest name.
std::string HiddenName(const Spot& spot, const std::string& name, unsigned long long seed)
{
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, ".%06llx", seed & 0xFFFFFF);
    const size_t room = LongestName(spot) - 1 - std::strlen(suffix);
    size_t keep = std::min(name.size(), room);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return "." + name.substr(0, keep) + suffix;
}

unsigned long long Seed()
{
    // The program never forks: its process ID is asked once.
    static const unsigned long long process = static_cast<unsigned long long>(::getpid());
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<unsigned long long>(now.tv_nsec) ^ (process << 32);
}

constexpr unsigned long long kStep = 0x9E3779B97F4A7C15ull;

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

/// Gives the file open as `fd` exactly the extended attributes of the file
/// open as `original`, its POSIX ACLs among them, removing any it got from
/// its folder; `changed` tells whether any was set or removed.
/// `bare`: the new file `fd` is known to have none yet.
int CopyAttributes(int original, int fd, bool bare, bool& changed)
{
    changed = false;
    std::vector<std::string> wanted;
    std::vector<std::string> present;
    if (!ReadAttributeNames([&](char* list, size_t size) { return ::flistxattr(original, list, size); }, wanted) ||
        (!bare && !ReadAttributeNames([&](char* list, size_t size) { return ::flistxattr(fd, list, size); }, present)))
        return 0;
    for (const std::string& name : present) {
        if (std::find(wanted.begin(), wanted.end(), name) != wanted.end())
            continue;
        changed = true;
        if (::fremovexattr(fd, name.c_str()) != 0)
            return 0;
    }
    std::vector<char> value;
    std::vector<char> current;
    for (const std::string& name : wanted) {
        const char* const n = name.c_str();
        const auto ofOriginal = [&](void* v, size_t size) { return ::fgetxattr(original, n, v, size); };
        const auto ofNew = [&](void* v, size_t size) { return ::fgetxattr(fd, n, v, size); };
        if (!ReadAttributeValue(ofOriginal, value))
            return 0;
        // One the new file already has as it should (a security label the
        // system gave it) is left alone: setting it may need a privilege.
        const bool same = std::find(present.begin(), present.end(), name) != present.end() &&
                          ReadAttributeValue(ofNew, current) && current == value;
        changed = changed || !same;
        if (!same && ::fsetxattr(fd, n, value.data(), value.size(), 0) != 0)
            return 0;
    }
    return 1;
}

/// Gives the file open as `fd` the inode flags of `original` (no atime
/// updates, no dump, synchronous writes, ...); 1 where the file system has
/// none.
int CopyFlags(int original, int fd)
{
#ifdef FS_IOC_GETFLAGS
    int wanted = 0;
    int present = 0;
    if (::ioctl(original, FS_IOC_GETFLAGS, &wanted) != 0)
        return errno == ENOTTY || errno == ENOTSUP || errno == EINVAL;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &present) != 0)
        return 0;
    return wanted == present || ::ioctl(fd, FS_IOC_SETFLAGS, &wanted) == 0;
#else
    (void)original;
    (void)fd;
    return 1;
#endif
}

}  // namespace

// ---------------------------------------------------------------------------
// The contract

FileState StateOfStat(const struct stat& info)
{
    FileState state;
    state.known = true;
    state.device = static_cast<uint64_t>(info.st_dev);
    state.file = static_cast<uint64_t>(info.st_ino);
    state.size = static_cast<int64_t>(info.st_size);
    state.modified = int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
    state.changed = int64_t{info.st_ctim.tv_sec} * 1000000000 + info.st_ctim.tv_nsec;
    return state;
}

FileKind KindOfMode(uint32_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISFIFO(mode))
        return FileKind::Pipe;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Device;
}


int CloseSystemHandle(intptr_t handle, int& error)
{
    return ::close(static_cast<int>(handle)) == 0 || Refused(error);
}

namespace {

/// Opens the folder of `target` (or takes that of `beside`, where it has the
/// same path) and names the spot in it.
int OpenFolderOf(const std::string& target, Spot& spot, const Spot* beside, int& error)
{
    const size_t slash = target.find_last_of('/');
    spot.folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    spot.name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (beside != nullptr && beside->folder != nullptr && beside->folderPath == spot.folderPath) {
        spot.folder = beside->folder;
        return 1;
    }
    int fd = ::open(spot.folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
    if (fd < 0 && errno == EACCES)  // a folder that may be entered but not listed
        fd = ::open(spot.folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
    if (fd < 0)
        return Refused(error);
    SystemFile held(fd);
    auto folder = std::make_shared<HeldFolder>();
    folder->file = std::move(held);
    struct stat info;
    folder->deviceKnown = ::fstat(fd, &info) == 0;
    folder->device = folder->deviceKnown ? info.st_dev : 0;
#if defined(__linux__) && defined(OVERLAYFS_SUPER_MAGIC)
    // One look tells the longest name and whether it is an overlay.
    struct statfs system;
    if (::fstatfs(fd, &system) == 0) {
        if (system.f_namelen > 0)
            folder->longestName = static_cast<size_t>(system.f_namelen);
        folder->overlay = static_cast<unsigned long>(system.f_type) == OVERLAYFS_SUPER_MAGIC;
    }
#else
    const long longest = ::fpathconf(fd, _PC_NAME_MAX);
    if (longest > 0)
        folder->longestName = static_cast<size_t>(longest);
#endif
    folder->givesNoAttributes = ::flistxattr(fd, nullptr, 0) == 0;
#ifdef FS_IOC_GETFLAGS
    int flags = 0;
    folder->appendOnly = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
#endif
    spot.folder = std::move(folder);
    return 1;
}

}  // namespace

namespace {

/// Locate, telling in `looked` whether `info` holds what stands at the spot
/// found: the name in the folder just opened, looked at without following a
/// link, so that the path is walked once.
int LocateLooking(const char* path, bool followLink, Spot& spot, int& error, const Spot* beside, struct stat& info,
                  bool& looked, Spot* named = nullptr)
{
    looked = false;
    spot.followed = followLink;
    if (!OpenFolderOf(path, spot, beside, error))
        return 0;
    if (named != nullptr) {
        *named = spot;
        named->followed = false;
    }
    // A symbolic link stays a link: its target gets the new content.
    if (!followLink || ::fstatat(FolderFd(spot), spot.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return 1;
    if (!S_ISLNK(info.st_mode)) {
        looked = true;
        return 1;
    }
    std::string target;
    if (char* resolved = ::realpath(path, nullptr)) {
        target = resolved;
        std::free(resolved);
    } else {
        // A dangling link: its target is created where it points.
        std::vector<char> link(4096);
        const ssize_t size = ::readlink(path, link.data(), link.size() - 1);
        if (size <= 0)
            return Refused(error);
        const std::string pointed(link.data(), static_cast<size_t>(size));
        const std::string whole = path;
        const size_t slash = whole.find_last_of('/');
        target = pointed[0] == '/' || slash == std::string::npos ? pointed : whole.substr(0, slash + 1) + pointed;
    }
    return OpenFolderOf(target, spot, beside, error);
}

/// Where opening the file `before` describes for writing, now open as `fd`,
/// copied it up from an overlay file system's lower layer, `opened` (its
/// state before) gets the copy's change time. The copy is the same file to
/// the overlay (device, inode, size, modification time, owner, mode and
/// links) but for that; anything else that changed meanwhile, a write above
/// all, is another program's and stays a change.
void TakeCopyUp(const struct stat& before, int fd, FileState& opened)
{
#if defined(__linux__) && defined(OVERLAYFS_SUPER_MAGIC)
    struct stat after;
    struct statfs system;
    if (::fstat(fd, &after) != 0 || ::fstatfs(fd, &system) != 0 ||
        static_cast<unsigned long>(system.f_type) != OVERLAYFS_SUPER_MAGIC)
        return;
    FileState copied = StateOfStat(after);
    copied.changed = opened.changed;
    if (copied == opened && after.st_mode == before.st_mode && after.st_uid == before.st_uid &&
        after.st_gid == before.st_gid && after.st_nlink == before.st_nlink)
        opened = StateOfStat(after);
#else
    (void)before;
    (void)fd;
    (void)opened;
#endif
}

/// 0 when this user may open the regular file `name` in the folder open as
/// `folder` for writing, else the errno value of the refusal, judged without
/// opening it: its permission bits and access lists for the effective user,
/// a read-only file system and an immutable file (faccessat), and a file
/// that takes appends only, which refuses any other open for writing.
int WriteRefusalAt(int folder, const char* name)
{
    if (::faccessat(folder, name, W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
#ifdef STATX_ATTR_APPEND
    struct statx flags;
    if (::statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_TYPE, &flags) == 0 &&
        (flags.stx_attributes_mask & flags.stx_attributes & STATX_ATTR_APPEND) != 0)
        return EPERM;
#endif
    return 0;
}

/// Examine with what stands at the spot looked at already (`info`).
void ExamineLooked(const Spot& spot, const struct stat& info, Examined& examined, SystemFile* held)
{
    examined.kind = S_ISLNK(info.st_mode) ? FileKind::Missing : KindOfMode(info.st_mode);
    examined.state = StateOfStat(info);
    examined.links = static_cast<uint32_t>(info.st_nlink);
    examined.attributes = static_cast<uint32_t>(info.st_mode);
    examined.owner = static_cast<uint32_t>(info.st_uid);
    examined.group = static_cast<uint32_t>(info.st_gid);
    examined.ownable = EffectiveUser() == 0 || EffectiveUser() == info.st_uid;
    examined.opened = examined.state;
    if (examined.kind != FileKind::Regular)
        return;
    const char* name = spot.name.c_str();
    if (held == nullptr) {
        // Judged without opening it for writing, so that a look writes
        // nothing a file watcher would see, and copies nothing up.
        examined.writeRefusal = WriteRefusalAt(FolderFd(spot), name);
        examined.readable = ::faccessat(FolderFd(spot), name, R_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
        return;
    }
    // The save opens it as any writer would, which refuses all that the
    // look above does (the same permission check, a read-only file system,
    // an immutable or append-only file) and what only an open finds (a
    // program running the file); for reading too where it may, which tells
    // that at once. A regular file cannot make that wait.
    constexpr int kOpen = O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(FolderFd(spot), name, O_RDWR | kOpen);
    examined.readable = fd >= 0;
    if (fd < 0 && errno == EACCES)
        fd = ::openat(FolderFd(spot), name, O_WRONLY | kOpen);
    if (fd < 0) {
        examined.writeRefusal = errno;
        return;
    }
    // A file on its folder's file system is on an overlay only where the
    // folder is.
    const HeldFolder& folder = *spot.folder;
    if (folder.overlay || !folder.deviceKnown || folder.device != info.st_dev)
        TakeCopyUp(info, fd, examined.opened);
    *held = SystemFile(fd);
}

}  // namespace

int Locate(const char* path, bool followLink, Spot& spot, int& error, const Spot* beside)
{
    struct stat info;
    bool looked = false;
    return LocateLooking(path, followLink, spot, error, beside, info, looked);
}

int Examine(const Spot& spot, Examined& examined, int& error, SystemFile* held)
{
    struct stat info;
    const int flags = spot.followed ? 0 : AT_SYMLINK_NOFOLLOW;
    if (::fstatat(FolderFd(spot), spot.name.c_str(), &info, flags) != 0) {
        examined.kind = FileKind::Missing;
        return errno == ENOENT ? 1 : Refused(error);
    }
    ExamineLooked(spot, info, examined, held);
    return 1;
}

int Find(const char* path, bool followLink, Spot& spot, Examined& examined, int& error, const Spot* beside,
         SystemFile* held, Spot* named)
{
    struct stat info;
    bool looked = false;
    if (!LocateLooking(path, followLink, spot, error, beside, info, looked, named))
        return 0;
    if (!looked)
        return Examine(spot, examined, error, held);
    ExamineLooked(spot, info, examined, held);
    return 1;
}

int StateAt(const Spot& spot, FileKind& kind, FileState& state)
{
    struct stat info;
    const int flags = spot.followed ? 0 : AT_SYMLINK_NOFOLLOW;
    if (::fstatat(FolderFd(spot), spot.name.c_str(), &info, flags) != 0)
        return 0;
    kind = S_ISLNK(info.st_mode) ? FileKind::Missing : KindOfMode(info.st_mode);
    state = StateOfStat(info);
    return 1;
}

int OpenExisting(const Spot& spot, SystemFile& file, bool& readable, int& error)
{
    // Not blocking, and never a terminal: it was a regular file a moment ago.
    constexpr int kHow = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
    const char* name = spot.name.c_str();
    int fd = ::openat(FolderFd(spot), name, O_RDWR | kHow);
    readable = fd >= 0;
    if (fd < 0 && errno == EACCES)
        fd = ::openat(FolderFd(spot), name, O_WRONLY | kHow);
    if (fd < 0)
        return Refused(error);
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = ENXIO;
        return 0;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file = SystemFile(fd);
    return 1;
}

int OpenToLock(const Spot& spot, SystemFile& file, int& error)
{
    const int fd = ::openat(FolderFd(spot), spot.name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return Refused(error);
    file = SystemFile(fd);
    return 1;
}

int TryLock(const SystemFile& file, int& error)
{
    if (StepFails(FileStep::Lock, error))
        return 0;
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(Fd(file), F_OFD_SETLK, &whole) == 0)
        return 1;
    // Held by another: EAGAIN, or EACCES on some systems.
    error = errno == EACCES ? EAGAIN : errno;
    return 0;
}

FileState StateOfHandle(intptr_t handle)
{
    struct stat info;
    return ::fstat(static_cast<int>(handle), &info) == 0 ? StateOfStat(info) : FileState{};
}

int ReadSome(const SystemFile& file, unsigned char* to, size_t size, size_t& got, int& error)
{
    for (;;) {
        const ssize_t n = ::read(Fd(file), to, size);
        if (n >= 0) {
            got = static_cast<size_t>(n);
            return 1;
        }
        if (errno != EINTR)
            return Refused(error);
    }
}

int WriteAll(const SystemFile& file, const unsigned char* data, size_t size, int& error)
{
    while (size > 0) {
        if (StepFails(FileStep::Write, error))
            return 0;
        const ssize_t written = ::write(Fd(file), data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return Refused(error);
        }
        if (written == 0) {  // no progress: the device takes no more
            error = ENOSPC;
            return 0;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return 1;
}

int Rewind(const SystemFile& file, int& error)
{
    return ::lseek(Fd(file), 0, SEEK_SET) == 0 || Refused(error);
}

int CutTo(const SystemFile& file, uint64_t size, int& error)
{
    return ::ftruncate(Fd(file), static_cast<off_t>(size)) == 0 || Refused(error);
}

int Flush(const SystemFile& file, int& error)
{
    return !StepFails(FileStep::Flush, error) && (::fsync(Fd(file)) == 0 || Refused(error));
}

int CreateBeside(const Spot& spot, NewFile& made, int& error)
{
    if (StepFails(FileStep::Create, error))
        return 0;
#ifdef O_TMPFILE
    // Naming an unnamed file later goes through /proc.
    static const bool named = ::access("/proc/self/fd", X_OK) == 0;
    if (named) {
        // With the permission bits of any new file, which most files have
        // and so keep; an unnamed file cannot be opened by others meanwhile.
        const int fd = ::openat(FolderFd(spot), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            made.file = SystemFile(fd);
            return 1;
        }
    }
#endif
    const unsigned long long seed = Seed();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = HiddenName(spot, spot.name, seed + attempt * kStep);
        // Held from its name on: ended before the rename, it would stay.
        const int fd = ::openat(FolderFd(spot), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            made.file = SystemFile(fd);
            made.temporary = name;
            return 1;
        }
        if (errno != EEXIST)
            break;
    }
    return Refused(error);
}

namespace {

/// The error of a part of the identity that failed to be given: EPERM where
/// the system refuses it to this user or the file system takes none such;
/// a shortage (space, memory, handles, an input/output error) as it is.
int Unkeepable(int error)
{
    switch (error) {
    case EPERM:
    case EACCES:
    case ENOTSUP:
#if EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
    case ENOTTY:
    case EINVAL:
    case ERANGE:
    case ENODATA:
    case 0:
        return EPERM;
    default:
        return error;
    }
}

}  // namespace

int GiveIdentity(NewFile& made, const Spot& spot, const Examined& examined, int& error)
{
    const int fd = Fd(made.file);
    if (!made.replaced.IsOpen()) {
        const int opened =
            ::openat(FolderFd(spot), spot.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
        if (opened < 0)
            return Refused(error);
        made.replaced = SystemFile(opened);
    }
    const int original = Fd(made.replaced);
    const uid_t owner = static_cast<uid_t>(examined.owner);
    const gid_t group = static_cast<gid_t>(examined.group);
    struct stat now;
    int given = ::fstat(fd, &now) == 0;
    const bool chowned = given && (now.st_uid != owner || now.st_gid != group);
    if (chowned)
        given = ::fchown(fd, owner, group) == 0;
    // The permission bits last: a change of owner clears the set-ID bits,
    // and an access list set or removed changes the group's. Left alone
    // where the new file was made with them and nothing changed them since.
    const mode_t mode = static_cast<mode_t>(examined.attributes) & 07777;
    bool attributesChanged = false;
    given = given && CopyAttributes(original, fd, spot.folder->givesNoAttributes, attributesChanged) &&
            CopyFlags(original, fd);
    if (given && (chowned || attributesChanged || (now.st_mode & 07777) != mode))
        given = ::fchmod(fd, mode) == 0;
    // The system drops a set-group-ID bit this user may not set without
    // failing the call; the owner and the other bits are as asked.
    if (given && (mode & S_ISGID) != 0) {
        given = ::fstat(fd, &now) == 0;
        if (given && (now.st_mode & 07777) != mode) {
            error = EPERM;
            return 0;
        }
    }
    if (!given) {
        error = Unkeepable(errno);
        return 0;
    }
    return 1;
}

void GivePermissions(NewFile& made, const Examined* like)
{
    ::fchmod(Fd(made.file), like != nullptr ? static_cast<mode_t>(like->attributes) & 07777 : DefaultFileMode());
}

int Name(NewFile& made, const Spot& spot, int& error)
{
    if (!made.temporary.empty())
        return 1;
    // The descriptor itself is linked where the system allows it (with the
    // privilege to look up any file); otherwise its name under /proc.
    static std::atomic<bool> byDescriptor = true;
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", Fd(made.file));
    const unsigned long long seed = Seed();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = HiddenName(spot, spot.name, seed + attempt * kStep);
        int linked = -1;
        if (byDescriptor) {
            linked = ::linkat(Fd(made.file), "", FolderFd(spot), name.c_str(), AT_EMPTY_PATH);
            // Without the privilege the system finds no such file.
            if (linked != 0 && (errno == ENOENT || errno == EPERM || errno == EINVAL))
                byDescriptor = false;
        }
        if (!byDescriptor)
            linked = ::linkat(AT_FDCWD, self, FolderFd(spot), name.c_str(), AT_SYMLINK_FOLLOW);
        if (linked == 0) {
            made.temporary = name;
            return 1;
        }
        if (errno != EEXIST)
            return Refused(error);
    }
    return Refused(error);
}

int PutInPlace(NewFile& made, const Spot& spot, const Examined&, int& error)
{
    if (!made.file.Close(error))
        return 0;
    if (StepFails(FileStep::Replace, error))
        return 0;
    const int folder = FolderFd(spot);
    if (::renameat(folder, made.temporary.c_str(), folder, spot.name.c_str()) != 0)
        return Refused(error);
    made.temporary.clear();
    return 1;
}

void RemoveName(const Spot& spot, const std::string& name)
{
    ::unlinkat(FolderFd(spot), name.c_str(), 0);
}

int LinkAs(const Spot& from, const Spot& to, int& error)
{
    const unsigned long long seed = Seed();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = HiddenName(to, to.name, seed + attempt * kStep);
        if (::linkat(FolderFd(from), from.name.c_str(), FolderFd(to), name.c_str(), 0) == 0) {
            struct stat linked;
            struct stat there;
            // A backup name that is the file already keeps it; the rename
            // would do nothing and leave the second name.
            const bool same = ::fstatat(FolderFd(to), to.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
                              ::fstatat(FolderFd(to), name.c_str(), &linked, 0) == 0 &&
                              there.st_dev == linked.st_dev && there.st_ino == linked.st_ino;
            if (same || ::renameat(FolderFd(to), name.c_str(), FolderFd(to), to.name.c_str()) != 0) {
                const int failed = same ? 0 : errno;
                ::unlinkat(FolderFd(to), name.c_str(), 0);
                error = failed;
                return same;
            }
            return 1;
        }
        if (errno != EEXIST)
            break;
    }
    return Refused(error);
}

void SyncFolder(const Spot& spot)
{
    ::fsync(FolderFd(spot));
}

void FlushTogether(const std::vector<const SystemFile*>& files, const std::vector<const Spot*>& beside,
                   std::vector<int>& errors)
{
    errors.assign(files.size(), 0);
    std::vector<char> done(files.size(), 0);
    for (size_t i = 0; i < files.size(); ++i) {
        if (done[i])
            continue;
        int error = 0;
        if (!StepFails(FileStep::Flush, error) && ::syncfs(Fd(*files[i])) != 0)
            Refused(error);
        // Every file made on that file system is flushed by the one call.
        const HeldFolder& first = *beside[i]->folder;
        for (size_t j = i; j < files.size(); ++j) {
            const HeldFolder& other = *beside[j]->folder;
            if (j == i || (!done[j] && first.deviceKnown && other.deviceKnown && other.device == first.device)) {
                done[j] = 1;
                errors[j] = error;
            }
        }
    }
}

int OpenNewFileForReading(const NewFile& made, const Spot& spot, SystemFile& file, int& error)
{
    const int fd = ::openat(FolderFd(spot), made.temporary.c_str(), O_RDONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return Refused(error);
    file = SystemFile(fd);
    return 1;
}

size_t OpenFileRoom()
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1024;
    // Each waiting replacement holds its new file, the file it replaces and
    // its folder; room is left for everything else the program opens.
    const rlim_t room = limit.rlim_cur > 128 ? (limit.rlim_cur - 64) / 3 : 1;
    return static_cast<size_t>(std::min<rlim_t>(room, 4096));
}

bool FolderTakesNewFiles(const Spot& spot)
{
    return ::faccessat(FolderFd(spot), ".", W_OK | X_OK, AT_EACCESS) == 0;
}

bool FolderAppendOnly(const Spot& spot)
{
    return spot.folder->appendOnly;
}

bool PutRefused(int error)
{
    return error == EPERM || error == EACCES || error == EBUSY || error == EXDEV;
}

void WriteFailsAtSizeLimit()
{
    static const bool ignored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)ignored;
}
