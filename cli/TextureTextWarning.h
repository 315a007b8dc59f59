#pragma once

#include <string>

/// The warning for a texture text that is not read whole, naming the option,
/// the text and the value read, as in
/// `--texx2 "0,5" is read as 0: the decimal separator is the point`;
/// empty when the text is one number.
std::string TextureTextWarning(const std::string& option, const std::string& text);
