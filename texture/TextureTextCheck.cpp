/*
 * Reads a texture text, sorts what is left over into a problem, and writes values back as text.
 */
#include "TextureTextCheck.h"

#include <charconv>

#include "MapTextureCoordinates.h"
#include "TrimmedText.h"

namespace {

constexpr std::string_view kSpace = " \t\n\v\f\r";


}  // namespace

TextureTextCheck CheckTextureText(std::string_view text)
{
    TextureTextCheck check;
    size_t used = 0;
    check.value = ReadTextureText(text, used);
    check.rest = std::string(TrimmedText(text.substr(used), kSpace));

    // For "0,5" the reader stops after the 0 and leaves ",5"; a bare ",5" counts as DecimalComma
    // too, although used is 0.
    const bool comma = check.rest.size() >= 2 && check.rest[0] == ',' && check.rest[1] >= '0' && check.rest[1] <= '9';
    if (check.rest.empty())
        check.problem = used == 0 ? TextureTextProblem::Empty : TextureTextProblem::None;
    else if (comma)
        check.problem = TextureTextProblem::DecimalComma;
    else
        check.problem = used == 0 ? TextureTextProblem::NotANumber : TextureTextProblem::TextAfterNumber;
    return check;
}

std::string TextureValueText(double value)
{
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so to_chars cannot run out of room.
    char buffer[32];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
