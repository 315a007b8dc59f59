#pragma once

#include <cstdio>
#include <string>

#include "ConsoleDiagnostics.h"

/// The console of sorbelt-cli for the diagnostics of one file: each shown as
/// the core's console shows it, with the file's name in it as sorbelt-cli
/// shows every name (QuotedName), so that a name's control characters never
/// reach the terminal raw. A plain name leaves every text as it is.
ConsoleDiagnostics QuotingConsole(const std::string& name, std::FILE* out);
