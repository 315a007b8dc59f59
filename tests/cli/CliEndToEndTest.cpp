// The real sorbelt-cli binary, run as a child with standard input on
// /dev/null: exit statuses, standard output and error to the byte, and the
// files it leaves behind compared with what the core computes in-process.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliFixtures.h"
#include "CapturedDiagnostics.h"
#include "CliRun.h"
#include "Construction.h"
#include "KonBuilder.h"
#include "MapTextureCoordinates.h"
#include "TestFiles.h"

namespace {


using cliAssign = CliFiles;
using cliFit = CliFiles;
using cliCheck = CliFiles;
using cliInfo = CliFiles;
using cliUsage = CliFiles;

// ---------------------------------------------------------------------------
// assign with reference points

TEST_F(cliAssign, WritesWhatTheCoreComputes)
{
    // `err` is the standard error expected, empty unless a row sets it. PATH in it stands for the
    // file's path, which is known only once the file is placed.
    struct Case {
        const char* name;
        Reference reference;
        const char* err = "";
    };
    // The file has eight points with two texture values each, so half of its sixteen values are
    // cut to the limit.
    const char* const kEightSaturated =
        "sorbelt-cli: PATH: 8 texture values lie beyond +-2147.4836, the most a file holds, and were saved as "
        "that limit\n";
    // Each reference lists x1, y1, texx1, texy1, then x2, y2, texx2, texy2. Set B raises texX by
    // 0.9 and texY by 1 for each unit of x and y.
    const Case cases[] = {
        {"set A", kSetA},
        // Steep maps put the sample points beyond what a file holds; the
        // values are saved at the limit and counted.
        {"set B", {"18", "0", "0", "0", "19", "1", "0.9", "1"}, kEightSaturated},
        {"negative coordinates as separate words", {"-5000", "-7", "-1", "2", "4000", "-3000", "1", "-2"}},
        {"plus sign and 32-bit extremes", {"+7", "-2147483648", "0", "0", "-7", "-2147483000", "1", "1"},
         kEightSaturated},
        // Each text keeps the value it reads; a warning tells what that is.
        {"texts as typed", {"0", "0", "abc", " 2.5e-1xyz", "100", "100", "0,5", ""},
         "sorbelt-cli: --texx1 \"abc\" is read as 0: it does not begin with a number\n"
         "sorbelt-cli: --texy1 \" 2.5e-1xyz\" is read as 0.25: \"xyz\" after the number is not read\n"
         "sorbelt-cli: --texx2 \"0,5\" is read as 0: the decimal separator is the point\n"
         "sorbelt-cli: --texy2 \"\" is read as 0: it is empty\n"},
        {"texts with blanks around them and in exponent form", {"0", "0", " 1e-1 ", "\t-.5", "100", "100", "2.", "+7E+0\n"}},
        {"equal texture values", {"0", "0", "0.25", "0.25", "1", "1", "0.25", "0.25"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built afresh for each case, so that no case starts from the values the one before it
        // wrote.
        const Bytes original = GoodFile().Build();
        const std::string path = Place("part.kon", original);
        // The expected bytes come from the same mapping run inside the test, so the comparison
        // covers the whole file and not just the texture values.
        const Bytes expected = CoreAssign(original, c.reference.Points());

        const CliResult result = RunCli(Join({"assign", path}, c.reference.Args()));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "");
        // A row without PATH is compared as it stands; otherwise the four letters give way to the
        // real path, once.
        std::string err = c.err;
        if (const size_t at = err.find("PATH"); at != std::string::npos)
            err.replace(at, 4, path);
        EXPECT_EQ(result.err, err);
        EXPECT_EQ(ReadFileBytes(path), expected);
    }
    // The mapping did change the points.
    EXPECT_NE(CoreAssign(GoodFile().Build(), kSetA.Points()), GoodFile().Build());
}

// Two voices are kept apart here: the loader's diagnostic goes to standard output, sorbelt-cli's
// own message to standard error. The file still counts as loaded, so it is mapped and the status
// is 0.
TEST_F(cliAssign, LoaderDiagnosticsOnStandardOutput)
{
    const Bytes original = TrailingByteFile();
    const std::string path = Place("trailing.kon", original);

    const CliResult result = RunCli(Join({"assign", path}, kSetA.Args()));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, EofNotFound(path));
    // `true` asks for the wording of a command that saves; check and info, which do not write,
    // expect the line made with `false`.
    EXPECT_EQ(result.err, TrailingByteLine(path, true));
    EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, kSetA.Points()));
    // The save writes only what was loaded, so the one byte behind the end is gone afterwards.
    EXPECT_EQ(ReadFileBytes(path).size(), original.size() - 1);
}

// Covers two ways a load fails, a missing file and a wrong header. Both give status 1, and neither
// may create or alter a file.
TEST_F(cliAssign, FileThatDoesNotLoadExitsOneUntouched)
{
    const std::string missing = Missing("absent.kon");
    CliResult result = RunCli(Join({"assign", missing}, kSetA.Args()));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, CantOpen(missing));
    EXPECT_EQ(result.err, "sorbelt-cli: " + missing + ": not loaded: there is no such file; the file was not changed\n");
    EXPECT_FALSE(std::filesystem::exists(missing));

    Bytes broken = GoodFile().Build();
    // 2880 is 0x0B40 and its low byte comes first in the file, so 0x41 there makes it 0x0B41,
    // which is 2881. The diagnostic below shows the number read after "I:" and the expected one
    // after "S:".
    broken[0] = 0x41;  // header word 2881
    const std::string path = Place("broken.kon", broken);
    result = RunCli(Join({"assign", path}, kSetA.Args()));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "I: 2881 S: 2880\nFormatfehler 1 in " + path + "!\nReturn->");
    EXPECT_EQ(result.err, "sorbelt-cli: " + path +
                              ": not loaded: not a construction file (its first bytes are not a construction header); "
                              "the file was not changed\n");
    EXPECT_EQ(ReadFileBytes(path), broken);
}

// Reference points can be well-formed numbers and still define no map. That is found only after
// the file has been read, and gives status 2 with the file as it was.
TEST_F(cliAssign, UnusableReferencePointsExitTwoAfterReading)
{
    struct Case {
        Reference reference;
        const char* reason;
    };
    // The first three rows divide by a zero distance on x, on y and on both. In the fifth the
    // slope of y is 0, yet its offset of 1e39 is too large for a float. In the last, x climbs from
    // -1e308 to 1e308 over one unit, a difference that is beyond even a double.
    const Case cases[] = {
        {{"7", "0", "0", "0", "7", "400", "1", "1"},
         "the reference points do not span axis x (x1 = x2 = 7); the file was not written"},
        {{"0", "-3", "0", "0", "1000", "-3", "1", "1"},
         "the reference points do not span axis y (y1 = y2 = -3); the file was not written"},
        {{"5", "6", "0", "0", "5", "6", "1", "1"},
         "the reference points do not span axes x and y (x1 = x2 = 5, y1 = y2 = 6); the file was not written"},
        // A slope beyond float32 would map every point to no value at all.
        {{"0", "0", "0", "0", "1", "400", "1e308", "1"},
         "the reference points give axis x a map a float cannot hold (its slope or offset is beyond 3.4e38); "
         "the file was not written"},
        {{"0", "0", "0", "1e39", "1000", "400", "1", "1e39"},
         "the reference points give axis y a map a float cannot hold (its slope or offset is beyond 3.4e38); "
         "the file was not written"},
        {{"0", "0", "-1e308", "0", "1", "1", "1e308", "1e300"},
         "the reference points give axes x and y a map a float cannot hold (its slope or offset is beyond "
         "3.4e38); the file was not written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // This file shows both halves of the rule: its loader diagnostic proves that it was read,
        // and its extra byte, which a save would drop, proves that it was not written.
        const Bytes original = TrailingByteFile();
        const std::string path = Place("part.kon", original);

        const CliResult result = RunCli(Join({"assign", path}, c.reference.Args()));
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, EofNotFound(path));  // read before the points are checked
        EXPECT_EQ(result.err, "sorbelt-cli: " + path + ": " + c.reason + "\n");
        EXPECT_EQ(ReadFileBytes(path), original);  // not written
    }
}

// A save that fails half way must leave the old content whole. The test forces the failure with a
// file size limit instead of permissions, which would not stop a test run as root.
TEST_F(cliAssign, SaveFailureExitsThreeWithTheOriginalIntact)
{
    const Bytes original = GoodFile().Build();
    // Makes sure the limit of 64 bytes is well below what the save has to write; with a smaller
    // file the save could succeed and the test would show nothing.
    ASSERT_GT(original.size(), 256u);
    const std::string path = Place("part.kon", original);

    // No file may grow beyond 64 bytes: the new content cannot be written.
    const CliResult result = RunCli(Join({"assign", path}, kSetA.Args()), 64);
    EXPECT_EQ(result.status, 3);
    // The core reports the failed save on standard output; the cause and the state of the file
    // follow on standard error.
    EXPECT_EQ(result.out, "Can't write " + path + "!\nReturn->");
    EXPECT_EQ(result.err, "sorbelt-cli: " + path +
                              ": not saved: the file would be larger than the file size limit allows; "
                              "the file was left as it was\n");
    EXPECT_EQ(ReadFileBytes(path), original);
    // The whole listing is compared, so a leftover under whatever name would fail here.
    EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{"part.kon"});  // no temporary left
}

// Files are handled one by one in the order given, and the exit status is the highest that any of
// them earned: 3 for a failed save, then 2, then 1, then 0.
TEST_F(cliAssign, SeveralFilesEachOnItsOwnWorstStatusWins)
{
    // Two different contents, so that writing one file's result to the other would be noticed.
    const Bytes first = GoodFile(0).Build();
    const Bytes second = GoodFile(5).Build();
    const std::string a = Place("a.kon", first);
    const std::string b = Place("b.kon", second);
    const std::string missing = Missing("missing.kon");

    // A file that does not load stops none of the others.
    CliResult result = RunCli(Join({"assign", a, missing, b}, kSetA.Args()));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, CantOpen(missing));
    // The closing line counts the files by outcome. a and b are mapped and the missing one failed:
    // 2 + 0 + 1 = 3.
    EXPECT_EQ(result.err, "sorbelt-cli: " + missing + ": not loaded: there is no such file; the file was not changed\n"
                          "sorbelt-cli: 3 files: 2 mapped, 0 unchanged, 1 failed\n");
    EXPECT_EQ(ReadFileBytes(a), CoreAssign(first, kSetA.Points()));
    EXPECT_EQ(ReadFileBytes(b), CoreAssign(second, kSetA.Points()));

    // Unusable points (2) outrank a file that does not load (1).
    WriteFileBytes(a, first);
    // x1 and x2 are both 1, so no map for x exists and a file that does load ends with status 2.
    const Reference flat = {"1", "1", "0", "0", "1", "2", "1", "1"};
    // The missing file comes first, so the later and higher status has to replace the 1 already
    // earned.
    result = RunCli(Join({"assign", missing, a}, flat.Args()));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, CantOpen(missing));
    EXPECT_EQ(ReadFileBytes(a), first);

    // A failed save (3) outranks both.
    result = RunCli(Join({"assign", missing, a}, kSetA.Args()), 64);
    EXPECT_EQ(result.status, 3);
    // Both diagnostics appear in the order of the arguments: the missing file was tried first,
    // then the save of a failed.
    EXPECT_EQ(result.out, CantOpen(missing) + "Can't write " + a + "!\nReturn->");
    EXPECT_EQ(ReadFileBytes(a), first);

    // All good: 0, in the order given.
    result = RunCli(Join({"assign", b, a}, kSetA.Args()));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    // Neither failing run changed a, so it went into this one with its first bytes, and one
    // mapping of those is the expected result.
    EXPECT_EQ(ReadFileBytes(a), CoreAssign(first, kSetA.Points()));
}

// ---------------------------------------------------------------------------
// assign --fit

TEST_F(cliFit, MapsTheBoundingBoxOntoZeroToOne)
{
    // The shifted sample file gives a bounding box other than that of the default one.
    const KonFile kon = GoodFile(-3);
    const Bytes original = kon.Build();
    const std::string path = Place("fit.kon", original);

    const CliResult result = RunCli({"assign", path, "--fit"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    // Fitting must equal an ordinary assign whose reference points are the corners of the bounding
    // box, as FitOf() computes them.
    EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, FitOf(kon)));

    // The texture spans 0 to 1 on both axes, up to the float32 coefficients.
    CConstruction fitted;
    CapturedDiagnostics quiet;
    fitted.LoadConstruction(path.c_str(), quiet);
    // Stops here if the written file does not load, since the ranges below would then mean
    // nothing.
    ASSERT_EQ(fitted.loaded, 1);
    // Each minimum starts far above the expected range and each maximum far below it, so the first
    // point replaces them all. Without points they would stay at 9 and -9 and the checks below
    // would fail.
    float texXMin = 9, texXMax = -9, texYMin = 9, texYMax = -9;
    for (int i = 0; i < fitted.points.count; ++i) {
        texXMin = std::min(texXMin, fitted.points[i].texX);
        texXMax = std::max(texXMax, fitted.points[i].texX);
        texYMin = std::min(texYMin, fitted.points[i].texY);
        texYMax = std::max(texYMax, fitted.points[i].texY);
    }
    // Slope and offset are rounded to float32 before they are applied, so the ends of the box land
    // close to 0 and 1 but not always on them.
    EXPECT_NEAR(texXMin, 0.0, 5e-6);
    EXPECT_NEAR(texXMax, 1.0, 5e-6);
    EXPECT_NEAR(texYMin, 0.0, 5e-6);
    EXPECT_NEAR(texYMax, 1.0, 5e-6);
}

// The bounding box has to be known before the mapping, which could tempt a change into reading the
// file once for each. A second load would repeat the loader's diagnostic, and the exact comparison
// of standard output would fail.
TEST_F(cliFit, LoadsTheFileOnce)
{
    const Bytes original = TrailingByteFile();
    const std::string path = Place("trailing.kon", original);

    const CliResult result = RunCli({"assign", "--fit", path});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, EofNotFound(path));  // once, not twice
    EXPECT_EQ(result.err, TrailingByteLine(path, true));
    // The box expected is that of GoodFile(3); the trailing byte adds no point and must not affect
    // it.
    EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, FitOf(GoodFile(3))));
}

// A box that is flat on an axis has no slope to compute there. Such a file loads without
// complaint, is refused with status 2 and keeps its bytes.
TEST_F(cliFit, BoxWithoutWidthOrHeightExitsTwoUntouched)
{
    // Makes a file with one point for each position and a single format. The other fields of a
    // point come from SamplePoint(); only x and y are replaced.
    auto pointsAt = [](std::vector<std::pair<int32_t, int32_t>> positions) {
        KonFile kon;
        for (size_t i = 0; i < positions.size(); ++i) {
            kon.points.push_back(SamplePoint(static_cast<int>(i)));
            kon.points.back().x = positions[i].first;
            kon.points.back().y = positions[i].second;
        }
        kon.formats = {SampleFormat(1)};
        return kon;
    };
    struct Case {
        const char* name;
        KonFile kon;
        const char* reason;
    };
    // In the second row every x is 5 while y runs from -4 to 10, so only x is named, together with
    // its value. A file without points has no such value to name and gets a reason of its own.
    const Case cases[] = {
        {"no points", pointsAt({}), "there are no points to fit; the file was not written"},
        {"one x", pointsAt({{5, 0}, {5, 10}, {5, -4}}),
         "the points do not span axis x (every x is 5); the file was not written"},
        {"one y", pointsAt({{0, -8}, {10, -8}}),
         "the points do not span axis y (every y is -8); the file was not written"},
        {"one point", pointsAt({{5, 3}}),
         "the points do not span axes x and y (every x is 5, every y is 3); the file was not written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes original = c.kon.Build();
        const std::string path = Place("flat.kon", original);
        const CliResult result = RunCli({"assign", path, "--fit"});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "sorbelt-cli: " + path + ": " + c.reason + "\n");
        EXPECT_EQ(ReadFileBytes(path), original);
    }
}

// The statuses of --fit for a missing file, a failed save and a mix of good and missing files.
// Status 2 is covered by the flat boxes above.
TEST_F(cliFit, StatusesOfEveryKind)
{
    const Bytes original = GoodFile().Build();
    const std::string path = Place("part.kon", original);
    const std::string missing = Missing("missing.kon");

    CliResult result = RunCli({"assign", missing, "--fit"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, CantOpen(missing));
    EXPECT_EQ(result.err, "sorbelt-cli: " + missing + ": not loaded: there is no such file; the file was not changed\n");

    // 64 is again the file size limit in bytes, which the saved file would exceed.
    result = RunCli({"assign", path, "--fit"}, 64);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "Can't write " + path + "!\nReturn->");
    EXPECT_EQ(result.err, "sorbelt-cli: " + path +
                              ": not saved: the file would be larger than the file size limit allows; "
                              "the file was left as it was\n");
    EXPECT_EQ(ReadFileBytes(path), original);

    // The missing file decides the status, but the one before it is still fitted and saved.
    result = RunCli({"assign", path, missing, "--fit"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(ReadFileBytes(path), CoreAssign(original, FitOf(GoodFile())));
}

// ---------------------------------------------------------------------------
// check

TEST_F(cliCheck, LoadsAndWritesNothing)
{
    const Bytes good = GoodFile().Build();
    const Bytes trailing = TrailingByteFile();
    Bytes broken = good;
    // 2025 is 0x07E9, stored as E9 07. Writing 00 08 over it gives 0x0800, which is 2048, the
    // number the diagnostic shows after "I:". The first header word stays right, so this reaches
    // the check of the second.
    broken[4] = 0x00;  // header word 2025 becomes 2048
    broken[5] = 0x08;
    const std::string goodPath = Place("good.kon", good);
    const std::string trailingPath = Place("trailing.kon", trailing);
    const std::string brokenPath = Place("broken.kon", broken);
    const std::string missing = Missing("missing.kon");

    CliResult result = RunCli({"check", goodPath});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");

    // Loaded with a diagnostic: 0, and the byte a save would drop stays.
    result = RunCli({"check", trailingPath});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, EofNotFound(trailingPath));
    EXPECT_EQ(result.err, TrailingByteLine(trailingPath, false));

    result = RunCli({"check", missing});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, CantOpen(missing));
    // Unlike assign, check does not add that the file was not changed, since it has no step that
    // would change it.
    EXPECT_EQ(result.err, "sorbelt-cli: " + missing + ": not loaded: there is no such file\n");

    result = RunCli({"check", goodPath, brokenPath, trailingPath});
    EXPECT_EQ(result.status, 1);
    // The good file says nothing, so the output starts with the broken one; the trailing file
    // after it is still checked.
    EXPECT_EQ(result.out, "I: 2048 S: 2025\nFormatfehler 1 in " + brokenPath + "!\nReturn->" +
                              EofNotFound(trailingPath));
    EXPECT_EQ(result.err, "sorbelt-cli: " + brokenPath +
                              ": not loaded: not a construction file (its first bytes are not a construction header)\n" +
                              TrailingByteLine(trailingPath, false));

    EXPECT_EQ(ReadFileBytes(goodPath), good);
    // Comparing the bytes also shows that the extra one is still there, which a save would have
    // dropped.
    EXPECT_EQ(ReadFileBytes(trailingPath), trailing);
    EXPECT_EQ(ReadFileBytes(brokenPath), broken);
}

// ---------------------------------------------------------------------------
// info

TEST_F(cliInfo, JsonHasTheFileFigures)
{
    const KonFile kon = GoodFile();
    const std::string path = Place("part.kon", kon.Build());
    const std::string trailing = Place("trailing.kon", TrailingByteFile());

    const CliResult result = RunCli({"info", "--json", path, trailing});
    EXPECT_EQ(result.status, 0);
    // The loader's diagnostics go to standard error, so the output stays JSON.
    EXPECT_EQ(result.err, EofNotFound(trailing) + TrailingByteLine(trailing, false));

    // Each file gives one object on a line of its own, so the output is parsed line by line; as a
    // whole it would not be one JSON document. parse() throws on anything that is not JSON, which
    // fails the test.
    std::istringstream lines(result.out);
    std::string line;
    std::vector<nlohmann::json> objects;
    while (std::getline(lines, line))
        objects.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(objects.size(), 2u) << result.out;

    const nlohmann::json& json = objects[0];
    EXPECT_EQ(json["path"], path);
    EXPECT_EQ(json["points"], 8);
    EXPECT_EQ(json["faces"], 6);
    // JSON keys are strings, so the vertex counts appear quoted. One face each of 1 to 6 vertices
    // adds up to the 6 faces above.
    EXPECT_EQ(json["facesByVertexCount"], nlohmann::json::parse(R"({"1":1,"2":1,"3":1,"4":1,"5":1,"6":1})"));
    EXPECT_EQ(json["formats"], 2);
    EXPECT_EQ(json["dashedLines"], 1);
    EXPECT_EQ(json["lines"], 2);
    EXPECT_EQ(json["dimensionLines"], 1);
    EXPECT_EQ(json["faceIndexRecords"], kon.index.size());
    // FitOf() puts the smallest x and y into the first reference point and the largest into the
    // second, so it serves here as the bounding box.
    const ReferencePoints box = FitOf(kon);
    EXPECT_EQ(json["x"]["min"], box.x1);
    EXPECT_EQ(json["x"]["max"], box.x2);
    EXPECT_EQ(json["y"]["min"], box.y1);
    EXPECT_EQ(json["y"]["max"], box.y2);
    EXPECT_EQ(json["texX"]["min"], 0.0);  // SamplePoint(n).texX is 0.5 n
    // The eight points are numbered from 0 to 7, so the largest texX is 0.5 * 7 = 3.5.
    EXPECT_EQ(json["texX"]["max"], 3.5);
    EXPECT_EQ(json["texY"]["min"], -1.75);
    EXPECT_EQ(json["texY"]["max"], 0.0);
    EXPECT_EQ(json["texX"]["nonFinite"], 0);
    // A file that loads without complaint still has the key, with null as its value.
    EXPECT_TRUE(json["diagnostic"].is_null());

    EXPECT_EQ(objects[1]["path"], trailing);
    // The loader's text is passed on as it is, line break included.
    EXPECT_EQ(objects[1]["diagnostic"], "EOF not found: " + trailing + "!\n");
}

// Joins the two commands: the range that assign --fit promises must be what info reads back from
// the saved file.
TEST_F(cliInfo, ShowsTheFitAfterAssign)
{
    const std::string path = Place("part.kon", GoodFile().Build());
    ASSERT_EQ(RunCli({"assign", path, "--fit"}).status, 0);

    const CliResult result = RunCli({"info", path, "--json"});
    ASSERT_EQ(result.status, 0);
    const nlohmann::json json = nlohmann::json::parse(result.out);
    // The same tolerance as in the --fit test, for the same float32 rounding.
    EXPECT_NEAR(json["texX"]["min"].get<double>(), 0.0, 5e-6);
    EXPECT_NEAR(json["texX"]["max"].get<double>(), 1.0, 5e-6);
    EXPECT_NEAR(json["texY"]["min"].get<double>(), 0.0, 5e-6);
    EXPECT_NEAR(json["texY"]["max"].get<double>(), 1.0, 5e-6);
}

// A missing file between two good ones must not disturb the text output: its messages go to
// standard error, and the blocks follow each other as if it had not been named.
TEST_F(cliInfo, TextFormAndFilesThatDoNotLoad)
{
    const std::string path = Place("part.kon", GoodFile().Build());
    const std::string missing = Missing("missing.kon");

    // The same path is given twice on purpose: two equal blocks can be compared with each other
    // without spelling out the whole text.
    CliResult result = RunCli({"info", path, missing, path});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, CantOpen(missing) + "sorbelt-cli: " + missing + ": not loaded: there is no such file\n");
    // Two blocks, one a file, with an empty line between them.
    const std::string block = result.out.substr(0, result.out.size() / 2);
    // Two blocks of n characters and the line break between them make 2n + 1, and integer division
    // by 2 gives n. With blocks of 300 characters that is 601 / 2 = 300, so the cut falls exactly
    // at the end of the first.
    EXPECT_EQ(result.out, block + "\n" + block);
    // rfind() with position 0 matches only at the very start, so the path has to open the block.
    EXPECT_EQ(block.rfind(path + "\n", 0), 0u) << result.out;
    for (const char* item : {"\n  points:              8\n", "\n  faces:               6\n",
                             "\n    6 vertices:        1\n", "\n  lines:               2\n",
                             "\n  face index records:  "}) {
        EXPECT_NE(result.out.find(item), std::string::npos) << item;
    }

    result = RunCli({"info", "--json", missing});
    EXPECT_EQ(result.status, 1);
    // With --json a file that does not load still gets an object, so a reader of the output finds
    // an entry for it.
    EXPECT_EQ(nlohmann::json::parse(result.out)["loaded"], false);
}

// ---------------------------------------------------------------------------
// usage

TEST_F(cliUsage, ErrorsExitTwoBeforeAnyFileIsRead)
{
    // Had the file been read, its "EOF not found" diagnostic would stand on
    // standard output; had it been written, its last byte would be gone.
    const Bytes original = TrailingByteFile();
    const std::string path = Place("part.kon", original);
    // Varies one value of an otherwise valid command, so that the text given for x1 is the only
    // thing that can be refused.
    auto withX1 = [&](const std::string& x1) {
        Reference r = kSetA;
        r.x1 = x1;
        return Join({"assign", path}, r.Args());
    };
    // Seven of the eight reference options; --texy2 is the one left out.
    const std::vector<std::string> withoutTexY2 = {"assign", path, "--x1", "0", "--y1", "0", "--texx1", "0",
                                                   "--texy1", "0", "--x2", "1", "--y2", "1", "--texx2", "1"};
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    // Integers are read strictly, while texture values such as "abc" are accepted with a warning.
    // The limits are tried one step outside: 2147483648 is one above the largest int32. 4294967296
    // is 2 to the power of 32, which would turn into 0 if it were cut to 32 bits unnoticed.
    const Case cases[] = {
        {"fraction", withX1("1.5")},
        {"letters", withX1("abc")},
        {"empty", withX1("")},
        {"leading blank", withX1(" 1")},
        {"trailing blank", withX1("1 ")},
        {"hexadecimal", withX1("0x10")},
        {"exponent", withX1("1e3")},
        {"above int32", withX1("2147483648")},
        {"below int32", withX1("-2147483649")},
        {"y2 out of range", [&] { Reference r = kSetA; r.y2 = "4294967296"; return Join({"assign", path}, r.Args()); }()},
        {"a reference option missing", withoutTexY2},
        {"no reference points at all", {"assign", path}},
        {"--fit with --x1", {"assign", path, "--fit", "--x1", "0"}},
        {"--fit with --texy2", {"assign", path, "--texy2", "1", "--fit"}},
        {"--fit with all eight", Join({"assign", path, "--fit"}, kSetA.Args())},
        {"--x1 twice", Join(withX1("3"), {"--x1", "4"})},
        {"no command", {}},
        {"unknown command", {"frobnicate", path}},
        {"unknown option", {"check", path, "--frob"}},
        {"--json on check", {"check", path, "--json"}},
        {"no file", {"check"}},
        {"no file to assign", Join({"assign"}, kSetA.Args())},
        {"empty file name", {"info", path, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult result = RunCli(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        // The position compared with 0 means that the message must start with the program's name.
        EXPECT_EQ(result.err.rfind("sorbelt-cli: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
        EXPECT_EQ(ReadFileBytes(path), original);
    }
}

// Pins the exact words for two mistakes: a number out of range, quoted as it was typed, and
// reference options left out.
TEST_F(cliUsage, MessagesNameTheProblem)
{
    const std::string path = Place("part.kon", GoodFile().Build());
    Reference r = kSetA;
    r.y1 = "99999999999";
    EXPECT_EQ(RunCli(Join({"assign", path}, r.Args())).err,
              "sorbelt-cli: --y1: '99999999999' is not a signed 32-bit integer\n"
              "sorbelt-cli: see 'sorbelt-cli --help'\n");
    // The message lists everything missing at once. Of the eight options --x1 and --texx2 are
    // given, so the other six are named, in the order x1 to texy2 and not in the order typed.
    EXPECT_EQ(RunCli({"assign", path, "--x1", "1", "--texx2", "0"}).err,
              "sorbelt-cli: assign needs --y1, --texx1, --texy1, --x2, --y2, --texy2 (or --fit)\n"
              "sorbelt-cli: see 'sorbelt-cli --help'\n");
}

TEST_F(cliUsage, HelpIsAManualPageWithAnExamplePerCommand)
{
    const CliResult help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // The sections stand at the start of a line, in this order.
    EXPECT_EQ(help.out.rfind("NAME\n", 0), 0u);
    // NAME stands at position 0 and each heading searched for starts with a line break, so the
    // first one found lies above 0.
    size_t previous = 0;
    for (const char* section : {"\nSYNOPSIS\n", "\nCOMMANDS\n", "\nEXIT STATUS\n", "\nEXAMPLES\n"}) {
        SCOPED_TRACE(section);
        const size_t found = help.out.find(section);
        // Has to stop the test: npos is the largest size_t, so a missing section would pass the
        // order check below.
        ASSERT_NE(found, std::string::npos);
        EXPECT_GT(found, previous);
        previous = found;
    }
    // Cuts the text down to the examples, so that a command line in the synopsis cannot stand in
    // for a missing example.
    const std::string examples = help.out.substr(help.out.find("EXAMPLES\n"));
    for (const char* example : {"sorbelt-cli assign part.kon --x1 ", "sorbelt-cli assign part.kon --fit",
                                "sorbelt-cli check ", "sorbelt-cli info "}) {
        EXPECT_NE(examples.find(example), std::string::npos) << example;
    }
    // The four spaces before and three after the digit tie the match to the list of statuses; a 2
    // elsewhere in the text does not count.
    for (const char* status : {"\n    0   ", "\n    1   ", "\n    2   ", "\n    3   "})
        EXPECT_NE(help.out.find(status), std::string::npos) << status;

    const CliResult same = RunCli({"-h"});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, help.out);
}

// COMMAND --help is help COMMAND, wherever the option stands; on Windows /?
// asks for help as --help does.
TEST_F(cliUsage, HelpOfOneCommandIsItsPartOfTheManual)
{
    const std::string path = Place("Gr\xC3\xB6\xC3\x9F" "e.kon", GoodFile().Build());  // Größe.kon
    for (const char* command : {"assign", "check", "info", "preview", "diff", "help"}) {
        SCOPED_TRACE(command);
        const CliResult part = RunCli({"help", command});
        ASSERT_EQ(part.status, 0);
        // The part must open with the command's own entry. This is checked first because the
        // comparisons below only show that the outputs are equal, not that they are the right
        // text.
        ASSERT_EQ(part.out.rfind(std::string("    ") + command, 0), 0u) << part.out;
        // In the last form a file is named as well; the request for help still wins and nothing is
        // reported about the file.
        std::vector<std::vector<std::string>> asked = {{command, "--help"}, {command, "-h"}, {command, path, "--help"}};
#ifdef _WIN32
        asked.push_back({command, "/?"});
#endif
        for (const std::vector<std::string>& args : asked) {
            SCOPED_TRACE(args.back());
            const CliResult same = RunCli(args);
            EXPECT_EQ(same.status, 0);
            EXPECT_EQ(same.out, part.out);
            EXPECT_EQ(same.err, "");
        }
    }
#ifdef _WIN32
    EXPECT_EQ(RunCli({"/?"}).out, RunCli({"--help"}).out);
#else
    // Elsewhere "/?" is a path like any other.
    EXPECT_EQ(RunCli({"/?"}).err.rfind("sorbelt-cli: unknown command '/?'", 0), 0u);
#endif
}

// Every mistake on the command line is told in sorbelt-cli's own form: what
// is wrong, then where the manual is.
TEST_F(cliUsage, EveryArgumentErrorIsToldInOneForm)
{
    const std::string path = Place("Gr\xC3\xB6\xC3\x9F" "e.kon", GoodFile().Build());  // Größe.kon
    // Added only for an unknown option after a command, where it may have been meant as a file
    // name. Before a command, as with "--bogus" or "-V", no file name is expected and the hint is
    // left out.
    const std::string hint = "; put -- before a file name that begins with '-'";
    // `reason` is the first line without the program's name. An option that lacks its value is
    // named by its long form, so "-o" is reported as --output.
    const struct {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-V"}, "unknown option '-V'"},
        {{"--bogus", "check", path}, "unknown option '--bogus'"},
        {{"check", path, "--bogus"}, "unknown option '--bogus' for check" + hint},
        {{"check", "--json", path}, "unknown option '--json' for check" + hint},
        {{"assign", path, "--fit", "-x"}, "unknown option '-x' for assign" + hint},
        {{"preview", path, "more.kon", "-o", "p.svg"}, "unexpected argument 'more.kon' for preview"},
        {{"diff", path, path, path}, "unexpected argument '" + path + "' for diff"},
        {{"help", "assign", "extra"}, "unexpected argument 'extra' for help"},
        {{"assign", path, "--x1"}, "--x1 needs a value"},
        {{"check", "--files-from"}, "--files-from needs a value"},
        {{"preview", path, "-o"}, "--output needs a value"},
        {{"assign", path, "--fit", "--suffix", "~", "--suffix", ".alt"}, "--suffix is given more than once"},
    };
    for (const auto& c : cases) {
        // front() and back() need at least one argument, so a row with an empty list cannot be
        // added here.
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        const CliResult result = RunCli(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        // The whole of standard error is compared, so each mistake gives exactly these two lines
        // and no further ones.
        EXPECT_EQ(result.err, "sorbelt-cli: " + c.reason + "\nsorbelt-cli: see 'sorbelt-cli --help'\n");
    }
}

// The examples as the system's shell takes them: on Windows cmd's null
// device and line continuation, elsewhere a POSIX shell's.
TEST_F(cliUsage, HelpSpellsTheExamplesForTheSystemsShell)
{
#ifdef _WIN32
    // `foreign` holds the other system's spellings, which must not appear in the help at all.
    const std::string nullDevice = "< NUL\n", continuation = " ^\n", foreign[] = {"/dev/null", " \\\n"};
#else
    const std::string nullDevice = "< /dev/null\n", continuation = " \\\n", foreign[] = {"< NUL", " ^\n"};
#endif
    const std::string text = RunCli({"--help"}).out;
    EXPECT_NE(text.find(nullDevice), std::string::npos) << text;
    EXPECT_NE(text.find(continuation), std::string::npos) << text;
    for (const std::string& spelling : foreign)
        EXPECT_EQ(text.find(spelling), std::string::npos) << spelling;
}

TEST_F(cliUsage, VersionIsTheProjectVersionUnderTheMitLicense)
{
    const CliResult result = RunCli({"--version"});
    EXPECT_EQ(result.status, 0);
    // Compares the first line with its line break. If there were none, npos + 1 would wrap to 0,
    // the text compared would be empty and the check would fail.
    EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1), std::string("sorbelt-cli ") + PROJECT_VERSION + "\n");
    EXPECT_NE(result.out.find("\nCopyright (c) 2026 The Sorbelt authors\nMIT License"), std::string::npos);
    EXPECT_EQ(result.err, "");
}

}  // namespace
