// File names beyond ASCII and of every form the system knows reach the file
// and come back in the messages as they were typed (UTF-8; on Windows through
// the UTF-16 command line and the wide file calls).

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliFixtures.h"
#include "CliRun.h"

namespace {

using cliNames = CliFiles;

TEST_F(cliNames, EveryNameIsAssignedAndNamedAsTyped)
{
    const Bytes original = GoodFile().Build();
    const char* const names[] = {
        "\xE6\x97\xA5\xE6\x9C\xAC.kon",  // 日本.kon, outside every ANSI code page but the Japanese
        "Gr\xC3\xB6\xC3\x9F\x65.kon",    // Größe.kon; \x65 is the e, which a plain e would join to \x9F
        "with space.kon",
        "-dash.kon",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string path = Missing(name);
        WriteFileBytes(path, original);
        CliResult result = RunCli(Join({"assign", path}, kSetA.Args()));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, kSetA.Points()));

        // A name that names no file comes back in both messages unchanged.
        const std::string missing = Missing(std::string("missing-") + name);
        result = RunCli({"check", missing});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, CantOpen(missing));
        EXPECT_EQ(result.err, "sorbelt-cli: " + missing + ": not loaded: there is no such file\n");
    }
}

// Names that hold control characters or bytes that are not UTF-8, each
// with the shell-escape quoting of GNU ls that follows an unquoted start.
struct ControlName {
    const char* what;
    std::string name;
    std::string quotedTail;
};

const ControlName kControlNames[] = {
    {"a terminal title", "\x1b]0;pwned\x07.kon", "'$'\\033'']0;pwned'$'\\a''.kon'"},
    {"a colour", "\xE6\x97\xA5\xE6\x9C\xAC\x1b[31m.kon", "\xE6\x97\xA5\xE6\x9C\xAC'$'\\033''[31m.kon'"},
    {"the CR of a Windows list", "Gr\xC3\xB6\xC3\x9F\x65.kon\r", "Gr\xC3\xB6\xC3\x9F\x65.kon'$'\\r'"},
    {"a forged line", "forged\n: mapped.kon", "forged'$'\\n'': mapped.kon'"},
    {"a quote and DEL", "it's\x7f.kon", "it'\\''s'$'\\177''.kon'"},
    {"a C1 control", "C1\xC2\x9B" "2J.kon", "C1'$'\\302\\233''2J.kon'"},
    {"a byte that is not UTF-8", "x\xFF.kon", "x'$'\\377''.kon'"},
    {"a cut UTF-8 sequence", "x\xE6\x97.kon", "x'$'\\346\\227''.kon'"},
};

/// `folder`, its separator and a name ending in `quotedTail`, quoted whole.
std::string QuotedPath(const std::string& folder, const std::string& quotedTail)
{
    return "'" + folder + kPathSeparator + quotedTail;
}

/// Whether `text` holds a control character other than the line end.
bool HoldsControl(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\n') || byte == 0x7F;
    });
}

// A name reaches the terminal quoted wherever sorbelt-cli shows it, in its
// own lines and in the loader's messages, so that it can neither steer the
// terminal nor forge a line; a plain name stays as it is. Given through a
// NUL-ended list, every such name reaches the program on every system.
TEST_F(cliNames, NamesWithControlCharactersAreShownQuoted)
{
    std::string list;
    std::string out;
    std::vector<std::string> lines;
    for (const ControlName& c : kControlNames) {
        list += Missing(c.name) + '\0';
        const std::string quoted = QuotedPath(Folder(), c.quotedTail);
        out += CantOpen(quoted);
        lines.push_back("sorbelt-cli: " + quoted + ": not loaded");
    }
    const std::string plain = Missing("mit Blank-\xE6\x97\xA5\xE6\x9C\xAC.kon");
    list += plain + '\0';
    out += CantOpen(plain);
    lines.push_back("sorbelt-cli: " + plain + ": not loaded");
    const std::string listFile = Missing("list.txt");
    WriteFileBytes(listFile, Bytes(list.begin(), list.end()));

    const CliResult result = RunCli({"check", "-0", "--files-from", listFile});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, out);
    EXPECT_FALSE(HoldsControl(result.err)) << result.err;
    std::istringstream err(result.err);
    size_t line = 0;
    for (std::string shown; std::getline(err, shown); ++line) {
        ASSERT_LT(line, lines.size()) << shown;
        SCOPED_TRACE(line < std::size(kControlNames) ? kControlNames[line].what : "plain");
        EXPECT_EQ(shown.substr(0, lines[line].size()), lines[line]);
    }
    EXPECT_EQ(line, lines.size());
}

// A word of the command line that holds control characters (a file name
// from the shell's expansion, say) is escaped in every usage message that
// shows it, in the quotes the message gives it.
TEST_F(cliNames, WordsWithControlCharactersInUsageMessagesAreEscaped)
{
    const std::string path = Missing("Gr\xC3\xB6\xC3\x9F\x65.kon");
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string shown;
    } cases[] = {
        {"an unknown command", {"\x1b[2Jx"}, "''$'\\033''[2Jx'"},
        {"a file name beginning with a dash", {"check", "-\x1b]0;x\x07.kon"}, "'-'$'\\033'']0;x'$'\\a''.kon'"},
        {"a count of jobs", {"assign", path, "--fit", "--jobs", "\x1b[2J"}, "''$'\\033''[2J'"},
        {"a coordinate", Join({"assign", path, "--x1", "\r\x1b[2J"}, {"--fit"}), "''$'\\r\\033''[2J'"},
        {"a backup control", {"assign", path, "--fit", "--backup=\x1b[2J"}, "''$'\\033''[2J'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CliResult result = RunCli(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_FALSE(HoldsControl(result.err)) << result.err;
        EXPECT_NE(result.err.find(c.shown), std::string::npos) << result.err;
    }
}

// A file so named that exists: every line that names it, the loader's
// diagnostic (the byte behind the last section), assign's, the dry run's and
// info's, shows it quoted.
TEST_F(cliNames, AFileNamedWithControlCharactersIsNamedQuotedEverywhere)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows names hold no control characters and are Unicode";
#else
    for (const ControlName& c : kControlNames) {
        SCOPED_TRACE(c.what);
        const std::string path = Missing(c.name);
        WriteFileBytes(path, TrailingByteFile());
        const std::string quoted = QuotedPath(Folder(), c.quotedTail);

        const CliResult dry = RunCli(Join({"assign", "--dry-run", path}, kSetA.Args()));
        EXPECT_EQ(dry.status, 0) << dry.err;
        EXPECT_EQ(dry.out.substr(0, EofNotFound(quoted).size() + quoted.size() + 2),
                  EofNotFound(quoted) + quoted + ": ");
        EXPECT_EQ(dry.err, TrailingByteLine(quoted, false));

        const CliResult info = RunCli({"info", path});
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_EQ(info.out.substr(0, info.out.find('\n')), quoted);

        const CliResult assign = RunCli(Join({"assign", path}, kSetA.Args()));
        EXPECT_EQ(assign.status, 0) << assign.err;
        EXPECT_EQ(assign.out, EofNotFound(quoted));
        EXPECT_EQ(assign.err, TrailingByteLine(quoted, true));
        EXPECT_EQ(ReadFileBytes(path), CoreAssign(TrailingByteFile(), kSetA.Points()));
    }
#endif
}

// Names with bytes that are not UTF-8, each with the JSON text of its end:
// every such byte 0xXY as the escape of U+DCXY, the rest as it is.
struct ByteName {
    const char* what;
    std::string name;
    std::string jsonTail;
};

const ByteName kByteNames[] = {
    {"a lone 0xff", "x\xFF.kon", "x\\udcff.kon"},
    {"a lone 0xfe", "x\xFE.kon", "x\\udcfe.kon"},
    {"a cut sequence after CJK", "\xE6\x97\xA5\xE6\x97.kon", "\xE6\x97\xA5\\udce6\\udc97.kon"},
    {"an encoded surrogate", "Gr\xC3\xB6\xC3\x9F\x65\xED\xA0\x80.kon", "Gr\xC3\xB6\xC3\x9F\x65\\udced\\udca0\\udc80.kon"},
    {"a control character", "tab\there.kon", "tab\\there.kon"},
};

/// The JSON text of the path of `folder` and a name whose text ends in `tail`.
std::string JsonPath(const std::string& folder, const std::string& tail)
{
    const std::string start = nlohmann::json(folder + kPathSeparator).dump();
    return start.substr(0, start.size() - 1) + tail + "\"";
}

// --json keeps every byte of a name: two names that differ in a byte that
// is not UTF-8 stay two paths, in assign's objects and in info's (its
// diagnostic holds the path too), the same on every system.
TEST_F(cliNames, JsonKeepsEveryByteOfAName)
{
    std::string list;
    for (const ByteName& c : kByteNames)
        list += Missing(c.name) + '\0';
    const std::string listFile = Missing("list.txt");
    WriteFileBytes(listFile, Bytes(list.begin(), list.end()));
    for (const char* command : {"assign", "info"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = {command, "-0", "--files-from", listFile, "--json"};
        if (std::string(command) == "assign")
            args.push_back("--fit");
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.status, 1);
        std::istringstream out(result.out);
        size_t line = 0;
        for (std::string shown; std::getline(out, shown); ++line) {
            ASSERT_LT(line, std::size(kByteNames)) << shown;
            SCOPED_TRACE(kByteNames[line].what);
            const std::string path = JsonPath(Folder(), kByteNames[line].jsonTail);
            EXPECT_EQ(shown.substr(0, path.size() + 8), "{\"path\":" + path) << shown;
        }
        EXPECT_EQ(line, std::size(kByteNames));
    }
}

// Two files so named that exist: one maps, the other does not load, and
// diff names both as they are.
TEST_F(cliNames, JsonTellsApartFilesWhoseNamesDifferInAByte)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows names are Unicode: no name holds a byte that is not UTF-8";
#else
    const std::string good = Missing(kByteNames[0].name);
    const std::string bad = Missing(kByteNames[1].name);
    WriteFileBytes(good, GoodFile().Build());
    WriteFileBytes(bad, Bytes{'k', 'e', 'i', 'n'});
    const std::string goodJson = JsonPath(Folder(), kByteNames[0].jsonTail);
    const std::string badJson = JsonPath(Folder(), kByteNames[1].jsonTail);

    const CliResult assign = RunCli({"assign", good, bad, "--fit", "--json"});
    EXPECT_EQ(assign.status, 1);
    EXPECT_EQ(assign.out.substr(0, goodJson.size() + 26), "{\"path\":" + goodJson + ",\"status\":\"mapped\"")
        << assign.out;
    const size_t second = assign.out.find('\n') + 1;
    EXPECT_EQ(assign.out.substr(second, badJson.size() + 26), "{\"path\":" + badJson + ",\"status\":\"failed\"")
        << assign.out;

    WriteFileBytes(bad, GoodFile().Build());
    const CliResult diff = RunCli({"diff", "--json", good, bad});
    EXPECT_EQ(diff.status, 1);
    EXPECT_EQ(diff.out.substr(0, goodJson.size() + badJson.size() + 15),
              "{\"old\":" + goodJson + ",\"new\":" + badJson + ",")
        << diff.out;
#endif
}

// A path longer than Windows' MAX_PATH (260), and one of over 1000
// characters, in folders of names beyond ASCII, is a path like any other to
// every command: loaded, saved with backups beside it, drawn, compared and
// named as typed.
TEST_F(cliNames, APathLongerThanMaxPathIsAPathLikeAnyOther)
{
    const std::string uebung = "-\xC3\x9C" "bung";               // Übung
    const std::string japanese = "-\xE6\x97\xA5\xE6\x9C\xAC";  // 日本
    const struct {
        const char* what;
        size_t folders;       // each of some 150 characters
        size_t beyond;        // the path is longer than that
    } cases[] = {
        {"beyond MAX_PATH", 2, 300},
        {"beyond 1000 characters", 7, 1000},
    };
    const Bytes original = GoodFile().Build();
    const Bytes mapped = CoreAssign(original, kSetA.Points());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string folder = Missing(c.what);
        for (size_t i = 0; i < c.folders; ++i)
            folder += kPathSeparator + std::string(140, char('a' + i)) + (i % 2 == 0 ? uebung : japanese);
        std::filesystem::create_directories(FileSystemPath(folder));
        const std::string path = folder + kPathSeparator + "Gr\xC3\xB6\xC3\x9F\x65.kon";  // Größe.kon
        ASSERT_GT(path.size(), c.beyond);
        WriteFileBytes(path, original);

        const CliResult dry = RunCli(Join({"assign", "--dry-run", path}, kSetA.Args()));
        EXPECT_EQ(dry.status, 0) << dry.err;
        EXPECT_EQ(dry.out.rfind(path + ": ", 0), 0u) << dry.out;
        EXPECT_EQ(ReadFileBytes(path), original);

        for (const char* backup : {"--backup=numbered", "--backup=numbered", "--backup=simple"}) {
            const CliResult result = RunCli(Join({"assign", path, backup}, kSetA.Args()));
            EXPECT_EQ(result.status, 0) << backup << ": " << result.err;
        }
        EXPECT_EQ(ReadFileBytes(path), mapped);
        EXPECT_EQ(ReadFileBytes(path + ".~1~"), original);
        EXPECT_EQ(ReadFileBytes(path + ".~2~"), mapped);
        EXPECT_EQ(ReadFileBytes(path + "~"), mapped);

        const CliResult check = RunCli({"check", path});
        EXPECT_EQ(check.status, 0) << check.err;
        const CliResult info = RunCli({"info", path});
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_EQ(info.out.substr(0, info.out.find('\n')), path);

        const std::string picture = folder + kPathSeparator + "\xE6\x97\xA5\xE6\x9C\xAC.svg";
        const CliResult preview = RunCli({"preview", path, "-o", picture});
        EXPECT_EQ(preview.status, 0) << preview.err;
        const Bytes svg = ReadFileBytes(picture);
        EXPECT_EQ(std::string(svg.begin(), svg.end()).substr(0, 5), "<?xml");

        const CliResult diff = RunCli({"diff", path + ".~1~", path});
        EXPECT_EQ(diff.status, 1) << diff.err;
        EXPECT_NE(diff.out.find("points["), std::string::npos) << diff.out;
        const CliResult same = RunCli({"diff", path + "~", path});
        EXPECT_EQ(same.status, 0) << same.out << same.err;
    }
}

// A path from the root with forward slashes is a path on every system, not a
// Windows-style option ("/data/a.kon" once read as the option "data").
TEST_F(cliNames, APathFromTheRootIsNoOption)
{
    const std::string path = "/sorbelt-no-such-folder/a.kon";
    const CliResult result = RunCli({"check", path});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, CantOpen(path));
}

// The paths `info` named, one for each file it handled.
std::vector<std::string> PathsShown(const std::string& out)
{
    std::vector<std::string> paths;
    size_t at = 0;
    while (at < out.size()) {
        const size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        if (!line.empty() && line[0] != ' ')
            paths.push_back(line);
        at = end == std::string::npos ? out.size() : end + 1;
    }
    return paths;
}

// cmd hands "*" and "?" over as typed, so on Windows the program expands
// them in a file's name itself; elsewhere the shell has, and a name with an
// asterisk that reaches the program is a name like any other. A pattern
// that matches nothing stays as typed, on every system.
TEST_F(cliNames, WildcardsInAFileNameAreExpandedAsTheSystemDoes)
{
    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC.kon";
    const std::string grosse = "Gr\xC3\xB6\xC3\x9F\x65.kon";
    const std::string names[] = {japanese, grosse, grosse + "~", "notes"};
    for (const std::string& name : names)
        WriteFileBytes(Missing(name), GoodFile().Build());
    const struct {
        std::string pattern;
        std::vector<std::string> onWindows;  // empty: the pattern stays as typed
    } cases[] = {
        {"*.kon", {grosse, japanese}},  // not the backup, whose short name ends in .KON
        {"gR??E.KON", {grosse}},
        {"?" + japanese.substr(3), {japanese}},
        {"*.*", {grosse, grosse + "~", "notes", japanese}},
        {"*.svg", {}},
        {"not*", {"notes"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::string pattern = Missing(c.pattern);
#ifdef _WIN32
        const std::vector<std::string> expected = c.onWindows;
#else
        const std::vector<std::string> expected;
#endif
        if (expected.empty()) {
            const CliResult result = RunCli({"check", pattern});
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.out, CantOpen(pattern));
            continue;
        }
        const CliResult result = RunCli({"info", pattern});
        std::vector<std::string> paths;
        for (const std::string& name : expected)
            paths.push_back(Missing(name));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(PathsShown(result.out), paths);
    }
}

// Where a command takes one file (preview's FILE, diff's OLD and NEW) a
// pattern is expanded on Windows too and must match one file; an option's
// value is never a pattern.
TEST_F(cliNames, APatternWhereOneFileIsWantedStandsForOne)
{
    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC.kon";
    const std::string grosse = "Gr\xC3\xB6\xC3\x9F\x65.kon";
    WriteFileBytes(Missing(japanese), GoodFile().Build());
    WriteFileBytes(Missing(grosse), GoodFile(1).Build());
    WriteFileBytes(Missing("notes"), Bytes{'n'});
    const std::string picture = Missing("picture.svg");
    const std::string several = Missing("*.kon");
    const std::string none = Missing("*.png");
    const struct {
        std::vector<std::string> args;
        int onWindows;
        std::string errOnWindows;  // the start of standard error there
        int elsewhere;             // the shell has expanded: a pattern is a name of no file
    } cases[] = {
        {{"preview", Missing("?" + japanese.substr(3)), "-o", picture}, 0, "", 1},
        {{"preview", several, "-o", picture}, 2,
         "sorbelt-cli: '" + several + "' matches 2 files; preview's FILE is one file\n", 1},
        {{"preview", none, "-o", picture}, 1, "sorbelt-cli: " + none + ": not loaded", 1},
        {{"diff", Missing("gR??E.KON"), Missing("?" + japanese.substr(3))}, 1, "", 2},
        {{"diff", several, Missing(japanese)}, 2,
         "sorbelt-cli: '" + several + "' matches 2 files; diff's OLD is one file\n", 2},
        {{"diff", Missing(japanese), several}, 2,
         "sorbelt-cli: '" + several + "' matches 2 files; diff's NEW is one file\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
        const CliResult result = RunCli(c.args);
#ifdef _WIN32
        EXPECT_EQ(result.status, c.onWindows) << result.err;
        EXPECT_EQ(result.err.substr(0, c.errOnWindows.size()), c.errOnWindows);
#else
        EXPECT_EQ(result.status, c.elsewhere) << result.err;
#endif
    }
#ifdef _WIN32
    const Bytes svg = ReadFileBytes(picture);
    EXPECT_EQ(std::string(svg.begin(), svg.end()).substr(0, 5), "<?xml");
#endif

    // "not*" as the picture's name: never the file "notes".
    RunCli({"preview", Missing(japanese), "-o", Missing("not*")});
    EXPECT_EQ(ReadFileBytes(Missing("notes")), Bytes{'n'});
}

}  // namespace
