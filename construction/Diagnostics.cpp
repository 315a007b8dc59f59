#include "Diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

char messageBuffer[kMessageBufferSize];

void FormatMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(messageBuffer, sizeof messageBuffer, format, args);
    va_end(args);
}

void ReportMessage()
{
    std::fputs(messageBuffer, stdout);
    std::fputs("Return->", stdout);
    std::fflush(stdout);

    if (std::fgets(messageBuffer, sizeof messageBuffer, stdin) == nullptr) {
        messageBuffer[0] = '\0';
        return;
    }
    const size_t length = std::strlen(messageBuffer);
    if (length > 0 && messageBuffer[length - 1] == '\n')
        return;
    // The line was longer than the buffer: drop the rest of it.
    int c;
    do
        c = std::getchar();
    while (c != '\n' && c != EOF);
}
