// The numbers and texts of a picture, written the same under any locale.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "SvgText.h"

namespace {

// Halves round away from zero: 12.5 gives 13 and -12.5 gives -13 when coarse. The double nearest
// 12.35 lies just below it, yet "12.4" is expected, so the half has to be judged on the value
// scaled to 123.5. What rounds to zero loses its minus sign, and NaN and 1e300 come out as "0".
TEST(SvgText, PixelsToATenthOrAWholePixel)
{
    struct Case {
        double value;
        bool coarse;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {12.34, false, "12.3"}, {12.35, false, "12.4"}, {-0.04, false, "0"}, {-0.05, false, "-0.1"},
        {7, false, "7"},        {-3.96, false, "-4"},   {12.5, true, "13"},  {-12.5, true, "-13"},
        {0.4, true, "0"},       {4294967296.5, false, "4294967296.5"},       {nan, false, "0"},
        {1e300, false, "0"},    {123.4, false, "123.4"},  {99999, true, "99999"},  {100000, true, "100000"},
        {-1000, true, "-1000"}, {-9.96, false, "-10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SvgText text;
        text.SetCoarse(c.coarse);
        text.Pixel(c.value);
        EXPECT_EQ(text.Text(), c.text);
    }
}

// Zeros are cut only behind the point, so 10 to two decimals stays "10". The last case, 1e20, is
// more than a 64-bit integer holds.
TEST(SvgText, FixedDecimalsWithoutTrailingZeros)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.25, 5, "0.25"},   {-0.25, 5, "-0.25"}, {3, 5, "3"},          {0, 3, "0"},
        {-0.00001, 3, "0"},  {0.0005, 3, "0.001"}, {12.5, 0, "13"},     {0.125, 2, "0.13"},
        {-0.01, 2, "-0.01"}, {10, 2, "10"},        {1000.0625, 4, "1000.0625"},
        {0.05, 2, "0.05"},   {-123.456, 2, "-123.46"}, {0.999, 2, "1"},  {99999999.99, 2, "99999999.99"},
        {0.123456789012, 12, "0.123456789012"},  // beyond the fast way
        {1e20, 3, "100000000000000000000"},
    };
    for (const Case& c : cases) {
        // std::to_string shows six decimals, so 0.123456789012 is traced as 0.123457.
        SCOPED_TRACE(std::to_string(c.value) + " to " + std::to_string(c.decimals));
        SvgText text;
        text.Fixed(c.value, c.decimals);
        EXPECT_EQ(text.Text(), c.text);
    }
}

TEST(SvgText, EscapesMarkupAndReplacesWhatXmlCannotHold)
{
    SvgText text;
    // Each refused byte becomes one question mark: \x01, \xff and the three bytes of an encoded
    // surrogate. The valid two- and three-byte characters between them pass unchanged.
    text.Escaped("a<b>&\"c\x01\xff\xc3\xa4\xe2\x86\x92\xed\xa0\x80.kon");
    EXPECT_EQ(text.Text(), "a&lt;b&gt;&amp;&quot;c??\xc3\xa4\xe2\x86\x92???.kon");
}

}  // namespace
