#pragma once

#include <string>
#include <string_view>

/// A growing SVG text. Numbers are written in the C form (a point, never a
/// comma), whatever locale the process has.
class SvgText {
public:
    /// Appends text as it is.
    SvgText& operator<<(std::string_view text)
    {
        text_.append(text);
        return *this;
    }
    /// Appends a picture coordinate to a tenth of a pixel, without trailing
    /// zeros ("12.5", "-3", "0").
    SvgText& Pixel(double value);
    /// Appends a number in its shortest exact decimal form.
    SvgText& Exact(double value);
    SvgText& Exact(float value);
    SvgText& Integer(long long value);
    /// Appends text with &, <, > and " written as entities.
    SvgText& Escaped(std::string_view text);

    const std::string& Text() const { return text_; }
    std::string Take() { return std::move(text_); }
    void Reserve(size_t size) { text_.reserve(size); }

private:
    std::string text_;
};

/// The shortest exact decimal form of a number ("0.25", "-1", "1e+20").
std::string ShortestText(double value);
