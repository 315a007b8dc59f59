// What of a texture text the mapping reads, and what it leaves: the value
// stays the one ReadTextureText gives, only the problem is named.

#include <string>

#include <gtest/gtest.h>

#include "MapTextureCoordinates.h"
#include "TextureTextCheck.h"

namespace {

TEST(TextureTextCheckTest, NamesWhatIsNotRead)
{
    struct Case {
        std::string text;
        TextureTextProblem problem;
        std::string rest;
        double value;
    };
    const Case cases[] = {
        {"0.5", TextureTextProblem::None, "", 0.5},
        {" \t-2.5e-1 \n", TextureTextProblem::None, "", -0.25},  // white space around it is no rest
        {"1.", TextureTextProblem::None, "", 1.0},
        {"", TextureTextProblem::Empty, "", 0.0},
        {"  ", TextureTextProblem::Empty, "", 0.0},
        {"0,5", TextureTextProblem::DecimalComma, ",5", 0.0},
        {"1,25e3", TextureTextProblem::DecimalComma, ",25e3", 1.0},
        {",5", TextureTextProblem::DecimalComma, ",5", 0.0},
        {"1,", TextureTextProblem::TextAfterNumber, ",", 1.0},  // a comma ending a number is no separator
        {"abc", TextureTextProblem::NotANumber, "abc", 0.0},
        {".", TextureTextProblem::NotANumber, ".", 0.0},
        {"-,5", TextureTextProblem::NotANumber, "-,5", 0.0},
        {" 2.5e-1xyz", TextureTextProblem::TextAfterNumber, "xyz", 0.25},
        {"1e", TextureTextProblem::TextAfterNumber, "e", 1.0},  // an exponent needs a digit
        {"7 8", TextureTextProblem::TextAfterNumber, "8", 7.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        const TextureTextCheck check = CheckTextureText(c.text);
        EXPECT_EQ(check.problem, c.problem);
        EXPECT_EQ(check.rest, c.rest);
        EXPECT_EQ(check.value, c.value);
        EXPECT_EQ(check.value, ReadTextureText(c.text));
    }
}

TEST(TextureTextCheckTest, ValueTextIsTheShortestThatReadsBack)
{
    for (const double value : {0.0, 0.25, -1.5, 0.1, 1e300, 123456789.0, 5e-324}) {
        const std::string text = TextureValueText(value);
        EXPECT_EQ(ReadTextureText(text), value) << text;
    }
    EXPECT_EQ(TextureValueText(0.0), "0");
    EXPECT_EQ(TextureValueText(0.1), "0.1");
}

}  // namespace
