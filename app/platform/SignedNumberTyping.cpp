/*
 * Judges the text as it would stand after the edit, not the typed characters alone.
 */
#include "SignedNumberTyping.h"

#include <algorithm>
#include <string>

bool KeepsSignedNumber(std::u16string_view text, size_t selectionStart, size_t selectionEnd,
                       std::u16string_view typed)
{
    // Clamped to the text, since substr throws past its end.
    const size_t start = std::min({selectionStart, selectionEnd, text.size()});
    const size_t end = std::min(std::max(selectionStart, selectionEnd), text.size());
    std::u16string result(text.substr(0, start));
    result += typed;
    result += text.substr(end);
    // A lone minus or an empty result passes.
    const size_t digits = !result.empty() && result[0] == u'-' ? 1 : 0;
    return std::all_of(result.begin() + static_cast<std::ptrdiff_t>(digits), result.end(),
                       [](char16_t c) { return c >= u'0' && c <= u'9'; });
}
