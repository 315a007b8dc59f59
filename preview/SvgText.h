#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "FileReplace.h"
#include "PreviewGeometry.h"

/// A growing SVG text. Numbers are written in the C form (a point, never a
/// comma), whatever locale the process has. With a sink, the text is handed
/// on to it piece by piece as it grows, and never held whole.
class SvgText {
public:
    explicit SvgText(ContentSink* sink = nullptr) : sink_(sink) {}

    /// Appends text as it is.
    [[gnu::always_inline]] SvgText& operator<<(std::string_view text)
    {
        std::memcpy(Room(text.size()), text.data(), text.size());
        size_ += text.size();
        return *this;
    }
    /// Appends a picture coordinate to a tenth of a pixel, or to a whole one
    /// after SetCoarse(true), without trailing zeros ("12.5", "-3", "0").
    SvgText& Pixel(double value) { return Rounded(Round(value)); }
    /// A picture coordinate as Pixel() writes it: in whole tenths of a pixel,
    /// or in whole pixels after SetCoarse(true); 0 for one that is not
    /// finite or beyond any picture.
    long long Round(double value) const { return RoundPixel(value, coarse_); }
    /// Appends a coordinate that Round() gave.
    SvgText& Rounded(long long value)
    {
        char* const start = Room(kMostCoordinateChars);
        size_ += static_cast<size_t>(PutRounded(start, value) - start);
        return *this;
    }
    /// Appends a path command and a position that Round() gave, "M12.5 -3".
    [[gnu::always_inline]] SvgText& Command(char command, long long x, long long y)
    {
        char* const start = Room(2 * kMostCoordinateChars + 2);
        char* p = start;
        *p++ = command;
        p = PutRounded(p, x);
        *p++ = ' ';
        p = PutRounded(p, y);
        size_ += static_cast<size_t>(p - start);
        return *this;
    }
    /// Whole pixels suffice where so many elements overlap that a tenth of a
    /// pixel cannot show; they keep a dense picture small.
    void SetCoarse(bool coarse) { coarse_ = coarse; }
    bool Coarse() const { return coarse_; }
    /// Appends a number with at most `decimals` digits behind the point,
    /// without trailing zeros.
    SvgText& Fixed(double value, int decimals);
    /// Appends a number in its shortest exact decimal form.
    SvgText& Exact(double value);
    SvgText& Exact(float value);
    SvgText& Integer(long long value);
    /// Appends text with &, <, > and " written as entities.
    SvgText& Escaped(std::string_view text);

    /// The text, or with a sink what has not been handed on yet.
    std::string_view Text() const { return {text_.data(), size_}; }
    /// Hands what is left to the sink; whether the sink took every piece.
    bool Flush();
    std::string Take()
    {
        text_.resize(size_);
        size_ = 0;
        return std::move(text_);
    }
    /// Room for a text of `size` characters, taken from the system but not
    /// yet touched: a guess too large costs no more than its address range.
    /// A text with a sink needs no more than one step.
    void Reserve(size_t size)
    {
        if (sink_ == nullptr)
            text_.reserve(size);
    }

private:
    /// A sign, 19 digits, a point and a tenth.
    static constexpr size_t kMostCoordinateChars = 22;
    /// The text is made ready in steps of this many characters: the string
    /// fills what it makes ready with zeros, so each step touches only
    /// memory that is about to be written. A text with a sink hands on what
    /// it holds at each step instead and so writes the same memory again.
    static constexpr size_t kRoomStep = 64 * 1024;

    /// Room for `n` more characters at the end of the text, which the caller
    /// fills and then counts into size_. Appending this way, one character
    /// at a time where need be, costs no call per piece.
    [[gnu::always_inline]] char* Room(size_t n)
    {
        if (text_.size() - size_ < n) [[unlikely]]
            Grow(n);
        return text_.data() + size_;
    }
    void Grow(size_t n);
    /// Writes a coordinate that Round() gave at `p`; the end of what it wrote.
    char* PutRounded(char* p, long long value) const;
    void Put(char c) { *Room(1) = c, ++size_; }

    std::string text_;  ///< its first size_ characters are the text
    size_t size_ = 0;
    bool coarse_ = false;
    ContentSink* sink_ = nullptr;
    bool failed_ = false;  ///< the sink could not take a piece; the rest is dropped
};

/// The shortest exact decimal form of a number ("0.25", "-1", "1e+20").
std::string ShortestText(double value);
