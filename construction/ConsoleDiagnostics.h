#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "Diagnostics.h"

/// A sink that shows its diagnostics as the text a console shows: CheckWord's
/// line "I: %d S: %d\n", and each message as it stands followed by the prompt
/// "Return->" and one reply line.
class TextDiagnostics : public DiagnosticSink {
public:
    void WordMismatch(int16_t read, int16_t expected) final;
    void Report() final;

protected:
    ~TextDiagnostics() = default;
    /// Shows `text` as it stands: it is output, not a format.
    virtual void Show(const char* text) = 0;
    /// Takes the reply to the prompt just shown.
    virtual void TakeReply() = 0;
};

/// The console: diagnostics on `out` (standard output by default), replies
/// read from `in`. `out` is flushed before each reply is read, so the prompt
/// stands visible while the program waits.
class ConsoleDiagnostics final : public TextDiagnostics {
public:
    /// What a text becomes to be shown (a name in it quoted, say); empty
    /// shows every text as it stands.
    using ShownText = std::function<std::string(const char* text)>;

    explicit ConsoleDiagnostics(std::FILE* out = stdout, std::FILE* in = stdin, ShownText shown = {})
        : out_(out), in_(in), shown_(std::move(shown))
    {
    }

    /// The errno value of the first flush of `out` that failed (a full disk,
    /// a closed pipe), for the caller to name; 0 when none did.
    int FlushError() const { return flushError_; }

private:
    void Show(const char* text) override;
    void TakeReply() override;

    std::FILE* out_;
    std::FILE* in_;
    ShownText shown_;
    int flushError_ = 0;
};

/// Reads one line from `in` into messageBuffer: at most kMessageBufferSize - 1 bytes are kept,
/// with the terminator behind them, and the rest of a longer line is read and
/// dropped, so that it cannot answer the next prompt. A NUL byte in the line
/// is kept like any other byte. At the end of `in` messageBuffer is empty.
void ReadReplyLine(std::FILE* in);
