#pragma once

#include <string>
#include <utility>
#include <vector>

/// One command of sorbelt-cli as its definition gives it.
struct CommandDescription {
    std::string name;
    std::string summary;
    /// Every option name the command takes ("--fit", "--x1", "-h", ...).
    std::vector<std::string> options;
    /// Those of them that take a value.
    std::vector<std::string> valueOptions;
    /// Those whose value is the name of any file (-o, --files-from).
    std::vector<std::string> fileValueOptions;
    /// The options whose value after "=" is one of a few words, with the words.
    std::vector<std::pair<std::string, std::vector<std::string>>> wordValueOptions;
    /// Whether its operands are construction files (else command names).
    bool takesFiles = true;
};

/// The commands in the order they are defined.
std::vector<CommandDescription> DescribeCommands();

/// The command names, joined by ", ".
std::string CommandNames();
