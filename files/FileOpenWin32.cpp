/*
 * Opens disk files through Win32 handles, carried as intptr_t, and reads them without a C library
 * buffer. OpenForReading wraps the handle from OpenFileForReading in a stream; a caller with its
 * own buffer passes it to ReadFromFile instead. System errors are turned into errno values on the
 * way out.
 */
#include "FileOpen.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "FileSystem.h"
#include "SystemError.h"
#include "SystemPath.h"

intptr_t OpenFileForReading(const char* path, FileState* state, ReadRefusal* refusal)
{
    std::wstring wide;
    if (!SystemPath(path, wide))
        return NotOpenedForReading(path, ENOENT, FileKind::Regular, refusal);
    // Shared as the C library shares a file it opens for reading, and with
    // leave to delete: another save that replaces the file meanwhile is then
    // neither refused nor the cause of this open failing; the save after
    // this read sees the change.
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return NotOpenedForReading(path, ErrnoOfSystemError(::GetLastError()), FileKind::Regular, refusal);
    const DWORD type = ::GetFileType(handle);
    if (type != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return NotOpenedForReading(path, 0, type == FILE_TYPE_PIPE ? FileKind::Pipe : FileKind::Device, refusal);
    }
    if (state != nullptr)
        *state = StateOfHandle(reinterpret_cast<intptr_t>(handle));
    return reinterpret_cast<intptr_t>(handle);
}

std::FILE* OpenForReading(const char* path, FileState* state)
{
    const intptr_t handle = OpenFileForReading(path, state);
    if (handle == kNotOpened)
        return nullptr;
    // From here the descriptor owns the handle, so a later failure closes the descriptor alone;
    // closing both would close the handle twice.
    const int fd = ::_open_osfhandle(handle, _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseFileForReading(handle);
        return nullptr;
    }
    std::FILE* file = ::_fdopen(fd, "rb");
    if (file == nullptr)
        ::_close(fd);
    return file;
}

size_t ReadFromFile(intptr_t file, unsigned char* to, size_t n, size_t enough, int& error)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(file);
    size_t done = 0;
    while (done < n) {
        if (StepFails(FileStep::Read, error))
            break;
        // ReadFile takes a 32-bit count: 4 GiB cast straight to DWORD would be 0, and the empty
        // read would pass for the end of the file.
        const DWORD piece = n - done > (DWORD{1} << 30) ? DWORD{1} << 30 : static_cast<DWORD>(n - done);
        DWORD got = 0;
        if (!::ReadFile(handle, to + done, piece, &got, nullptr)) {
            error = ErrnoOfSystemError(::GetLastError());
            break;
        }
        if (got == 0)
            break;
        done += got;
        // With n 4096 and enough 1000, a first read of 1000 bytes ends here, sparing the call that
        // would return 0.
        if (done < n && done >= enough)
            break;
    }
    return done;
}
