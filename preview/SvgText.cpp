#include "SvgText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "Utf8Sequence.h"

namespace {

template <class T>
std::string_view Chars(char (&buffer)[64], T value)
{
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, static_cast<size_t>(result.ptr - buffer)};
}

}  // namespace

void SvgText::Grow(size_t n)
{
    if (sink_ != nullptr) {
        Flush();
        if (text_.size() >= n)
            return;
    }
    text_.resize(size_ + n + kRoomStep);
}

bool SvgText::Flush()
{
    if (sink_ != nullptr && size_ > 0) {
        // Pieces after one the sink refused would leave a gap: they are dropped.
        if (!failed_ && sink_->Write(reinterpret_cast<const unsigned char*>(text_.data()), size_) == 0)
            failed_ = true;
        size_ = 0;
    }
    return !failed_;
}

namespace {

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void PutPair(char* p, uint32_t n) { std::memcpy(p, kPairs + 2 * n, 2); }

/// Writes `n` in decimal at `p` and returns the end, two digits at a time:
/// a dense picture writes hundreds of thousands of numbers, most of them
/// of four digits or fewer.
[[gnu::always_inline]] inline char* PutDigits(char* p, unsigned long long n)
{
    if (n < 100) {
        if (n < 10) {
            *p = static_cast<char>('0' + n);
            return p + 1;
        }
        PutPair(p, static_cast<uint32_t>(n));
        return p + 2;
    }
    if (n < 10000) {
        const uint32_t high = static_cast<uint32_t>(n) / 100, low = static_cast<uint32_t>(n) % 100;
        if (high < 10) {
            *p = static_cast<char>('0' + high);
            PutPair(p + 1, low);
            return p + 3;
        }
        PutPair(p, high);
        PutPair(p + 2, low);
        return p + 4;
    }
    int digits = 5;
    for (unsigned long long rest = n / 100000; rest > 0; rest /= 10)
        ++digits;
    char* const end = p + digits;
    char* q = end;
    // Division in 32 bits is cheap everywhere, in 64 bits not on i686.
    while (n > 0xFFFFFFFFULL) {
        *--q = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    uint32_t small = static_cast<uint32_t>(n);
    while (small >= 100) {
        q -= 2;
        PutPair(q, small % 100);
        small /= 100;
    }
    if (small >= 10)
        PutPair(q - 2, small);
    else
        q[-1] = static_cast<char>('0' + small);
    return end;
}

}  // namespace

char* SvgText::PutRounded(char* p, long long value) const
{
    unsigned long long n = static_cast<unsigned long long>(value);
    if (value < 0) {
        *p++ = '-';
        n = 0 - n;
    }
    unsigned long long whole = n;
    unsigned tenth = 0;
    if (!coarse_) {
        whole = n / 10;
        tenth = static_cast<unsigned>(n % 10);
    }
    p = PutDigits(p, whole);
    if (tenth != 0) {
        *p++ = '.';
        *p++ = static_cast<char>('0' + tenth);
    }
    return p;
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
    // 10^-decimals written in place; to_chars for the rest.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    static constexpr unsigned long long kUnits[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    if (decimals >= 0 && decimals <= 8 && std::fabs(value) * kPowers[decimals] < 1e15) {
        const double scaled = value * kPowers[decimals];
        const long long rounded = static_cast<long long>(scaled + (scaled < 0.0 ? -0.5 : 0.5));
        unsigned long long n = static_cast<unsigned long long>(rounded < 0 ? -rounded : rounded);
        int shown = decimals;
        while (shown > 0 && n % 10 == 0) {  // no trailing zeros
            n /= 10;
            --shown;
        }
        // A sign, 16 digits, a point and 8 decimals.
        char* const start = Room(32);
        char* p = start;
        if (rounded < 0)
            *p++ = '-';
        p = PutDigits(p, n / kUnits[shown]);
        if (shown > 0) {
            *p++ = '.';
            unsigned long long fraction = n % kUnits[shown];
            for (int i = shown - 1; i >= 0; --i, fraction /= 10)
                p[i] = static_cast<char>('0' + fraction % 10);
            p += shown;
        }
        size_ += static_cast<size_t>(p - start);
        return *this;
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
    // nor broken UTF-8 nor U+FFFE and U+FFFF, so each such byte or
    // character shows as '?'.
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            const size_t length = Utf8SequenceLength(text.substr(i));
            const bool notXml = length == 3 && byte == 0xEF && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
                                static_cast<unsigned char>(text[i + 2]) >= 0xBE;
            if (length == 0 || notXml) {
                Put('?');
                i += length == 0 ? 1 : length;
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
