/*
 * Turns the result of CheckTextureText into one line of warning: the problem found picks the
 * reason, and the option, the text and the value as read stand before it. Only a text without a
 * problem and with a finite value yields no warning.
 */
#include "TextureTextWarning.h"

#include "TextureTextCheck.h"

std::string TextureTextWarning(const std::string& option, const std::string& text)
{
    const TextureTextCheck check = CheckTextureText(text);
    std::string reason;
    switch (check.problem) {
    case TextureTextProblem::None:
        // Beyond the largest double the text reads as infinity, which maps
        // every point to no usable coordinate.
        if (check.value - check.value == 0.0)
            return "";
        // Infinity minus itself is NaN, which equals nothing, so the comparison above fails for
        // it.
        reason = "it is beyond the largest number";
        break;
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
    return option + " \"" + text + "\" is read as " + TextureValueText(check.value) + ": " + reason;
}
