// The manual page and the bash completion the build makes, against the
// command definitions and the --help text they are made from: the page shows
// the text line for line, every command and option is in both, and bash
// offers them.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CommandList.h"
#include "TestFiles.h"
#include "UsageText.h"

namespace {

// Complete() sources this script ahead of sorbelt-cli's own completion, so the tests that call
// Complete() are skipped where it is not installed.
constexpr const char* kBashCompletion = "/usr/share/bash-completion/bash_completion";

// Cuts the spaces at both ends of each line and drops lines that hold nothing else, so that texts
// compare equal whatever their indentation. "  a b  \n\n" gives one entry, "a b". Only spaces are
// cut; tabs stay.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t first = line.find_first_not_of(' ');
        const size_t last = line.find_last_not_of(' ');
        if (first != std::string::npos)
            lines.push_back(line.substr(first, last - first + 1));
    }
    return lines;
}

// Between single quotes bash takes each character literally, but a single quote inside would end
// the word early, so `text` must hold none.
std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// What bash offers for `words`, the last being the one completed (empty
// after a space), sorted. The words hold no single quote. Bash breaks an
// option's word at its '=' ("--backup=n" is "--backup", "=", "n"), and so
// does this.
std::vector<std::string> Complete(const std::vector<std::string>& words)
{
    // Bash fills the COMP_ variables itself when a user presses Tab. The script sets them by hand,
    // which lets the completion function run without an interactive shell.
    std::string script = "source " + std::string(kBashCompletion) + "; source " + SORBELT_CLI_COMPLETION +
                         "; COMP_WORDS=(";
    std::string line;
    size_t count = 0;
    for (const std::string& word : words) {
        // Only a word that begins with "--" is split; a file name holding '=' stays whole.
        const size_t equals = word.rfind("--", 0) == 0 ? word.find('=') : std::string::npos;
        std::vector<std::string> pieces{word};
        if (equals != std::string::npos) {
            pieces = {word.substr(0, equals), "="};
            // "--backup=" becomes two pieces, "--backup" and "=", with no empty third one;
            // "--backup=n" becomes three.
            if (equals + 1 < word.size())
                pieces.push_back(word.substr(equals + 1));
        }
        // The quotes also keep an empty word: it is written as '' and still takes its place in the
        // array.
        for (const std::string& piece : pieces)
            script += Quoted(piece) + " ";
        // Counts pieces, not words, because COMP_CWORD below is an index into the split array.
        count += pieces.size();
        // COMP_LINE keeps the words unsplit, as typed. An empty last word leaves the line ending
        // in a space.
        line += (line.empty() ? "" : " ") + word;
    }
    // COMP_CWORD counts from 0 and points at the last piece: "sorbelt-cli assign --backup=n" makes
    // five pieces, so it is 4. COMP_POINT puts the cursor at the end of the line.
    script += "); COMP_CWORD=" + std::to_string(count - 1) + "; COMP_LINE=" + Quoted(line) +
              "; COMP_POINT=${#COMP_LINE}; _sorbelt_cli; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const TempDir dir;
    WriteFileBytes(dir.File("complete.sh"), Bytes(script.begin(), script.end()));
    // With nothing to offer, printf still prints one empty line, which Lines() drops, so the
    // result is empty. Standard error is read too: a complaint from bash then shows up as an
    // unexpected offer and fails the comparison.
    std::vector<std::string> offered = Lines(CommandOutput("bash " + dir.File("complete.sh") + " 2>&1"));
    std::sort(offered.begin(), offered.end());
    return offered;
}

// Puts an expected list in the order Complete() returns. Duplicates stay, so a word offered twice
// does not match a list that has it once.
std::vector<std::string> Sorted(std::vector<std::string> words)
{
    std::sort(words.begin(), words.end());
    return words;
}

TEST(cliDocs, TheManualPageShowsTheHelpTextLineForLine)
{
    if (std::system("command -v groff > /dev/null") != 0)
        GTEST_SKIP() << "groff is not installed";
    // Plain ASCII, no overstriking; groff's warnings on standard error.
    const std::string page = CommandOutput("groff -man -Tascii -P-cbou -ww " + std::string(SORBELT_CLI_MAN_PAGE) + " 2>&1");
    const std::vector<std::string> shown = Lines(page);
    // A set, so the check is that each help line stands somewhere on the page; order, repeats and
    // the page's own header and footer do not matter.
    std::set<std::string> shownSet(shown.begin(), shown.end());
    for (const std::string& line : Lines(UsageText())) {
        if (line.rfind("sorbelt-cli - ", 0) == 0)
            continue;  // NAME, which the page writes as one line for whatis
        EXPECT_TRUE(shownSet.count(line)) << line << "\n--- page:\n" << page;
    }
    EXPECT_TRUE(shownSet.count("sorbelt-cli - assign texture coordinates to construction files (.kon)")) << page;
    // The warnings are in `page` because the command sends standard error to the same place.
    EXPECT_EQ(page.find("warning:"), std::string::npos) << page;
}

TEST(cliDocs, EveryCommandAndOptionIsInTheManual)
{
    const std::string manual = UsageText();
    for (const CommandDescription& command : DescribeCommands()) {
        SCOPED_TRACE(command.name);
        EXPECT_NE(CommandManualText(command.name), "");
        // The line break and four spaces tie the match to the start of an indented line; the
        // command's name in running text would not do.
        EXPECT_NE(manual.find("\n    sorbelt-cli " + command.name), std::string::npos) << "not in the synopsis";
        for (const std::string& option : command.options)
            EXPECT_NE(manual.find(option), std::string::npos) << option;
    }
}

TEST(cliDocs, TheCompletionOffersEveryCommandAndItsOptions)
{
    if (!std::filesystem::exists(kBashCompletion))
        GTEST_SKIP() << kBashCompletion << " is not installed";
    const std::vector<CommandDescription> commands = DescribeCommands();
    // Where a command is expected, these two options are offered beside the command names.
    std::vector<std::string> names = {"--help", "--version"};
    for (const CommandDescription& command : commands)
        names.push_back(command.name);
    EXPECT_EQ(Complete({"sorbelt-cli", ""}), Sorted(names));

    for (const CommandDescription& command : commands) {
        SCOPED_TRACE(command.name);
        // A lone "-" is the start of each option, so the whole list must come back.
        EXPECT_EQ(Complete({"sorbelt-cli", command.name, "-"}), Sorted(command.options));
        // Options may stand before the files.
        EXPECT_EQ(Complete({"sorbelt-cli", command.name, "x.kon", "-"}), Sorted(command.options));
    }
    // After help comes a command name, and "info" is the one that begins with "i".
    EXPECT_EQ(Complete({"sorbelt-cli", "help", "i"}), std::vector<std::string>{"info"});
    EXPECT_EQ(Complete({"sorbelt-cli", "assign", "--x1", ""}), std::vector<std::string>{});  // a number
}

TEST(cliDocs, TheCompletionOffersConstructionFilesAndFolders)
{
    if (!std::filesystem::exists(kBashCompletion))
        GTEST_SKIP() << kBashCompletion << " is not installed";
    const TempDir dir;
    // The files can be empty, since the expected offers depend on the names alone. notes.txt is
    // there to be left out.
    WriteFileBytes(dir.File("part.kon"), {});
    WriteFileBytes(dir.File("notes.txt"), {});
    std::filesystem::create_directory(dir.File("sub"));
    EXPECT_EQ(Complete({"sorbelt-cli", "check", dir.Path() + "/"}),
              Sorted({dir.File("part.kon"), dir.File("sub")}));
    // The prefix "p" leaves out the folder "sub" as well.
    EXPECT_EQ(Complete({"sorbelt-cli", "assign", "--fit", dir.File("p")}), std::vector<std::string>{dir.File("part.kon")});
}

// An option whose value is a file takes any file; --backup=CONTROL its words.
TEST(cliDocs, TheCompletionOffersWhatEachOptionTakes)
{
    if (!std::filesystem::exists(kBashCompletion))
        GTEST_SKIP() << kBashCompletion << " is not installed";
    const TempDir dir;
    WriteFileBytes(dir.File("part.kon"), {});
    // The literal is broken before "e.txt" because 'e' is a hexadecimal digit and would otherwise
    // be read as part of the \x9F escape.
    WriteFileBytes(dir.File("Gr\xC3\xB6\xC3\x9F" "e.txt"), {});  // Größe.txt
    std::filesystem::create_directory(dir.File("sub"));
    const std::vector<std::string> everything =
        Sorted({dir.File("part.kon"), dir.File("Gr\xC3\xB6\xC3\x9F" "e.txt"), dir.File("sub")});
    // Already in sorted order, as the comparison with Complete() needs.
    const std::vector<std::string> controls = {"existing", "never", "nil",  "none",
                                               "numbered", "off",   "simple", "t"};
    // `offered` must be sorted. For "--output=DIR/" the offers are bare paths, since bash
    // completes only the piece after the '='. A separate word after --backup is not its value, so
    // construction files are offered there again.
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::vector<std::string> offered;
    } cases[] = {
        {"-o", {"sorbelt-cli", "preview", "x.kon", "-o", dir.Path() + "/"}, everything},
        {"--output", {"sorbelt-cli", "preview", "--output", dir.Path() + "/"}, everything},
        {"--output=", {"sorbelt-cli", "preview", "x.kon", "--output=" + dir.Path() + "/"}, everything},
        {"--files-from of assign", {"sorbelt-cli", "assign", "--files-from", dir.Path() + "/"}, everything},
        {"--files-from of check", {"sorbelt-cli", "check", "--files-from", dir.File("G")},
         {dir.File("Gr\xC3\xB6\xC3\x9F" "e.txt")}},
        {"--files-from= of info", {"sorbelt-cli", "info", "--files-from=" + dir.Path() + "/"}, everything},
        {"--backup=", {"sorbelt-cli", "assign", "x.kon", "--backup="}, controls},
        {"--backup=n", {"sorbelt-cli", "assign", "--fit", "--backup=n"}, {"never", "nil", "none", "numbered"}},
        {"--backup, then a file", {"sorbelt-cli", "assign", "--backup", dir.File("p")}, {dir.File("part.kon")}},
        {"--jobs=", {"sorbelt-cli", "assign", "--jobs="}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Complete(c.words), c.offered);
    }
}

}  // namespace
