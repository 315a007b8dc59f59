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

}  // namespace

std::string ShellQuoted(std::string_view name)
{
    std::string out = "'";
    bool escaping = false;  // within $'...'
    for (size_t i = 0; i < name.size();) {
        const size_t length = PrintableLength(name.substr(i));
        if (length == 0) {
            if (!escaping)
                out += "'$'";
            escaping = true;
            PutEscape(out, static_cast<unsigned char>(name[i]));
            ++i;
            continue;
        }
        if (name[i] == '\'') {
            out += "'\\''";
        } else {
            if (escaping)
                out += "''";
            out += name.substr(i, length);
        }
        escaping = false;
        i += length;
    }
    return out + "'";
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
