// What the file layer tells about names, on Windows, through the wide calls.
#include "FileFacts.h"

#include <cerrno>

#include <windows.h>

#include "SystemError.h"
#include "SystemPath.h"
#include "Utf16.h"
#include "WindowsPath.h"

namespace {

// Opens a file with `access` and every sharing allowed, so that the look
// disturbs no other program; INVALID_HANDLE_VALUE with the error set.
HANDLE OpenToLook(const std::wstring& path, DWORD access)
{
    return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

int OpenRefusal(const char* path, DWORD access, DWORD share)
{
    int error = 0;
    const FileKind kind = FileKindOf(path, error);
    if (kind != FileKind::Regular)
        return kind == FileKind::Folder ? EISDIR : error != 0 ? error : EINVAL;
    std::wstring wide;
    if (!SystemPath(path, wide))
        return ENOENT;
    // Shared as the load and the save share it, so that a file another
    // program holds is refused as they would find it.
    const HANDLE file =
        ::CreateFileW(wide.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ErrnoOfSystemError(::GetLastError());
    ::CloseHandle(file);
    return 0;
}

}  // namespace

FileKind FileKindOf(const char* path, int& error)
{
    error = 0;
    std::wstring wide;
    if (!SystemPath(path, wide) || wide.empty()) {
        error = ENOENT;
        return FileKind::Missing;
    }
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = ::GetLastError();
        error = ErrnoOfSystemError(code);
        // A name such as "NUL" or "CON" is a device, whatever folder it stands in.
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND)
            return error == ENOENT ? FileKind::Missing : FileKind::Unknown;
        return FileKind::Missing;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return FileKind::Folder;
    const HANDLE file = OpenToLook(wide, 0);
    if (file == INVALID_HANDLE_VALUE)
        return FileKind::Regular;  // held by another program: still a file
    const DWORD type = ::GetFileType(file);
    ::CloseHandle(file);
    return type == FILE_TYPE_DISK ? FileKind::Regular : type == FILE_TYPE_PIPE ? FileKind::Pipe : FileKind::Device;
}

int ReadingRefusal(const char* path)
{
    return OpenRefusal(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
}

bool IdentityOf(const char* path, FileIdentity& identity, uint64_t* size)
{
    std::wstring wide;
    if (!SystemPath(path, wide))
        return false;
    const HANDLE file = OpenToLook(wide, 0);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    if (known)
        identity = {info.dwVolumeSerialNumber,
                    (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    if (known && size != nullptr)
        *size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return known;
}

bool SameFile(const char* a, const char* b)
{
    FileIdentity first;
    FileIdentity second;
    return IdentityOf(a, first) && IdentityOf(b, second) && first == second;
}

std::string FileNameOf(const std::string& path)
{
    return path.substr(WindowsFolderLength(std::string_view(path)));
}

std::vector<std::string> NamesBeside(const std::string& path)
{
    std::vector<std::string> names;
    std::wstring pattern;
    if (!SystemPath((path.substr(0, WindowsFolderLength(std::string_view(path))) + "*").c_str(), pattern))
        return names;
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    std::string name;
    do {
        if (Utf16ToUtf8(found.cFileName, name))
            names.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}
