#pragma once

#include <cstdio>
#include <string>

#include "ExitStatus.h"

/// Writes one message of sorbelt-cli's own to standard error, as
/// "sorbelt-cli: FILE: reason", or "sorbelt-cli: reason" without a file;
/// FILE as QuotedName shows it. A name within `reason` is quoted by the
/// caller.
void ReportCliMessage(const std::string& file, const std::string& reason);
void ReportCliMessage(const std::string& reason);

/// Tells what is wrong with the command line, then where the manual is, in
/// the one form of every usage error; its exit status.
ExitStatus UsageError(const std::string& reason);

/// To be called after the core has worked on a file, with the last
/// diagnostic it reported there (empty for none) and the stream its prompts
/// went to. A prompt not answered by a line typed at the terminal leaves the
/// terminal's cursor behind "Return->"; the next line sorbelt-cli writes to
/// a terminal then starts on a fresh line.
void NoteCoreOutput(const std::string& lastMessage, std::FILE* promptStream);

/// Ends the line a prompt left open, when `stream` and that prompt's stream
/// are terminals, or another stream to the same file or pipe (2>&1); for
/// output of sorbelt-cli's own other than its messages.
void StartOnFreshLine(std::FILE* stream);
