/*
 * Converts text both ways between the program's UTF-8 strings and the wide strings of the Windows
 * calls. Each direction asks for the length first, then converts into a buffer of that size.
 */
#include "WideText.h"

#include <windows.h>

std::wstring WideText(const CString& text)
{
    const std::string& utf8 = text.Utf8();
    // MultiByteToWideChar treats a length of zero as an error, so an empty text returns here.
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

CString TextOf(const wchar_t* wide)
{
    if (wide == nullptr || *wide == L'\0')
        return CString();
    // The -1 makes the length include the terminating null: "abc" gives 4, and the resize below
    // cuts it back to 3.
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), length, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(length) - 1);
    return CString(std::move(utf8));
}
