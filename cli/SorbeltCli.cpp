#include "SorbeltCli.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "AssignCommand.h"
#include "CheckCommand.h"
#include "CliMessage.h"
#include "CommandLine.h"
#include "CommandList.h"
#include "DiffCommand.h"
#include "FileList.h"
#include "ExitStatus.h"
#include "InfoCommand.h"
#include "OutputFailure.h"
#include "Int32Text.h"
#include "PreviewCommand.h"
#include "QuotedName.h"
#include "SaveTurnNotice.h"
#include "TextureTextWarning.h"
#include "UsageText.h"
#include "Wildcards.h"

namespace {

int32_t Coordinate(const std::string& text)
{
    int32_t value = 0;
    ParseInt32(text, value);  // already checked by the option's validator
    return value;
}

std::string UnknownCommand(const std::string& name)
{
    return "unknown command '" + name + "'; the commands are " + CommandNames();
}

/// The command that was given, if any.
const CLI::App* GivenCommand(const CommandLine& commandLine)
{
    const std::vector<CLI::App*> given = commandLine.app.get_subcommands();
    return given.empty() ? nullptr : given.front();
}

/// Why the first word that the command line does not take is wrong; empty
/// when it takes every word. Before a command a word is an unknown option or
/// an unknown command; after it, an unknown option or one word too many.
std::string ExtraWordReason(const CommandLine& commandLine)
{
    const CLI::App* command = GivenCommand(commandLine);
    std::vector<std::string> words = commandLine.app.remaining(false);
    const bool beforeCommand = !words.empty();
    if (!beforeCommand && command != nullptr)
        words = command->remaining(false);
    if (words.empty())
        return "";
    const auto isOption = [](const std::string& word) { return word.size() > 1 && word[0] == '-'; };
    if (beforeCommand) {
        // A word that names no command is the first thing wrong.
        if (command == nullptr)
            for (const std::string& word : words)
                if (!isOption(word))
                    return UnknownCommand(word);
        return "unknown option '" + words.front() + "'";
    }
    const std::string& word = words.front();
    const bool option = isOption(word);
    const std::string where = " for " + command->get_name();
    if (!option)
        return "unexpected argument '" + word + "'" + where;
    // A word that begins with '-' and names no option is most often a file
    // so named.
    return "unknown option '" + word + "'" + where +
           (command == commandLine.help ? "" : "; put -- before a file name that begins with '-'");
}

// The reason for a command line that does not parse, in sorbelt-cli's own
// words where CLI11's differ from them.
std::string ParseErrorReason(const CommandLine& commandLine, const CLI::ParseError& error)
{
    if (const std::string extra = ExtraWordReason(commandLine); !extra.empty())
        return extra;
    if (GivenCommand(commandLine) == nullptr)
        return "no command given; the commands are " + CommandNames();
    const std::string what = error.what();
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        // "--x1: 1 required INT32 missing", "--x1: At Most 1 required but received 2"
        const std::string option = what.substr(0, what.find(':'));
        if (what.find(" missing") != std::string::npos)
            return option + " needs a value";
        if (what.find("At Most") != std::string::npos)
            return option + " is given more than once";
    }
    return what;
}

/// The part of the manual that `--help` after a command asks for: that
/// command's, or the whole manual before any command.
std::string HelpTopic(const CommandLine& commandLine)
{
    const CLI::App* command = GivenCommand(commandLine);
    return command != nullptr ? command->get_name() : "";
}

/// The names of the options in `options` that were not given.
std::string MissingOptions(const std::vector<CLI::Option*>& options)
{
    std::string missing;
    for (const CLI::Option* option : options)
        if (option->count() == 0)
            missing += (missing.empty() ? "" : ", ") + option->get_name();
    return missing;
}

ReferencePoints GivenReferencePoints(const Arguments& args)
{
    return ReferencePoints{.x1 = Coordinate(args.x1),
                           .y1 = Coordinate(args.y1),
                           .texX1 = args.texX1,
                           .texY1 = args.texY1,
                           .x2 = Coordinate(args.x2),
                           .y2 = Coordinate(args.y2),
                           .texX2 = args.texX2,
                           .texY2 = args.texY2};
}

/// Expands a pattern in `file`, which `what` names, where one file is
/// wanted; the reason why not when it matches more than one.
std::string OneFileOf(std::string& file, const char* what)
{
    std::vector<std::string> files{file};
    ExpandWildcards(files);
    if (files.size() > 1)
        return ShellQuoted(file) + " matches " + std::to_string(files.size()) + " files; " + what + " is one file";
    file = files.front();
    return "";
}

int Preview(const CommandLine& commandLine, const Arguments& args)
{
    PreviewOptions options{.file = args.previewFile, .output = args.previewOutput, .texture = PreviewTexture::Stored, .points = {}};
    const std::vector<CLI::Option*>& reference = commandLine.previewReferenceOptions;
    const size_t given = static_cast<size_t>(
        std::count_if(reference.begin(), reference.end(), [](const CLI::Option* o) { return o->count() > 0; }));
    if (args.fit) {
        options.texture = PreviewTexture::Fit;
    } else if (given == reference.size()) {
        options.texture = PreviewTexture::Reference;
        options.points = GivenReferencePoints(args);
    } else if (given > 0) {
        return static_cast<int>(UsageError("preview needs " + MissingOptions(reference) +
                                           " (all eight reference options, --fit, or none of them)"));
    }
    return static_cast<int>(RunPreviewCommand(options));
}

/// The backup settings of assign, after the GNU conventions: --backup
/// without CONTROL and --suffix alone take VERSION_CONTROL, else "existing";
/// the suffix is --suffix, else SIMPLE_BACKUP_SUFFIX, else "~". None when a
/// CONTROL names no control (the reason is then in `why`).
std::optional<BackupSettings> BackupSettingsOf(const CommandLine& commandLine, const Arguments& args,
                                               std::string& why)
{
    BackupSettings settings;
    if (commandLine.backup->count() == 0 && commandLine.suffix->count() == 0)
        return settings;
    std::string control = commandLine.backup->count() > 0 ? args.backup : "*";
    std::string from = "--backup";
    if (control == "*") {
        const char* environment = std::getenv("VERSION_CONTROL");
        control = environment != nullptr && environment[0] != '\0' ? environment : "existing";
        from = "VERSION_CONTROL";
    }
    const std::optional<BackupControl> parsed = ParseBackupControl(control);
    if (!parsed) {
        why = "invalid argument '" + control + "' for " + from + "; valid arguments are " + BackupControlWords();
        return std::nullopt;
    }
    settings.control = *parsed;
    const char* environment = std::getenv("SIMPLE_BACKUP_SUFFIX");
    settings.suffix = BackupSuffix(commandLine.suffix->count() > 0 ? std::optional<std::string>(args.suffix)
                                   : environment != nullptr      ? std::optional<std::string>(environment)
                                                                 : std::nullopt);
    return settings;
}

int Help(const std::string& topic)
{
    if (topic.empty()) {
        WriteOutput(UsageText(), stdout);
        return static_cast<int>(ExitStatus::Success);
    }
    const std::string text = CommandManualText(topic);
    if (text.empty())
        return static_cast<int>(UsageError(UnknownCommand(topic)));
    WriteOutput(text, stdout);
    return static_cast<int>(ExitStatus::Success);
}

// What a command printed on standard output and could not write (a full
// disk, a closed descriptor) fails the run: a script must not take a lost
// report for one. preview and diff check their own output.
int WithOutputWritten(int status)
{
    const std::string lost = OutputFailureText(stdout, "the output");
    if (lost.empty())
        return status;
    ReportCliMessage("standard output", lost);
    return static_cast<int>(WorseStatus(static_cast<ExitStatus>(status), ExitStatus::SaveFailed));
}

/// Adds the files of --files-from to `files`; a command without any is a
/// usage error. The reason when there is one, else empty.
std::string TakeFileList(const CommandLine& commandLine, const Arguments& args, std::vector<std::string>& files)
{
    const bool listed = std::any_of(commandLine.filesFromOptions.begin(), commandLine.filesFromOptions.end(),
                                    [](const CLI::Option* o) { return o->count() > 0; });
    if (!listed)
        return files.empty() ? "FILE is required (or --files-from LIST)" : "";
    return ReadFileList(args.filesFrom, args.nullSeparated, files);
}

int RunCommand(const CommandLine& commandLine, Arguments& args)
{
    SetTurnNotice(ReportSaveTurn);
    if (commandLine.help->parsed())
        return Help(args.helpTopic);
    std::vector<std::string>& files = commandLine.assign->parsed() ? args.assignFiles
                                      : commandLine.check->parsed() ? args.checkFiles
                                                                     : args.infoFiles;
    const std::string listProblem = TakeFileList(commandLine, args, files);
    if (!listProblem.empty())
        return static_cast<int>(UsageError(listProblem));
    if (commandLine.assign->parsed()) {
        std::string why;
        const std::optional<BackupSettings> backup = BackupSettingsOf(commandLine, args, why);
        if (!backup)
            return static_cast<int>(UsageError(why));
        AssignSettings settings{.points = {}, .source = ReferenceSource::Fitted, .backup = *backup,
                                .dryRun = args.dryRun, .json = args.json, .jobs = args.jobs};
        if (args.fit)
            return static_cast<int>(RunAssignCommand(args.assignFiles, settings));
        const std::string missing = MissingOptions(commandLine.referenceOptions);
        if (!missing.empty())
            return static_cast<int>(UsageError("assign needs " + missing + " (or --fit)"));
        // The texts keep the value they read; the user learns what that is.
        for (const auto& [option, text] : commandLine.textureOptions) {
            const std::string warning = TextureTextWarning(option->get_name(), *text);
            if (!warning.empty())
                ReportCliMessage(warning);
        }
        settings.points = GivenReferencePoints(args);
        settings.source = ReferenceSource::Given;
        return static_cast<int>(RunAssignCommand(args.assignFiles, settings));
    }
    if (commandLine.check->parsed())
        return static_cast<int>(RunCheckCommand(args.checkFiles));
    return static_cast<int>(RunInfoCommand(args.infoFiles, args.json));
}

/// The arguments with every "--name=" split into "--name" and an empty
/// value: the parser would take the next argument for the value. On Windows
/// "/?", which names no file there, asks for help as "--help" does.
std::vector<char*> WithEmptyValues(int argc, char** argv)
{
    static char empty[] = "";
    [[maybe_unused]] static char help[] = "--help";
    std::vector<char*> split;
    for (int i = 0; i < argc; ++i) {
        char* const word = argv[i];
#ifdef _WIN32
        if (i > 0 && std::strcmp(word, "/?") == 0) {
            split.push_back(help);
            continue;
        }
#endif
        const size_t length = std::strlen(word);
        if (i > 0 && length > 3 && word[0] == '-' && word[1] == '-' && word[length - 1] == '=' &&
            std::strchr(word, '=') == word + length - 1) {
            word[length - 1] = '\0';
            split.push_back(word);
            split.push_back(empty);
            continue;
        }
        split.push_back(word);
    }
    split.push_back(nullptr);
    return split;
}

int RunSorbeltCliCommand(int argc, char** argv)
{
    // The commonest questions answered before the command line is built: the
    // parser's way to them is an exception, the dearest thing at start-up.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        WriteOutput(VersionText(), stdout);
        return WithOutputWritten(static_cast<int>(ExitStatus::Success));
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return WithOutputWritten(Help(""));
    Arguments args;
    CommandLine commandLine(args);
    try {
        commandLine.app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return WithOutputWritten(Help(HelpTopic(commandLine)));
    } catch (const CLI::CallForAllHelp&) {
        return WithOutputWritten(Help(HelpTopic(commandLine)));
    } catch (const CLI::CallForVersion&) {
        WriteOutput(VersionText(), stdout);
        return WithOutputWritten(static_cast<int>(ExitStatus::Success));
    } catch (const CLI::ParseError& error) {
        return static_cast<int>(UsageError(ParseErrorReason(commandLine, error)));
    }
    if (const std::string extra = ExtraWordReason(commandLine); !extra.empty())
        return static_cast<int>(UsageError(extra));
    for (std::vector<std::string>* files : {&args.assignFiles, &args.checkFiles, &args.infoFiles})
        ExpandWildcards(*files);
    for (const auto& [file, what] : {std::pair{&args.previewFile, "preview's FILE"}, std::pair{&args.diffOld, "diff's OLD"},
                                     std::pair{&args.diffNew, "diff's NEW"}})
        if (const std::string reason = OneFileOf(*file, what); !reason.empty())
            return static_cast<int>(UsageError(reason));
    if (commandLine.diff->parsed())
        return RunDiffCommand(args.diffOld, args.diffNew, args.ignoreTexture, args.json);
    if (commandLine.preview->parsed())
        return Preview(commandLine, args);
    return WithOutputWritten(RunCommand(commandLine, args));
}

}  // namespace

int RunSorbeltCli(int argc, char** argv)
{
    // Short of memory anywhere a save is not under way (the file layer
    // answers for its own): the file was read at most, never written.
    try {
        std::vector<char*> arguments = WithEmptyValues(argc, argv);
        return RunSorbeltCliCommand(static_cast<int>(arguments.size()) - 1, arguments.data());
    } catch (const std::bad_alloc&) {
        ReportCliMessage("not enough memory; no file was changed");
        return static_cast<int>(ExitStatus::NotLoaded);
    }
}
