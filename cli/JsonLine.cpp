/*
 * Serialises a JSON value by walking it recursively, because the library's own dump throws on a
 * string that is not valid UTF-8. Objects and arrays are written here piece by piece, and keys and
 * string values both go through PutString. The library is handed only text already found
 * well-formed, and values that hold no text.
 */
#include "JsonLine.h"

#include <cstdio>
#include <string_view>

#include "CliMessage.h"
#include "OutputFailure.h"
#include "Utf8Sequence.h"

namespace {

/// A JSON string of the bytes of `text`: its well-formed UTF-8 runs as the
/// library writes them, each other byte as \udcXY.
void PutString(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < text.size();) {
        size_t run = 0;
        // Extends the run by whole sequences until the text ends or a byte begins none.
        for (size_t length; i + run < text.size() && (length = Utf8SequenceLength(text.substr(i + run))) > 0;)
            run += length;
        if (run > 0) {
            const std::string quoted = nlohmann::ordered_json(std::string(text.substr(i, run))).dump();
            // The dump comes with its own quotes, so the first and last characters are left out;
            // the run is only a part of the string.
            out.append(quoted, 1, quoted.size() - 2);
            i += run;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[i++]);
        out += "\\udc";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    out += '"';
}

void PutJson(std::string& out, const nlohmann::ordered_json& json)
{
    if (json.is_string()) {
        PutString(out, json.get_ref<const std::string&>());
    } else if (json.is_object()) {
        out += '{';
        for (auto item = json.begin(); item != json.end(); ++item) {
            if (item != json.begin())
                out += ',';
            PutString(out, item.key());
            out += ':';
            PutJson(out, item.value());
        }
        out += '}';
    } else if (json.is_array()) {
        out += '[';
        for (auto item = json.begin(); item != json.end(); ++item) {
            if (item != json.begin())
                out += ',';
            PutJson(out, *item);
        }
        out += ']';
    } else {
        // Numbers, booleans and null hold no text, so the library can write them directly.
        out += json.dump();
    }
}

}  // namespace

std::string JsonText(const nlohmann::ordered_json& json)
{
    std::string text;
    PutJson(text, json);
    return text;
}

void WriteJsonLine(const nlohmann::ordered_json& json)
{
    const std::string line = JsonText(json) + "\n";
    StartOnFreshLine(stdout);
    WriteOutput(line, stdout);
}
