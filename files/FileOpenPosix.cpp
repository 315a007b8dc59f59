#include "FileOpen.h"

#include "FileSystem.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

intptr_t OpenFileForReading(const char* path, FileState* state)
{
    // Not blocking, so that a pipe without a writer or a device cannot hold
    // the program before it is seen to be no file.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return kNotOpened;
    struct stat info;
    // O_NONBLOCK stays: it changes nothing for a regular file.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return kNotOpened;
    }
    if (state != nullptr)
        *state = StateOfStat(info);
    return fd;
}

std::FILE* OpenForReading(const char* path, FileState* state)
{
    const intptr_t fd = OpenFileForReading(path, state);
    if (fd == kNotOpened)
        return nullptr;
    std::FILE* file = ::fdopen(static_cast<int>(fd), "rb");
    if (file == nullptr)
        CloseFileForReading(fd);
    return file;
}

size_t ReadFromFile(intptr_t file, unsigned char* to, size_t n, size_t enough, bool& failed)
{
    const int fd = static_cast<int>(file);
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::read(fd, to + done, n - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
        if (done < n && done >= enough)
            break;
    }
    return done;
}
