/*
 * Gives the console a step that rewrites message texts only when quoting changes the name.
 */
#include "QuotingConsole.h"

#include "QuotedName.h"

ConsoleDiagnostics QuotingConsole(const std::string& name, std::FILE* out)
{
    if (QuotedName(name) == name)
        return ConsoleDiagnostics(out, stdin);
    return ConsoleDiagnostics(out, stdin, [name](const char* text) { return WithNameQuoted(text, name); });
}
