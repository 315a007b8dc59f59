#include "FileOpen.h"

#include "FileSystem.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

intptr_t OpenFileForReading(const char* path, FileState* state, ReadRefusal* refusal)
{
    // Not blocking, so that a pipe without a writer or a device cannot hold
    // the program before it is seen to be no file.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return NotOpenedForReading(path, errno, FileKind::Regular, refusal);
    struct stat info;
    // O_NONBLOCK stays: it changes nothing for a regular file.
    const int looked = ::fstat(fd, &info);
    if (looked != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        ::close(fd);
        return NotOpenedForReading(path, error, looked != 0 ? FileKind::Regular : KindOfMode(info.st_mode), refusal);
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

size_t ReadFromFile(intptr_t file, unsigned char* to, size_t n, size_t enough, int& error)
{
    const int fd = static_cast<int>(file);
    size_t done = 0;
    while (done < n) {
        if (StepFails(FileStep::Read, error))
            break;
        const ssize_t got = ::read(fd, to + done, n - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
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
