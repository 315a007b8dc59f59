// Batches through the real sorbelt-cli binary: files named in lists, files
// loaded side by side yet reported in the order given, one JSON object a
// file and the summary line.

#include <fstream>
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

// Files whose names hold any characters, on Windows too.
class cliBatch : public CliFiles {
protected:
    // Writes to the path Missing gives for the name and returns that same path. Tests also call
    // Missing on its own, for a file that is not to exist or for the path of a list. Putting a
    // name twice writes its content afresh, which the loops here use to start each case from
    // unmapped files.
    std::string Put(const std::string& name, const Bytes& bytes)
    {
        WriteFileBytes(Missing(name), bytes);
        return Missing(name);
    }
};

// The length comes from the string and not from a terminator, so NUL bytes inside the text reach
// the file. The NUL-ended lists depend on this.
void WriteText(const std::string& path, const std::string& text)
{
    WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

// Parses standard output line by line. An empty line, plain text or an object spread over several
// lines makes parse throw and fails the test, so this also checks that nothing but JSON was
// printed. Empty output gives an empty vector, which is why callers assert the size before they
// index.
std::vector<nlohmann::json> JsonLines(const std::string& out)
{
    std::vector<nlohmann::json> objects;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        objects.push_back(nlohmann::json::parse(line));
    return objects;
}

// Names with a blank, outside ASCII, in CJK; lists of both kinds, with the
// empty names a list may hold.
TEST_F(cliBatch, FileListsNameTheFilesInTheirOrder)
{
    const Bytes original = GoodFile(3).Build();
    const std::vector<std::string> names = {"zwei teile.kon", "Größe.kon", "日本.kon", "a.kon"};
    struct Case {
        const char* what;
        // Put between two names, not after the last one. The NUL is built as std::string(1, '\0')
        // because the literal "\0" would convert to an empty string.
        std::string separator;
        std::vector<std::string> options;
        // What follows the last name. With "\n" or a NUL the last name is ended like the others,
        // with "" the list stops right after it; both must give the same files.
        std::string tail;
    } cases[] = {
        {"lines", "\n", {}, "\n"},
        {"lines, empty ones among them", "\n\n", {}, ""},
        {"NUL-ended, as find -print0", std::string(1, '\0'), {"-0"}, std::string(1, '\0')},
        {"NUL-ended, long form", std::string(1, '\0'), {"--null"}, ""},
    };
    // With the separator "\n\n" an empty name stands between each two files. The object count
    // below stays at five, so empty names are skipped and not reported as failures.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string list;
        std::vector<std::string> paths;
        for (const std::string& name : names) {
            // Written again for each case: the run before has mapped these files, and without
            // fresh bytes the summary would count them as unchanged.
            paths.push_back(Put(name, original));
            list += (list.empty() ? "" : c.separator) + paths.back();
        }
        const std::string listFile = Missing("list.txt");
        WriteText(listFile, list + c.tail);
        // A file named on the command line comes first.
        const std::string first = Put("erst.kon", original);
        const CliResult result =
            RunCli(Join(Join({"assign", first, "--files-from", listFile, "--json"}, c.options), kSetA.Args()));
        EXPECT_EQ(result.status, 0) << result.err;
        const std::vector<nlohmann::json> objects = JsonLines(result.out);
        // The four listed files and the one from the command line. Asserted, since the lines below
        // index up to the last object.
        ASSERT_EQ(objects.size(), names.size() + 1);
        EXPECT_EQ(objects[0]["path"], first);
        // Objects are shifted by one against the paths, because object 0 belongs to the file named
        // on the command line.
        for (size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(objects[i + 1]["path"], paths[i]);
            EXPECT_EQ(ReadFileBytes(paths[i]), CoreAssign(original, kSetA.Points())) << paths[i];
        }
        // Compared whole: with --json the summary still goes to standard error, and nothing else
        // may stand there for files that load without a diagnostic.
        EXPECT_EQ(result.err, "sorbelt-cli: 5 files: 5 mapped, 0 unchanged, 0 failed\n");
    }
}

// One listed file loads and the other was never written. The missing one makes the status 1 but
// does not end the run: check prints its message and nothing for the good file, and info still
// gives an object for each, with loaded set to false for the missing one.
TEST_F(cliBatch, CheckAndInfoTakeListsToo)
{
    const std::string good = Put("Größe.kon", GoodFile(1).Build());
    const std::string list = Missing("list.txt");
    WriteText(list, good + "\n" + Missing("fehlt.kon") + "\n");
    const CliResult check = RunCli({"check", "--files-from", list});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, CantOpen(Missing("fehlt.kon")));
    const CliResult info = RunCli({"info", "--files-from", list, "--json"});
    EXPECT_EQ(info.status, 1);
    const std::vector<nlohmann::json> objects = JsonLines(info.out);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]["path"], good);
    EXPECT_EQ(objects[1]["loaded"], false);
}

// Each case must end before any file is saved: status 2 with an exact message for a refused
// command line or list, status 0 and silence for a list that holds just empty names. Standard
// output stays empty throughout, even where --json is given.
TEST_F(cliBatch, ListsThatGiveNothingToDo)
{
    const std::string good = Put("a.kon", GoodFile(1).Build());
    const std::string empty = Missing("empty.txt");
    WriteText(empty, "\n\n");
    // As find -print0 writes it, given without -0: read by lines it would be
    // one name that holds every file.
    const std::string nulList = Missing("print0-Größe.txt");
    const std::string second = Put("b-日本.kon", GoodFile(2).Build());
    // Adding '\0' as a char appends a real NUL byte. There is no newline in this list, so reading
    // by lines would not split it.
    WriteText(nulList, good + '\0' + second + '\0');
    const std::string nulRefused = "sorbelt-cli: the list " + nulList +
                                   " holds a name with a NUL byte; a list of NUL-ended names (find -print0) needs -0\n"
                                   "sorbelt-cli: see 'sorbelt-cli --help'\n";
    // One wording for zero, empty, trailing letters, negative and too large values, with the text
    // quoted as given. The largest value in the cases is 2^64 + 1, which would wrap to 1 in 64
    // bits and pass as a valid count if overflow went unnoticed.
    const auto jobsRefused = [](const std::string& text) {
        return "sorbelt-cli: --jobs: '" + text +
               "' is not a whole number above 0\nsorbelt-cli: see 'sorbelt-cli --help'\n";
    };
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {"no file at all", {"assign", "--fit"}, 2,
         "sorbelt-cli: FILE is required (or --files-from LIST)\nsorbelt-cli: see 'sorbelt-cli --help'\n"},
        {"a list that cannot be read", {"assign", "--fit", "--files-from", Missing("fehlt.txt")}, 2,
         "sorbelt-cli: cannot read the list " + Missing("fehlt.txt") +
             ": there is no such file\nsorbelt-cli: see 'sorbelt-cli --help'\n"},
        {"-0 without a list", {"assign", good, "--fit", "-0"}, 2,
         "sorbelt-cli: --null requires --files-from\nsorbelt-cli: see 'sorbelt-cli --help'\n"},
        {"--jobs 0", {"assign", good, "--fit", "--jobs", "0"}, 2, jobsRefused("0")},
        {"--jobs= (empty)", {"assign", good, "--fit", "--jobs="}, 2, jobsRefused("")},
        {"--jobs with a letter", {"assign", good, "--fit", "--jobs", "2x"}, 2, jobsRefused("2x")},
        {"--jobs below 0", {"assign", good, "--fit", "--jobs=-1"}, 2, jobsRefused("-1")},
        {"--jobs beyond its range", {"assign", good, "--fit", "--jobs", "18446744073709551617"}, 2,
         jobsRefused("18446744073709551617")},
        {"a NUL-ended list without -0", {"assign", "--fit", "--files-from", nulList, "--json"}, 2, nulRefused},
        {"a NUL-ended list without -0 to info", {"info", "--files-from", nulList, "--json"}, 2, nulRefused},
        {"a list of empty names: nothing to do", {"assign", "--fit", "--files-from", empty}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliResult result = RunCli(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
    }
#ifndef _WIN32  // a folder as standard input, which Windows does not open
    // A list that fails as it is read names the system's cause.
    CliRunOptions fromFolder;
    // A folder can be opened for reading on POSIX systems, but reading from it fails. So the error
    // arises while the list is read, unlike the missing list above, which fails when it is opened.
    // The message names the list as "-", as it was given.
    fromFolder.standardInput = Folder();
    const CliResult result = RunCli({"assign", "--fit", "--files-from", "-"}, fromFolder);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "sorbelt-cli: cannot read the list -: it is a folder, not a file\n"
                          "sorbelt-cli: see 'sorbelt-cli --help'\n");
#endif
    // Checked once after all runs: several cases name these files, on the command line or in the
    // list, and none may have changed them.
    EXPECT_EQ(ReadFileBytes(good), GoodFile(1).Build());
    EXPECT_EQ(ReadFileBytes(second), GoodFile(2).Build());
}

// Loaded side by side, the files are still saved, prompted for and reported
// in the order given: every output byte and every file as with one job.
TEST_F(cliBatch, JobsKeepTheOrderOfTheFiles)
{
    std::vector<std::string> files;
    std::vector<Bytes> originals;
    // Four kinds of file in turn, six of each: good, one with a trailing byte, one that does not
    // load, one that is missing. The first two kinds are mapped and the others fail, hence 12
    // mapped and 12 failed below.
    for (int i = 0; i < 24; ++i) {
        const std::string name = std::to_string(i) + (i % 2 ? "-Größe.kon" : "-日本.kon");
        switch (i % 4) {
        case 0:
            originals.push_back(GoodFile(i).Build());
            break;
        case 1:
            originals.push_back(TrailingByteFile());  // a diagnostic, then saved
            break;
        case 2:
            originals.push_back(Bytes{'k', 'e', 'i', 'n'});  // does not load
            break;
        default:
            // The empty entry keeps originals and files at the same index. The continue goes on
            // with the for loop and so skips the Put below, which would create the file that has
            // to be missing.
            originals.push_back({});  // missing
            files.push_back(Missing(name));
            continue;
        }
        files.push_back(Put(name, originals.back()));
    }
    // Brings back the content from before a run, since a mapped file would otherwise count as
    // unchanged in the next one. Index 3, 7, 11 and so on are left out so that those files stay
    // missing.
    const auto restore = [&] {
        for (size_t i = 0; i < files.size(); ++i)
            if (i % 4 != 3)
                WriteFileBytes(files[i], originals[i]);
    };
    // The run with one job is the reference: its status, both outputs and the files it leaves are
    // what the runs with more jobs are compared with.
    const CliResult one = RunCli(Join(Join({"assign"}, files), Join(kSetA.Args(), {"--jobs", "1"})));
    std::vector<Bytes> afterOne;
    for (size_t i = 0; i < files.size(); ++i)
        afterOne.push_back(i % 4 == 3 ? Bytes{} : ReadFileBytes(files[i]));
    EXPECT_EQ(one.status, 1);
    EXPECT_NE(one.out.find(EofNotFound(files[1])), std::string::npos);
    // Files 1 and 5 give a diagnostic and file 3 cannot be opened, so this compares the order
    // across different kinds of message.
    EXPECT_LT(one.out.find(EofNotFound(files[1])), one.out.find(CantOpen(files[3])));
    EXPECT_LT(one.out.find(CantOpen(files[3])), one.out.find(EofNotFound(files[5])));
    // rfind picks the last place that starts like the summary, and substr takes all from there to
    // the end. The comparison therefore also fails if anything follows the summary.
    EXPECT_EQ(one.err.substr(one.err.rfind("sorbelt-cli: 24")), "sorbelt-cli: 24 files: 12 mapped, 0 unchanged, 12 failed\n");

    // Fewer jobs than files, a number that does not divide 24, one job a file, and more jobs than
    // there are files.
    for (const char* jobs : {"2", "7", "24", "64"}) {
        SCOPED_TRACE(jobs);
        restore();
        const CliResult many = RunCli(Join(Join({"assign"}, files), Join(kSetA.Args(), {"-j", jobs})));
        EXPECT_EQ(many.status, one.status);
        EXPECT_EQ(many.out, one.out);
        EXPECT_EQ(many.err, one.err);
        for (size_t i = 0; i < files.size(); ++i) {
            if (i % 4 != 3) {
                EXPECT_EQ(ReadFileBytes(files[i]), afterOne[i]) << files[i];
            }
        }
    }
}

TEST_F(cliBatch, JsonGivesOneObjectAFile)
{
    const Bytes original = GoodFile(2).Build();
    const std::string mapped = Put("Größe.kon", original);
    // Already holds the result of mapping to the same points, so assigning them again changes
    // nothing and the status is "unchanged".
    const std::string again = Put("日本.kon", CoreAssign(original, kSetA.Points()));
    const std::string trailing = Put("trailing.kon", TrailingByteFile());
    const std::string broken = Put("kaputt.kon", Bytes{'k', 'e', 'i', 'n'});
    const CliResult result = RunCli(Join({"assign", mapped, again, trailing, broken, "--json"}, kSetA.Args()));
    EXPECT_EQ(result.status, 1);
    const std::vector<nlohmann::json> objects = JsonLines(result.out);
    ASSERT_EQ(objects.size(), 4u) << result.out;
    const int points = static_cast<int>(GoodFile(2).points.size());
    // The whole object is compared, so an extra or a missing key fails too. The cause must be
    // present as null and not be left out.
    EXPECT_EQ(objects[0], (nlohmann::json{{"path", mapped}, {"status", "mapped"}, {"points", points}, {"cause", nullptr}}));
    EXPECT_EQ(objects[1], (nlohmann::json{{"path", again}, {"status", "unchanged"}, {"points", points}, {"cause", nullptr}}));
    EXPECT_EQ(objects[2]["status"], "mapped");
    EXPECT_EQ(objects[3]["status"], "failed");
    EXPECT_EQ(objects[3]["points"], nullptr);
    // rfind with position 0 can match at the very start alone, so this tests for a prefix and
    // leaves the rest of the cause open.
    EXPECT_EQ(objects[3]["cause"].get<std::string>().rfind("not loaded: ", 0), 0u) << objects[3]["cause"];
    // The diagnostics and their prompts on standard error, beside the causes.
    EXPECT_NE(result.err.find(EofNotFound(trailing)), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("sorbelt-cli: " + broken + ": not loaded: "), std::string::npos);
    // The file with the trailing byte counts as mapped despite its diagnostic, which makes two
    // together with the first file.
    EXPECT_EQ(result.err.substr(result.err.rfind("sorbelt-cli: 4")), "sorbelt-cli: 4 files: 2 mapped, 1 unchanged, 1 failed\n");
    EXPECT_EQ(ReadFileBytes(mapped), CoreAssign(original, kSetA.Points()));
}

TEST_F(cliBatch, ListFromStandardInput)
{
    const Bytes original = GoodFile(4).Build();
    const std::string a = Put("Größe.kon", original);
    const std::string b = Put("日本.kon", original);
    const std::string list = Missing("list.txt");
    // Both names are ended by a NUL, the last one too, and that final NUL must not add a third,
    // empty name.
    WriteText(list, a + std::string(1, '\0') + b + std::string(1, '\0'));
    CliRunOptions options;
    options.standardInput = list;
    // The "-" stands for standard input, which the options connect to the list file; -0 applies to
    // it as to a list named by its path.
    const CliResult result = RunCli(Join({"assign", "--files-from", "-", "-0", "--json"}, kSetA.Args()), options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "sorbelt-cli: 2 files: 2 mapped, 0 unchanged, 0 failed\n");
    const std::vector<nlohmann::json> objects = JsonLines(result.out);
    ASSERT_EQ(objects.size(), 2u) << result.out;
    EXPECT_EQ(objects[0]["path"], a);
    EXPECT_EQ(objects[1]["path"], b);
    EXPECT_EQ(ReadFileBytes(b), CoreAssign(original, kSetA.Points()));
}

// On a terminal the progress line of a batch, timed by a clock the test
// steps by 1 ms a file: drawn from half a second on, at most ten times a
// second however many files are reported, and an estimate only once it
// means something.
TEST_F(cliBatch, TheProgressLineOnATerminalIsDrawnAtMostTenTimesASecond)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no pseudo-terminal to start a child on; the line's drawing and clock are tested on "
                    "their own in BatchProgressTest";
#else
    // Files that do not load: each one is reported, and so takes the line
    // away, without a save to wait for.
    constexpr size_t kFiles = 3000;
    std::string list;
    // The literal is split before "e-" because a hex escape takes in every hex digit that follows,
    // and would read \x9Fe as one value.
    for (size_t i = 0; i < kFiles; ++i)
        list += Put("Gr\xC3\xB6\xC3\x9F" "e-" + std::to_string(i) + ".kon", {'x'}) + "\n";  // Größe-N.kon
    const std::string listFile = Missing("list.txt");
    WriteText(listFile, list);
    CliRunOptions stepped;
    stepped.program = SORBELT_CLI_FAULTS_PATH;
    stepped.environment = {"SORBELT_PROGRESS_STEP_MS=1"};
    const CliResult result = RunCliOnTerminal({"assign", "--fit", "--files-from", listFile}, "/dev/null", stepped);
    EXPECT_EQ(result.status, 1);

    std::vector<std::string> lines;
    const std::string start = "\rsorbelt-cli: ";
    // A drawn line starts after a carriage return and runs to the next return or newline. Padding
    // blanks at its end are cut, so "\rsorbelt-cli: 500 of 3000 files  \r" gives "sorbelt-cli: 500
    // of 3000 files". The summary says "3000 files:" without " of " before it and is not
    // collected.
    for (size_t at = result.out.find(start); at != std::string::npos; at = result.out.find(start, at + 1)) {
        const std::string line = result.out.substr(at + 1, result.out.find_first_of("\r\n", at + 1) - at - 1);
        if (line.find(" of 3000 files") != std::string::npos)
            lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    // At 0.5 s, 0.6 s, ... 2.9 s of the clock: 25 times.
    EXPECT_GE(lines.size(), 20u) << result.out.substr(0, 2000);
    // The upper bound is the rate limit itself: from 0.5 s to 2.9 s in steps of 0.1 s makes 25
    // drawings. The lower bound leaves room for a few less.
    EXPECT_LE(lines.size(), 25u);
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // stoul reads the digits after the prefix and stops at the blank, which gives the number
        // of files done. At 1 ms a file it is also the clock's time in milliseconds.
        const size_t done = std::stoul(line.substr(std::string("sorbelt-cli: ").size()));
        // 1000 files a second on this clock; before 2 s no estimate.
        if (done < 2000) {
            // Equality with the whole line shows that neither a rate nor a time left is drawn yet.
            EXPECT_EQ(line, "sorbelt-cli: " + std::to_string(done) + " of 3000 files");
        } else {
            // One file a millisecond is 1000 files a second. With 2000 done, the 1000 left take
            // about 1 s, so the estimate stays in seconds and no minutes may appear.
            EXPECT_NE(line.find(", 1000 files/s, "), std::string::npos);
            EXPECT_NE(line.find(" s left"), std::string::npos);
            EXPECT_EQ(line.find(" min "), std::string::npos);
        }
    }
#endif
}

}  // namespace
