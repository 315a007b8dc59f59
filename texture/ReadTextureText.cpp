#include "MapTextureCoordinates.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <system_error>

#include "FloatingPointSetup.h"

// Keeps FloatingPointSetup.o, and with it the start-up setting of the x87
// precision, in every program that reads texture texts: std::from_chars of
// the 32-bit x86 runtime rounds on the x87 unit.
[[gnu::used]] static void (*const keepFloatingPointSetup)() = &SetDoublePrecision;

namespace {

// White space as the C locale classifies it, whatever locale is active.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An exponent stops growing here: far beyond the range of double, and low
// enough that neither one more digit nor the comparison below can overflow.
constexpr int64_t kExponentLimit = 100'000'000'000'000'000;

// The value of the leading number of `text`, and in `used` how many
// characters it and the white space before it take (0 without a number).
double ReadLeadingNumber(std::string_view text, size_t& used)
{
    used = 0;
    const char* p = text.data();
    const char* const end = p + text.size();

    while (p != end && IsSpace(*p))
        ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }

    // Digits with at most one point, at least one digit in all.
    const char* const number = p;
    while (p != end && IsDigit(*p))
        ++p;
    const char* const integerEnd = p;
    const char* fraction = p;
    if (p != end && *p == '.') {
        fraction = ++p;
        while (p != end && IsDigit(*p))
            ++p;
    }
    if (integerEnd == number && p == fraction)
        return 0.0;

    // Where the leading nonzero digit stands: the value is at least
    // 10^(lead + exponent) and below ten times that.
    ptrdiff_t lead = 0;
    bool nonzero = false;
    for (const char* d = number; d != integerEnd && !nonzero; ++d) {
        if (*d != '0') {
            lead = integerEnd - d - 1;
            nonzero = true;
        }
    }
    for (const char* d = fraction; d != p && !nonzero; ++d) {
        if (*d != '0') {
            lead = -(d - fraction) - 1;
            nonzero = true;
        }
    }

    // An exponent belongs to the number only with at least one digit.
    int64_t exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        const char* e = p + 1;
        bool negativeExponent = false;
        if (e != end && (*e == '+' || *e == '-')) {
            negativeExponent = *e == '-';
            ++e;
        }
        if (e != end && IsDigit(*e)) {
            while (e != end && IsDigit(*e)) {
                if (exponent < kExponentLimit)
                    exponent = exponent * 10 + (*e - '0');
                ++e;
            }
            if (negativeExponent)
                exponent = -exponent;
            p = e;
        }
    }

    // from_chars rounds correctly and knows no locale; it takes no sign.
    double magnitude = 0.0;
    const std::from_chars_result result =
        std::from_chars(number, p, magnitude, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Left unset by from_chars. As atof: too large gives infinity, too
        // small (below half the least subnormal) gives zero.
        const bool tooLarge = nonzero && exponent >= -static_cast<int64_t>(lead);
        magnitude = tooLarge ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc{} || result.ptr != p) {
        // Cannot happen for the form matched above.
        return 0.0;
    }
    used = static_cast<size_t>(p - text.data());
    return negative ? -magnitude : magnitude;
}

}  // namespace

double ReadTextureText(std::string_view text)
{
    size_t used = 0;
    return ReadLeadingNumber(text, used);
}

double ReadTextureText(std::string_view text, size_t& used)
{
    return ReadLeadingNumber(text, used);
}
