// Texture texts: the leading decimal number, read exactly as the C locale's
// atof reads it, whatever locale the process has.
#include <bit>
#include <cinttypes>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "MapTextureCoordinates.h"

namespace {

uint64_t Bits(double value)
{
    return std::bit_cast<uint64_t>(value);
}

testing::AssertionResult ReadsAs(std::string_view text, uint64_t expected)
{
    const double value = ReadTextureText(text);
    if (Bits(value) == expected)
        return testing::AssertionSuccess();
    char message[160];
    std::snprintf(message, sizeof message, "read %a (0x%016" PRIX64 "), expected %a (0x%016" PRIX64 ")",
                  value, Bits(value), std::bit_cast<double>(expected), expected);
    return testing::AssertionFailure() << message;
}

struct TextCase {
    std::string_view text;
    uint64_t bits;
};

constexpr uint64_t kPlusZero = 0x0000000000000000;
constexpr uint64_t kMinusZero = 0x8000000000000000;
constexpr uint64_t kPlusInfinity = 0x7FF0000000000000;
constexpr uint64_t kMinusInfinity = 0xFFF0000000000000;

uint64_t B(double value)
{
    return Bits(value);
}

void ExpectCases(std::initializer_list<TextCase> cases)
{
    for (const TextCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << std::string(c.text) << '"');
        EXPECT_TRUE(ReadsAs(c.text, c.bits));
    }
}

#if defined(__i386__)
// The x87 control word read here, not through FloatingPointSetup, so that
// this program has the start-up setting only because reading texture texts
// brings it along.
TEST(ReadTextureTextTest, TheProgramStartsWithDoublePrecision)
{
    unsigned short word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    EXPECT_EQ(word & 0x300, 0x200) << "x87 control word " << std::hex << word;
}
#endif

TEST(ReadTextureTextTest, ReadsTheLeadingNumberAndIgnoresTheRest)
{
    ExpectCases({
        {"0.5", B(0.5)},
        {"0,5", kPlusZero},               // a comma ends the number
        {"1,5e3", B(1.0)},
        {" 2.5e-1xyz", B(0.25)},
        {"  -12.75abc", B(-12.75)},
        {"1.2.3", B(1.2)},
        {"+.5", B(0.5)},
        {"-.5", B(-0.5)},
        {"5.", B(5.0)},
        {"007", B(7.0)},
        {"0.1", B(0.1)},
        {"0.9", B(0.9)},
        {"3000", B(3000.0)},
        {"1e5", B(1e5)},
        {"1E+2", B(100.0)},
        {"2.5E-1", B(0.25)},
        {"1.e2", B(100.0)},
        {".5e1", B(5.0)},
        {"1e-0", B(1.0)},
        {"12e0034", B(12e34)},
        {"\t\n\v\f\r 7", B(7.0)},
        {"1 2", B(1.0)},
        {"1-2", B(1.0)},
    });
}

TEST(ReadTextureTextTest, AnExponentNeedsADigit)
{
    ExpectCases({
        {"1e", B(1.0)},
        {"1e+", B(1.0)},
        {"1e-", B(1.0)},
        {"1E", B(1.0)},
        {"1ex", B(1.0)},
        {"1e 2", B(1.0)},
        {"1e+-2", B(1.0)},
        {"2.5e", B(2.5)},
        {".5e-x", B(0.5)},
    });
}

TEST(ReadTextureTextTest, TextsWithoutALeadingNumberReadZero)
{
    ExpectCases({
        {"", kPlusZero},
        {std::string_view(), kPlusZero},
        {"abc", kPlusZero},
        {".", kPlusZero},
        {"+.", kPlusZero},
        {"-", kPlusZero},
        {"-.", kPlusZero},
        {"e5", kPlusZero},
        {".e5", kPlusZero},
        {"+-1", kPlusZero},
        {"- 1", kPlusZero},
        {",5", kPlusZero},
        {"   ", kPlusZero},
        {"\xC2\xA0" "5", kPlusZero},      // no-break space is no C white space
        {std::string_view("\0" "5", 2), kPlusZero},
    });
}

TEST(ReadTextureTextTest, KnowsNoHexadecimalNorInfinityNorNaN)
{
    // Only the decimal form: of these, at most the leading digits count.
    ExpectCases({
        {"0x1p3", kPlusZero},
        {"0X10", kPlusZero},
        {"1x", B(1.0)},
        {"inf", kPlusZero},
        {"-infinity", kPlusZero},
        {"INF", kPlusZero},
        {"nan", kPlusZero},
        {"NAN(1)", kPlusZero},
        {"1inf", B(1.0)},
        {"2nan", B(2.0)},
    });
}

TEST(ReadTextureTextTest, KeepsTheSignOfZero)
{
    ExpectCases({
        {"-0", kMinusZero},
        {"-0.0e5", kMinusZero},
        {"-.0", kMinusZero},
        {"+0", kPlusZero},
        {"0", kPlusZero},
        {"0e99999999999999999999", kPlusZero},
        {"-0.000e-99999999999999999999", kMinusZero},
    });
}

TEST(ReadTextureTextTest, OverflowGivesInfinityAndUnderflowZero)
{
    // Where the digits stand counts as much as the exponent.
    const std::string largeWithNegativeExponent = "1" + std::string(400, '0') + "e-1";
    const std::string smallWithPositiveExponent = "-0." + std::string(400, '0') + "1e5";
    ExpectCases({
        {largeWithNegativeExponent, kPlusInfinity},
        {smallWithPositiveExponent, kMinusZero},
        {"1e99999999999999999999", kPlusInfinity},
        {"-1e99999999999999999999", kMinusInfinity},
        {"1e-99999999999999999999", kPlusZero},
        {"-1e-99999999999999999999", kMinusZero},
        {"1e309", kPlusInfinity},
        {"-1e309", kMinusInfinity},
        {"1e999", kPlusInfinity},
        {"0.001e312", kPlusInfinity},
        {"0.0001e312", B(1e308)},
        {"1.7976931348623157e308", 0x7FEFFFFFFFFFFFFF},
        {"1.7976931348623158e308", 0x7FEFFFFFFFFFFFFF},   // below the midpoint to infinity
        {"1.7976931348623159e308", kPlusInfinity},
        {"1e-400", kPlusZero},
        {"-1e-400", kMinusZero},
        {"1000e-327", kPlusZero},
        {"123456789e99999999999999999999999999999999", kPlusInfinity},
        {"0.000001e-99999999999999999999", kPlusZero},
    });
}

TEST(ReadTextureTextTest, ReadsSubnormalsExactly)
{
    ExpectCases({
        {"4.9406564584124654e-324", 0x0000000000000001},
        {"-4.9406564584124654e-324", 0x8000000000000001},
        {"2.4703282292062328e-324", 0x0000000000000001},  // just above half the least subnormal
        {"2.4703282292062327e-324", kPlusZero},           // just below it
        {"-2.4703282292062327e-324", kMinusZero},
        {"1e-320", 0x00000000000007E8},
        {"2.2250738585072009e-308", 0x000FFFFFFFFFFFFF},
        {"2.2250738585072014e-308", 0x0010000000000000},
    });
}

TEST(ReadTextureTextTest, RoundsLongDigitStringsCorrectly)
{
    // 0.1 as a double, written out exactly, and one digit beyond either way.
    const std::string exactTenth = "0.1000000000000000055511151231257827021181583404541015625";
    // The midpoint between 1 and the next double, 1 + 2^-53, ties to even (1);
    // anything above it goes up.
    const std::string midpoint = "1.00000000000000011102230246251565404236316680908203125";
    const std::string leadingZeros = "0." + std::string(400, '0') + "1e401";
    const std::string trailingZeros = "1" + std::string(5000, '0') + "e-5000";
    ExpectCases({
        {exactTenth, B(0.1)},
        {midpoint, B(1.0)},
        {midpoint + "1", 0x3FF0000000000001},
        {midpoint + std::string(1000, '0') + "1", 0x3FF0000000000001},
        {leadingZeros, B(1.0)},
        {trailingZeros, B(1.0)},
    });
}

// An independent reference: the C library's strtod with an explicit C locale,
// which is what atof does in the default locale. It also reads hexadecimal
// numbers, infinity and NaN, which the generator below never produces.
#ifdef _WIN32
// The Windows runtime's own strtod does not always round correctly;
// mingw-w64's, of gdtoa, does, and the program runs in the C locale. Where
// it converts nothing it still returns the sign it saw ("-e5" gives -0);
// the C standard asks for zero there.
class CLocaleStrtod {
public:
    bool Valid() const { return true; }
    double operator()(const std::string& text) const
    {
        char* end = nullptr;
        const double value = __mingw_strtod(text.c_str(), &end);
        return end == text.c_str() ? 0.0 : value;
    }
};
#else
class CLocaleStrtod {
public:
    CLocaleStrtod() : locale_(newlocale(LC_ALL_MASK, "C", nullptr)) {}
    ~CLocaleStrtod()
    {
        if (locale_ != nullptr)
            freelocale(locale_);
    }
    CLocaleStrtod(const CLocaleStrtod&) = delete;
    CLocaleStrtod& operator=(const CLocaleStrtod&) = delete;

    bool Valid() const { return locale_ != nullptr; }
    double operator()(const std::string& text) const { return strtod_l(text.c_str(), nullptr, locale_); }

private:
    locale_t locale_;
};
#endif

std::string RandomText(std::mt19937_64& random)
{
    auto pick = [&random](std::string_view from) { return from[random() % from.size()]; };
    auto digits = [&](size_t most) {
        std::string text;
        const size_t n = random() % (most + 1);
        for (size_t i = 0; i < n; ++i)
            text += random() % 4 == 0 ? '0' : pick("0123456789");
        return text;
    };
    std::string text;
    if (random() % 4 == 0)
        text += pick(" \t\n\v\f\r");
    if (random() % 3 == 0)
        text += pick("+-");
    text += digits(random() % 5 == 0 ? 30 : 12);
    if (random() % 2 == 0)
        text += '.';
    text += digits(random() % 5 == 0 ? 30 : 12);
    if (random() % 2 == 0) {
        text += pick("eE");
        if (random() % 2 == 0)
            text += pick("+-");
        // Exponents near the ends of the double range as well as small ones.
        const uint64_t exponent = random() % 3 == 0 ? 280 + random() % 60 : random() % 30;
        if (random() % 8 != 0)
            text += std::to_string(exponent);
    }
    if (random() % 3 == 0)
        text += pick(",.;+-eE 5#");
    return text;
}

TEST(ReadTextureTextTest, AgreesWithTheCLocaleStrtodOnGeneratedTexts)
{
    const CLocaleStrtod reference;
    ASSERT_TRUE(reference.Valid());
    std::mt19937_64 random(20240611);
    int mismatches = 0;
    for (int i = 0; i < 200000 && mismatches < 10; ++i) {
        const std::string text = RandomText(random);
        const double expected = reference(text);
        if (!ReadsAs(text, Bits(expected))) {
            ++mismatches;
            ADD_FAILURE() << '"' << text << "\": " << ReadsAs(text, Bits(expected)).message();
        }
    }
}

}  // namespace
