#include "SorbeltCli.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "AssignCommand.h"
#include "CheckCommand.h"
#include "CliMessage.h"
#include "ExitStatus.h"
#include "InfoCommand.h"
#include "Int32Argument.h"
#include "UsageText.h"

#ifndef PROJECT_VERSION
#error "PROJECT_VERSION must be defined by the build"
#endif

namespace {

/// Everything the command line can ask for, as parsed.
struct Arguments {
    std::vector<std::string> assignFiles;
    std::vector<std::string> checkFiles;
    std::vector<std::string> infoFiles;
    bool fit = false;
    bool json = false;
    std::string x1, y1, texX1, texY1, x2, y2, texX2, texY2;
};

CLI::Validator Int32Text()
{
    return CLI::Validator(
        [](std::string& text) -> std::string {
            int32_t value = 0;
            return ParseInt32(text, value) ? std::string() : "'" + text + "' is not a signed 32-bit integer";
        },
        "INT32");
}

CLI::Validator NonEmptyPath()
{
    return CLI::Validator(
        [](std::string& text) { return text.empty() ? std::string("an empty path names no file") : std::string(); },
        "");
}

int32_t Coordinate(const std::string& text)
{
    int32_t value = 0;
    ParseInt32(text, value);  // already checked by Int32Text
    return value;
}

ExitStatus UsageError(const std::string& reason)
{
    ReportCliMessage(reason);
    ReportCliMessage("see 'sorbelt-cli --help'");
    return ExitStatus::Unusable;
}

}  // namespace

int RunSorbeltCli(int argc, char** argv)
{
    Arguments args;
    CLI::App app("Assigns texture coordinates to construction files", "sorbelt-cli");
    app.set_version_flag("--version", std::string("sorbelt-cli ") + PROJECT_VERSION);
    app.require_subcommand(1, 1);
    // On Windows CLI11 would take "/data/a.kon" for an option; the options
    // are spelt the same everywhere. Set before the subcommands, which copy it.
    app.allow_windows_style_options(false);

    CLI::App* assign = app.add_subcommand("assign", "Map and rewrite construction files");
    assign->add_option("FILE", args.assignFiles, "Construction files")->required()->check(NonEmptyPath());
    CLI::Option* fit = assign->add_flag("--fit", args.fit, "Reference points from the points' bounding box");
    const std::array<std::pair<const char*, std::string*>, 8> reference = {{
        {"--x1", &args.x1}, {"--y1", &args.y1}, {"--texx1", &args.texX1}, {"--texy1", &args.texY1},
        {"--x2", &args.x2}, {"--y2", &args.y2}, {"--texx2", &args.texX2}, {"--texy2", &args.texY2},
    }};
    std::vector<CLI::Option*> referenceOptions;
    for (const auto& [name, target] : reference) {
        CLI::Option* option = assign->add_option(name, *target);
        if (std::string(name).find("tex") == std::string::npos)
            option->check(Int32Text());
        option->excludes(fit);
        referenceOptions.push_back(option);
    }

    CLI::App* check = app.add_subcommand("check", "Load construction files, write nothing");
    check->add_option("FILE", args.checkFiles, "Construction files")->required()->check(NonEmptyPath());

    CLI::App* info = app.add_subcommand("info", "Show what construction files hold");
    info->add_option("FILE", args.infoFiles, "Construction files")->required()->check(NonEmptyPath());
    info->add_flag("--json", args.json, "One JSON object a file");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(UsageText().c_str(), stdout);
        return static_cast<int>(ExitStatus::Success);
    } catch (const CLI::CallForAllHelp&) {
        std::fputs(UsageText().c_str(), stdout);
        return static_cast<int>(ExitStatus::Success);
    } catch (const CLI::CallForVersion& version) {
        std::printf("%s\n", version.what());
        return static_cast<int>(ExitStatus::Success);
    } catch (const CLI::ParseError& error) {
        return static_cast<int>(UsageError(error.what()));
    }

    if (assign->parsed()) {
        if (args.fit)
            return static_cast<int>(RunAssignCommand(args.assignFiles, {}, ReferenceSource::Fitted));
        std::string missing;
        for (const CLI::Option* option : referenceOptions)
            if (option->count() == 0)
                missing += (missing.empty() ? "" : ", ") + option->get_name();
        if (!missing.empty())
            return static_cast<int>(UsageError("assign needs " + missing + " (or --fit)"));
        const ReferencePoints points{.x1 = Coordinate(args.x1),
                                     .y1 = Coordinate(args.y1),
                                     .texX1 = args.texX1,
                                     .texY1 = args.texY1,
                                     .x2 = Coordinate(args.x2),
                                     .y2 = Coordinate(args.y2),
                                     .texX2 = args.texX2,
                                     .texY2 = args.texY2};
        return static_cast<int>(RunAssignCommand(args.assignFiles, points, ReferenceSource::Given));
    }
    if (check->parsed())
        return static_cast<int>(RunCheckCommand(args.checkFiles));
    return static_cast<int>(RunInfoCommand(args.infoFiles, args.json));
}
