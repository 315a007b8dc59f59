// A file cut short anywhere is never taken as loaded: the first read that
// finds no data fails with the message of what it was reading.
#include <string>

#include <gtest/gtest.h>

#include "Construction.h"
#include "FileLayout.h"
#include "LoadHelpers.h"
#include "TestFiles.h"

namespace {

// Puts the path in place of the first `%s`, skipping its two characters: `Formatfehler 1 in %s!`
// with `cut.kon` gives `Formatfehler 1 in cut.kon!`. A format without `%s` comes back as it is.
std::string WithPath(const std::string& format, const std::string& path)
{
    const size_t at = format.find("%s");
    return at == std::string::npos ? format : format.substr(0, at) + path + format.substr(at + 2);
}

/// The message of a load that finds the file ending inside `item`.
std::string MessageFor(const LayoutItem& item, const std::string& path)
{
    // Class headers have their own message numbers in the points and in the index; a section that
    // is neither takes the last of the three.
    const bool points = item.section == Section::Points;
    const bool index = item.section == Section::Index;
    switch (item.item) {
    case Item::FileHeader: return WithPath("Formatfehler 1 in %s!\n", path);
    case Item::Count:
    case Item::Record:
    case Item::ZeroWord: return WithPath("Unerwartetes Dateiende in %s!\n", path);
    case Item::NewClass:
    case Item::Schema:
        return WithPath(points ? "Formatfehler 7 in %s!\n" : index ? "Formatfehler 13 in %s!\n"
                                                                   : "Formatfehler 17 in %s!\n",
                        path);
    case Item::ClassName:
        return WithPath(points ? "Formatfehler 8 in %s!\n" : index ? "Formatfehler 14 in %s!\n"
                                                                   : "Formatfehler 18 in %s!\n",
                        path);
    // The separator messages of points, index and formats do not name the file. The latter two
    // print the tag in hex instead, so the expected text depends on the tag stored in the layout
    // item.
    case Item::Tag:
        if (points)
            return "Formatfehler 12!\n";
        if (index)
            return "Falscher Trenner1: " + SignExtendedHex(item.tag) + "!\n";
        if (item.section == Section::Formats)
            return "Falscher Trenner2: " + SignExtendedHex(item.tag) + "!\n";
        return WithPath("Formatfehler 20 in %s!\n", path);
    }
    // No load prints this, so an item the switch does not cover makes the comparison fail.
    return "?";
}

struct Fixture {
    const char* name;
    KonFile file;
};

// The last two are variants of the file with every section. One drops the formats and their
// header; the other has an index with two 9 markers in a row and vertex 1 ahead of vertex 0, so
// that cuts also fall into a less regular index.
std::vector<Fixture> Fixtures()
{
    KonFile noFormatHeader = EverySectionFile();
    noFormatHeader.formats.clear();
    noFormatHeader.formatHeaderWhenEmpty = false;
    KonFile nonCanonical = EverySectionFile();
    nonCanonical.index = {Marker(0), Marker(1), Marker(4), Marker(7), Marker(9), Vertex(1), Marker(9),
                          Marker(9), Vertex(0), Marker(9)};
    return {{"every section", EverySectionFile()},
            {"441-byte sample", SampleFile441()},
            {"no format header", noFormatHeader},
            {"non-canonical index", nonCanonical}};
}

TEST(TruncationTest, EveryCutIsReportedWithTheMessageOfWhatWasBeingRead)
{
    for (const Fixture& fixture : Fixtures()) {
        SCOPED_TRACE(fixture.name);
        const Bytes whole = fixture.file.Build();
        const auto layout = LayoutOf(fixture.file);
        // The layout has to reach exactly to the end of the file, or the late cuts would be
        // matched with the wrong item.
        ASSERT_EQ(layout.back().offset + layout.back().size, whole.size());
        {
            // The uncut file must load without a message first; otherwise a failure below would
            // say nothing about the cut.
            CConstruction doc;
            ASSERT_EQ(LoadBytes(doc, whole), "");
            ASSERT_EQ(doc.loaded, 1);
        }
        // `cut` is both the number of bytes kept and the offset of the first one missing, so it
        // finds the item the load fails in. It runs from the empty file to one byte short of the
        // whole.
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            const LayoutItem& item = ItemAt(layout, cut);
            SCOPED_TRACE(testing::Message() << "cut at " << cut << ", inside " << Describe(item));
            // A buffer of exactly the bytes left, so that a read past it shows.
            const Bytes shortened(whole.begin(), whole.begin() + static_cast<long>(cut));
            CConstruction doc;
            const std::string message = MessageFor(item, "cut.kon");
            std::string last;
            // The printed text ends in `Return->`, while the last message, handed back through
            // `last`, is compared without it.
            EXPECT_EQ(LoadBytes(doc, shortened, "cut.kon", &last), message + "Return->");
            EXPECT_EQ(doc.loaded, 0);
            EXPECT_EQ(last, message);
            // Whatever message the cut gives (a class header's, a class
            // tag's), the cause kept beside it is the file's end; in the
            // header it is no construction at all.
            EXPECT_EQ(doc.loadFailure.cause,
                      item.section == Section::File ? LoadCause::NotAConstruction : LoadCause::CutShort);
        }
    }
}

// Goes through a real file instead of a buffer, rewriting the same path for each cut, so the
// messages name the full path and not a bare `cut.kon`.
TEST(TruncationTest, FilesCutShortOnDiskAreReportedTheSameWay)
{
    const KonFile file = EverySectionFile();
    const Bytes whole = file.Build();
    const auto layout = LayoutOf(file);
    TempDir dir;
    const std::string path = dir.File("cut.kon");
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        const LayoutItem& item = ItemAt(layout, cut);
        SCOPED_TRACE(testing::Message() << "cut at " << cut << ", inside " << Describe(item));
        WriteFileBytes(path, Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
        CConstruction doc;
        EXPECT_EQ(LoadPath(doc, path), MessageFor(item, path) + "Return->");
        EXPECT_EQ(doc.loaded, 0);
    }
}

}  // namespace
