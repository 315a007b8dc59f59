#include "ConsoleText.h"

#include <string>

#include <io.h>
#include <windows.h>

#include "Utf16.h"

void PutConsoleText(const char* text, std::FILE* stream)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    std::wstring wide;
    if (handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode) || !Utf8ToUtf16(text, wide)) {
        std::fputs(text, stream);
        return;
    }
    // What the stream holds goes first, so that the order stays.
    std::fflush(stream);
    const wchar_t* rest = wide.c_str();
    size_t left = wide.size();
    while (left > 0) {
        const DWORD piece = left > 16384 ? 16384 : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!::WriteConsoleW(handle, rest, piece, &written, nullptr) || written == 0)
            return;
        rest += written;
        left -= written;
    }
}

bool IsTerminal(std::FILE* stream)
{
    return ::_isatty(::_fileno(stream)) != 0;
}

// Whether two handles stand for one object (Windows 10's call; a handle
// duplicated for 2>&1 has a value of its own).
bool OneObject(HANDLE a, HANDLE b)
{
    using Compare = BOOL(WINAPI*)(HANDLE, HANDLE);
    static const auto compare = reinterpret_cast<Compare>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernelbase.dll"), "CompareObjectHandles")));
    return a == b || (compare != nullptr && compare(a, b));
}

bool OneDestination(std::FILE* a, std::FILE* b)
{
    BY_HANDLE_FILE_INFORMATION first = {};
    BY_HANDLE_FILE_INFORMATION second = {};
    const HANDLE handleA = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(a)));
    const HANDLE handleB = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(b)));
    if (handleA == INVALID_HANDLE_VALUE || handleB == INVALID_HANDLE_VALUE)
        return false;
    // One pipe: the same object. One file: also opened twice, by its identity.
    if (::GetFileType(handleA) == FILE_TYPE_PIPE && ::GetFileType(handleB) == FILE_TYPE_PIPE)
        return OneObject(handleA, handleB);
    return ::GetFileType(handleA) == FILE_TYPE_DISK && ::GetFileType(handleB) == FILE_TYPE_DISK &&
           ::GetFileInformationByHandle(handleA, &first) && ::GetFileInformationByHandle(handleB, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}
