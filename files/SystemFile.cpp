// What the calls of every system share.
#include "FileOpen.h"
#include "FileSystem.h"

#include <cerrno>

// `error` is written only when the step fails; a value already there outlives a step that passes.
int StepFails(FileStep step, int& error)
{
    const int failure = FileStepFails(step);
    if (failure == 0)
        return 0;
    error = failure;
    return 1;
}

SystemFile::~SystemFile()
{
    int ignored = 0;
    if (IsOpen())
        CloseSystemHandle(handle_, ignored);
}

SystemFile& SystemFile::operator=(SystemFile&& other) noexcept
{
    // Assigning an object to itself would otherwise close its handle and then forget it.
    if (this != &other) {
        int ignored = 0;
        if (IsOpen())
            CloseSystemHandle(handle_, ignored);
        handle_ = other.handle_;
        other.handle_ = kClosed;
    }
    return *this;
}

int SystemFile::Close(int& error)
{
    const intptr_t handle = handle_;
    // Cleared before the call, so that the destructor does not close the handle again, even when
    // closing fails.
    handle_ = kClosed;
    return CloseSystemHandle(handle, error) && !StepFails(FileStep::Close, error);
}

void CloseFileForReading(intptr_t file)
{
    int ignored = 0;
    CloseSystemHandle(file, ignored);
}

intptr_t NotOpenedForReading(const char* path, int error, FileKind kind, ReadRefusal* refusal)
{
    if (refusal == nullptr)
        return kNotOpened;
    // An open refused (a socket, a folder that may not be read) does not
    // tell what stands there; a look at the name does.
    int ignored = 0;
    if (kind == FileKind::Regular)
        kind = FileKindOf(path, ignored);
    const bool file = kind == FileKind::Regular || kind == FileKind::Missing || kind == FileKind::Unknown;
    *refusal = {file ? error : kind == FileKind::Folder ? EISDIR : ENXIO, file ? FileKind::Regular : kind};
    return kNotOpened;
}
