// Loading construction files: reference files, every check of the
// loader with its exact output and what the document holds afterwards, the
// mends for files the saver writes, and class tags across the 16-bit wrap.
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BinaryInput.h"
#include "Construction.h"
#include "FileLayout.h"
#include "InjectedFileFaults.h"
#include "LoadHelpers.h"
#include "TestFiles.h"

namespace {

// For a list whose reading stopped halfway: the count is already the full one and the array
// exists, but just the first `filled` elements are compared. Nothing is said about the elements
// behind them.
template <class T>
testing::AssertionResult HoldsPrefix(const CountedList<T>& list, const std::vector<T>& records, int filled)
{
    if (list.count != static_cast<int16_t>(records.size()))
        return testing::AssertionFailure() << "count " << list.count << ", expected " << records.size();
    if (list.items == nullptr)
        return testing::AssertionFailure() << "no array";
    for (int i = 0; i < filled; ++i)
        if (!SameBits(list.items[i], records[static_cast<size_t>(i)]))
            return testing::AssertionFailure() << "element " << i << " differs";
    return testing::AssertionSuccess();
}

// The state of a list in a new document, which a load that stops earlier must not change. An array
// of no elements does not pass, because the pointer has to be null as well.
template <class T>
testing::AssertionResult Untouched(const CountedList<T>& list)
{
    if (list.count != 0 || list.items != nullptr)
        return testing::AssertionFailure() << "count " << list.count << ", array " << list.items;
    return testing::AssertionSuccess();
}

// The state between reading a count and creating the array, which is where a bad class header
// stops the points and the three kinds of lines.
template <class T>
testing::AssertionResult CountWithoutArray(const CountedList<T>& list, size_t count)
{
    if (list.count != static_cast<int16_t>(count) || list.items != nullptr)
        return testing::AssertionFailure() << "count " << list.count << ", array " << list.items;
    return testing::AssertionSuccess();
}

// The faces are passed separately because `file` holds them as index records, not as vertex lists.
// `loaded` is not looked at here, so callers check it themselves.
void ExpectComplete(const CConstruction& doc, const KonFile& file, const FaceList& faces)
{
    EXPECT_TRUE(ListHolds(doc.points, file.points));
    EXPECT_EQ(FacesOf(doc), faces);
    EXPECT_TRUE(ListHolds(doc.formats, file.formats));
    EXPECT_TRUE(ListHolds(doc.dashedLines, file.dashedLines));
    EXPECT_TRUE(ListHolds(doc.lines, file.lines));
    EXPECT_TRUE(ListHolds(doc.dimensionLines, file.dimensionLines));
}

/// What the document holds after a load of `file` that stopped at `at`: the
/// sections before it complete, its own list as the failure left it, the
/// later ones untouched.
void ExpectStoppedAt(const CConstruction& doc, const KonFile& file, const FaceList& faces, const LayoutItem& at)
{
    EXPECT_EQ(doc.loaded, 0);
    const Section order[] = {Section::Points, Section::Index, Section::Formats, Section::DashedLines,
                             Section::Lines, Section::Zero, Section::DimensionLines};
    // These three items stand between the count and the first record, so a failure at any of them
    // leaves the list in the same state.
    const bool inHeader = at.item == Item::NewClass || at.item == Item::Schema || at.item == Item::ClassName;
    // True while the loop is still in sections that were read completely. A failure in the file
    // header comes before all of them, so it starts as false and each list has to be untouched.
    bool before = at.section != Section::File;
    for (Section s : order) {
        SCOPED_TRACE(SectionName(s));
        const bool here = s == at.section;
        // Cleared on reaching the failed section and not set again, so that the later sections
        // take the untouched branch.
        if (here)
            before = false;
        // Generic because the lists hold different record types. A failure at a Record item
        // matches no branch for the failed section itself, so its list is then left unchecked.
        auto check = [&](const auto& list, const auto& records) {
            if (before && !here) {
                EXPECT_TRUE(ListHolds(list, records));
            } else if (!here) {
                EXPECT_TRUE(Untouched(list));
            } else if (at.item == Item::Count) {
                EXPECT_EQ(list.items, nullptr);  // a count that was refused
            } else if (inHeader) {
                EXPECT_TRUE(CountWithoutArray(list, records.size()));
            } else if (at.item == Item::Tag) {
                // The tag stands in front of record `index`, so exactly that many records were
                // read before it: a bad tag at index 1 leaves one record to compare.
                EXPECT_TRUE(HoldsPrefix(list, records, at.index));
            }
        };
        switch (s) {
        case Section::Points: check(doc.points, file.points); break;
        // The faces do not go through `check`, because the file's index records are not what the
        // document stores. A refused count, a bad class header or a bad tag in this section leaves
        // the list untouched; a bad point number is the exception.
        case Section::Index:
            if (before && !here) {
                EXPECT_EQ(FacesOf(doc), faces);
            } else if (here && at.item == Item::Record) {
                EXPECT_FALSE(FacesOf(doc).empty());  // the point index test keeps what it built
            } else {
                EXPECT_TRUE(Untouched(doc.faces));
            }
            break;
        case Section::Formats:
            // Its count is set together with its array.
            if (here && inHeader) {
                EXPECT_TRUE(Untouched(doc.formats));
            } else {
                check(doc.formats, file.formats);
            }
            break;
        case Section::DashedLines: check(doc.dashedLines, file.dashedLines); break;
        case Section::Lines: check(doc.lines, file.lines); break;
        case Section::DimensionLines: check(doc.dimensionLines, file.dimensionLines); break;
        // The zero word has no list of its own. Passing it has still cleared `before`, so the
        // dimension lines behind it are expected untouched while everything up to the lines is
        // complete.
        default: break;
        }
    }
}

// One change to one item of EverySectionFile and the output it must cause. Section, item and index
// are looked up in the layout, so a row needs no byte offsets, and the index matters for records
// and tags alone. In "index tag" the word 0x8005 stands where 0x8004 belongs, which the output
// shows as the signed values -32763 and -32764.
struct LoadFailure {
    const char* name;
    Section section;
    Item item;
    int index;
    /// The word written at `at` bytes into the item, or, with flipLastByte,
    /// the item's last byte changed in case.
    size_t at;
    uint16_t word;
    bool flipLastByte;
    // Without the "Return->" that the test appends to it.
    const char* output;
};

// EverySectionFile: class tags 0x8001 (points), 0x8004 (index), 0x800C
// (formats), 0x800F (dashed lines), 0x8012 (lines), 0x8015 (dimension lines).
const LoadFailure kLoadFailures[] = {
    {"header word 2880", Section::File, Item::FileHeader, 0, 0, 2881, false,
     "I: 2881 S: 2880\nFormatfehler 1 in mem.kon!\n"},
    {"header word 0", Section::File, Item::FileHeader, 0, 2, 0x0100, false,
     "I: 256 S: 0\nFormatfehler 1 in mem.kon!\n"},
    {"header word 2025", Section::File, Item::FileHeader, 0, 4, 2024, false,
     "I: 2024 S: 2025\nFormatfehler 1 in mem.kon!\n"},
    {"last header word", Section::File, Item::FileHeader, 0, 6, 0xFFFF, false,
     "I: -1 S: 0\nFormatfehler 1 in mem.kon!\n"},
    {"points new-class mark", Section::Points, Item::NewClass, 0, 0, 0xFFFE, false,
     "I: -2 S: -1\nFormatfehler 7 in mem.kon!\n"},
    {"points schema", Section::Points, Item::Schema, 0, 0, 1, false, "I: 1 S: 0\nFormatfehler 7 in mem.kon!\n"},
    {"points name length", Section::Points, Item::ClassName, 0, 0, 9, false, "Formatfehler 8 in mem.kon!\n"},
    {"points name letter", Section::Points, Item::ClassName, 0, 0, 0, true, "Formatfehler 8 in mem.kon!\n"},
    {"points tag", Section::Points, Item::Tag, 1, 0, 0x8002, false, "I: -32766 S: -32767\nFormatfehler 12!\n"},
    {"index new-class mark", Section::Index, Item::NewClass, 0, 0, 0x7FFF, false,
     "I: 32767 S: -1\nFormatfehler 13 in mem.kon!\n"},
    {"index schema", Section::Index, Item::Schema, 0, 0, 0xFFFF, false, "I: -1 S: 0\nFormatfehler 13 in mem.kon!\n"},
    {"index name length", Section::Index, Item::ClassName, 0, 0, 7, false, "Formatfehler 14 in mem.kon!\n"},
    {"index name letter", Section::Index, Item::ClassName, 0, 0, 0, true, "Formatfehler 14 in mem.kon!\n"},
    {"index tag", Section::Index, Item::Tag, 3, 0, 0x8005, false,
     "I: -32763 S: -32764\nFalscher Trenner1: ffff8004!\n"},
    {"index point", Section::Index, Item::Record, 1, 0, 2, false, "Falscher Punkt: 0, 2!\n"},
    {"formats new-class mark", Section::Formats, Item::NewClass, 0, 0, 0, false,
     "I: 0 S: -1\nFormatfehler 17 in mem.kon!\n"},
    {"formats schema", Section::Formats, Item::Schema, 0, 0, 2, false, "I: 2 S: 0\nFormatfehler 17 in mem.kon!\n"},
    {"formats name length", Section::Formats, Item::ClassName, 0, 0, 8, false, "Formatfehler 18 in mem.kon!\n"},
    {"formats name letter", Section::Formats, Item::ClassName, 0, 0, 0, true, "Formatfehler 18 in mem.kon!\n"},
    {"formats tag", Section::Formats, Item::Tag, 1, 0, 0x800D, false,
     "I: -32755 S: -32756\nFalscher Trenner2: ffff800c!\n"},
    {"dashed lines new-class mark", Section::DashedLines, Item::NewClass, 0, 0, 0xFFFD, false,
     "I: -3 S: -1\nFormatfehler 17 in mem.kon!\n"},
    {"dashed lines schema", Section::DashedLines, Item::Schema, 0, 0, 1, false,
     "I: 1 S: 0\nFormatfehler 17 in mem.kon!\n"},
    {"dashed lines name length", Section::DashedLines, Item::ClassName, 0, 0, 8, false,
     "Formatfehler 18 in mem.kon!\n"},
    {"dashed lines name letter", Section::DashedLines, Item::ClassName, 0, 0, 0, true,
     "Formatfehler 18 in mem.kon!\n"},
    {"dashed lines tag", Section::DashedLines, Item::Tag, 1, 0, 0x8010, false,
     "I: -32752 S: -32753\nFormatfehler 20 in mem.kon!\n"},
    {"lines new-class mark", Section::Lines, Item::NewClass, 0, 0, 0x8001, false,
     "I: -32767 S: -1\nFormatfehler 17 in mem.kon!\n"},
    {"lines schema", Section::Lines, Item::Schema, 0, 0, 1, false, "I: 1 S: 0\nFormatfehler 17 in mem.kon!\n"},
    {"lines name length", Section::Lines, Item::ClassName, 0, 0, 14, false, "Formatfehler 18 in mem.kon!\n"},
    {"lines name letter", Section::Lines, Item::ClassName, 0, 0, 0, true, "Formatfehler 18 in mem.kon!\n"},
    {"lines tag", Section::Lines, Item::Tag, 1, 0, 0x8013, false,
     "I: -32749 S: -32750\nFormatfehler 20 in mem.kon!\n"},
    {"zero word", Section::Zero, Item::ZeroWord, 0, 0, 1, false, "Formatfehler Juhu in mem.kon!\n"},
    {"zero word 0xFFFF", Section::Zero, Item::ZeroWord, 0, 0, 0xFFFF, false, "Formatfehler Juhu in mem.kon!\n"},
    {"dimension lines new-class mark", Section::DimensionLines, Item::NewClass, 0, 0, 0xFEFF, false,
     "I: -257 S: -1\nFormatfehler 17 in mem.kon!\n"},
    {"dimension lines schema", Section::DimensionLines, Item::Schema, 0, 0, 1, false,
     "I: 1 S: 0\nFormatfehler 17 in mem.kon!\n"},
    {"dimension lines name length", Section::DimensionLines, Item::ClassName, 0, 0, 0, false,
     "Formatfehler 18 in mem.kon!\n"},
    {"dimension lines name letter", Section::DimensionLines, Item::ClassName, 0, 0, 0, true,
     "Formatfehler 18 in mem.kon!\n"},
    {"dimension lines tag", Section::DimensionLines, Item::Tag, 1, 0, 0x8001, false,
     "I: -32767 S: -32747\nFormatfehler 20 in mem.kon!\n"},
};

TEST(LoaderTest, EveryCheckStopsTheLoadWithItsMessage)
{
    const KonFile file = EverySectionFile();
    const auto layout = LayoutOf(file);
    const Bytes good = file.Build();
    for (const LoadFailure& c : kLoadFailures) {
        SCOPED_TRACE(c.name);
        const LayoutItem& item = Find(layout, c.section, c.item, c.index);
        Bytes bytes = good;
        // Bit 0x20 is the difference between upper and lower case in ASCII, so "CObPunkt" becomes
        // "CObPunkT". The length word stays right, which leaves the comparison of the letters to
        // find the change.
        if (c.flipLastByte)
            bytes.at(item.offset + item.size - 1) ^= 0x20;
        else
            PatchWord(bytes, item.offset + c.at, c.word);
        // Guards against a row that writes the word already standing there; the file would then
        // load and the row would test nothing.
        ASSERT_NE(bytes, good);
        // A new document for each row, since ExpectStoppedAt takes null arrays and zero counts as
        // the sign that a section was not reached.
        CConstruction doc;
        std::string last;
        const std::string output = LoadBytes(doc, bytes, "mem.kon", &last);
        EXPECT_EQ(output, std::string(c.output) + "Return->");
        // The message is what is kept, not the line CheckWord showed.
        const std::string message = c.output;
        // Cuts out the last line with its newline. The search starts at size - 2 to step over the
        // final newline; when there is a single line, rfind gives npos, and npos + 1 wraps to 0,
        // so the whole text is taken. "I: 1 S: 0\nFormatfehler 7 in mem.kon!\n" gives
        // "Formatfehler 7 in mem.kon!\n".
        EXPECT_EQ(last, message.substr(message.rfind('\n', message.size() - 2) + 1));
        ExpectStoppedAt(doc, file, {{1}}, item);
        // A word that is there and wrong is never taken for the file's end.
        EXPECT_NE(doc.loadFailure.cause, LoadCause::None);
        EXPECT_NE(doc.loadFailure.cause, LoadCause::CutShort);
    }
}

// The count word is read as a signed 16-bit number, so any word from 0x8000 up is negative. The
// words tried include both ends of that range, -32768 and -1. A refused count reports itself
// without the "I: ... S: ..." line that a wrong fixed word produces.
TEST(LoaderTest, ANegativeCountIsRefusedInEverySection)
{
    const KonFile file = EverySectionFile();
    const auto layout = LayoutOf(file);
    const Section sections[] = {Section::Points, Section::Index, Section::Formats, Section::DashedLines,
                                Section::Lines, Section::DimensionLines};
    const struct {
        uint16_t word;
        const char* shown;
    } counts[] = {{0x8000, "-32768"}, {0xFFFF, "-1"}, {0xFFFE, "-2"}};
    for (Section section : sections)
        for (const auto& count : counts) {
            SCOPED_TRACE(testing::Message() << SectionName(section) << " " << count.shown);
            const LayoutItem& item = Find(layout, section, Item::Count);
            Bytes bytes = file.Build();
            PatchWord(bytes, item.offset, count.word);
            CConstruction doc;
            EXPECT_EQ(LoadBytes(doc, bytes),
                      std::string("Falsche Anzahl ") + count.shown + " in mem.kon!\nReturn->");
            // With a Count item, the refused section must have no array, but its stored count is
            // left open.
            ExpectStoppedAt(doc, file, {{1}}, item);
        }
}

// Ties the layout and the builder to fixed numbers before the loader runs, so an error common to
// both would show here. The tags follow from the record counts: 0x8001 + 2 + 1 = 0x8004 for the
// index, + 7 + 1 = 0x800C for the formats.
TEST(LoaderTest, The441ByteSampleLoadsWithItsClassTags)
{
    const KonFile file = SampleFile441();
    const Bytes bytes = file.Build();
    ASSERT_EQ(bytes.size(), 441u);
    const auto layout = LayoutOf(file);
    EXPECT_EQ(WordAt(bytes, Find(layout, Section::Points, Item::Tag, 1).offset), 0x8001);
    // Starts at 1 because record 0 has the class header in front of it: 7 records, 6 tags.
    for (int k = 1; k < 7; ++k)
        EXPECT_EQ(WordAt(bytes, Find(layout, Section::Index, Item::Tag, k).offset), 0x8004);
    EXPECT_EQ(WordAt(bytes, Find(layout, Section::Formats, Item::Tag, 1).offset), 0x800C);
    EXPECT_EQ(WordAt(bytes, Find(layout, Section::DimensionLines, Item::Tag, 1).offset), 0x8011);

    TempDir dir;
    const std::string path = dir.File("example.kon");
    WriteFileBytes(path, bytes);
    CConstruction doc;
    std::string last;
    EXPECT_EQ(LoadPath(doc, path, &last), "");
    EXPECT_EQ(doc.loaded, 1);
    EXPECT_EQ(last, "");
    ExpectComplete(doc, file, {{1}});
    // The single face {1} needs 7 records, as many as the file held, so saving would write the
    // same count word.
    EXPECT_EQ(doc.CountFaceIndexRecords(), 7);
}

// The two index rows break the first and the last separator of that section, so a check that runs
// for part of the records would be noticed. The dashed lines have a single record here and
// therefore no tag to change.
TEST(LoaderTest, The441ByteSampleWithAnyOneTagChangedFails)
{
    const KonFile file = SampleFile441();
    const auto layout = LayoutOf(file);
    const struct {
        Section section;
        int index;
        const char* message;
    } cases[] = {
        {Section::Points, 1, "Formatfehler 12!\n"},
        {Section::Index, 1, "Falscher Trenner1: ffff8004!\n"},
        {Section::Index, 6, "Falscher Trenner1: ffff8004!\n"},
        {Section::Formats, 1, "Falscher Trenner2: ffff800c!\n"},
        {Section::DimensionLines, 1, "Formatfehler 20 in mem.kon!\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const LayoutItem& tag = Find(layout, c.section, Item::Tag, c.index);
        Bytes bytes = file.Build();
        // 0x8000 lies below the first class tag, 0x8001, so it matches no section of this file.
        PatchWord(bytes, tag.offset, 0x8000);
        CConstruction doc;
        // The layout supplies the expected value. For the dimension lines, 0x8011 is shown as
        // -32751.
        EXPECT_EQ(LoadBytes(doc, bytes), "I: -32768 S: " + std::to_string(static_cast<int16_t>(tag.tag)) + "\n" +
                                             c.message + "Return->");
        EXPECT_EQ(doc.loaded, 0);
    }
}

TEST(LoaderTest, TheSmallestFileOf37Bytes)
{
    // Written out by hand to hold the builder to fixed bytes. After the 8 header bytes come three
    // count words of 0, the third being that of the formats, whose class header of 15 bytes
    // follows although there are no records. Two more counts, the zero word and the last count
    // make up the remaining 8 bytes: 8 + 6 + 15 + 8 = 37.
    const Bytes smallest = {0x40, 0x0B, 0x00, 0x00, 0xE9, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                            0x00, 0xFF, 0xFF, 0x00, 0x00, 0x09, 0x00, 'C',  'O',  'b',  'F',  'o',  'r',
                            'm',  'a',  't',  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    ASSERT_EQ(smallest.size(), 37u);
    KonFile file;
    // Without index records the section shrinks to its count word.
    file.index.clear();
    EXPECT_EQ(file.Build(), smallest);

    CConstruction doc;
    EXPECT_EQ(LoadBytes(doc, smallest), "");
    EXPECT_EQ(doc.loaded, 1);
    EXPECT_TRUE(Untouched(doc.points));
    EXPECT_TRUE(Untouched(doc.faces));
    EXPECT_EQ(doc.formats.count, 0);
    EXPECT_NE(doc.formats.items, nullptr);  // the one array, of no elements
    EXPECT_TRUE(Untouched(doc.dashedLines));
    EXPECT_TRUE(Untouched(doc.lines));
    EXPECT_TRUE(Untouched(doc.dimensionLines));
}

TEST(LoaderTest, AnEmptyFileOrAForeignHeaderIsNoConstruction)
{
    // With fewer than two bytes there is no complete word to compare, so the "I: ... S: ..." line
    // is missing. Otherwise the first two bytes are taken low byte first: "he" is 68 65, that is
    // 0x6568 or 25960.
    const struct {
        const char* name;
        Bytes bytes;
        const char* output;
    } cases[] = {
        {"empty", {}, "Formatfehler 1 in mem.kon!\nReturn->"},
        {"one byte", {0x40}, "Formatfehler 1 in mem.kon!\nReturn->"},
        {"41 0B", {0x41, 0x0B, 0x00, 0x00, 0xE9, 0x07, 0x00, 0x00}, "I: 2881 S: 2880\nFormatfehler 1 in mem.kon!\nReturn->"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "I: 25960 S: 2880\nFormatfehler 1 in mem.kon!\nReturn->"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CConstruction doc;
        EXPECT_EQ(LoadBytes(doc, c.bytes), c.output);
        EXPECT_EQ(doc.loaded, 0);
        EXPECT_TRUE(Untouched(doc.points));
        EXPECT_TRUE(Untouched(doc.formats));
    }
}

TEST(LoaderTest, APathThatDoesNotOpenLeavesTheDocumentEmpty)
{
    TempDir dir;
    const std::string folder = dir.File("\xC3\x9C" "bung");  // Übung
    std::filesystem::create_directory(FileSystemPath(folder));
    // The failure keeps why the system refused, so that nothing need ask it again.
    const struct {
        std::string path;
        int error;
        FileKind kind;
    } cases[] = {
        {dir.File("missing.kon"), ENOENT, FileKind::Regular},
        {dir.File("no/such/folder.kon"), ENOENT, FileKind::Regular},
        {"", ENOENT, FileKind::Regular},
        {folder, EISDIR, FileKind::Folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CConstruction doc;
        std::string last;
        EXPECT_EQ(LoadPath(doc, c.path, &last), "Can't open " + c.path + "!\nReturn->");
        EXPECT_EQ(last, "Can't open " + c.path + "!\n");
        EXPECT_EQ(doc.loaded, 0);
        EXPECT_EQ(doc.loadFailure.cause, LoadCause::CantOpen);
        EXPECT_EQ(doc.loadFailure.error, c.error);
        EXPECT_EQ(doc.loadFailure.kind, c.kind);
        EXPECT_TRUE(Untouched(doc.points));
        EXPECT_TRUE(Untouched(doc.formats));
    }
}

// The system refusing a read ends the load as a short read ends it, with the
// same message, but its cause is the read error with the system's errno
// value, not a fault of the format.
TEST(LoaderTest, AReadErrorEndsTheLoadAsAReadErrorWithTheSystemsError)
{
    // More than one buffer of the reader, so that a later read fails inside the points.
    KonFile kon = EverySectionFile();
    for (int i = static_cast<int>(kon.points.size()); i < 20000; ++i)
        kon.points.push_back(SamplePoint(i));
    TempDir dir;
    const std::string path = dir.File("Gr\xC3\xB6\xC3\x9F" "e.kon");  // Größe.kon
    WriteFileBytes(path, kon.Build());
    const struct {
        const char* name;
        int nth;
        std::string output;
    } cases[] = {
        {"the first read", 1, "Formatfehler 1 in " + path + "!\nReturn->"},
        {"a read inside the points", 2, "Unerwartetes Dateiende in " + path + "!\nReturn->"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CConstruction doc;
        const InjectedFileFault fault(FileStep::Read, c.nth);
        EXPECT_EQ(LoadPath(doc, path), c.output);
        EXPECT_EQ(fault.Taken(), c.nth);  // nothing is read after the error
        EXPECT_EQ(doc.loaded, 0);
        EXPECT_EQ(doc.loadFailure.cause, LoadCause::ReadFailed);
        EXPECT_EQ(doc.loadFailure.error, EIO);
    }
}

TEST(LoaderTest, BytesBehindTheLastSectionAreReportedButTheDocumentLoads)
{
    KonFile noDimensionLines = SampleFile441();
    // The file then ends with a count word of 0 instead of a record, so the check for further
    // bytes has to work after an empty last section too.
    noDimensionLines.dimensionLines.clear();
    const struct {
        const char* name;
        KonFile file;
        Bytes extra;
    } cases[] = {
        {"one byte", EverySectionFile(), {0x00}},
        {"a whole word", EverySectionFile(), {0x01, 0x80}},
        {"no dimension lines", noDimensionLines, {0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.file.Build();
        bytes.insert(bytes.end(), c.extra.begin(), c.extra.end());
        TempDir dir;
        const std::string path = dir.File("extra.kon");
        WriteFileBytes(path, bytes);
        CConstruction doc;
        // The one case in these tests where something is reported and `loaded` is still 1: all
        // sections were read before the surplus was noticed, so the document is complete.
        EXPECT_EQ(LoadPath(doc, path), "EOF not found: " + path + "!\nReturn->");
        EXPECT_EQ(doc.loaded, 1);
        ExpectComplete(doc, c.file, {{1}});
    }
}

// The word behind the count 0 tells the two forms apart. It is 0xFFFF when a class header follows,
// and otherwise the count of the dashed lines, here 2. A loader that guessed wrongly would take
// 0xFFFF for a count of -1, or the 2 for a bad header.
TEST(LoaderTest, FormatsCountZeroLoadsWithAndWithoutItsClassHeader)
{
    for (bool header : {true, false}) {
        SCOPED_TRACE(header ? "with header" : "without header");
        KonFile file = EverySectionFile();
        file.formats.clear();
        file.formatHeaderWhenEmpty = header;
        const Bytes bytes = file.Build();
        // The header takes a class index when it stands there, none when not.
        const auto layout = LayoutOf(file);
        // The formats would have had 0x800C. An empty section with a header uses up that number,
        // one without passes it on to the dashed lines.
        EXPECT_EQ(Find(layout, Section::DashedLines, Item::Tag, 1).tag, header ? 0x800D : 0x800C);
        CConstruction doc;
        EXPECT_EQ(LoadBytes(doc, bytes), "");
        EXPECT_EQ(doc.loaded, 1);
        ExpectComplete(doc, file, {{1}});
    }
}

// After the formats count come just four words of 0, 22 bytes in the whole file. Looking for a
// class header must neither consume the next count nor fail so close to the end.
TEST(LoaderTest, FormatsCountZeroWithoutHeaderAndNothingBehind)
{
    KonFile file;
    file.index.clear();
    file.formatHeaderWhenEmpty = false;
    CConstruction doc;
    EXPECT_EQ(LoadBytes(doc, file.Build()), "");
    EXPECT_EQ(doc.loaded, 1);
}

TEST(LoaderTest, TheFormatsHeaderIsFoundWhereverTheFileIsCutIntoReads)
{
    // With no points, the formats count word ends at 26 + 10 N: for N = 6551
    // index records exactly at 64 KiB, where a buffered reader refills.
    for (int records : {6550, 6551, 6552})
        for (bool header : {true, false}) {
            SCOPED_TRACE(testing::Message() << records << (header ? " with header" : " without header"));
            KonFile file;
            // Each face of one vertex adds one index record to six fixed ones, hence records - 6
            // faces. The vertex is -1 because the file has no points, so no ordinary point number
            // would be valid.
            file.index = CanonicalIndex(FaceList(static_cast<size_t>(records - 6), {-1}));
            file.formatHeaderWhenEmpty = header;
            file.dashedLines = {SampleLine(1), SampleLine(2)};
            const auto layout = LayoutOf(file);
            // The constant 26 is made up of 8 header bytes, the points count, the index count, its
            // class header of 14 bytes and the formats count, less the 2 bytes of the tag that
            // record 0 lacks, which gives 24, plus 2 for the offset's end. Each record then adds 8
            // bytes and a tag of 2. For 6551 records this is 65536.
            ASSERT_EQ(Find(layout, Section::Formats, Item::Count).offset + 2, 26 + 10 * static_cast<size_t>(records));
            TempDir dir;
            const std::string path = dir.File("big.kon");
            WriteFileBytes(path, file.Build());
            CConstruction doc;
            EXPECT_EQ(LoadPath(doc, path), "");
            EXPECT_EQ(doc.loaded, 1);
            EXPECT_EQ(doc.faces.count, records - 6);
            EXPECT_TRUE(ListHolds(doc.dashedLines, file.dashedLines));
        }
}

// An index stream the loader accepts although the saver would arrange it differently, with the
// faces it must decode to.
struct NonCanonical {
    const char* name;
    std::vector<CObIndex> stream;
    FaceList faces;
};

// In these streams, single vertices behind Marker(0) are faces of their own. Behind the first
// Marker(9), vertices collect into one face until the next Marker(9), and a Marker(9) with no
// vertex before it ends the faces; what follows is read but adds nothing. The value 65541 is 65536
// + 5 and is stored in 16 bits as 5.
const NonCanonical kNonCanonical[] = {
    {"polygon of four vertices",
     {Marker(0), Marker(1), Marker(4), Marker(7), Marker(9), Vertex(0), Vertex(1), Vertex(2), Vertex(3),
      Marker(9), Marker(9)},
     {{0, 1, 2, 3}}},
    {"polygons of one and three vertices",
     {Marker(0), Vertex(7), Marker(1), Marker(4), Marker(7), Marker(9), Vertex(5), Marker(9), Vertex(1),
      Vertex(2), Vertex(3), Marker(9), Vertex(0), Vertex(1), Vertex(2), Vertex(3), Vertex(4), Marker(9),
      Marker(9)},
     {{7}, {5}, {1, 2, 3}, {0, 1, 2, 3, 4}}},
    {"records behind the end marker",
     {Marker(0), Marker(1), Marker(4), Marker(7), Marker(9), Marker(9), Vertex(3), Marker(9)},
     {}},
    {"vertex values outside sixteen bits",
     {Marker(0), Vertex(65541), Marker(1), Marker(4), Marker(7), Marker(9), Marker(9)},
     {{5}}},
};

// Vertex 7 is the highest that the streams use after reduction to 16 bits, so 8 points make all of
// them valid. The count word and the later tags of the built file follow the length of `stream`,
// whatever faces it describes.
KonFile WithIndex(const std::vector<CObIndex>& stream)
{
    KonFile file = EverySectionFile();
    file.points.clear();
    for (int n = 1; n <= 8; ++n)
        file.points.push_back(SamplePoint(n));
    file.index = stream;
    return file;
}

TEST(LoaderTest, ANonCanonicalFaceSectionNumberedByTheClassIndexRuleLoads)
{
    for (const NonCanonical& c : kNonCanonical) {
        SCOPED_TRACE(c.name);
        const KonFile file = WithIndex(c.stream);
        CConstruction doc;
        EXPECT_EQ(LoadBytes(doc, file.Build()), "");
        EXPECT_EQ(doc.loaded, 1);
        ExpectComplete(doc, file, c.faces);
    }
}

TEST(LoaderTest, ANonCanonicalFaceSectionIsSavedBackCanonical)
{
    for (const NonCanonical& c : kNonCanonical) {
        SCOPED_TRACE(c.name);
        const KonFile file = WithIndex(c.stream);
        CConstruction doc;
        LoadBytes(doc, file.Build());
        // Without a complete load there would be nothing meaningful to save, so the comparison
        // below is not attempted.
        ASSERT_EQ(doc.loaded, 1);
        // The count word is the new record count and every later class tag
        // follows from it.
        KonFile canonical = file;
        // Replacing the records is enough, since Build derives the count word and the tags from
        // them.
        canonical.index = CanonicalIndex(c.faces);
        EXPECT_EQ(ComposedFile(doc), canonical.Build());
        CConstruction again;
        EXPECT_EQ(LoadBytes(again, canonical.Build()), "");
        EXPECT_EQ(again.loaded, 1);
    }
}

TEST(LoaderTest, LaterClassTagsFollowTheCountWordNotTheDecodedFaces)
{
    // The same files with every later tag numbered from the record count the
    // decoded faces give: the first format separator no longer matches.
    for (const NonCanonical& c : kNonCanonical) {
        const KonFile file = WithIndex(c.stream);
        CConstruction probe;
        int result = 0;
        // Decoding alone gives the faces without depending on the later sections. The tag is the
        // one the index has behind 8 points: 0x8001 + 8 + 1 = 0x800A.
        DecodeRecords(probe, c.stream, 0x800A, 8, result);
        // How many records the saver would save on this stream, and so how far each later tag
        // would move down. The stream with 65541 has 7 records and its face {5} needs 7, so it
        // gives 0 and is skipped.
        const int lower = static_cast<int>(c.stream.size()) - probe.CountFaceIndexRecords();
        if (lower == 0)
            continue;  // canonical in count: nothing to tell apart
        SCOPED_TRACE(c.name);
        Bytes bytes = file.Build();
        // The points and the index come before the difference takes effect, so their tags stay.
        // Class headers carry no number and need no change either.
        for (const LayoutItem& item : LayoutOf(file))
            if (item.item == Item::Tag && item.section != Section::Points && item.section != Section::Index)
                PatchWord(bytes, item.offset, static_cast<uint16_t>(item.tag - lower));
        // The layout is a temporary here, so the tag is copied out before the statement ends and
        // the reference from Find becomes invalid.
        const uint16_t expected = Find(LayoutOf(file), Section::Formats, Item::Tag, 1).tag;
        CConstruction doc;
        // The first changed word the loader meets is the format separator. For the 11 records of
        // the first stream it expects 0x800A + 11 + 1 = 0x8016, shown as -32746 and as ffff8016.
        EXPECT_EQ(LoadBytes(doc, bytes), "I: " + std::to_string(static_cast<int16_t>(expected - lower)) +
                                             " S: " + std::to_string(static_cast<int16_t>(expected)) +
                                             "\nFalscher Trenner2: " + SignExtendedHex(expected) + "!\nReturn->");
        EXPECT_EQ(doc.loaded, 0);
    }
}

TEST(LoaderTest, ClassTagAfterThePointsWrapsInSixteenBits)
{
    // No face index section, so the formats follow the points directly and
    // their separator is the tag after the points.
    const struct {
        int points;
        // 0x8001 + points + 1 in 16 bits: 32765 points give 0xFFFF, one more gives 0x10000, which
        // is cut to 0x0000. The large cases thus lie on both sides of the wrap.
        uint16_t tag;
    } cases[] = {{1, 0x8003}, {2, 0x8004}, {32765, 0xFFFF}, {32766, 0x0000}, {32767, 0x0001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        KonFile file;
        for (int n = 0; n < c.points; ++n)
            file.points.push_back(SamplePoint(n % 50));
        // An empty index takes no class index, so it does not shift the tag under test.
        file.index.clear();
        file.formats = {SampleFormat(1), SampleFormat(2)};
        file.dashedLines = {SampleLine(1), SampleLine(2)};
        const auto layout = LayoutOf(file);
        const LayoutItem& separator = Find(layout, Section::Formats, Item::Tag, 1);
        Bytes bytes = file.Build();
        ASSERT_EQ(WordAt(bytes, separator.offset), c.tag);

        CConstruction doc;
        EXPECT_EQ(LoadBytes(doc, bytes), "");
        EXPECT_EQ(doc.loaded, 1);
        EXPECT_EQ(doc.points.count, c.points);
        EXPECT_TRUE(ListHolds(doc.formats, file.formats));
        EXPECT_TRUE(ListHolds(doc.dashedLines, file.dashedLines));

        // Changes the top bit and nothing else, so a comparison that ignored it would let the file
        // pass. The expected 0x0000 then meets 0x8000, shown as "I: -32768 S: 0" and "Falscher
        // Trenner2: 0!".
        PatchWord(bytes, separator.offset, static_cast<uint16_t>(c.tag ^ 0x8000));
        CConstruction broken;
        EXPECT_EQ(LoadBytes(broken, bytes), "I: " + std::to_string(static_cast<int16_t>(c.tag ^ 0x8000)) +
                                                " S: " + std::to_string(static_cast<int16_t>(c.tag)) +
                                                "\nFalscher Trenner2: " + SignExtendedHex(c.tag) + "!\nReturn->");
    }
}

TEST(LoaderTest, ADocumentOf32767PointsLoadsAndNoMoreFit)
{
    KonFile file;
    for (int n = 0; n < 32767; ++n)
        file.points.push_back(SamplePoint(n % 97));
    // 32766 is the highest point number with 32767 points, and -1 is accepted beside it. The two
    // faces take 6 + 1 + 3 = 10 index records.
    file.index = CanonicalIndex({{32766}, {0, 32766, -1}});
    file.formats = {SampleFormat(1), SampleFormat(2)};
    const auto layout = LayoutOf(file);
    Bytes bytes = file.Build();
    // The points use up 32768 numbers from 0x8001 on, which gives 0x10001 and wraps to 0x0001.
    EXPECT_EQ(WordAt(bytes, Find(layout, Section::Index, Item::Tag, 1).offset), 0x0001);
    EXPECT_EQ(WordAt(bytes, Find(layout, Section::Formats, Item::Tag, 1).offset), 0x0001 + 10 + 1);

    CConstruction doc;
    EXPECT_EQ(LoadBytes(doc, bytes), "");
    EXPECT_EQ(doc.loaded, 1);
    ExpectComplete(doc, file, {{32766}, {0, 32766, -1}});

    // The tag the loader expects between the index records is 0x0001.
    PatchWord(bytes, Find(layout, Section::Index, Item::Tag, 1).offset, 0x8001);
    // A tag computed without the wrap in mind would still show 0x8001 as plausible; it has the
    // same low bits as the expected 0x0001 and must be refused.
    CConstruction broken;
    EXPECT_EQ(LoadBytes(broken, bytes), "I: -32767 S: 1\nFalscher Trenner1: 1!\nReturn->");

    // One point more does not fit in the count word.
    PatchWord(bytes, Find(layout, Section::Points, Item::Count).offset, 0x8000);
    // The index tag broken above is still in these bytes, but the points count comes first and
    // stops the load before it is reached.
    CConstruction tooMany;
    EXPECT_EQ(LoadBytes(tooMany, bytes), "Falsche Anzahl -32768 in mem.kon!\nReturn->");
    EXPECT_EQ(tooMany.loaded, 0);
}

}  // namespace
