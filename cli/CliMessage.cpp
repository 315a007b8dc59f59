#include "CliMessage.h"

#include "ConsoleText.h"
#include "QuotedName.h"

namespace {

/// The stream whose last output is a prompt that the end of input answered,
/// so that no line end follows it; null when there is none.
std::FILE* openPrompt = nullptr;

}  // namespace

void NoteCoreOutput(const std::string& lastMessage, std::FILE* promptStream)
{
    // A reply typed at the terminal ends the prompt's line with its echo; a
    // reply from a file or the end of input shows nothing.
    if (!lastMessage.empty())
        openPrompt = std::feof(stdin) || !IsTerminal(stdin) ? promptStream : nullptr;
}

void StartOnFreshLine(std::FILE* stream)
{
    if (openPrompt == nullptr)
        return;
    if (!IsTerminal(openPrompt)) {
        // Both streams read together from a file or a pipe: the prompt's
        // line ends there, so that what follows starts a line of its own.
        if (stream != openPrompt && OneDestination(stream, openPrompt)) {
            std::fputc('\n', openPrompt);
            std::fflush(openPrompt);
        }
        openPrompt = nullptr;
    } else if (IsTerminal(stream)) {
        std::fputc('\n', stream);
        openPrompt = nullptr;
    }
}

void ReportCliMessage(const std::string& file, const std::string& reason)
{
    ReportCliMessage(QuotedName(file) + ": " + reason);
}

ExitStatus UsageError(const std::string& reason)
{
    ReportCliMessage(reason);
    ReportCliMessage("see 'sorbelt-cli --help'");
    return ExitStatus::Unusable;
}

void ReportCliMessage(const std::string& reason)
{
    StartOnFreshLine(stderr);
    // The names are quoted where the lines are made; a word the parser
    // shows as it came is escaped here.
    PutConsoleText(("sorbelt-cli: " + WithControlsEscaped(reason) + "\n").c_str(), stderr);
    std::fflush(stderr);
}
