#pragma once

#include <string>
#include <vector>

#include "ExitStatus.h"

/// `info FILE... [--json]`: loads each file and prints what it holds, as text
/// or as one JSON object a line. The loader's diagnostics go to standard
/// error here, so that standard output holds the report alone.
ExitStatus RunInfoCommand(const std::vector<std::string>& files, bool json);
