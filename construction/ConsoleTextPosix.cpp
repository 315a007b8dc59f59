/*
 * Hands console text to the stream without conversion.
 */
#include "ConsoleText.h"

void PutConsoleText(const char* text, std::FILE* stream)
{
    // A % prints literally; no newline is added.
    std::fputs(text, stream);
}
