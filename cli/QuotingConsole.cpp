#include "QuotingConsole.h"

#include <string_view>

#include "QuotedName.h"

ConsoleDiagnostics QuotingConsole(const std::string& name, std::FILE* out)
{
    std::string quoted = QuotedName(name);
    if (quoted == name)
        return ConsoleDiagnostics(out, stdin);
    return ConsoleDiagnostics(out, stdin, [name, quoted](const char* text) {
        std::string shown = text;
        for (size_t at = shown.find(name); !name.empty() && at != std::string::npos;
             at = shown.find(name, at + quoted.size()))
            shown.replace(at, name.size(), quoted);
        // A message cut short within the name still holds part of it: the
        // text before its line end is then quoted whole.
        const bool lineEnd = !shown.empty() && shown.back() == '\n';
        const std::string_view body(shown.data(), shown.size() - (lineEnd ? 1 : 0));
        if (QuotedName(body) != body)
            shown = ShellQuoted(body) + (lineEnd ? "\n" : "");
        return shown;
    });
}
