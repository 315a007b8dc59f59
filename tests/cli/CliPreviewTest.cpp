// sorbelt-cli preview as a child process: the picture it writes is the one
// the renderer makes of the loaded file, and nothing is written when the file
// does not load, the reference points are unusable or the output cannot be
// written.
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>
#ifndef _WIN32
#include <tinyxml2.h>
#endif

#include "CapturedDiagnostics.h"
#include "CliFixtures.h"
#include "CliRun.h"
#include "Construction.h"
#include "MapTextureCoordinates.h"
#include "PreviewSvg.h"
#include "TexturePlan.h"
#include "TestFiles.h"

namespace {

using cliPreview = CliFiles;

/// What the renderer makes of the file at `path` (which loads) in-process.
std::string CorePicture(const std::string& path, const std::optional<ReferencePoints>& r)
{
    // The result is compared byte for byte with the child's output, so loading, title and map must
    // be set up as sorbelt-cli does them, not merely in a like way.
    CConstruction c;
    CapturedDiagnostics quiet;
    c.LoadConstruction(path.c_str(), quiet);
    PreviewRequest request;
    // The title is the bare file name without its folder; a full path here would make each
    // comparison with the child's picture fail.
    request.title = std::filesystem::path(path).filename().string();
    // Without reference points the request keeps its default map, which stands for the coordinates
    // stored in the file.
    if (r)
        request.map = PreviewMapOf(PlanTexture(*r));
    return RenderPreviewSvg(c, request).svg;
}

/// The good file with 3000 points joined by lines: a picture of some
/// 200 kB, which goes to the file in several pieces.
KonFile ManyLines()
{
    // The loop starts at 8 and first joins point 7 to point 8, so it counts on GoodFile() already
    // holding points 0 to 7. It adds 2992 points and as many lines; a change to the number of
    // points in GoodFile() has to be followed here.
    KonFile kon = GoodFile();
    for (int n = 8; n < 3000; ++n) {
        kon.points.push_back(SamplePoint(n));
        kon.lines.push_back({n - 1, n, 0, 0, 0.0});
    }
    return kon;
}

// Copies by range rather than from a C string, so a zero byte in the file does not cut the text
// short.
std::string Text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

/// Where `text` first holds a character that XML 1.0 takes in no document
/// (a control character but tab, line feed and CR; a byte outside
/// well-formed UTF-8; a surrogate; U+FFFE, U+FFFF), or npos.
size_t FirstNonXmlCharacter(const std::string& text)
{
    // The index moves by whole characters at the end of the body, so a returned position is the
    // lead byte of the offending character and not a byte inside it.
    for (size_t i = 0; i < text.size();) {
        // Plain char may be signed; without the cast bytes from 0x80 up would be negative and pass
        // as ASCII in the comparison below.
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte alone gives the length, and 0 marks a byte that can start no character: a
        // stray continuation byte (0x80 to 0xBF), 0xC0 and 0xC1, which could only begin overlong
        // forms, and 0xF5 upward, which lies beyond U+10FFFF.
        const size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                            : lead >= 0xF0 && lead < 0xF5   ? 4 : 0;
        // A character cut off by the end of the text counts as bad, which also keeps the loop over
        // its continuation bytes inside the string.
        if (length == 0 || i + length > text.size())
            return i;
        // The mask drops the length bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For E6 97 A5 the value goes 0x6, 0x197, 0x65E5.
        uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return i;
            c = (c << 6) | (next & 0x3F);
        }
        // The smallest value that needs each length, indexed by length. E0 80 80 decodes to 0,
        // below the 0x800 for three bytes, and is refused as overlong.
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // The gap between 0xD7FF and 0xE000 shuts out the surrogates: ED A0 80 has a valid shape
        // but decodes to 0xD800.
        const bool xmlChar = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                             (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (c < least[length] || !xmlChar)
            return i;
        i += length;
    }
    return std::string::npos;
}

// The picture is well-formed XML whatever the file's name holds: markup,
// control characters, bytes that are not UTF-8, the characters XML excludes.
// Its title shows what XML can hold of the name.
TEST_F(cliPreview, ThePictureIsWellFormedXmlForEveryName)
{
    // In the expected titles a well-formed character that cannot stay becomes one question mark,
    // so the three bytes of U+FFFE give one, while malformed input gives one for each byte: FF E6
    // 97 ED A0 80 gives six. CR and LF are replaced too, although XML would take them.
    const struct {
        const char* what;
        std::string name;
        std::string title;  // as an XML reader gives it back
        bool onWindows;     // a name Windows can have
    } cases[] = {
        {"markup and quotes", "a&b'c[]]-\xE6\x97\xA5.kon", "a&b'c[]]-\xE6\x97\xA5.kon", true},
        {"markup Windows does not take", "a<b>\"c\"]]>.kon", "a<b>\"c\"]]>.kon", false},
        {"U+FFFE and U+FFFF", "Gr\xC3\xB6\xEF\xBF\xBE\xEF\xBF\xBF.kon", "Gr\xC3\xB6??.kon", true},
        {"a terminal escape, CR and LF", "\x1b]0;x\x07\r\n.kon", "?]0;x???.kon", false},
        {"bytes that are not UTF-8", "x\xFF\xE6\x97\xED\xA0\x80.kon", "x??????.kon", false},
        {"DEL and a C1 control, which XML takes", "a\x7F\xC2\x85.kon", "a\x7F\xC2\x85.kon", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
#ifdef _WIN32
        if (!c.onWindows)
            continue;  // no Windows name holds these
#endif
        const std::string path = Place(c.name, GoodFile().Build());
        const std::string picture = Missing("picture.svg");
        // Each name is drawn with the stored coordinates and with --fit. The second run writes
        // over the picture of the first, so it also covers an output that already exists.
        for (const std::vector<std::string>& map : {std::vector<std::string>{}, std::vector<std::string>{"--fit"}}) {
            const CliResult result = RunCli(Join({"preview", path, "-o", picture}, map));
            EXPECT_EQ(result.status, 0) << result.err;
            const std::string svg = Text(ReadFileBytes(picture));
            // The scan and the parse below check different things: this one the characters, the
            // parser the markup and its escapes.
            const size_t bad = FirstNonXmlCharacter(svg);
            EXPECT_EQ(bad, std::string::npos) << svg.substr(bad == std::string::npos ? 0 : bad, 40);
#ifndef _WIN32
            tinyxml2::XMLDocument document;
            // A failed parse must end the test here, since the next line follows the root element.
            ASSERT_EQ(document.Parse(svg.c_str(), svg.size()), tinyxml2::XML_SUCCESS) << document.ErrorStr();
            const tinyxml2::XMLElement* title = document.RootElement()->FirstChildElement("title");
            ASSERT_NE(title, nullptr);
            // The parser has already undone the escapes, so an ampersand in the name is expected
            // as a plain ampersand.
            EXPECT_EQ(std::string(title->GetText()), c.title);
#endif
        }
    }
}

// Compares the child's picture with the in-process one for each way of choosing the texture map,
// once through a file and once through standard output.
TEST_F(cliPreview, DrawsTheLoadedFileAndChangesNothing)
{
    const KonFile kon = ManyLines();
    struct Case {
        // The texture arguments go to the child and the reference to CorePicture(); both must
        // describe the same map, or the pictures differ.
        const char* name;
        std::vector<std::string> texture;
        std::optional<ReferencePoints> reference;
    };
    const Case cases[] = {
        {"stored coordinates", {}, std::nullopt},
        {"reference points", kSetA.Args(), kSetA.Points()},
        {"fit", {"--fit"}, FitOf(kon)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bytes are kept so that the construction can be compared after the run; preview may
        // only read it.
        const Bytes original = kon.Build();
        const std::string path = Place("part.kon", original);
        const std::string out = Missing("part.svg");
        const CliResult result = RunCli(Join(Join({"preview", path}, c.texture), {"-o", out}));
        EXPECT_EQ(result.status, 0);
        // With a file as output both streams stay silent, so a script sees text only when
        // something went wrong.
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(Text(ReadFileBytes(out)), CorePicture(path, c.reference));
        EXPECT_EQ(ReadFileBytes(path), original);

        // "-" is standard output.
        const CliResult piped = RunCli(Join(Join({"preview", path}, c.texture), {"-o", "-"}));
        EXPECT_EQ(piped.status, 0);
        EXPECT_EQ(piped.out, CorePicture(path, c.reference));
    }
}

// Each refusal is checked for its status, both streams and the absence of an output file. Status 1
// means that the construction did not load, 2 that the options or reference points cannot be used.
TEST_F(cliPreview, NoPictureWhenTheFileOrTheReferencePointsWillNotDo)
{
    Bytes broken = GoodFile().Build();
    // Spoiling the first byte breaks the header, so the loader turns the file down before it gets
    // to any points.
    broken[0] = 0x41;
    const std::string brokenPath = Place("broken.kon", broken);
    const std::string good = Place("good.kon", GoodFile().Build());
    const std::string flat = Place("flat.kon", KonFile{}.Build());  // no points to fit
    const std::string missing = Missing("absent.kon");
    // The loader's own messages are expected on standard output and the sorbelt-cli line on
    // standard error, so out is filled only for the two cases that fail to load.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string out, err;
    };
    // In the slope case x runs from 0 to 1 while the texture value runs from 0 to 1e308. A double
    // holds that slope, but a float ends near 3.4e38. In the last case two of the eight options
    // are given, and the message names the other six.
    const Case cases[] = {
        {"a file that does not load", {brokenPath}, 1, "I: 2881 S: 2880\nFormatfehler 1 in " + brokenPath + "!\nReturn->",
         "sorbelt-cli: " + brokenPath +
             ": not loaded: not a construction file (its first bytes are not a construction header); no picture was "
             "made\n"},
        {"a file that is not there", {missing}, 1, CantOpen(missing),
         "sorbelt-cli: " + missing + ": not loaded: there is no such file; no picture was made\n"},
        {"x1 = x2", Join({good}, Reference{"7", "0", "0", "0", "7", "400", "1", "1"}.Args()), 2, "",
         "sorbelt-cli: " + good + ": the reference points do not span axis x; no picture was made\n"},
        {"a slope beyond a float", Join({good}, Reference{"0", "0", "0", "0", "1", "400", "1e308", "1"}.Args()), 2,
         "", "sorbelt-cli: " + good + ": the reference points give axis x a map a float cannot hold; no picture was made\n"},
        {"nothing to fit", {flat, "--fit"}, 2, "",
         "sorbelt-cli: " + flat + ": the points do not span both axes; no picture was made\n"},
        {"some reference options only", {good, "--x1", "0", "--y1", "0"}, 2, "",
         "sorbelt-cli: preview needs --texx1, --texy1, --x2, --y2, --texx2, --texy2 (all eight reference options, "
         "--fit, or none of them)\nsorbelt-cli: see 'sorbelt-cli --help'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = Missing("out.svg");
        const CliResult result = RunCli(Join(Join({"preview"}, c.args), {"-o", out}));
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    EXPECT_EQ(RunCli({"preview", good}).status, 2);  // -o is required

    // The construction itself, by its own name or another.
    const Bytes original = ReadFileBytes(good);
    // The second spelling differs as text but leads to the same file, so comparing the argument
    // strings would not catch it.
    std::vector<std::string> outputs = {good, Folder() + "/./good.kon"};
    // A hard link is a separate name that no tidying of paths can match. The error code form does
    // not throw, so on a file system without hard links this name is just left out.
    std::error_code linked;
    std::filesystem::create_hard_link(good, Folder() + "/same.kon", linked);
    if (!linked)
        outputs.push_back(Folder() + "/same.kon");
    for (const std::string& out : outputs) {
        SCOPED_TRACE(out);
        const CliResult result = RunCli({"preview", good, "-o", out});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "sorbelt-cli: " + out + ": is the construction file itself; no picture was made\n");
        // The refusal has to come before the output is opened for writing, or the construction
        // would already be emptied.
        EXPECT_EQ(ReadFileBytes(good), original);
    }
}

TEST_F(cliPreview, AnOutputThatCannotBeWrittenExitsThreeLeavingNothing)
{
    const std::string good = Place("good.kon", ManyLines().Build());
    ::chmod(Folder().c_str(), 0755);  // nobody reads the construction in it
    // Permission bits do not hold root back, so the case that uses this folder asks for an
    // unprivileged child.
    std::filesystem::create_directory(Folder() + "/locked");
    ::chmod((Folder() + "/locked").c_str(), 0555);
    const std::string old = "an older picture";
    // The two cases that fail during writing both aim at this existing file, so its old text shows
    // whether a failed run touched it.
    const std::string kept = Place("kept.svg", Bytes(old.begin(), old.end()));
    struct Case {
        const char* name;
        std::string out;
        CliRunOptions options;
        const char* reason;
    };
    CliRunOptions asNobody, noRoom, failsLater;
    // This takes effect only when the tests run as root; any other user is already bound by the
    // folder's mode.
    asNobody.unprivileged = true;
    // 64 bytes is far less than the picture, so the write fails however much room the disk has.
    noRoom.fileSizeLimit = 64;
    // This case runs another build, which takes the fault to raise from its environment. The large
    // construction matters here, as the picture must need more than one write.
    failsLater.program = SORBELT_CLI_FAULTS_PATH;
    failsLater.environment = {"SORBELT_FILE_FAULT=write:2"};
    // Each names the system's cause.
    const Case cases[] = {
        {"a folder that is not there", Missing("none/out.svg"), {},
         "cannot be created or written: a folder on its path does not exist; no picture was made"},
        {"a folder", Folder(), {}, "cannot be created or written: it is a folder, not a file; no picture was made"},
#ifndef _WIN32  // permission bits and users
        {"a folder that may not be written", Folder() + "/locked/out.svg", asNobody,
         "cannot be created or written: no permission to write it; no picture was made"},
#endif
        {"no room for the picture", kept, noRoom,
         "writing the picture failed: the file would be larger than the file size limit allows; nothing was left "
         "behind"},
        {"a write failing part-way through the picture", kept, failsLater,
         "writing the picture failed: the disk reported an input/output error; nothing was left behind"},
    };
    // All causes share status 3. The reasons differ in their ending: "no picture was made" when
    // the output could not be opened, "nothing was left behind" when writing had begun.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult result = RunCli({"preview", good, "-o", c.out}, c.options);
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.err, "sorbelt-cli: " + c.out + ": " + c.reason + "\n");
    }
    EXPECT_EQ(Text(ReadFileBytes(kept)), old);  // the older picture stays whole
    EXPECT_TRUE(std::filesystem::is_empty(Folder() + "/locked"));
    // The full listing would also reveal a temporary file left beside the output, which checking
    // kept.svg alone would miss.
    EXPECT_EQ(FolderEntries(Folder()), (std::vector<std::string>{"good.kon", "kept.svg", "locked"}));
}

}  // namespace
