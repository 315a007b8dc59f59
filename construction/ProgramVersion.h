#pragma once

#include <string>

/// What `--version` prints for `program` (sorbelt, sorbelt-cli): its name and
/// the project's version, the copyright and the licence, each on a line.
std::string ProgramVersionText(const char* program);
