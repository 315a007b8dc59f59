#include "QuotedName.h"

#include "Utf8Sequence.h"

namespace {

/// The bytes of the character at the start of `name` when it shows as it
/// is; 0 for a control character or a byte that begins no UTF-8 sequence.
size_t PrintableLength(std::string_view name)
{
    const auto lead = static_cast<unsigned char>(name[0]);
    if (lead < 0x20 || lead == 0x7F)
        return 0;
    const size_t length = Utf8SequenceLength(name);
    // U+0080 to U+009F: C1 controls, which some terminals obey too.
    if (length == 2 && lead == 0xC2 && static_cast<unsigned char>(name[1]) < 0xA0)
        return 0;
    return length;
}

void PutEscape(std::string& out, unsigned char byte)
{
    static constexpr char kLetters[] = "abtnvfr";  // \a (7) to \r (13)
    out += '\\';
    if (byte >= 7 && byte <= 13) {
        out += kLetters[byte - 7];
        return;
    }
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

/// `text` as it stands within single quotes: each control character and
/// byte that is not UTF-8 as a $'...' escape; with `quotes`, each single
/// quote as '\''. Whether it ends within an escape is left in `escaping`.
std::string WithinQuotes(std::string_view text, bool quotes, bool& escaping)
{
    std::string out;
    escaping = false;
    for (size_t i = 0; i < text.size();) {
        const size_t length = PrintableLength(text.substr(i));
        if (length == 0) {
            if (!escaping)
                out += "'$'";
            escaping = true;
            PutEscape(out, static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        if (quotes && text[i] == '\'') {
            out += "'\\''";
        } else {
            if (escaping)
                out += "''";
            out += text.substr(i, length);
        }
        escaping = false;
        i += length;
    }
    return out;
}

}  // namespace

std::string ShellQuoted(std::string_view name)
{
    bool escaping = false;
    return "'" + WithinQuotes(name, true, escaping) + "'";
}

std::string QuotedName(std::string_view name)
{
    for (size_t i = 0; i < name.size();) {
        const size_t length = PrintableLength(name.substr(i));
        if (length == 0)
            return ShellQuoted(name);
        i += length;
    }
    return std::string(name);
}

std::string WithControlsEscaped(std::string_view text)
{
    bool escaping = false;
    std::string out = WithinQuotes(text, false, escaping);
    return escaping ? out + "''" : out;
}

std::string WithNameQuoted(const std::string& text, const std::string& name)
{
    const std::string quoted = QuotedName(name);
    if (quoted == name)
        return text;
    std::string shown = text;
    for (size_t at = shown.find(name); !name.empty() && at != std::string::npos;
         at = shown.find(name, at + quoted.size()))
        shown.replace(at, name.size(), quoted);
    const bool lineEnd = !shown.empty() && shown.back() == '\n';
    const std::string_view body(shown.data(), shown.size() - (lineEnd ? 1 : 0));
    if (QuotedName(body) != body)
        shown = ShellQuoted(body) + (lineEnd ? "\n" : "");
    return shown;
}
