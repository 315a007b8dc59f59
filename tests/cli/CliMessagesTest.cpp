// sorbelt-cli's own lines, run as a child: the plain cause after a load that
// failed, the commands it lists and the manual it prints, `info --json` for
// every file, warnings about texture texts, and where its lines start on a
// terminal.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliFixtures.h"
#include "CliRun.h"
#include "KonBuilder.h"
#include "TestFiles.h"

namespace {

using cliCause = CliFiles;
using cliCommands = CliFiles;
using cliJson = CliFiles;
using cliTerminal = CliFiles;

// A good file whose face index names point `vertex` among `points` points.
Bytes FaceNamingPoint(int points, int16_t vertex)
{
    // Starts from a file that loads, so the one face built below is the only thing wrong with it.
    // With `points` 0 the point list becomes empty, which has its own wording in the cause; with 8
    // points, vertex 8 is the first number out of range, because they count from 0.
    KonFile kon = GoodFile();
    kon.points.resize(static_cast<size_t>(points));
    // Replaces every face of the good file with a single face of one vertex. Otherwise the old
    // faces, which name points up to 7, would refer to missing points themselves once the list has
    // shrunk.
    kon.index = CanonicalIndex({{vertex}});
    return kon.Build();
}

// Overwrites two bytes at `offset`, low byte first: 0x8002 is stored as 02 80. `bytes` is taken by
// value, so the caller's file stays intact for the next case. Nothing checks the range: `offset +
// 1` must lie inside the file.
Bytes WithWord(Bytes bytes, size_t offset, uint16_t word)
{
    bytes[offset] = static_cast<unsigned char>(word & 0xFF);
    bytes[offset + 1] = static_cast<unsigned char>(word >> 8);
    return bytes;
}

// Each case breaks a good file in one place, or is no construction at all, and expects the exact
// cause on standard error. The core's own message goes to standard output, where it only has to be
// present.
TEST_F(cliCause, EveryLoadFailureIsNamedAfterTheCoreMessage)
{
    const Bytes good = GoodFile().Build();
    KonFile zeroWord = GoodFile();
    zeroWord.zeroWord = 1;
    struct Case {
        const char* name;
        Bytes bytes;
        std::string cause;
    };
    // The offsets are tied to the bytes GoodFile() builds with its default seed: the point count
    // is the word at 8, the class header follows at 10, its class name starts at 16, and the first
    // tag between points takes up 72 and 73. A cut at 10 therefore keeps the whole count and drops
    // all that follows, while a cut at 73 leaves half a tag. A change to the sample points, the
    // first faces or the layout means working these numbers out again.
    const Case cases[] = {
        {"not a construction", {'h', 'e', 'l', 'l', 'o', '\n'},
         "not a construction file (its first bytes are not a construction header)"},
        {"empty", {}, "not a construction file (its first bytes are not a construction header)"},
        {"cut inside the points", Bytes(good.begin(), good.begin() + 100), "cut short (the file ends inside a section)"},
        // Cut where a class header or a class tag was to follow: the core
        // names the missing framing word, the cause is the end of the file.
        {"cut before the points' class header", Bytes(good.begin(), good.begin() + 10),
         "cut short (the file ends inside a section)"},
        {"cut before a class tag between points", Bytes(good.begin(), good.begin() + 72),
         "cut short (the file ends inside a section)"},
        {"cut inside a class tag between points", Bytes(good.begin(), good.begin() + 73),
         "cut short (the file ends inside a section)"},
        {"cut before the face index class header", Bytes(good.begin(), good.begin() + 424),
         "cut short (the file ends inside a section)"},
        {"cut before a class tag of the face index", Bytes(good.begin(), good.begin() + 446),
         "cut short (the file ends inside a section)"},
        {"negative point count", WithWord(good, 8, 0xFFFF), "a section has a negative number of objects"},
        {"wrong class tag between points", WithWord(good, 72, 0x8002), "a point is not followed by the points' class tag"},
        {"point class name", WithWord(good, 12 + 4, 9), "the points section holds objects of another class"},
        {"point beyond the last", FaceNamingPoint(8, 8), "a face refers to point 8, but the points are numbered 0 to 7"},
        {"point and no points", FaceNamingPoint(0, 3), "a face refers to point 3, but the file has no points"},
        {"zero word", zeroWord.Build(), "the word before the dimension lines is not 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes to the same name, so each one replaces the file of the case before it.
        const std::string path = Place("part.kon", c.bytes);
        const CliResult result = RunCli({"check", path});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.out, "");  // the core's own message stands as it was
        EXPECT_EQ(result.err, "sorbelt-cli: " + path + ": not loaded: " + c.cause + "\n") << result.out;
    }

    // A folder and a missing file never get as far as the content, so they stand outside the table
    // of broken bytes.
    const CliResult folder = RunCli({"check", Folder()});
    EXPECT_EQ(folder.err, "sorbelt-cli: " + Folder() + ": not loaded: it is a folder, not a file\n");
    const std::string missing = Missing("missing.kon");
    const CliResult absent = RunCli({"info", missing});
    // `info` sends the core's message to standard error, so it comes directly before the cause
    // here; `check` above leaves it on standard output.
    EXPECT_EQ(absent.err, CantOpen(missing) + "sorbelt-cli: " + missing + ": not loaded: there is no such file\n");
}

TEST_F(cliCause, EveryCommandThatLoadsNamesTheSameCause)
{
    // Cut where the points' class header was to follow: the core names the
    // missing framing word, every command the end of the file.
    const Bytes good = GoodFile().Build();
    const std::string cut = Place("cut.kon", Bytes(good.begin(), good.begin() + 10));
    // Only `diff` needs this second file. It is sound, so the cause can come from nothing but the
    // cut one.
    const std::string other = Place("good.kon", good);
    const std::string picture = Missing("picture.svg");
    // A complete set of reference points, so that `assign` gets past its command line and fails at
    // the load. The values themselves have no effect on the result.
    const std::vector<std::string> reference = {"--x1", "0", "--y1", "0", "--texx1", "0", "--texy1", "0",
                                                "--x2", "1", "--y2", "1", "--texx2", "1", "--texy2", "1"};
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string after;  // what the command adds behind the cause
    };
    // Appends the reference points behind the words given. `args` is a copy, so each case gets its
    // own list.
    const auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), reference.begin(), reference.end());
        return args;
    };
    // `diff` ends with 2 where the others end with 1, because its status 1 already says that two
    // files differ.
    const Case cases[] = {
        {{"check", cut}, 1, ""},
        {{"info", cut}, 1, ""},
        {with({"assign", cut}), 1, "; the file was not changed"},
        {with({"assign", "--dry-run", cut}), 1, "; nothing was written"},
        {{"diff", cut, other}, 2, ""},
        {{"preview", cut, "-o", picture}, 1, "; no picture was made"},
    };
    for (const Case& c : cases) {
        // The second word tells the two `assign` cases apart: it is the file in one and
        // `--dry-run` in the other.
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const CliResult result = RunCli(c.args);
        EXPECT_EQ(result.status, c.status);
        // Searches instead of comparing the whole text, since a command may put the core's message
        // on the same stream first. The line end is part of the search, so where `after` is empty
        // the cause must end the line with nothing added.
        EXPECT_NE(result.err.find("sorbelt-cli: " + cut + ": not loaded: cut short (the file ends inside a section)" +
                                  c.after + "\n"),
                  std::string::npos)
            << result.err;
    }
}

TEST_F(cliCommands, AnUnknownCommandIsNamedAndTheCommandsListed)
{
    const std::string path = Place("x.kon", GoodFile().Build());
    const std::string list = "the commands are assign, check, info, preview, diff, help\n";
    struct Case {
        std::vector<std::string> args;
        std::string first;
    };
    // In the second case an option comes first, and the command is still the first word that is no
    // option. The empty list stands for a call without any words, and the last case shows that
    // `help` checks the name it is given in the same way.
    const Case cases[] = {
        {{"map", path}, "sorbelt-cli: unknown command 'map'; " + list},
        {{"--fit", "map", path}, "sorbelt-cli: unknown command 'map'; " + list},
        {{}, "sorbelt-cli: no command given; " + list},
        {{"help", "map"}, "sorbelt-cli: unknown command 'map'; " + list},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        const CliResult result = RunCli(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.first + "sorbelt-cli: see 'sorbelt-cli --help'\n");
    }
}

TEST_F(cliCommands, HelpPrintsTheManualOrTheEntriesOfOneCommand)
{
    const CliResult manual = RunCli({"--help"});
    // The word and the option must give the same text, so the manual from either one can serve for
    // the comparisons below.
    const CliResult help = RunCli({"help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, manual.out);

    const CliResult assign = RunCli({"help", "assign"});
    EXPECT_EQ(assign.status, 0);
    EXPECT_EQ(assign.err, "");
    // Both forms of assign, as the manual has them, and nothing else.
    EXPECT_EQ(assign.out.rfind("    assign FILE... --x1 X", 0), 0u) << assign.out;
    // The blank line in front shows that the second form is an entry of its own. The next check
    // then requires the output to be one unbroken piece of the manual, not lines picked from it.
    EXPECT_NE(assign.out.find("\n\n    assign FILE... --fit\n"), std::string::npos) << assign.out;
    EXPECT_NE(manual.out.find(assign.out), std::string::npos);
    EXPECT_EQ(assign.out.find("check FILE"), std::string::npos);

    for (const char* command : {"check", "info", "help"}) {
        SCOPED_TRACE(command);
        const CliResult one = RunCli({"help", command});
        EXPECT_EQ(one.status, 0);
        // `rfind` with position 0 can match only at the very start, so this tests a prefix without
        // searching the rest of the text.
        EXPECT_EQ(one.out.rfind(std::string("    ") + command, 0), 0u) << one.out;
        EXPECT_NE(manual.out.find(one.out), std::string::npos);
    }
}

TEST_F(cliJson, OneObjectForEveryFileLoadedOrNot)
{
    const std::string good = Place("Gr\xC3\xB6\xC3\x9F\x65.kon", GoodFile().Build());  // Größe.kon
    const std::string broken = Place("broken.kon", {'n', 'o'});
    const std::string missing = Missing("\xE6\x97\xA5\xE6\x9C\xAC.kon");  // 日本.kon

    // The missing file comes first and the broken one last, which shows that a failure does not
    // end the run and that the objects follow the order of the arguments. One failure is enough
    // for status 1.
    const CliResult result = RunCli({"info", "--json", missing, good, broken});
    EXPECT_EQ(result.status, 1);
    std::istringstream lines(result.out);
    std::vector<nlohmann::json> objects;
    // Each line must be a complete JSON value by itself; `parse` throws on anything else, which
    // fails the test.
    for (std::string line; std::getline(lines, line);)
        objects.push_back(nlohmann::json::parse(line));
    // Stops the test here if the count is wrong, because the checks below index the vector without
    // a range check.
    ASSERT_EQ(objects.size(), 3u) << result.out;

    // Compares the whole object, so an additional key would fail as well. The diagnostic ends at
    // the line end, without the "Return->" that follows it in the plain messages.
    EXPECT_EQ(objects[0], (nlohmann::json{{"path", missing}, {"loaded", false},
                                          {"diagnostic", "Can't open " + missing + "!\n"}}));
    EXPECT_EQ(objects[1]["path"], good);
    EXPECT_EQ(objects[1]["loaded"], true);
    EXPECT_EQ(objects[1]["points"], 8);
    EXPECT_EQ(objects[2]["loaded"], false);
    EXPECT_EQ(objects[2]["diagnostic"], "Formatfehler 1 in " + broken + "!\n");
}

// Output that is lost (here on a full disk) is a failure a script must see:
// named on standard error, and the status of a write that failed.
TEST_F(cliJson, OutputThatCannotBeWrittenIsAFailure)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file that is always full, as /dev/full";
#else
    const std::string good = Place("good.kon", GoodFile().Build());
    const std::string broken = Place("broken.kon", {'n', 'o'});
    const std::string lost = "sorbelt-cli: standard output: the output could not be written: the disk is full\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // Lost output replaces the status a command would otherwise have: `check` on the broken file
    // gives 3, not 1, and still names the cause first. `check` on the good file prints nothing, so
    // nothing is lost and it ends with 0. `diff` uses 2, as for its other failures.
    const Case cases[] = {
        {{"info", "--json", good}, 3, lost},
        {{"info", good}, 3, lost},
        {{"--help"}, 3, lost},
        {{"help", "info"}, 3, lost},
        {{"--version"}, 3, lost},
        {{"check", broken}, 3, "sorbelt-cli: " + broken + ": not loaded: not a construction file (its first bytes are not a construction header)\n" + lost},
        {{"check", good}, 0, ""},
        {{"diff", good, good}, 2, "sorbelt-cli: standard output: the comparison could not be written: the disk is full\n"},
        {{"preview", good, "--fit", "-o", "-"}, 3,
         "sorbelt-cli: standard output: the picture could not be written: the disk is full\n"},
        {Join({"assign", good, "--dry-run"}, kSetA.Args()), 3, lost},
    };
    CliRunOptions full;
    // Opening `/dev/full` succeeds and every write to it fails for lack of space, so the error
    // appears only once the program really writes.
    full.standardOutput = "/dev/full";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const CliResult result = RunCli(c.args, full);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
    }
#endif
}

TEST_F(cliTerminal, OwnLinesStartAfterAnOpenPrompt)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no pseudo-terminal to start a child on; its console is tested in "
                    "tests/windows (windows.console_shows_any_name)";
#else
    const std::string missing = Missing("missing.kon");
    const std::string good = Place("good.kon", GoodFile().Build());
    // Holds a single empty line, the answer to the prompt in the case that reads its input from a
    // file.
    const std::string reply = Place("reply.txt", {'\n'});
    const std::string prompt = "Can't open " + missing + "!\nReturn->";
    const std::string notLoaded = "sorbelt-cli: " + missing + ": not loaded: there is no such file\n";
    // `input` is the path of the file the child reads its answers from, and `shown` is the text of
    // both streams together, as they meet on the terminal.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::string shown;
    };
    // The prompt ends in "Return->" without a line end, so the program's own line needs a "\n"
    // before it. The last case has no prompt and must not get an empty line either.
    const Case cases[] = {
        {"end of input answers", {"check", missing}, "/dev/null", prompt + "\n" + notLoaded},
        {"a line from a file answers", {"check", missing}, reply, prompt + "\n" + notLoaded},
        {"prompt on standard error", {"info", missing}, "/dev/null", prompt + "\n" + notLoaded},
        {"a file after it still starts fresh", {"check", missing, good}, "/dev/null", prompt + "\n" + notLoaded},
        {"no prompt, no empty line", {"check", good}, "/dev/null", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult result = RunCliOnTerminal(c.args, c.input);
        // Only the case with the good file alone shows nothing, so an empty `shown` also stands
        // for success.
        EXPECT_EQ(result.status, c.shown.empty() ? 0 : 1);
        EXPECT_EQ(result.out, c.shown);
    }
    // Not on a terminal, the streams stay as they were.
    EXPECT_EQ(RunCli({"check", missing}).out, prompt);
#endif
}

TEST_F(cliTerminal, TheCauseStartsALineWhereBothStreamsGoToOneFileOrPipe)
{
    const std::string missing = Missing("Größe.kon");
    const std::string prompt = "Can't open " + missing + "!\nReturn->";
    const std::string notLoaded = "sorbelt-cli: " + missing + ": not loaded: there is no such file\n";
    // Created empty; only the second case below sends its output here.
    const std::string file = Place("both.txt", {});
    struct Case {
        const char* name;
        std::string standardOutput;
        bool errorsWithOutput;
        std::string out;
        std::string err;
    };
    // The additional line end is due only where both streams share one target. With two pipes the
    // cause already starts a line on its own stream, and the prompt stays as it was. In the file
    // case nothing comes back through the pipes, so both texts are empty and the content is
    // checked after the loop.
    const Case cases[] = {
        {"one pipe (2>&1 | less)", "", true, prompt + "\n" + notLoaded, ""},
        {"one file (> log 2>&1)", file, true, "", ""},
        {"two pipes", "", false, prompt, notLoaded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliRunOptions options;
        options.standardOutput = c.standardOutput;
        options.errorsWithOutput = c.errorsWithOutput;
        const CliResult result = RunCli({"check", missing}, options);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
    }
    const Bytes written = ReadFileBytes(file);
    // Not const, because on Windows a CR is inserted before each LF. That moves the LF to `at +
    // 1`, so the search goes on from `at + 2`; from `at + 1` it would find the same LF again
    // without end.
    std::string lines = prompt + "\n" + notLoaded;
#ifdef _WIN32
    // The lines of a Windows program end in CR LF.
    for (size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 2))
        lines.insert(at, 1, '\r');
#endif
    EXPECT_EQ(std::string(written.begin(), written.end()), lines);
}

}  // namespace
