#pragma once

#include <string>

#include "AfxString.h"

/// A text for the wide Windows calls. Bytes that are not UTF-8 become
/// U+FFFD.
std::wstring WideText(const CString& text);
/// A text from the wide Windows calls. An unpaired surrogate becomes U+FFFD.
CString TextOf(const wchar_t* wide);
