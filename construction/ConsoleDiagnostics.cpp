#include "ConsoleDiagnostics.h"

#include <cerrno>

#include "ConsoleText.h"

void TextDiagnostics::WordMismatch(int16_t read, int16_t expected)
{
    char line[32];  // "I: -32768 S: -32768\n" at the longest
    std::snprintf(line, sizeof line, "I: %d S: %d\n", read, expected);
    Show(line);
}

void TextDiagnostics::Report()
{
    Show(messageBuffer);
    Show("Return->");
    TakeReply();
}

void ConsoleDiagnostics::Show(const char* text)
{
    PutConsoleText(shown_ ? shown_(text).c_str() : text, out_);
}

void ConsoleDiagnostics::TakeReply()
{
    errno = 0;
    if (std::fflush(out_) != 0 && flushError_ == 0)
        flushError_ = errno;
    ReadReplyLine(in_);
}

void ReadReplyLine(std::FILE* in)
{
    // Byte by byte rather than with fgets, whose result cannot tell a NUL
    // byte in the line from its end.
    size_t length = 0;
    int c;
    while ((c = std::getc(in)) != EOF) {
        if (length < kMessageBufferSize - 1)
            messageBuffer[length++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    messageBuffer[length] = '\0';
}
