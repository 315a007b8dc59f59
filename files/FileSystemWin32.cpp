// The calls a replacement is made of, on Windows, through the wide (UTF-16)
// calls so that any name the user can type is reached.
#include "FileSystem.h"

#include <cerrno>
#include <memory>
#include <string>

#include <windows.h>

#include "SystemError.h"
#include "SystemPath.h"
#include "Utf16.h"
#include "WindowsPath.h"

namespace {

int Refused(int& error)
{
    error = ErrnoOfSystemError(::GetLastError());
    return 0;
}

HANDLE Handle(const SystemFile& file)
{
    return reinterpret_cast<HANDLE>(file.Get());
}

std::wstring Wide(const std::string& text)
{
    std::wstring wide;
    Utf8ToUtf16(text.c_str(), wide);
    return wide;
}

std::wstring PathOf(const Spot& spot, const std::string& name)
{
    std::wstring wide;
    SystemPath((spot.folderPath + name).c_str(), wide);
    return wide;
}

std::wstring PathOf(const Spot& spot)
{
    return PathOf(spot, spot.name);
}

HANDLE OpenExistingFile(const std::wstring& path, DWORD access)
{
    return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int64_t Combined(DWORD high, DWORD low)
{
    return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

}  // namespace

int CloseSystemHandle(intptr_t handle, int& error)
{
    return ::CloseHandle(reinterpret_cast<HANDLE>(handle)) || Refused(error);
}

// A handle on the folder that lets others read and write in it but not
// delete or rename it: while it is open, no path of the save's names
// another folder.
struct HeldFolder {
    SystemFile file;
};

int Locate(const char* path, bool followLink, Spot& spot, int& error, const Spot* beside)
{
    std::wstring wide;
    if (!Utf8ToUtf16(path, wide)) {
        error = ENOENT;
        return 0;
    }
    // The system follows a link itself; the folder is reached by its path.
    spot.followed = followLink;
    const std::string_view text(path);
    const size_t folder = WindowsFolderLength(text);
    spot.folderPath = std::string(text.substr(0, folder));
    spot.name = std::string(text.substr(folder));
    if (beside != nullptr && beside->folder != nullptr && beside->folderPath == spot.folderPath) {
        spot.folder = beside->folder;
        return 1;
    }
    // "C:\x\." and "C:." name the folder itself, "." the current one.
    std::wstring folderPath;
    SystemPath((spot.folderPath + ".").c_str(), folderPath);
    const HANDLE held = ::CreateFileW(folderPath.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // One that may not be listed, or that another program holds so, is
    // reached by its path alone.
    if (held != INVALID_HANDLE_VALUE) {
        auto heldFolder = std::make_shared<HeldFolder>();
        heldFolder->file = SystemFile(reinterpret_cast<intptr_t>(held));
        spot.folder = std::move(heldFolder);
    }
    return 1;
}

namespace {

/// Whether this user may write the regular file at `path` as the save
/// writes it, judged without an open for writing wherever that can tell: the
/// read-only attribute; an open for reading that does not share writing,
/// which another program that writes the file or shares nothing refuses as
/// it refuses the save's open for writing; an open with leave to delete,
/// which the new file's rename needs. Only a file held without that leave can be saved by a
/// rewrite in place alone, and only an open for writing tells whether the
/// program that holds it lets it be written: it is opened so, and nothing is
/// written.
void JudgeWriting(const std::wstring& path, DWORD attributes, Examined& examined)
{
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        examined.writeRefusal = EACCES;
        return;
    }
    const HANDLE look = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const int refusal = look == INVALID_HANDLE_VALUE ? ErrnoOfSystemError(::GetLastError()) : 0;
    if (look != INVALID_HANDLE_VALUE)
        ::CloseHandle(look);
    if (refusal == EBUSY) {
        examined.writeRefusal = EBUSY;
        return;
    }
    examined.readable = refusal == 0;
    const HANDLE deletable = ::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (deletable != INVALID_HANDLE_VALUE) {
        ::CloseHandle(deletable);
        return;
    }
    examined.renameRefused = true;
    const HANDLE probe = OpenExistingFile(path, GENERIC_WRITE);
    examined.writeRefusal = probe == INVALID_HANDLE_VALUE ? ErrnoOfSystemError(::GetLastError()) : 0;
    if (probe != INVALID_HANDLE_VALUE)
        ::CloseHandle(probe);
}

}  // namespace

// Nothing is held: a handle open on the file would keep ReplaceFileW from
// replacing it.
int Examine(const Spot& spot, Examined& examined, int& error, SystemFile*)
{
    const std::wstring path = PathOf(spot);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        examined.kind = FileKind::Missing;
        const DWORD code = ::GetLastError();
        return code == ERROR_FILE_NOT_FOUND ? 1 : Refused(error);
    }
    examined.attributes = attributes;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        examined.kind = FileKind::Folder;
        return 1;
    }
    examined.ownable = true;
    // Looked at with every sharing allowed, so that the look disturbs no
    // other program and a file another program holds is still seen.
    const HANDLE look = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (look == INVALID_HANDLE_VALUE)
        return Refused(error);
    BY_HANDLE_FILE_INFORMATION information;
    const DWORD type = ::GetFileType(look);
    examined.kind = type == FILE_TYPE_DISK ? FileKind::Regular : type == FILE_TYPE_PIPE ? FileKind::Pipe : FileKind::Device;
    if (examined.kind == FileKind::Regular && ::GetFileInformationByHandle(look, &information)) {
        examined.links = information.nNumberOfLinks;
        examined.state = StateOfHandle(reinterpret_cast<intptr_t>(look));
        examined.opened = examined.state;
    }
    ::CloseHandle(look);
    if (examined.kind != FileKind::Regular)
        return 1;
    JudgeWriting(path, attributes, examined);
    return 1;
}

int Find(const char* path, bool followLink, Spot& spot, Examined& examined, int& error, const Spot* beside,
         SystemFile* held, Spot* named)
{
    if (!Locate(path, followLink, spot, error, beside))
        return 0;
    if (named != nullptr) {
        *named = spot;
        named->followed = false;
    }
    return Examine(spot, examined, error, held);
}

int StateAt(const Spot& spot, FileKind& kind, FileState& state)
{
    Examined examined;
    int ignored = 0;
    if (!Examine(spot, examined, ignored))
        return 0;
    kind = examined.kind;
    state = examined.state;
    return 1;
}

int OpenExisting(const Spot& spot, SystemFile& file, bool& readable, int& error)
{
    const std::wstring path = PathOf(spot);
    HANDLE handle = OpenExistingFile(path, GENERIC_READ | GENERIC_WRITE);
    readable = handle != INVALID_HANDLE_VALUE;
    if (!readable)
        handle = OpenExistingFile(path, GENERIC_WRITE);
    if (handle == INVALID_HANDLE_VALUE)
        return Refused(error);
    file = SystemFile(reinterpret_cast<intptr_t>(handle));
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        file = SystemFile();
        error = ENXIO;
        return 0;
    }
    return 1;
}

int OpenToLock(const Spot& spot, SystemFile& file, int& error)
{
    const HANDLE handle = ::CreateFileW(PathOf(spot).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return Refused(error);
    file = SystemFile(reinterpret_cast<intptr_t>(handle));
    return 1;
}

// A lock of Windows holds back every other reader and writer of what it
// covers: this one covers the byte before the last offset there is, which no
// file reaches.
int TryLock(const SystemFile& file, int& error)
{
    if (StepFails(FileStep::Lock, error))
        return 0;
    OVERLAPPED at = {};
    at.Offset = 0xFFFFFFFEu;
    at.OffsetHigh = 0x7FFFFFFFu;
    if (::LockFileEx(Handle(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return 1;
    const DWORD code = ::GetLastError();
    if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) {
        error = EAGAIN;
        return 0;
    }
    error = ErrnoOfSystemError(code);
    return 0;
}

FileState StateOfHandle(intptr_t handle)
{
    BY_HANDLE_FILE_INFORMATION information;
    FILE_BASIC_INFO basic;
    FileState state;
    const HANDLE file = reinterpret_cast<HANDLE>(handle);
    if (!::GetFileInformationByHandle(file, &information))
        return state;
    state.known = true;
    state.device = information.dwVolumeSerialNumber;
    state.file = static_cast<uint64_t>(Combined(information.nFileIndexHigh, information.nFileIndexLow));
    state.size = Combined(information.nFileSizeHigh, information.nFileSizeLow);
    state.modified = Combined(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime);
    if (::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic))
        state.changed = basic.ChangeTime.QuadPart;
    return state;
}

int ReadSome(const SystemFile& file, unsigned char* to, size_t size, size_t& got, int& error)
{
    const DWORD piece = size > (DWORD{1} << 30) ? DWORD{1} << 30 : static_cast<DWORD>(size);
    DWORD read = 0;
    if (!::ReadFile(Handle(file), to, piece, &read, nullptr))
        return Refused(error);
    got = read;
    return 1;
}

int WriteAll(const SystemFile& file, const unsigned char* data, size_t size, int& error)
{
    while (size > 0) {
        if (StepFails(FileStep::Write, error))
            return 0;
        const DWORD piece = size > (DWORD{1} << 30) ? DWORD{1} << 30 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(Handle(file), data, piece, &written, nullptr))
            return Refused(error);
        if (written == 0) {  // no progress: the device takes no more
            error = ENOSPC;
            return 0;
        }
        data += written;
        size -= written;
    }
    return 1;
}

int Rewind(const SystemFile& file, int& error)
{
    LARGE_INTEGER start;
    start.QuadPart = 0;
    return ::SetFilePointerEx(Handle(file), start, nullptr, FILE_BEGIN) || Refused(error);
}

int CutTo(const SystemFile& file, uint64_t size, int& error)
{
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(size);
    return (::SetFilePointerEx(Handle(file), at, nullptr, FILE_BEGIN) && ::SetEndOfFile(Handle(file))) ||
           Refused(error);
}

int Flush(const SystemFile& file, int& error)
{
    return !StepFails(FileStep::Flush, error) && (::FlushFileBuffers(Handle(file)) || Refused(error));
}

int CreateBeside(const Spot& spot, NewFile& made, int& error)
{
    if (StepFails(FileStep::Create, error))
        return 0;
    static const wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    // A name has at most 255 UTF-16 units (NTFS), or 255 bytes of UTF-8
    // where the volume lies on a POSIX file system (Wine); the hidden one
    // adds 8. Cut at a character's start to 247 bytes, which are never more
    // units.
    size_t keep = spot.name.size() > 247 ? 247 : spot.name.size();
    while (keep > 0 && keep < spot.name.size() && (static_cast<unsigned char>(spot.name[keep]) & 0xC0) == 0x80)
        --keep;
    const std::wstring name = Wide(spot.name.substr(0, keep));
    unsigned long long seed = ::GetTickCount64() ^ (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring temporary = L"." + name + L".";
        for (int i = 0; i < 6; ++i) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            temporary += kLetters[(seed >> 33) % 36];
        }
        std::string utf8;
        Utf16ToUtf8(temporary.c_str(), utf8);
        const HANDLE file = ::CreateFileW(PathOf(spot, utf8).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            made.file = SystemFile(reinterpret_cast<intptr_t>(file));
            made.temporary = utf8;
            return 1;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    return Refused(error);
}

// ReplaceFileW keeps the original's access lists and alternate streams; the
// attributes are given when the file is put in place.
int GiveIdentity(NewFile&, const Spot&, const Examined&, int&)
{
    return 1;
}

void GivePermissions(NewFile&, const Examined*) {}

int Name(NewFile&, const Spot&, int&)
{
    return 1;  // named from the start
}

// Puts the written file in the place of the original: ReplaceFileW keeps the
// original's access lists and alternate streams; where the file system
// cannot do that, a plain replacing move. The attributes are the original's
// either way (Wine's ReplaceFileW does not carry them over).
int PutInPlace(NewFile& made, const Spot& spot, const Examined& target, int& error)
{
    if (!made.file.Close(error) || StepFails(FileStep::Replace, error))
        return 0;
    const std::wstring temporary = PathOf(spot, made.temporary);
    const std::wstring path = PathOf(spot);
    if (target.kind == FileKind::Regular) {
        // A file that another program holds open without leave to delete
        // it cannot be replaced. Asked first, because Wine's ReplaceFileW
        // leaves a file of its own ("rf*.tmp") behind when it finds so.
        const HANDLE deletable = ::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (deletable == INVALID_HANDLE_VALUE)
            return Refused(error);
        ::CloseHandle(deletable);
        ::SetFileAttributesW(temporary.c_str(), target.attributes);
        if (::ReplaceFileW(path.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            made.temporary.clear();
            return 1;
        }
    }
    if (!::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Refused(error);
    made.temporary.clear();
    return 1;
}

void RemoveName(const Spot& spot, const std::string& name)
{
    ::DeleteFileW(PathOf(spot, name).c_str());
}

// The backup is a copy of the old bytes on Windows: a second name would be
// taken along by ReplaceFileW.
int LinkAs(const Spot&, const Spot&, int& error)
{
    error = ENOTSUP;
    return 0;
}

void SyncFolder(const Spot&) {}

void FlushTogether(const std::vector<const SystemFile*>& files, const std::vector<const Spot*>&,
                   std::vector<int>& errors)
{
    errors.assign(files.size(), 0);
    for (size_t i = 0; i < files.size(); ++i)
        Flush(*files[i], errors[i]);
}

int OpenNewFileForReading(const NewFile& made, const Spot& spot, SystemFile& file, int& error)
{
    const HANDLE handle = ::CreateFileW(PathOf(spot, made.temporary).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return Refused(error);
    file = SystemFile(reinterpret_cast<intptr_t>(handle));
    return 1;
}

size_t OpenFileRoom()
{
    return 1024;
}

// A folder's attributes keep no file from being made there; where its
// access list does, the new file's making finds it and the file is written
// in place.
bool FolderTakesNewFiles(const Spot&)
{
    return true;
}

bool FolderAppendOnly(const Spot&)
{
    return false;
}

bool PutRefused(int error)
{
    return error == EACCES || error == EBUSY || error == EXDEV;
}

void WriteFailsAtSizeLimit() {}
