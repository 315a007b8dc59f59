// The file layer on POSIX systems.
#include "FileReplace.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int WriteAll(int fd, const unsigned char* data, size_t size)
{
    while (size > 0) {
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
           ::ftruncate(fd, static_cast<off_t>(sink.Written())) == 0 && ::fsync(fd) == 0;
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

// Last resort where no file can be created beside the target: overwrite it
// from the start and cut it to the new length. Overwriting blocks the file
// already has needs no new space, so a full disk rarely stops it part-way;
// should it fail all the same, the original content is written back.
ReplaceResult WriteInPlace(const std::string& path, const ContentSource& content, int& error)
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

    const BytesSource old(original.data(), original.size());
    const int written = Overwrite(fd, content);
    error = written ? 0 : errno;
    if (!written && kept)
        Overwrite(fd, old);
    const int closed = ::close(fd) == 0;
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

ReplaceResult Replace(const char* path, const ContentSource& content, int& error)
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
            return WriteInPlace(target, content, error);  // a dangling link: create its target
        target = resolved;
        std::free(resolved);
    }

    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists) {
        if (S_ISDIR(info.st_mode)) {
            error = EISDIR;
            return ReplaceResult::CantOpen;
        }
        if (!S_ISREG(info.st_mode))
            return WriteInPlace(target, content, error);
        // The file must be one its user may write, as for any writer.
        const int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (probe < 0) {
            error = errno;
            return ReplaceResult::CantOpen;
        }
        ::close(probe);
    } else if (errno != ENOENT) {
        error = errno;
        return ReplaceResult::CantOpen;
    }

    const std::string folder = FolderOf(target);
    std::string temporary = folder + "/." + NameOf(target) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return exists ? WriteInPlace(target, content, error) : ReplaceResult::CantOpen;
    }

    // The new file keeps the old one's permission bits and, where allowed,
    // its owner.
    if (exists) {
        ::fchmod(fd, info.st_mode & 07777);
        if (::geteuid() == 0)
            (void)!::fchown(fd, info.st_uid, info.st_gid);
    } else {
        ::fchmod(fd, DefaultFileMode());
    }

    DescriptorSink sink(fd);
    const int written = content.WriteTo(sink) && ::fsync(fd) == 0;
    error = written ? 0 : errno;
    const int closed = ::close(fd) == 0;
    if (written && !closed)
        error = errno;
    if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        if (error == 0)
            error = errno;
        ::unlink(temporary.c_str());
        return ReplaceResult::CantWrite;
    }

    // Make the rename itself durable.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return ReplaceResult::Replaced;
}

}  // namespace

ReplaceResult ReplaceFileContents(const char* path, const ContentSource& content, int* error)
{
    int failure = 0;
    const ReplaceResult result = Replace(path, content, failure);
    if (error != nullptr)
        *error = result == ReplaceResult::Replaced ? 0 : failure;
    return result;
}
