/*
 * Opens files by wide path, yielding nullptr when UTF-8 conversion fails.
 */
#include "FileOpen.h"

#include <string>

#include "Utf16.h"

std::FILE* OpenForReading(const char* path)
{
    std::wstring wide;
    if (!Utf8ToUtf16(path, wide))
        return nullptr;
    return ::_wfopen(wide.c_str(), L"rb");
}
