#pragma once

#include <cstddef>
#include <cstdint>

/// The one text buffer every diagnostic is formatted into, and which the
/// user's reply is read into; one for each thread, so that files loaded
/// side by side cannot write into each other's messages. It holds every
/// message for a path of up to 2024 bytes: the longest ones add 28
/// characters to the path ("Unerwartetes Dateiende in " and "!\n"), and the
/// terminator.
inline constexpr size_t kMessageBufferSize = 2024 + 28 + 1;
// Declared with the general-dynamic model, which the linker turns back into
// the fastest one for the program: with the initial-exec model GCC's
// undefined-behaviour checks take the buffer's address for a null pointer.
#if defined(__ELF__)
#define SORBELT_MESSAGE_BUFFER_MODEL __attribute__((tls_model("global-dynamic")))
#else
#define SORBELT_MESSAGE_BUFFER_MODEL
#endif
extern constinit thread_local char messageBuffer[kMessageBufferSize] SORBELT_MESSAGE_BUFFER_MODEL;

/// Formats into messageBuffer, printf-style. A text too long for the buffer is
/// cut short; it never overruns it.
void FormatMessageBuffer(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Where the diagnostics of a load or a save go: the two things the core ever
/// does with a message. Passed in by whoever loads or saves; the console is
/// only the default.
class DiagnosticSink {
public:
    /// CheckWord's line for a word that is not the one expected, both taken
    /// as signed 16-bit numbers: "I: %d S: %d\n" on a console.
    virtual void WordMismatch(int16_t read, int16_t expected) = 0;
    /// Shows the message formatted in messageBuffer, prompts "Return->" and
    /// takes the user's reply (into messageBuffer).
    virtual void Report() = 0;

protected:
    ~DiagnosticSink() = default;
};

/// Formats a message into messageBuffer, reports it to `diagnostics` and
/// yields 0, so that a failed check is one line: `return Fail(...)`.
int Fail(DiagnosticSink& diagnostics, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// Shows messageBuffer unchanged on standard output, prompts "Return->" and
/// reads one reply line from standard input into messageBuffer: what the
/// console sink does.
void ReportMessage();
