#pragma once

#include <string>

#include "Diagnostics.h"

/// Keeps the text of the last message, for a status line or a front end
/// without a console, and passes every diagnostic on to the sink it is
/// shown on (none: it is kept only, and no reply is waited for).
class KeptDiagnostics final : public DiagnosticSink {
public:
    KeptDiagnostics() = default;
    explicit KeptDiagnostics(DiagnosticSink& shownOn) : shownOn_(&shownOn) {}

    void WordMismatch(int16_t read, int16_t expected) override;
    void Report() override;

    /// The last message as it was formatted, line end included; empty when
    /// none was reported.
    const std::string& LastMessage() const { return last_; }
    /// The last message as one line, for a status line: line ends shown as
    /// blanks (a path may hold one), blanks at either end dropped.
    std::string LastMessageLine() const;

private:
    DiagnosticSink* shownOn_ = nullptr;
    std::string last_;
};
