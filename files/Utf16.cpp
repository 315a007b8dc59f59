/*
 * Converts text between UTF-8 and UTF-16, the same way in both directions: one call measures, a
 * second fills the string, and the terminating zero is cut off. The result is cleared first, so a
 * failed conversion leaves it empty.
 */
#include "Utf16.h"

#include <windows.h>

int Utf8ToUtf16(const char* text, std::wstring& wide)
{
    wide.clear();
    if (text[0] == '\0')
        return 1;
    // The length of -1 counts the terminating zero too: "abc" gives 4, cut to 3 below. The flag
    // makes malformed text fail instead of being replaced.
    const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (length <= 0)
        return 0;
    wide.resize(static_cast<size_t>(length));
    if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide.data(), length) != length) {
        wide.clear();
        return 0;
    }
    wide.resize(static_cast<size_t>(length) - 1);  // the terminating zero
    return 1;
}

int Utf16ToUtf8(const wchar_t* wide, std::string& text)
{
    text.clear();
    if (wide[0] == L'\0')
        return 1;
    const int length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return 0;
    text.resize(static_cast<size_t>(length));
    if (::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, text.data(), length, nullptr, nullptr) !=
        length) {
        text.clear();
        return 0;
    }
    text.resize(static_cast<size_t>(length) - 1);
    return 1;
}
