#pragma once

#include <string>
#include <utility>

/// The text of a dialog member or control, held as UTF-8 on every backend.
/// A path from the command line is kept as the bytes it was given in; the
/// backends convert at the controls (Qt's UTF-16, Win32's wide API).
class CString {
public:
    CString() = default;
    CString(const char* utf8) : text_(utf8 != nullptr ? utf8 : "") {}
    explicit CString(std::string utf8) : text_(std::move(utf8)) {}

    bool IsEmpty() const { return text_.empty(); }
    /// The length in bytes.
    int GetLength() const { return static_cast<int>(text_.size()); }
    void Empty() { text_.clear(); }
    const std::string& Utf8() const { return text_; }

    bool operator==(const CString&) const = default;

private:
    std::string text_;
};
