/*
 * Turns a whole text into an int32 by checking its form first and leaving the range to from_chars.
 */
#include "Int32Text.h"

#include <charconv>
#include <system_error>

int ParseInt32(std::string_view text, int32_t& value)
{
    // One optional sign; from_chars takes a minus sign but no plus sign.
    const bool plus = !text.empty() && text.front() == '+';
    if (plus)
        text.remove_prefix(1);
    // After a plus no minus is looked for, so "+-5" keeps its minus among the digits and fails the
    // loop below.
    const std::string_view digits = !plus && !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (digits.empty())
        return 0;
    for (char c : digits)
        if (c < '0' || c > '9')
            return 0;

    int32_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed, 10);
    // 2147483648 ends here as out of range, while -2147483648 passes because the minus stayed in
    // text.
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    value = parsed;
    return 1;
}
