/*
 * Formats each message into the calling thread's messageBuffer, where the sink's Report finds it,
 * since no text is passed along.
 */
#include "Diagnostics.h"

#include <cstdarg>
#include <cstdio>

#include "ConsoleDiagnostics.h"

constinit thread_local char messageBuffer[kMessageBufferSize] = {};

namespace {

// The 0 marks a va_list, whose arguments can't be checked.
void FormatInto(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

void FormatInto(const char* format, va_list args)
{
    // Keeps at most 2052 characters and the terminator.
    std::vsnprintf(messageBuffer, sizeof messageBuffer, format, args);
}

}  // namespace

void FormatMessageBuffer(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatInto(format, args);
    va_end(args);
}

int Fail(DiagnosticSink& diagnostics, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatInto(format, args);
    va_end(args);
    diagnostics.Report();
    return 0;
}

void ReportMessage()
{
    ConsoleDiagnostics console;
    console.Report();
}
