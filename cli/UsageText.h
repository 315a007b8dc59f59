#pragma once

#include <string>

/// The manual-page style text that --help prints, in the spelling of the
/// system's shell (on Windows cmd's: NUL, ^ at the end of a line).
std::string UsageText();

/// The entries of the manual's COMMANDS section for `command` (a command
/// with two forms has two), blank lines between them; empty for a name that
/// is no command.
std::string CommandManualText(const std::string& command);
