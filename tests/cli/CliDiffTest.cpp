// sorbelt-cli diff as a child process: every kind of difference named by its
// field, the summary, --ignore-texture after an assign, --json, and the exit
// status of diff and cmp.
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliFixtures.h"
#include "CliRun.h"
#include "KonBuilder.h"
#include "TestFiles.h"

namespace {

using cliDiff = CliFiles;

// The texts of the sample values, as the diff writes them.
std::string Shortest(double value)
{
    // %g keeps six significant digits, so the expected texts hold only for values that short, such
    // as 0.25 or 1.5. The longest result, like -1.79769e+308, fits the buffer easily.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The digits come without the 0x, which the expected lines put in front themselves. Zeros pad to
// eight places, so 0xABCD gives 0000abcd.
std::string Hex8(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

float FloatFromBits(uint32_t bits)
{
    // The bits are copied rather than converted, because a NaN's payload has no numeric value that
    // an assignment could carry over.
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Walks a table of edits. Each case edits its own fresh GoodFile(), so no change leaks into the
// next, and the whole standard output is compared, which also proves that no field is reported
// beyond those changed.
TEST_F(cliDiff, NamesEveryFieldThatDiffersThenSums)
{
    struct Case {
        const char* name;
        std::function<void(KonFile&)> change;
        std::string lines;  // the differences, then the summary
    };
    // The old values are taken from GoodFile() at run time, so the sample data may change without
    // touching these texts. Face numbers, face counts and list sizes are written out and must
    // follow the sample by hand.
    const Case cases[] = {
        {"nothing", [](KonFile&) {}, "no differences\n"},
        {"a point's position and texture",
         [](KonFile& k) {
             k.points[3].x = -17;
             k.points[5].texX = 0.25f;
             // Negative zero has to appear with its sign, as -0, so the new value is told by more
             // than its magnitude.
             k.points[5].texY = -0.0f;
         },
         "points[3].x: " + std::to_string(GoodFile().points[3].x) + " -> -17\npoints[5].texX: " +
             Shortest(GoodFile().points[5].texX) +
             " -> 0.25\npoints[5].texY: " +
             Shortest(GoodFile().points[5].texY) +
             " -> -0\n3 differences: points 3\n"},
        {"carried bytes of a point",
         [](KonFile& k) {
             // The block word is expected in hexadecimal, while the tail byte set next is expected
             // as a plain decimal, 200.
             k.points[0].block[2] = 0xDEADBEEF;
             k.points[7].tail[3] = 200;
         },
         "points[0].block[2]: 0x" +
             Hex8(GoodFile().points[0].block[2]) +
             " -> 0xdeadbeef\npoints[7].tail[3]: " + std::to_string(GoodFile().points[7].tail[3]) +
             " -> 200\n2 differences: points 2\n"},
        {"a vertex and a face less",
         [](KonFile& k) { k.index = CanonicalIndex({{0}, {1, 2}, {0, 1, 3}, {0, 1, 2, 3}, {0, 1, 2, 3, 4}}); },
         "faces: 6 -> 5\nfaces[2].vertices[2]: 2 -> 3\n2 differences: faces 2\n"},
        {"a polygon of another size",
         [](KonFile& k) {
             // Face 4 grows from five vertices to six and the last face stays as it was. Only the
             // count is reported: once the sizes differ, the vertices of that face are not listed,
             // which makes one difference.
             k.index = CanonicalIndex({{0}, {1, 2}, {0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 3, 4, 5}, {7, 6, 5, 4, 3, 2}});
         },
         "faces[4].count: 5 -> 6\n1 difference: faces 1\n"},
        {"formats, NaN payloads told apart",
         [](KonFile& k) {
             k.formats[0].d1 = 1.5;
             k.formats[1].f2 = FloatFromBits(0x7FC00001);
             // Set after f2 but expected before it: the lines follow the order of the fields, not
             // the order of the edits.
             k.formats[1].i0 = 0xABCD;
         },
         "formats[0].d1: " + Shortest(GoodFile().formats[0].d1) +
             " -> 1.5\nformats[1].i0: 0x" +
             Hex8(GoodFile().formats[1].i0) +
             " -> 0x0000abcd\nformats[1].f2: " +
             Shortest(GoodFile().formats[1].f2) +
             " -> nan(0x7fc00001)\n3 differences: formats 3\n"},
        {"each kind of line, one dimension line more",
         [](KonFile& k) {
             k.dashedLines[0].i1 = 99;
             k.lines[1].d = -2;
             // A copy at the end changes only the length. The list gets one line, 1 -> 2, the
             // added entry gets none of its own, and the summary counts it as a single difference.
             k.dimensionLines.push_back(k.dimensionLines[0]);
         },
         "dashedLines[0].i1: " + std::to_string(GoodFile().dashedLines[0].i1) + " -> 99\nlines[1].d: " +
             Shortest(GoodFile().lines[1].d) +
             " -> -2\ndimensionLines: 1 -> 2\n3 differences: dashedLines 1, lines 1, dimensionLines 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KonFile changed = GoodFile();
        c.change(changed);
        const std::string before = Place("before.kon", GoodFile().Build());
        const std::string after = Place("after.kon", changed.Build());
        const CliResult result = RunCli({"diff", before, after});
        // The status is derived from the expected text: 0 when nothing differs, 1 when at least
        // one line does.
        EXPECT_EQ(result.status, c.lines == "no differences\n" ? 0 : 1);
        EXPECT_EQ(result.out, c.lines);
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(cliDiff, IgnoringTheTextureProvesAnAssignChangedNothingElse)
{
    // Both names start with identical bytes, so whatever the diff finds later can only come from
    // the assign run on after.kon.
    const Bytes original = GoodFile().Build();
    const std::string before = Place("before.kon", original);
    const std::string after = Place("after.kon", original);
    // Asserted, because without a successful assign the two files would still be equal and the
    // checks below would say nothing.
    ASSERT_EQ(RunCli(Join({"assign", after}, kSetA.Args())).status, 0);

    const CliResult all = RunCli({"diff", before, after});
    EXPECT_EQ(all.status, 1);
    EXPECT_NE(all.out.find("points[1].texX: "), std::string::npos);
    // The match is case-sensitive and includes the dot, so a ".texX: " line does not count; only a
    // changed x position would.
    EXPECT_EQ(all.out.find(".x: "), std::string::npos);

    const CliResult ignoring = RunCli({"diff", "--ignore-texture", before, after});
    EXPECT_EQ(ignoring.status, 0);
    EXPECT_EQ(ignoring.out, "no differences (texX and texY left out)\n");

    // A change beside the texture still shows.
    KonFile moved = GoodFile();
    // One unit in y leaves texX and texY alone, so the option must not hide it.
    moved.points[2].y += 1;
    const std::string other = Place("moved.kon", moved.Build());
    const CliResult still = RunCli({"diff", "--ignore-texture", before, other});
    EXPECT_EQ(still.status, 1);
    // Only the first line is compared, up to its newline; the summary follows on the next.
    EXPECT_EQ(still.out.substr(0, still.out.find('\n')),
              "points[2].y: " + std::to_string(GoodFile().points[2].y) + " -> " + std::to_string(moved.points[2].y));
}

TEST_F(cliDiff, JsonForScripts)
{
    // Three edits in two sections: two texture values of point 4, and the last of two lines
    // removed.
    KonFile changed = GoodFile();
    changed.points[4].texX = 0.5f;
    changed.points[4].texY = std::numeric_limits<float>::infinity();
    changed.lines.pop_back();
    const std::string before = Place("before.kon", GoodFile().Build());
    const std::string after = Place("after.kon", changed.Build());
    const CliResult result = RunCli({"diff", "--json", before, after});
    EXPECT_EQ(result.status, 1);
    const nlohmann::json json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["old"], before);
    EXPECT_EQ(json["new"], after);
    EXPECT_EQ(json["same"], false);
    EXPECT_EQ(json["ignoreTexture"], false);
    ASSERT_EQ(json["differences"].size(), 3u);
    EXPECT_EQ(json["differences"][0]["field"], "points[4].texX");
    // 0.5 is exact in binary, so the float from the file and the double in the JSON compare equal
    // without a tolerance.
    EXPECT_EQ(json["differences"][0]["new"], 0.5);
    EXPECT_EQ(json["differences"][1]["new"], "inf");  // JSON has no infinity
    // A changed list length is named by the section alone, without an index, and both counts are
    // numbers.
    EXPECT_EQ(json["differences"][2], (nlohmann::json{{"field", "lines"}, {"old", 2}, {"new", 1}}));
    EXPECT_EQ(json["perSection"]["points"], 2);
    EXPECT_EQ(json["perSection"]["lines"], 1);
    // A section without differences is still present, with 0, so a script need not test for the
    // key.
    EXPECT_EQ(json["perSection"]["faces"], 0);

    // A file compared with itself gives the other outcome: status 0 and same set to true.
    const CliResult same = RunCli({"diff", "--json", before, before});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(nlohmann::json::parse(same.out)["same"], true);
}

TEST_F(cliDiff, AFileThatDoesNotLoadIsTroubleAndSaysWhy)
{
    const std::string good = Place("good.kon", GoodFile().Build());
    Bytes broken = GoodFile().Build();
    // The first header word is 2880, or 0x0B40, stored low byte first. Turning 0x40 into 0x41
    // makes it 2881, the number the loader reports below.
    broken[0] = 0x41;
    const std::string bad = Place("bad.kon", broken);
    const std::string missing = Missing("absent.kon");
    struct Case {
        std::vector<std::string> files;
        // Only the beginning of standard error, so a case may stop after the first file's message.
        std::string err;
    };
    const Case cases[] = {
        {{good, missing}, CantOpen(missing) + "sorbelt-cli: " + missing + ": not loaded: there is no such file\n"},
        {{bad, good}, "I: 2881 S: 2880\nFormatfehler 1 in " + bad + "!\nReturn->sorbelt-cli: " + bad + ": not loaded"},
        {{missing, bad}, CantOpen(missing)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files[0] + " " + c.files[1]);
        const CliResult result = RunCli(Join({"diff"}, c.files));
        // 2 keeps a file that could not be compared apart from 1, which means that the files
        // differ.
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind(c.err, 0), 0u) << result.err;
    }
    // Both files are read: each one's trouble is told, also when they hold
    // the same bytes.
    const CliResult both = RunCli({"diff", missing, bad});
    EXPECT_NE(both.err.find("sorbelt-cli: " + bad + ": not loaded"), std::string::npos);
    // Equal bytes must not short-cut the comparison to "no differences": neither file loads, so
    // each is reported under its own name, here also one with letters outside ASCII.
    const std::string twin = Place("Größe.kon", broken);
    const CliResult twins = RunCli({"diff", bad, twin});
    EXPECT_EQ(twins.status, 2);
    EXPECT_NE(twins.err.find("sorbelt-cli: " + bad + ": not loaded"), std::string::npos) << twins.err;
    EXPECT_NE(twins.err.find("sorbelt-cli: " + twin + ": not loaded"), std::string::npos) << twins.err;
    EXPECT_EQ(RunCli({"diff", good}).status, 2);  // a usage error is trouble as well
}

}  // namespace
