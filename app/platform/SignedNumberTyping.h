#pragma once

#include <cstddef>
#include <string_view>

/// Whether `typed` may be typed into a field that takes signed whole numbers
/// from the keyboard: replacing the characters [selectionStart, selectionEnd)
/// of `text` with it must leave digits with at most one leading minus. Both
/// backends filter the keys of such a field with it; pasted text is not
/// filtered (the data exchange judges it).
bool KeepsSignedNumber(std::u16string_view text, size_t selectionStart, size_t selectionEnd,
                       std::u16string_view typed);
