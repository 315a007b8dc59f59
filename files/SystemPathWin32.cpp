#include "SystemPath.h"

#include <cwchar>

#include <windows.h>

#include "Utf16.h"

namespace {

bool StartsWith(const std::wstring& text, const wchar_t* start)
{
    return text.compare(0, std::wcslen(start), start) == 0;
}

}  // namespace

int SystemPath(const char* path, std::wstring& wide)
{
    if (!Utf8ToUtf16(path, wide))
        return 0;
    // Already in the system's own form: taken as it stands.
    if (wide.empty() || StartsWith(wide, L"\\\\?\\") || StartsWith(wide, L"\\\\.\\"))
        return 1;
    // The length counts the current folder of a relative path too.
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed <= MAX_PATH)
        return 1;
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return 1;
    full.resize(length);
    if (StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\"))
        wide = full;
    else if (StartsWith(full, L"\\\\"))
        wide = L"\\\\?\\UNC\\" + full.substr(2);
    else
        wide = L"\\\\?\\" + full;
    return 1;
}
