#pragma once

#include <string>
#include <vector>

/// One command of sorbelt-cli as its definition gives it.
struct CommandDescription {
    std::string name;
    std::string summary;
    /// Every option name the command takes ("--fit", "--x1", "-h", ...).
    std::vector<std::string> options;
    /// Those of them that take a value.
    std::vector<std::string> valueOptions;
    /// Whether its operands are construction files (else command names).
    bool takesFiles = true;
};

/// The commands in the order they are defined.
std::vector<CommandDescription> DescribeCommands();

/// The command names, joined by ", ".
std::string CommandNames();
