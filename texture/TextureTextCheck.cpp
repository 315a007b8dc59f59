#include "TextureTextCheck.h"

#include <charconv>

#include "MapTextureCoordinates.h"

namespace {

constexpr std::string_view kSpace = " \t\n\v\f\r";

std::string Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return "";
    return std::string(text.substr(first, text.find_last_not_of(kSpace) - first + 1));
}

}  // namespace

TextureTextCheck CheckTextureText(std::string_view text)
{
    TextureTextCheck check;
    size_t used = 0;
    check.value = ReadTextureText(text, used);
    check.rest = Trimmed(text.substr(used));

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
    char buffer[32];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
