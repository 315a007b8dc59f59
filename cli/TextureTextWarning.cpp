#include "TextureTextWarning.h"

#include <charconv>

#include "TextureTextCheck.h"

namespace {

// The shortest decimal text that reads back as `value`.
std::string ValueText(double value)
{
    char buffer[32];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string TextureTextWarning(const std::string& option, const std::string& text)
{
    const TextureTextCheck check = CheckTextureText(text);
    std::string reason;
    switch (check.problem) {
    case TextureTextProblem::None:
        return "";
    case TextureTextProblem::Empty:
        reason = "it is empty";
        break;
    case TextureTextProblem::NotANumber:
        reason = "it does not begin with a number";
        break;
    case TextureTextProblem::DecimalComma:
        reason = "the decimal separator is the point";
        break;
    case TextureTextProblem::TextAfterNumber:
        reason = "\"" + std::string(check.rest) + "\" after the number is not read";
        break;
    }
    return option + " \"" + text + "\" is read as " + ValueText(check.value) + ": " + reason;
}
