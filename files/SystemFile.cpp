// What the calls of every system share.
#include "FileOpen.h"
#include "FileSystem.h"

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
