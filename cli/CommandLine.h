#pragma once

#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

/// Everything the command line can ask for, as parsed.
struct Arguments {
    std::vector<std::string> assignFiles;
    std::vector<std::string> checkFiles;
    std::vector<std::string> infoFiles;
    std::string helpTopic;
    std::string diffOld;
    std::string diffNew;
    bool ignoreTexture = false;
    std::string previewFile;
    std::string previewOutput;
    bool fit = false;
    bool dryRun = false;
    /// --backup: "*" when given without CONTROL.
    std::string backup;
    std::string suffix;
    bool json = false;
    /// --files-from: a list of more files ("-": standard input), one a
    /// line, or NUL-ended with --null.
    std::string filesFrom;
    bool nullSeparated = false;
    /// --jobs: files loaded and mapped at once; 0 for one per core.
    unsigned jobs = 0;
    std::string x1, y1, texX1, texY1, x2, y2, texX2, texY2;
};

/// The commands and options of sorbelt-cli as CLI11 parses them, bound to
/// the fields of one Arguments. Every listing of the commands (the message
/// for an unknown one, the bash completion) is made from these definitions.
struct CommandLine {
    explicit CommandLine(Arguments& args);

    CLI::App app{"Assigns texture coordinates to construction files", "sorbelt-cli"};
    CLI::App* assign = nullptr;
    CLI::App* check = nullptr;
    CLI::App* info = nullptr;
    CLI::App* help = nullptr;
    CLI::App* preview = nullptr;
    CLI::App* diff = nullptr;
    CLI::Option* backup = nullptr;
    CLI::Option* suffix = nullptr;
    /// --files-from of each command that takes it.
    std::vector<CLI::Option*> filesFromOptions;
    /// -o, --output of preview.
    CLI::Option* previewOutput = nullptr;
    /// --x1 to --texy2 of assign, in that order.
    std::vector<CLI::Option*> referenceOptions;
    /// The same of preview.
    std::vector<CLI::Option*> previewReferenceOptions;
    /// --texx1, --texy1, --texx2, --texy2 with the texts they bind.
    std::vector<std::pair<CLI::Option*, const std::string*>> textureOptions;
};

/// What --version prints, with its line end.
std::string VersionText();
