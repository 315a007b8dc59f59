#pragma once

#include <cstdio>
#include <string>

#include "ConsoleDiagnostics.h"

/// The console of sorbelt-cli for the diagnostics of one file: each shown as
/// ConsoleDiagnostics shows it, with the file's name in it as sorbelt-cli
/// shows every name (QuotedName), so that a name's control characters
/// never reach the terminal raw. A plain name leaves every text as it is.
class QuotingConsole final : public TextDiagnostics {
public:
    QuotingConsole(const std::string& name, std::FILE* out, std::FILE* in = stdin);

private:
    void Show(const char* text) override;
    void TakeReply() override;

    std::string name_;
    std::string quoted_;
    std::FILE* out_;
    std::FILE* in_;
};
