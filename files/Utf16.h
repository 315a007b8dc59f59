#pragma once

#include <string>

/// Windows only: the wide (UTF-16) form of the system's file and console
/// calls, and the UTF-8 the program holds its texts in.

/// 0 when `text` is not valid UTF-8; `wide` then holds nothing.
int Utf8ToUtf16(const char* text, std::wstring& wide);
/// 0 when `wide` is not valid UTF-16 (an unpaired surrogate).
int Utf16ToUtf8(const wchar_t* wide, std::string& text);
