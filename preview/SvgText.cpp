#include "SvgText.h"

#include <charconv>
#include <cmath>

namespace {

template <class T>
void AppendChars(std::string& text, T value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, result.ptr);
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
size_t Utf8SequenceLength(std::string_view text)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    const size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || text.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    // Overlong forms, surrogates and values beyond U+10FFFF.
    if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0) ||
        (lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) >= 0x90))
        return 0;
    return length;
}

}  // namespace

SvgText& SvgText::Pixel(double value)
{
    // Whole tenths, so that the text needs no trailing-zero trimming.
    const double tenths = std::round(value * 10.0);
    if (!std::isfinite(tenths) || std::fabs(tenths) > 1e15) {
        text_.append("0");
        return *this;
    }
    long long n = static_cast<long long>(tenths);
    if (n < 0) {
        text_.push_back('-');
        n = -n;
    }
    AppendChars(text_, n / 10);
    if (n % 10 != 0) {
        text_.push_back('.');
        text_.push_back(static_cast<char>('0' + n % 10));
    }
    return *this;
}

SvgText& SvgText::Exact(double value)
{
    AppendChars(text_, value);
    return *this;
}

SvgText& SvgText::Exact(float value)
{
    AppendChars(text_, value);
    return *this;
}

SvgText& SvgText::Integer(long long value)
{
    AppendChars(text_, value);
    return *this;
}

SvgText& SvgText::Escaped(std::string_view text)
{
    // A file name may hold any bytes; XML takes neither control characters
    // nor broken UTF-8, so each such byte shows as '?'.
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            const size_t length = Utf8SequenceLength(text.substr(i));
            if (length == 0) {
                text_.push_back('?');
                ++i;
            } else {
                text_.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
        case '&': text_.append("&amp;"); break;
        case '<': text_.append("&lt;"); break;
        case '>': text_.append("&gt;"); break;
        case '"': text_.append("&quot;"); break;
        default: text_.push_back(byte < 0x20 ? '?' : c);
        }
        ++i;
    }
    return *this;
}

std::string ShortestText(double value)
{
    std::string text;
    AppendChars(text, value);
    return text;
}
