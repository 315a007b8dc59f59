/*
 * Defines the commands and options of sorbelt-cli for CLI11 and reads them back as plain data for
 * listings. The CommandLine constructor binds the options to fields of the caller's Arguments, so
 * parsing writes straight into that object, and it keeps pointers to the options that must be
 * recognised later. DescribeCommands builds such an object over throwaway arguments, parses
 * nothing and walks the definitions; CommandNames joins the names found there. A command added in
 * the constructor therefore appears in both by itself.
 */
#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "BackupName.h"
#include "CommandList.h"
#include "Int32Text.h"
#include "ProgramVersion.h"

namespace {

// CLI11 takes an empty string from a validator as acceptance and any other text as the error
// message. The parsed value is dropped; the bound field keeps the text as typed.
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

/// Adds --x1 to --texy2 to `command`, each excluding `fit`, in that order;
/// the texture options also to `textureOptions` when that is given.
std::vector<CLI::Option*> AddReferenceOptions(CLI::App* command, Arguments& args, CLI::Option* fit,
                                              std::vector<std::pair<CLI::Option*, const std::string*>>* textureOptions)
{
    const std::array<std::pair<const char*, std::string*>, 8> reference = {{
        {"--x1", &args.x1}, {"--y1", &args.y1}, {"--texx1", &args.texX1}, {"--texy1", &args.texY1},
        {"--x2", &args.x2}, {"--y2", &args.y2}, {"--texx2", &args.texX2}, {"--texy2", &args.texY2},
    }};
    std::vector<CLI::Option*> options;
    for (const auto& [name, target] : reference) {
        CLI::Option* option = command->add_option(name, *target);
        // The name decides: "--x1" gets the integer check, while "--texx1" skips it and is
        // collected with its text instead. Without a list, as for preview, a texture text is
        // neither checked nor collected here.
        if (std::string(name).find("tex") == std::string::npos)
            option->check(Int32Text());
        else if (textureOptions != nullptr)
            textureOptions->emplace_back(option, target);
        // CLI11 records an exclusion on both options, so --fit beside one of these is refused
        // whichever comes first.
        option->excludes(fit);
        options.push_back(option);
    }
    return options;
}

/// Adds FILE... and the options that read more files from a list.
CLI::Option* AddFileOptions(CLI::App* command, std::vector<std::string>& files, Arguments& args)
{
    // Not marked required, since the names may come from --files-from alone.
    command->add_option("FILE", files, "Construction files")->check(NonEmptyPath());
    CLI::Option* list =
        command->add_option("--files-from", args.filesFrom, "Also the files a list names, one a line; - reads standard input")
            ->check(NonEmptyPath());
    command->add_flag("-0,--null", args.nullSeparated, "The list's names end with a NUL byte (find -print0)")
        ->needs(list);
    return list;
}

}  // namespace

// `args` must outlive this object, because the options refer to its fields. Several commands bind
// the same field, such as fit, json or filesFrom; they do not collide because exactly one command
// is accepted per run.
CommandLine::CommandLine(Arguments& args)
{
    app.set_version_flag("--version", VersionText());
    app.require_subcommand(1, 1);
    // On Windows CLI11 would take "/data/a.kon" for an option; the options
    // are spelt the same everywhere. Set before the subcommands, which copy it.
    app.allow_windows_style_options(false);
    // Words the command line does not take are kept, so that the message
    // names them in sorbelt-cli's own words.
    app.allow_extras(true);

    assign = app.add_subcommand("assign", "Map and rewrite construction files");
    filesFromOptions.push_back(AddFileOptions(assign, args.assignFiles, args));
    CLI::Option* fit = assign->add_flag("--fit", args.fit, "Reference points from the points' bounding box");
    referenceOptions = AddReferenceOptions(assign, args, fit, &textureOptions);
    assign->add_flag("--dry-run", args.dryRun, "Map in memory, say what would change, write nothing");
    // As with cp and mv, CONTROL only after "=": "--backup FILE" names a file.
    backup = assign->add_flag("--backup{*}", args.backup, "Keep the old content: --backup[=CONTROL]");
    suffix = assign->add_option("--suffix", args.suffix, "The suffix of simple backups (implies --backup)");
    assign->add_option("-j,--jobs", args.jobs, "Files loaded and mapped at once (default: one a core for files of 512 KiB or more)")
        ->check(CLI::Validator(
            [](std::string& text) {
                // Digits only, so that an empty text, a sign or a blank is refused
                // before anything converts it; six of them hold every sensible count.
                unsigned jobs = 0;
                // The length limit keeps the value within 999999, so the conversion cannot
                // overflow. "8" and "008" both give 8; "1234567", "+4" and "" fail here and leave
                // jobs at 0, which is also what a typed "0" gives, so the one test below refuses
                // them all.
                const bool digits = !text.empty() && text.size() <= 6 &&
                                    text.find_first_not_of("0123456789") == std::string::npos;
                if (digits)
                    std::from_chars(text.data(), text.data() + text.size(), jobs);
                return jobs > 0 ? std::string() : "'" + text + "' is not a whole number above 0";
            },
            "N"));
    // The name is looked up among the options defined so far, so --dry-run has to be added before
    // this line.
    assign->add_flag("--json", args.json, "One JSON object a file")->excludes("--dry-run");

    check = app.add_subcommand("check", "Load construction files, write nothing");
    filesFromOptions.push_back(AddFileOptions(check, args.checkFiles, args));

    info = app.add_subcommand("info", "Show what construction files hold");
    filesFromOptions.push_back(AddFileOptions(info, args.infoFiles, args));
    info->add_flag("--json", args.json, "One JSON object a file");

    preview = app.add_subcommand("preview", "Draw a construction and its texture as SVG, write nothing else");
    preview->add_option("FILE", args.previewFile, "Construction file")->required()->check(NonEmptyPath());
    previewOutput = preview->add_option("-o,--output", args.previewOutput, "The SVG file to write, - for standard output")
        ->required()
        ->check(NonEmptyPath());
    CLI::Option* previewFit = preview->add_flag("--fit", args.fit, "Reference points from the points' bounding box");
    previewReferenceOptions = AddReferenceOptions(preview, args, previewFit, nullptr);

    diff = app.add_subcommand("diff", "Compare two construction files field by field");
    diff->add_option("OLD", args.diffOld, "Construction file")->required()->check(NonEmptyPath());
    diff->add_option("NEW", args.diffNew, "Construction file")->required()->check(NonEmptyPath());
    diff->add_flag("--ignore-texture", args.ignoreTexture, "Leave texX and texY out");
    diff->add_flag("--json", args.json, "One JSON object");

    help = app.add_subcommand("help", "Print the manual, or the part of one command");
    help->add_option("COMMAND", args.helpTopic, "A command");
}

std::string VersionText()
{
    return ProgramVersionText("sorbelt-cli");
}

std::vector<CommandDescription> DescribeCommands()
{
    Arguments args;
    const CommandLine commandLine(args);
    std::vector<CommandDescription> commands;
    // The empty filter gives every defined command; the overload without a filter gives only the
    // parsed ones, here none.
    for (const CLI::App* command : commandLine.app.get_subcommands({})) {
        CommandDescription description;
        description.name = command->get_name();
        description.summary = command->get_description();
        for (const CLI::Option* option : command->get_options()) {
            if (option->get_positional()) {
                // Only the operand of help is called COMMAND; FILE, OLD and NEW all stand for
                // construction files.
                description.takesFiles = option->get_name() != "COMMAND";
                continue;
            }
            const auto& lists = commandLine.filesFromOptions;
            const bool fileValue =
                option == commandLine.previewOutput || std::find(lists.begin(), lists.end(), option) != lists.end();
            // CLI11 stores names without their dashes. Long names go first, so "-j,--jobs" is
            // listed as "--jobs", then "-j".
            std::vector<std::string> names = option->get_lnames();
            for (std::string& name : names)
                name = "--" + name;
            for (const std::string& name : option->get_snames())
                names.push_back("-" + name);
            for (const std::string& name : names) {
                description.options.push_back(name);
                // A flag needs no item, so its minimum is 0 and it is left out. That includes
                // --backup, whose value is optional and only follows "="; it is listed below with
                // its words instead.
                if (option->get_items_expected_min() > 0)
                    description.valueOptions.push_back(name);
                if (fileValue)
                    description.fileValueOptions.push_back(name);
                if (option == commandLine.backup)
                    description.wordValueOptions.emplace_back(name, BackupControlWordList());
            }
        }
        commands.push_back(description);
    }
    return commands;
}

// Builds the whole command line anew on each call; gives "assign, check, info, preview, diff,
// help".
std::string CommandNames()
{
    std::string names;
    for (const CommandDescription& command : DescribeCommands())
        names += (names.empty() ? "" : ", ") + command.name;
    return names;
}
