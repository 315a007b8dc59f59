// Framing primitives, class tag numbering and the diagnostic channel.
#include <algorithm>

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "BinaryInput.h"
#include "BinaryOutput.h"
#include "CapturedDiagnostics.h"
#include "ConsoleDiagnostics.h"
#include "Construction.h"
#include "Diagnostics.h"
#include "KeptDiagnostics.h"
#include "LoadHelpers.h"
#include "ObjectStream.h"
#include "TestFiles.h"

namespace {

// Checks the words, class names and numbering that frame a construction stream, then the path a
// message takes from formatting to display. The framing tests run a check over bytes in memory and
// often read this marker word afterwards, which shows how far the check moved the input. The
// message tests revolve around the shared messageBuffer: formatting fills it, reporting shows it,
// and a console reply then overwrites it. Message text must therefore be compared or kept before
// the next report. The last tests load paths that cannot be opened, to see the whole message path
// at work.
constexpr uint16_t kSentinel = 0x5AA5;

struct CheckWordCase {
    const char* name;
    Bytes input;
    // Unsigned here, but a mismatch prints both words as signed 16-bit values, so 0x8005 shows up
    // as -32763 in the expected output.
    uint16_t expected;
    int result;
    const char* output;
};

// Words are stored low byte first: {0x41, 0x0B} is 0x0B41, or 2881. The last case tells the byte
// orders apart, since 0x80 0x01 must read as 0x0180 (384) and not match 0x8001.
TEST(CheckWordTest, ComparesSixteenBitPatternsAndPrintsMismatches)
{
    const CheckWordCase cases[] = {
        {"new-class mark", {0xFF, 0xFF}, 0xFFFF, 1, ""},
        {"FE FF against the mark", {0xFE, 0xFF}, 0xFFFF, 0, "I: -2 S: -1\n"},
        {"tag 0x8001 against 0x8005", {0x01, 0x80}, 0x8005, 0, "I: -32767 S: -32763\n"},
        {"tag 0x8005", {0x05, 0x80}, 0x8005, 1, ""},
        {"tag 0x800B against 0x800A", {0x0B, 0x80}, 0x800A, 0, "I: -32757 S: -32758\n"},
        {"header word 2881 against 2880", {0x41, 0x0B}, 2880, 0, "I: 2881 S: 2880\n"},
        {"schema 1 against 0", {0x01, 0x00}, 0, 0, "I: 1 S: 0\n"},
        {"count 3 against the mark", {0x03, 0x00}, 0xFFFF, 0, "I: 3 S: -1\n"},
        {"tag 0x0001 after the wrap", {0x01, 0x00}, 0x0001, 1, ""},
        {"low byte first", {0x80, 0x01}, 0x8001, 0, "I: 384 S: -32767\n"},
    };
    for (const CheckWordCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.input;
        // The marker goes directly behind the word under test, so reading one byte too few or too
        // many would yield something else below.
        ByteWriter tail;
        tail.Word(kSentinel);
        bytes.insert(bytes.end(), tail.bytes.begin(), tail.bytes.end());
        BinaryInput input;
        input.OpenMemory(bytes.data(), bytes.size(), "words");
        CapturedDiagnostics captured;
        EXPECT_EQ(CheckWord(input, c.expected, captured), c.result);
        EXPECT_EQ(captured.Text(), c.output);
        // Exactly two bytes were consumed, match or not.
        uint16_t next = 0;
        ASSERT_EQ(input.ReadWord(next), 1);
        EXPECT_EQ(next, kSentinel);
    }
}

// A missing word and half a word both give 0 with no output. A mismatch line would need a complete
// value to print, and a lone 0xFF must not pass for the 0xFFFF mark.
TEST(CheckWordTest, FailsSilentlyWhenNoWholeWordIsLeft)
{
    const Bytes inputs[] = {{}, {0xFF}};
    for (const Bytes& bytes : inputs) {
        SCOPED_TRACE(bytes.size());
        BinaryInput input;
        input.OpenMemory(bytes.data(), bytes.size(), "words");
        CapturedDiagnostics captured;
        EXPECT_EQ(CheckWord(input, 0xFFFF, captured), 0);
        EXPECT_EQ(captured.Text(), "");
    }
}

struct ClassNameCase {
    const char* name;
    Bytes stored;
    // The name the caller demands; its length is what the stored length word is compared with.
    const char* expected;
    int result;
    /// The word read right after the check, or -1 when the input is used up.
    int next;
};

// The length is given separately from the characters, so a case can store a length that disagrees
// with the name behind it.
Bytes StoredName(uint16_t length, const std::string& bytes)
{
    ByteWriter w;
    w.Word(length);
    w.bytes.insert(w.bytes.end(), bytes.begin(), bytes.end());
    return w.bytes;
}

// A wrong length stops the check after two bytes, while a wrong letter is found only after the
// whole name was read. Both return 0 but leave the input at different places: the first bytes 'C'
// 'O' then read as 0x4F43, otherwise the marker follows. Length 0x0108 must fail although its low
// byte is 8, so both bytes count.
TEST(CheckClassNameTest, ReadsTheNameOnlyWhenTheLengthMatches)
{
    const ClassNameCase cases[] = {
        {"matching name", StoredName(8, "CObPunkt"), "CObPunkt", 1, kSentinel},
        // The 14 name bytes stay unread: the next word is their first two.
        {"length 14 for CObLinie", StoredName(14, "CObStrichLinie"), "CObLinie", 0, 0x4F43},
        {"last letter differs", StoredName(8, "CObPunkx"), "CObPunkt", 0, kSentinel},
        {"first letter differs", StoredName(8, "xObPunkt"), "CObPunkt", 0, kSentinel},
        {"case differs", StoredName(8, "CObpunkt"), "CObPunkt", 0, kSentinel},
        {"length word with a high byte", StoredName(0x0108, "CObPunkt"), "CObPunkt", 0, 0x4F43},
        {"longest name", StoredName(14, "CObStrichLinie"), "CObStrichLinie", 1, kSentinel},
        {"nine-letter name", StoredName(9, "CObFormat"), "CObFormat", 1, kSentinel},
    };
    for (const ClassNameCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.stored;
        ByteWriter tail;
        tail.Word(kSentinel);
        bytes.insert(bytes.end(), tail.bytes.begin(), tail.bytes.end());
        BinaryInput input;
        input.OpenMemory(bytes.data(), bytes.size(), "name");
        EXPECT_EQ(CheckClassName(input, c.expected), c.result);
        uint16_t next = 0;
        ASSERT_EQ(input.ReadWord(next), 1);
        EXPECT_EQ(next, c.next);
    }
}

TEST(CheckClassNameTest, FailsOnAShortInput)
{
    // In order: no length, half a length, a length with no name, and a name one byte short of the
    // promised eight.
    const Bytes inputs[] = {{}, {0x08}, StoredName(8, ""), StoredName(8, "CObPunk")};
    for (const Bytes& bytes : inputs) {
        SCOPED_TRACE(bytes.size());
        BinaryInput input;
        input.OpenMemory(bytes.data(), bytes.size(), "name");
        EXPECT_EQ(CheckClassName(input, "CObPunkt"), 0);
    }
}

// Ten bytes in all: the length 8 as a word, low byte first, then eight characters. A terminating
// zero would shift whatever is written next.
TEST(WriteClassNameTest, WritesLengthAndNameWithoutTerminator)
{
    BinaryOutput out;
    WriteClassName(out, "CObPunkt");
    EXPECT_EQ(out.Bytes(), (Bytes{0x08, 0x00, 0x43, 0x4F, 0x62, 0x50, 0x75, 0x6E, 0x6B, 0x74}));
}

// A class header is the word 0xFFFF, a zero word, then the length-prefixed name. The bytes are
// spelled out so that writer and reader cannot drift away from the stored format together.
TEST(WriteClassNameTest, ClassHeadersOfTheSixClasses)
{
    const struct {
        const char* name;
        Bytes header;
    } cases[] = {
        {kPointClass, {0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00, 0x43, 0x4F, 0x62, 0x50, 0x75, 0x6E, 0x6B, 0x74}},
        {kIndexClass, {0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00, 0x43, 0x4F, 0x62, 0x49, 0x6E, 0x64, 0x65, 0x78}},
        {kFormatClass,
         {0xFF, 0xFF, 0x00, 0x00, 0x09, 0x00, 0x43, 0x4F, 0x62, 0x46, 0x6F, 0x72, 0x6D, 0x61, 0x74}},
        {kDashedLineClass, {0xFF, 0xFF, 0x00, 0x00, 0x0E, 0x00, 0x43, 0x4F, 0x62, 0x53, 0x74, 0x72, 0x69,
                            0x63, 0x68, 0x4C, 0x69, 0x6E, 0x69, 0x65}},
        {kLineClass, {0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00, 0x43, 0x4F, 0x62, 0x4C, 0x69, 0x6E, 0x69, 0x65}},
        {kDimensionLineClass, {0xFF, 0xFF, 0x00, 0x00, 0x0C, 0x00, 0x43, 0x4F, 0x62, 0x4D, 0x61, 0x73, 0x73,
                               0x4C, 0x69, 0x6E, 0x69, 0x65}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryOutput out;
        WriteClassHeader(out, c.name);
        EXPECT_EQ(out.Bytes(), c.header);
        // And the reader accepts what the writer wrote.
        BinaryInput input;
        // The three checks must run in the order the header was written, because each continues
        // where the previous one stopped reading.
        input.OpenMemory(out.Data(), out.Size(), "header");
        CapturedDiagnostics captured;
        EXPECT_EQ(CheckWord(input, 0xFFFF, captured), 1);
        EXPECT_EQ(CheckWord(input, 0, captured), 1);
        EXPECT_EQ(CheckClassName(input, c.name), 1);
    }
}

// The next tag is the current one plus the object count plus one, cut to 16 bits. From 0x8001, 3
// objects give 0x8005, while 32767 give 0x10001, stored as 0x0001. The step of one remains even
// with no objects, and zero is not skipped.
TEST(ClassTagTest, NumberingWrapsInSixteenBits)
{
    const struct {
        uint16_t tag;
        int32_t objects;
        uint16_t next;
    } cases[] = {
        {0x8001, 3, 0x8005},      // 3 points
        {0x8005, 10, 0x8010},     // then 10 index records
        {0x8001, 1, 0x8003},      // a single point
        {0x8001, 32765, 0xFFFF},  // the last tag that keeps the 0x8000 bit
        {0x8001, 32766, 0x0000},
        {0x8001, 32767, 0x0001},  // the 0x8000 bit drops out
        {0x800F, 0, 0x8010},      // a class header with no objects
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.objects);
        EXPECT_EQ(AdvanceClassTag(c.tag, c.objects), c.next);
    }
}

// The console sink, as ReportMessage uses it on standard output and input,
// here on two files: what it shows goes to one, the replies come from the
// other.
class ConsoleDiagnosticsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Opened for writing and reading, since Shown reads its own output back. Binary mode keeps
        // line ends unconverted, so file offsets match byte counts.
        out_ = std::fopen(dir_.File("shown.txt").c_str(), "w+b");
        ASSERT_NE(out_, nullptr);
        Answer("");
    }
    void TearDown() override
    {
        std::fclose(out_);
        std::fclose(in_);
    }
    // Replaces the pending replies. Reopening the file puts reading back at its start, so nothing
    // left from earlier replies carries over.
    void Answer(const std::string& replies)
    {
        const std::string path = dir_.File("replies.txt");
        WriteFileBytes(path, Bytes(replies.begin(), replies.end()));
        if (in_ != nullptr)
            std::fclose(in_);
        in_ = std::fopen(path.c_str(), "rb");
        ASSERT_NE(in_, nullptr);
    }
    // What `action` shows on the console.
    template <class Action>
    std::string Shown(Action action)
    {
        // A new sink is made for every call, so between two reports only the position in the reply
        // file carries over. Leftovers of a long line must be consumed from that file itself.
        ConsoleDiagnostics console(out_, in_);
        const long from = std::ftell(out_);
        action(console);
        std::fflush(out_);
        std::string shown(static_cast<size_t>(std::ftell(out_) - from), '\0');
        // Going back to the old end reads just what this action added. C also requires a
        // reposition between writing and reading on one stream, and again before the next write,
        // which the later seek to the end provides.
        std::fseek(out_, from, SEEK_SET);
        shown.resize(std::fread(shown.data(), 1, shown.size(), out_));
        std::fseek(out_, 0, SEEK_END);
        return shown;
    }
    // Puts the text where Report expects it. The text must fit messageBuffer with its terminator,
    // and afterwards the buffer holds the reply instead of the text.
    std::string Report(const std::string& text)
    {
        std::strcpy(messageBuffer, text.c_str());
        return Shown([](ConsoleDiagnostics& console) { console.Report(); });
    }

    TempDir dir_;
    std::FILE* out_ = nullptr;
    std::FILE* in_ = nullptr;
};

TEST_F(ConsoleDiagnosticsTest, ShowsTheCheckWordLineAsItStands)
{
    // The sink gets values that are already signed and adds no prompt, so a mismatch does not wait
    // for a reply.
    EXPECT_EQ(Shown([](ConsoleDiagnostics& console) { console.WordMismatch(-2, -1); }), "I: -2 S: -1\n");
    EXPECT_EQ(Shown([](ConsoleDiagnostics& console) { console.WordMismatch(-32767, -32763); }),
              "I: -32767 S: -32763\n");
}

// The percent signs show that the buffer is printed as data and not used as a format. The prompt
// follows directly, even after a text without a line end or an empty one.
TEST_F(ConsoleDiagnosticsTest, PrintsTheTextUnchangedThenThePrompt)
{
    const char* const texts[] = {
        "Formatfehler 1 in /tmp/a.kon!\n",
        "Can't open /tmp/%s%d%n%x 100%.kon!\n",
        "no line end",
        "",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Report(text), std::string(text) + "Return->");
    }
}

TEST_F(ConsoleDiagnosticsTest, ReadsOneLineAndDropsTheRestOfALongOne)
{
    // Lines of these lengths, each followed by the line "next".
    const size_t lengths[] = {0, 1, kMessageBufferSize - 2, kMessageBufferSize - 1, kMessageBufferSize, 5000};
    for (size_t length : lengths) {
        SCOPED_TRACE(length);
        Answer(std::string(length, 'x') + "\nnext\nlast\n");
        Report("first\n");
        const std::string stored = std::string(length, 'x').substr(0, kMessageBufferSize - 1);
        const size_t kept = std::strlen(messageBuffer);
        ASSERT_LE(kept, kMessageBufferSize - 1);
        // A short reply keeps its newline, so "x" is stored as two characters and only the first
        // is compared. A reply that fills the buffer has no newline to leave out.
        EXPECT_EQ(std::string(messageBuffer, std::min(kept, stored.size())), stored);
        // The remainder of the long line does not answer the second prompt.
        EXPECT_EQ(Report("second\n"), "second\nReturn->");
        EXPECT_STREQ(messageBuffer, "next\n");
    }
}

TEST_F(ConsoleDiagnosticsTest, AReplyWithANulByteDoesNotSwallowTheNextReply)
{
    // The explicit length 9 keeps the string from ending at the zero byte. Looking for the newline
    // with strlen would stop after "a", take the line for unfinished and discard "next" as its
    // remainder.
    Answer(std::string("a\0b\nnext\n", 9));
    Report("first\n");
    EXPECT_EQ(std::string(messageBuffer, 4), std::string("a\0b\n", 4));
    EXPECT_EQ(Report("second\n"), "second\nReturn->");
    EXPECT_STREQ(messageBuffer, "next\n");
}

// At the end of the input the prompt still appears and the call returns. The buffer is left empty,
// so the message just shown cannot be mistaken for a reply.
TEST_F(ConsoleDiagnosticsTest, GoesOnWhenStandardInputIsUsedUp)
{
    Answer("");
    EXPECT_EQ(Report("one\n"), "one\nReturn->");
    EXPECT_STREQ(messageBuffer, "");
    EXPECT_EQ(Report("two\n"), "two\nReturn->");
}

TEST(KeptDiagnosticsTest, KeepsTheLastMessageAndPassesEverythingOn)
{
    CapturedDiagnostics shown;
    KeptDiagnostics kept(shown);
    EXPECT_EQ(kept.LastMessage(), "");
    kept.WordMismatch(1, 0);
    Fail(kept, "Formatfehler %d in %s!\n", 13, "a.kon");
    Fail(kept, "EOF not found: %s!\n", "dir/line\nbreak.kon");
    // The prompt belongs to the display alone: it appears here after both messages but is absent
    // from the kept text.
    EXPECT_EQ(shown.Text(),
              "I: 1 S: 0\nFormatfehler 13 in a.kon!\nReturn->EOF not found: dir/line\nbreak.kon!\nReturn->");
    EXPECT_EQ(kept.LastMessage(), "EOF not found: dir/line\nbreak.kon!\n");
    // The one-line form turns the line break inside the path into a space and drops the one at the
    // end.
    EXPECT_EQ(kept.LastMessageLine(), "EOF not found: dir/line break.kon!");
}

// Keeping does not depend on a sink to pass messages to. The one-line form also removes a carriage
// return before the final newline.
TEST(KeptDiagnosticsTest, ShownNowhereItStillKeeps)
{
    KeptDiagnostics kept;
    Fail(kept, "Can't open %s!\r\n", "x.kon");
    EXPECT_EQ(kept.LastMessage(), "Can't open x.kon!\r\n");
    EXPECT_EQ(kept.LastMessageLine(), "Can't open x.kon!");
}

TEST(FormatMessageBufferTest, CutsATooLongTextWithoutOverrun)
{
    const std::string path(3000, 'p');
    FormatMessageBuffer("Formatfehler Juhu in %s!\n", path.c_str());
    const std::string whole = "Formatfehler Juhu in " + path + "!\n";
    // The full text has 3023 characters, and the last place in the buffer is reserved for the
    // terminator, so the cut falls inside the path.
    EXPECT_EQ(std::string(messageBuffer), whole.substr(0, kMessageBufferSize - 1));
}

// The longest fixed parts here take 28 characters, which makes 2052 with the path, so the buffer
// needs at least 2053 bytes. Shrinking it or lengthening a message can break this.
TEST(FormatMessageBufferTest, EveryMessageFitsWholeForAPathOf2024Characters)
{
    const std::string path(2024, 'p');
    const struct {
        const char* format;
        std::string whole;
    } cases[] = {
        {"Formatfehler Juhu in %s!\n", "Formatfehler Juhu in " + path + "!\n"},
        {"Unerwartetes Dateiende in %s!\n", "Unerwartetes Dateiende in " + path + "!\n"},
        {"Anzahl Flaechen nicht OK: %s!\n", "Anzahl Flaechen nicht OK: " + path + "!\n"},
        {"Kein Speicher fuer %s!\n", "Kein Speicher fuer " + path + "!\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        FormatMessageBuffer(c.format, path.c_str());
        EXPECT_EQ(std::string(messageBuffer), c.whole);
    }
    // -32768 is the longest a signed 16-bit number can print, at six characters, which makes this
    // the worst case for the message.
    FormatMessageBuffer("Falsche Anzahl %d in %s!\n", -32768, path.c_str());
    EXPECT_EQ(std::string(messageBuffer), "Falsche Anzahl -32768 in " + path + "!\n");
}

TEST(DiagnosticPathTest, PercentSignsInAPathArePrintedAsTheyStand)
{
    TempDir dir;
    // No such file is created, so opening fails and the name reaches the message. It must go in as
    // an argument: used as a format, %s and %n would access arguments that do not exist, and %%
    // would shrink to one sign.
    const std::string path = dir.File("a%sb%d%n%%.kon");
    CConstruction doc;
    std::string last;
    EXPECT_EQ(LoadPath(doc, path, &last), "Can't open " + path + "!\nReturn->");
    EXPECT_EQ(last, "Can't open " + path + "!\n");
    EXPECT_EQ(doc.loaded, 0);
}

TEST(DiagnosticPathTest, APathLongerThanTheBufferIsCutShort)
{
    TempDir dir;
    const std::string path = dir.File(std::string(3000, 'q'));
    CConstruction doc;
    const std::string output = LoadPath(doc, path);
    const std::string whole = "Can't open " + path + "!\n";
    // The cut removes the closing "!" and the newline too, so the prompt follows the last
    // remaining path character on the same line.
    EXPECT_EQ(output, whole.substr(0, kMessageBufferSize - 1) + "Return->");
    EXPECT_EQ(doc.loaded, 0);
}

}  // namespace
