#pragma once

#include <string>
#include <vector>

#include "CommandList.h"

/// A bash completion script for `program`: its commands, each command's
/// options, no completion for an option's value, construction files (*.kon
/// and folders) or command names for the operands. Needs bash-completion's
/// _init_completion and _filedir.
std::string BashCompletion(const std::string& program, const std::vector<CommandDescription>& commands);
