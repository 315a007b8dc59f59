#include "ConsoleText.h"

#include <unistd.h>

void PutConsoleText(const char* text, std::FILE* stream)
{
    std::fputs(text, stream);
}

bool IsTerminal(std::FILE* stream)
{
    return ::isatty(::fileno(stream)) == 1;
}
