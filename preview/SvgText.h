#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

/// A growing SVG text. Numbers are written in the C form (a point, never a
/// comma), whatever locale the process has.
class SvgText {
public:
    /// Appends text as it is.
    [[gnu::always_inline]] SvgText& operator<<(std::string_view text)
    {
        std::memcpy(Room(text.size()), text.data(), text.size());
        size_ += text.size();
        return *this;
    }
    /// Appends a picture coordinate to a tenth of a pixel, or to a whole one
    /// after SetCoarse(true), without trailing zeros ("12.5", "-3", "0").
    SvgText& Pixel(double value);
    /// Whole pixels suffice where so many elements overlap that a tenth of a
    /// pixel cannot show; they keep a dense picture small.
    void SetCoarse(bool coarse) { coarse_ = coarse; }
    /// Appends a number with at most `decimals` digits behind the point,
    /// without trailing zeros.
    SvgText& Fixed(double value, int decimals);
    /// Appends a number in its shortest exact decimal form.
    SvgText& Exact(double value);
    SvgText& Exact(float value);
    SvgText& Integer(long long value);
    /// Appends text with &, <, > and " written as entities.
    SvgText& Escaped(std::string_view text);

    std::string_view Text() const { return {text_.data(), size_}; }
    std::string Take()
    {
        text_.resize(size_);
        size_ = 0;
        return std::move(text_);
    }
    void Reserve(size_t size)
    {
        if (text_.size() < size)
            text_.resize(size);
    }

private:
    /// Room for `n` more characters at the end of the text, which the caller
    /// fills and then counts into size_. Appending this way, one character
    /// at a time where need be, costs no call per piece.
    [[gnu::always_inline]] char* Room(size_t n)
    {
        if (text_.size() - size_ < n)
            text_.resize(std::max(2 * text_.size(), size_ + n + 4096));
        return text_.data() + size_;
    }
    void Put(char c) { *Room(1) = c, ++size_; }

    std::string text_;  ///< its first size_ characters are the text
    size_t size_ = 0;
    bool coarse_ = false;
};

/// The shortest exact decimal form of a number ("0.25", "-1", "1e+20").
std::string ShortestText(double value);
