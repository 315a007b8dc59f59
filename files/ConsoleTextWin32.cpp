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
