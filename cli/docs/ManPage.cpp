/*
 * Converts a plain manual text to roff in one pass over its lines. A line that starts without a
 * space closes the section gathered so far and opens the next; other lines collect in a body that
 * is written out in one go. Text ahead of the first heading is dropped.
 */
#include "ManPage.h"

#include <vector>

namespace {

constexpr std::string_view kIndent = "    ";

// Blank lines inside the text are kept, but a final newline adds none: "a\n\nb\n" gives "a", ""
// and "b". The views point into the text, which must outlive them.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

// Text as roff prints it: a backslash is the escape character, "\-" the
// minus sign an option is written with, and a line may not open with a
// control character.
std::string Escaped(std::string_view text)
{
    // Only the first character is tested for a control character, so the text must be a single
    // output line. "\&" prints nothing, yet it moves the dot of ".kon" off the line's start.
    std::string out;
    if (!text.empty() && (text[0] == '.' || text[0] == '\''))
        out = "\\&";
    for (const char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

// Takes off one level only: a line indented by six spaces keeps two, and one with fewer than four
// stays whole.
std::string_view Unindented(std::string_view line)
{
    return line.substr(0, kIndent.size()) == kIndent ? line.substr(kIndent.size()) : line;
}

std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

}  // namespace

std::string ManPage(std::string_view manual, std::string_view title, int section, std::string_view source,
                    std::string_view date)
{
    std::string upper(title);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    std::string page = ".TH " + Escaped(upper) + " " + std::to_string(section) + " \"" + std::string(date) + "\" \"" +
                       Escaped(source) + "\" \"User Commands\"\n";

    std::string heading;
    std::vector<std::string_view> body;
    // Does nothing before the first heading. It empties the body but leaves the heading, which the
    // loop replaces right after the call.
    auto flush = [&] {
        if (heading.empty())
            return;
        while (!body.empty() && Trimmed(body.back()).empty())
            body.pop_back();
        page += ".SH " + heading + "\n";
        if (heading == "NAME") {
            std::string summary;
            for (const std::string_view line : body)
                summary += (summary.empty() ? "" : " ") + std::string(Trimmed(line));
            page += Escaped(summary) + "\n";
        } else {
            // Without .nf, roff would run the lines together into paragraphs.
            page += ".nf\n";
            for (const std::string_view line : body)
                page += Escaped(Unindented(line)) + "\n";
            page += ".fi\n";
        }
        body.clear();
    };
    for (const std::string_view line : Lines(manual)) {
        if (!line.empty() && line[0] != ' ') {
            flush();
            heading = std::string(line);
        } else if (!heading.empty() && (!body.empty() || !Trimmed(line).empty())) {
            body.push_back(line);
        }
    }
    // No heading follows the last section, so it is written here.
    flush();
    return page;
}
