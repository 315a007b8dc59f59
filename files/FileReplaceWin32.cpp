// The file layer on Windows: the same guarantees as on POSIX systems, through
// the wide (UTF-16) calls so that any name the user can type is reached.

#include "FileReplace.h"

#include <cerrno>
#include <string>
#include <vector>

#include <windows.h>

#include "FileFaults.h"
#include "SystemError.h"
#include "Utf16.h"
#include "WindowsPath.h"

namespace {

// The errno value the callers understand for the system's last error.
int LastErrno()
{
    return ErrnoOfSystemError(::GetLastError());
}

// A step a test asked to fail fails with the system's error for the errno
// value it asked for.
int StepFails(FileStep step)
{
    switch (FileStepFails(step)) {
    case 0:
        return 0;
    case ENOSPC:
        ::SetLastError(ERROR_DISK_FULL);
        return 1;
    case EFBIG:
        ::SetLastError(ERROR_FILE_TOO_LARGE);
        return 1;
    case EACCES:
        ::SetLastError(ERROR_ACCESS_DENIED);
        return 1;
    default:
        ::SetLastError(ERROR_WRITE_FAULT);
        return 1;
    }
}

/// A handle closed on every way out unless Close was called.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle()
    {
        if (IsOpen())
            ::CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    /// 1 when the handle was closed without an error.
    int Close()
    {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) && !StepFails(FileStep::Close);
    }

private:
    HANDLE handle_;
};

HANDLE OpenExisting(const std::wstring& path, DWORD access)
{
    return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int WriteAll(HANDLE file, const unsigned char* data, size_t size)
{
    while (size > 0) {
        if (StepFails(FileStep::Write))
            return 0;
        const DWORD piece = size > (DWORD{1} << 30) ? DWORD{1} << 30 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(file, data, piece, &written, nullptr))
            return 0;
        if (written == 0) {  // no progress: the device takes no more
            ::SetLastError(ERROR_DISK_FULL);
            return 0;
        }
        data += written;
        size -= written;
    }
    return 1;
}

int Flush(HANDLE file)
{
    return ::FlushFileBuffers(file) && !StepFails(FileStep::Flush);
}

/// Writes each piece to an open file.
class HandleSink final : public ContentSink {
public:
    explicit HandleSink(HANDLE file) : file_(file) {}
    int Write(const unsigned char* data, size_t size) override { return WriteAll(file_, data, size); }

private:
    HANDLE file_;
};

// Reads the whole of a file from the start, for the in-place way to put back
// should its rewrite fail; larger files than any construction a user would
// keep are not held.
int ReadOriginal(HANDLE file, std::vector<unsigned char>& original)
{
    constexpr LONGLONG kLargestKept = LONGLONG{256} << 20;
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(file, &size) || size.QuadPart > kLargestKept)
        return 0;
    original.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < original.size()) {
        DWORD got = 0;
        if (!::ReadFile(file, original.data() + done, static_cast<DWORD>(original.size() - done), &got, nullptr) ||
            got == 0)
            return 0;
        done += got;
    }
    return 1;
}

// Writes `content` over the file from its start and cuts it to that length.
int Overwrite(HANDLE file, const ContentSource& content)
{
    LARGE_INTEGER start;
    start.QuadPart = 0;
    HandleSink sink(file);
    return ::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && content.WriteTo(sink) && ::SetEndOfFile(file) &&
           Flush(file);
}

// Last resort where no file can take the original's place: overwrite it from
// the start and cut it to the new length; should that fail, the original
// content is written back.
ReplaceResult WriteInPlace(const std::wstring& path, const ContentSource& content, int& error)
{
    std::vector<unsigned char> original;
    int kept = 0;
    // A file that may be written but not read is written all the same.
    FileHandle file(OpenExisting(path, GENERIC_READ | GENERIC_WRITE));
    if (file.IsOpen()) {
        kept = ReadOriginal(file.Get(), original);
    } else {
        FileHandle writeOnly(OpenExisting(path, GENERIC_WRITE));
        if (!writeOnly.IsOpen()) {
            error = LastErrno();
            return ReplaceResult::CantOpen;
        }
        if (Overwrite(writeOnly.Get(), content) && writeOnly.Close())
            return ReplaceResult::Replaced;
        error = LastErrno();
        return ReplaceResult::CantWrite;
    }

    const BytesSource old(original.data(), original.size());
    const int written = Overwrite(file.Get(), content);
    if (!written) {
        error = LastErrno();
        if (kept)
            Overwrite(file.Get(), old);
    }
    const int closed = file.Close();
    if (written && closed)
        return ReplaceResult::Replaced;
    if (written) {
        error = LastErrno();
        if (kept) {  // the close failed: the new content may not be on disk
            FileHandle again(OpenExisting(path, GENERIC_WRITE));
            if (again.IsOpen())
                Overwrite(again.Get(), old);
        }
    }
    return ReplaceResult::CantWrite;
}

/// What the file to be replaced is, as far as the save cares.
struct Existing {
    bool exists = false;
    DWORD attributes = 0;
    DWORD links = 1;  ///< 0 for a device, which is only ever written in place
};

// 0 when the file exists but may not be written: a folder, the read-only
// attribute, a lock or an access list that refuses writing.
int Inspect(const std::wstring& path, Existing& existing, int& error)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = LastErrno();
        return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
        error = attributes & FILE_ATTRIBUTE_DIRECTORY ? EISDIR : EACCES;
        return 0;
    }
    FileHandle probe(OpenExisting(path, GENERIC_WRITE));
    if (!probe.IsOpen()) {
        error = LastErrno();
        return 0;
    }
    existing.exists = true;
    existing.attributes = attributes;
    BY_HANDLE_FILE_INFORMATION information;
    if (::GetFileType(probe.Get()) != FILE_TYPE_DISK)
        existing.links = 0;
    else if (::GetFileInformationByHandle(probe.Get(), &information))
        existing.links = information.nNumberOfLinks;
    return 1;
}

// Creates a file of a name no other file has beside `path`: its folder part,
// then ".<name>.<six letters>".
HANDLE CreateTemporary(const std::wstring& path, std::wstring& temporary)
{
    const size_t folder = WindowsFolderLength(std::wstring_view(path));
    static const wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned long long seed = ::GetTickCount64() ^ (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path.substr(0, folder) + L"." + path.substr(folder) + L".";
        for (int i = 0; i < 6; ++i) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            temporary += kLetters[(seed >> 33) % 36];
        }
        const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

// Puts the written file in the place of the original: ReplaceFileW keeps the
// original's access lists and alternate streams; where the file system
// cannot do that, a plain replacing move. The attributes are the original's
// either way (Wine's ReplaceFileW does not carry them over).
int PutInPlace(const std::wstring& temporary, const std::wstring& target, const Existing& existing)
{
    if (StepFails(FileStep::Replace))
        return 0;
    if (existing.exists) {
        // A file that another program holds open without leave to delete
        // it cannot be replaced. Asked first, because Wine's ReplaceFileW
        // leaves a file of its own ("rf*.tmp") behind when it finds so.
        const HANDLE deletable = ::CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (deletable == INVALID_HANDLE_VALUE)
            return 0;
        ::CloseHandle(deletable);
        ::SetFileAttributesW(temporary.c_str(), existing.attributes);
        if (::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                           nullptr))
            return 1;
    }
    return ::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

ReplaceResult Replace(const char* path, const ContentSource& content, int& error)
{
    std::wstring target;
    if (path == nullptr || path[0] == '\0' || !Utf8ToUtf16(path, target)) {
        error = ENOENT;
        return ReplaceResult::CantOpen;
    }

    Existing existing;
    if (!Inspect(target, existing, error))
        return ReplaceResult::CantOpen;
    // Replacing one name of a file of several would part it from the
    // others, and a device has no folder to hold a new file.
    if (existing.exists && existing.links != 1)
        return WriteInPlace(target, content, error);

    std::wstring temporary;
    FileHandle file(CreateTemporary(target, temporary));
    if (!file.IsOpen()) {
        error = LastErrno();
        return existing.exists ? WriteInPlace(target, content, error) : ReplaceResult::CantOpen;
    }

    HandleSink sink(file.Get());
    const int written = content.WriteTo(sink) && Flush(file.Get());
    if (!written)
        error = LastErrno();
    const int closed = file.Close();
    if (written && !closed)
        error = LastErrno();
    if (!written || !closed) {
        ::DeleteFileW(temporary.c_str());
        return ReplaceResult::CantWrite;
    }
    if (!PutInPlace(temporary, target, existing)) {
        error = LastErrno();
        ::DeleteFileW(temporary.c_str());
        // A refused replace (the file held open by another program without
        // leave to delete it, a folder that allows no new names, another
        // volume) may still be written where the file stands.
        const bool refused = error == EACCES || error == EBUSY || error == EXDEV;
        return existing.exists && refused ? WriteInPlace(target, content, error) : ReplaceResult::CantWrite;
    }
    return ReplaceResult::Replaced;
}

// Writes the old content of the existing file `path` to `backup`, as safely
// as any replacement, before the file is touched. 1 when there is no old
// content to keep.
int WriteBackup(const char* path, const char* backup, int& error)
{
    std::wstring target;
    if (!Utf8ToUtf16(path, target)) {
        error = ENOENT;
        return 0;
    }
    if (::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES && ::GetLastError() == ERROR_FILE_NOT_FOUND)
        return 1;
    std::vector<unsigned char> original;
    FileHandle file(OpenExisting(target, GENERIC_READ));
    if (!file.IsOpen() || !ReadOriginal(file.Get(), original)) {
        error = file.IsOpen() ? EFBIG : LastErrno();
        return 0;
    }
    return Replace(backup, BytesSource(original.data(), original.size()), error) == ReplaceResult::Replaced;
}

}  // namespace

ReplaceResult ReplaceFileContents(const char* path, const ContentSource& content, int* error, const char* backup)
{
    int failure = 0;
    if (backup != nullptr && !WriteBackup(path, backup, failure)) {
        if (error != nullptr)
            *error = failure;
        return ReplaceResult::CantBackUp;
    }
    const ReplaceResult result = Replace(path, content, failure);
    if (error != nullptr)
        *error = result == ReplaceResult::Replaced ? 0 : failure;
    return result;
}
