#include "SvgText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace {

template <class T>
std::string_view Chars(char (&buffer)[64], T value)
{
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, static_cast<size_t>(result.ptr - buffer)};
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
    // Whole tenths (or pixels), rounded half away from zero and written digit
    // by digit: a dense picture writes hundreds of thousands of these.
    const double scaled = coarse_ ? value : value * 10.0;
    if (!(std::fabs(scaled) < 1e15))
        return *this << "0";
    long long n = static_cast<long long>(scaled + (scaled < 0.0 ? -0.5 : 0.5));
    const bool negative = n < 0;
    if (negative)
        n = -n;
    char buffer[24];
    char* const end = buffer + sizeof buffer;
    char* p = end;
    long long whole = n;
    if (!coarse_) {
        whole = n / 10;
        if (n % 10 != 0) {
            *--p = static_cast<char>('0' + n % 10);
            *--p = '.';
        }
    }
    // Within a picture every coordinate fits 32 bits, whose division is cheap.
    if (whole <= 0xFFFFFFFFLL) {
        uint32_t small = static_cast<uint32_t>(whole);
        do {
            *--p = static_cast<char>('0' + small % 10);
            small /= 10;
        } while (small != 0);
    } else {
        do {
            *--p = static_cast<char>('0' + whole % 10);
            whole /= 10;
        } while (whole != 0);
    }
    if (negative)
        *--p = '-';
    return *this << std::string_view(p, static_cast<size_t>(end - p));
}

SvgText& SvgText::Exact(double value)
{
    char buffer[64];
    return *this << Chars(buffer, value);
}

SvgText& SvgText::Exact(float value)
{
    char buffer[64];
    return *this << Chars(buffer, value);
}

SvgText& SvgText::Fixed(double value, int decimals)
{
    // The common case, a value of a few digits, as a whole number of
    // 10^-decimals written digit by digit; to_chars for the rest.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (decimals >= 0 && decimals <= 8 && std::fabs(value) * kPowers[decimals] < 1e15) {
        const double scaled = value * kPowers[decimals];
        long long n = static_cast<long long>(scaled + (scaled < 0.0 ? -0.5 : 0.5));
        const bool negative = n < 0;
        if (negative)
            n = -n;
        int shown = decimals;
        while (shown > 0 && n % 10 == 0) {  // no trailing zeros
            n /= 10;
            --shown;
        }
        const bool zero = n == 0;
        char digits[32];
        char* const end = digits + sizeof digits;
        char* p = end;
        for (int i = 0; i < shown; ++i, n /= 10)
            *--p = static_cast<char>('0' + n % 10);
        if (shown > 0)
            *--p = '.';
        do {
            *--p = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n != 0);
        if (negative && !zero)
            *--p = '-';
        return *this << std::string_view(p, static_cast<size_t>(end - p));
    }
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc() || !std::isfinite(value))
        return *this << "0";
    const char* end = result.ptr;
    if (decimals > 0) {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    // A value that rounds to zero is written "0", not "-0".
    if (end - buffer == 2 && buffer[0] == '-' && buffer[1] == '0')
        return *this << "0";
    return *this << std::string_view(buffer, static_cast<size_t>(end - buffer));
}

SvgText& SvgText::Integer(long long value)
{
    char buffer[64];
    return *this << Chars(buffer, value);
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
                Put('?');
                ++i;
            } else {
                *this << text.substr(i, length);
                i += length;
            }
            continue;
        }
        switch (c) {
        case '&': *this << "&amp;"; break;
        case '<': *this << "&lt;"; break;
        case '>': *this << "&gt;"; break;
        case '"': *this << "&quot;"; break;
        default: Put(byte < 0x20 ? '?' : c);
        }
        ++i;
    }
    return *this;
}

std::string ShortestText(double value)
{
    char buffer[64];
    return std::string(Chars(buffer, value));
}
