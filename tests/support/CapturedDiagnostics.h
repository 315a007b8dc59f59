#pragma once

#include <string>

#include "ConsoleDiagnostics.h"

/// What a console would show of the diagnostics, kept as text, with every
/// prompt answered at once by an empty reply; the last message is kept too.
class CapturedDiagnostics final : public TextDiagnostics {
public:
    /// Everything shown so far, byte for byte as on a console.
    const std::string& Text() const { return text_; }
    /// The last message reported, line end included; empty when none was.
    const std::string& LastMessage() const { return last_; }

private:
    void Show(const char* text) override { text_ += text; }
    void TakeReply() override
    {
        // The message still stands in messageBuffer until the reply
        // overwrites it, as an empty standard input does.
        last_ = messageBuffer;
        messageBuffer[0] = '\0';
    }

    std::string text_;
    std::string last_;
};
