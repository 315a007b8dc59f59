#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// Why a texture text is not read whole. The value read stays what it is;
/// the front ends only tell the user.
enum class TextureTextProblem {
    None,             ///< the text is one number (white space around it aside)
    Empty,            ///< nothing but white space: reads 0
    NotANumber,       ///< it does not begin with a number: reads 0
    DecimalComma,     ///< a comma ends the number, as in "0,5"
    TextAfterNumber,  ///< something else follows the number
};

struct TextureTextCheck {
    double value = 0.0;             ///< what the mapping reads
    TextureTextProblem problem = TextureTextProblem::None;
    std::string rest;               ///< what is not read, trailing white space left out
};

/// How `text` is read as a texture value, and what of it is not.
TextureTextCheck CheckTextureText(std::string_view text);

/// The shortest decimal text that reads back as `value`, to show the user
/// what a text was read as ("0", "0.25", "1e+300").
std::string TextureValueText(double value);
