// Saving constructions: the bytes written, the class tag numbering of the
// saver, and the safety of the file being replaced (where the user's rights
// decide it: SaverPermissionTest).
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Construction.h"
#include "FileReplace.h"
#include "FileLayout.h"
#include "LoadHelpers.h"
#include "SaveHelpers.h"
#include "TestFiles.h"

namespace {

// A range that runs past the end gives no bytes, so a file that is too short fails the comparison
// instead of being read beyond its end.
Bytes Slice(const Bytes& bytes, size_t offset, size_t length)
{
    if (offset + length > bytes.size())
        return {};
    return Bytes(bytes.begin() + static_cast<long>(offset), bytes.begin() + static_cast<long>(offset + length));
}

// The header is six bytes longer than the name: CObPunkt takes 14 bytes, from 10 to 24 in the
// table below.
Bytes Header(const char* name)
{
    return ByteWriter().ClassHeader(name).bytes;
}

TEST(SaverTest, A381ByteFileHasEveryItemAtItsOffset)
{
    CConstruction doc;
    const CObPunkt p1 = SamplePoint(1), p2 = SamplePoint(2);
    const CObFormat f1 = SampleFormat(1);
    const LineRecord d1 = SampleLine(1), d2 = SampleLine(2), m1 = SampleLine(3);
    SetList(doc.points, {p1, p2});
    SetList(doc.formats, {f1});
    SetList(doc.dashedLines, {d1, d2});
    SetList(doc.dimensionLines, {m1});

    TempDir dir;
    const std::string path = dir.File("saved.kon");
    int result = 0;
    EXPECT_EQ(Save(doc, path, result), "");
    EXPECT_EQ(result, 1);
    const Bytes bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 381u);
    EXPECT_EQ(bytes, ComposedFile(doc));

    // Classes and objects share one running number that starts at 1, and a separator is 0x8000
    // plus the number of its class. CObPunkt is 1 and its points 2 and 3, so CObIndex is 4. Its
    // six markers take 5 to 10, CObFormat 11 and its format 12. CObStrichLinie is therefore 13,
    // which gives the separator 0x800D.
    const struct {
        size_t offset;
        Bytes content;
        const char* what;
    } items[] = {
        {0, {0x40, 0x0B, 0x00, 0x00, 0xE9, 0x07, 0x00, 0x00}, "file header"},
        {8, {0x02, 0x00}, "points count"},
        {10, Header("CObPunkt"), "CObPunkt header"},
        {24, ByteWriter().Point(p1).bytes, "point 1"},
        {72, {0x01, 0x80}, "point separator"},
        {74, ByteWriter().Point(p2).bytes, "point 2"},
        {122, {0x06, 0x00}, "index count"},
        {124, Header("CObIndex"), "CObIndex header"},
        {138, IndexSection(KonFile::DefaultIndex(), 0x8004), "six markers"},
        {196, {0x01, 0x00}, "formats count"},
        {198, Header("CObFormat"), "CObFormat header"},
        {213, ByteWriter().Format(f1).bytes, "format 1"},
        {261, {0x02, 0x00}, "dashed lines count"},
        {263, Header("CObStrichLinie"), "CObStrichLinie header"},
        {283, ByteWriter().Line(d1).bytes, "dashed line 1"},
        {307, {0x0D, 0x80}, "dashed line separator"},
        {309, ByteWriter().Line(d2).bytes, "dashed line 2"},
        {333, {0x00, 0x00}, "lines count"},
        {335, {0x00, 0x00}, "zero word"},
        {337, {0x01, 0x00}, "dimension lines count"},
        {339, Header("CObMassLinie"), "CObMassLinie header"},
        {357, ByteWriter().Line(m1).bytes, "dimension line 1"},
    };
    size_t next = 0;
    for (const auto& item : items) {
        SCOPED_TRACE(item.what);
        EXPECT_EQ(item.offset, next);  // the table covers the file without gaps
        EXPECT_EQ(Slice(bytes, item.offset, item.content.size()), item.content);
        next = item.offset + item.content.size();
    }
    // The last item starts at 357 and takes 24 bytes, which ends the table exactly at the end of
    // the file.
    EXPECT_EQ(next, 381u);
}

TEST(SaverTest, AnEmptyConstructionIs94Bytes)
{
    CConstruction doc;
    ByteWriter expected;
    // With no points there is no CObPunkt header, so CObIndex becomes class 1 and its tag 0x8001.
    expected.FileHeader().Word(0).Word(6).ClassHeader("CObIndex");
    expected.Raw(IndexSection(KonFile::DefaultIndex(), 0x8001));
    // The counts of formats, dashed lines and lines, the zero word, and the count of dimension
    // lines. The sum is 8 + 2 + 2 + 14 + 58 + 10 = 94 bytes.
    expected.Word(0).Word(0).Word(0).Word(0).Word(0);
    ASSERT_EQ(expected.bytes.size(), 94u);
    EXPECT_EQ(ComposedFile(doc), expected.bytes);
}

TEST(SaverTest, WritesClassHeadersAndNumbersTagsAsTheClassIndexRuleGives)
{
    // The saver writes a class header for every section with objects and for
    // the face index section always; KonFile numbers the same way.
    const struct {
        const char* name;
        int points;
        FaceList faces;
        int formats;
        int dashed;
        int lines;
        int dimensions;
    } cases[] = {
        {"empty", 0, {}, 0, 0, 0, 0},
        {"one point", 1, {{0}}, 2, 0, 0, 0},
        {"no points", 0, {{-1, -2, -3}}, 3, 1, 2, 3},
        {"no formats", 5, {{0, 1}, {1, 2, 3, 4, 0}}, 0, 2, 3, 2},
        {"only dimension lines", 0, {}, 0, 0, 0, 3},
        {"every section", 7, {{6}, {0, 1, 2, 3}, {0, 1, 2, 3, 4, 5, 6}}, 2, 3, 2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KonFile file;
        for (int n = 0; n < c.points; ++n)
            file.points.push_back(SamplePoint(n));
        file.index = CanonicalIndex(c.faces);
        for (int n = 0; n < c.formats; ++n)
            file.formats.push_back(SampleFormat(n));
        for (int n = 0; n < c.dashed; ++n)
            file.dashedLines.push_back(SampleLine(n));
        // The sample numbers start at 0, 10 and 20 for the three kinds of line, so records written
        // into the wrong section would not match.
        for (int n = 0; n < c.lines; ++n)
            file.lines.push_back(SampleLine(10 + n));
        for (int n = 0; n < c.dimensions; ++n)
            file.dimensionLines.push_back(SampleLine(20 + n));
        // KonFile can also write the CObFormat header for an empty section. The saver does not,
        // and the extra header would raise the number of each later class by one.
        file.formatHeaderWhenEmpty = false;

        CConstruction doc;
        SetList(doc.points, file.points);
        SetFaces(doc, c.faces);
        SetList(doc.formats, file.formats);
        SetList(doc.dashedLines, file.dashedLines);
        SetList(doc.lines, file.lines);
        SetList(doc.dimensionLines, file.dimensionLines);
        EXPECT_EQ(ComposedFile(doc), file.Build());
    }
}

TEST(SaverTest, ANegativeCountGetsItsHeaderAndNoObjects)
{
    CConstruction doc;
    // Only the count is set and no items are given, so a saver that took it for an unsigned number
    // would look for 65534 records.
    doc.dashedLines.count = -2;
    SetList(doc.lines, {SampleLine(1), SampleLine(2)});
    ByteWriter expected;
    // CObIndex takes number 1 and its six markers 2 to 7, which leaves 8 as the next number.
    expected.FileHeader().Word(0).Word(6).ClassHeader("CObIndex").Raw(IndexSection(KonFile::DefaultIndex(), 0x8001));
    expected.Word(0);                                       // formats: tag stays 0x8008
    // 0xFFFE is -2 in 16 bits. The class header adds one to the running number and the count takes
    // two away, so CObLinie gets 8 + 1 - 2 = 7, seen in the separator 0x8007 below.
    expected.Word(0xFFFE).ClassHeader("CObStrichLinie");    // tag 0x8008 - 2 + 1
    expected.Word(2).ClassHeader("CObLinie").Line(SampleLine(1)).Word(0x8007).Line(SampleLine(2));
    // The zero word, then the count of dimension lines.
    expected.Word(0).Word(0);
    EXPECT_EQ(ComposedFile(doc), expected.bytes);
}

TEST(SaverTest, ASaveChangesNeitherTheConstructionNorAnythingButTheFile)
{
    CConstruction doc;
    FillSample(doc, 6);
    const Bytes before = ComposedFile(doc);
    TempDir dir;
    const std::string path = dir.File("saved.kon");
    // Longer than the new content, so old bytes left at the end would show.
    WriteFileBytes(path, Bytes(5000, 0xAB));
    int result = 0;
    EXPECT_EQ(Save(doc, path, result), "");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadFileBytes(path), before);
    // Composing again after the save shows that the save left the content of the construction as
    // it was.
    EXPECT_EQ(ComposedFile(doc), before);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"saved.kon"});
}

// The saver writes the file a section at a time; whichever sections are
// empty or large, the file holds exactly what is composed in memory.
TEST(SaverTest, TheFileWrittenSectionBySectionIsTheComposedFile)
{
    const struct {
        const char* name;
        int points;
        // Runs after FillSample and changes its content. FillSample sets no lines, so only the
        // cases that set them here write a CObLinie section.
        void (*change)(CConstruction&);
    } cases[] = {
        {"every section", 6, [](CConstruction&) {}},
        {"no points", 0, [](CConstruction& d) { SetFaces(d, {}); }},
        {"no formats", 6, [](CConstruction& d) { SetList<CObFormat>(d.formats, {}); }},
        {"no dashed lines", 6, [](CConstruction& d) { SetList<LineRecord>(d.dashedLines, {}); }},
        {"lines only", 6, [](CConstruction& d) { SetList(d.lines, {SampleLine(7), SampleLine(8)}); }},
        {"no dimension lines", 6, [](CConstruction& d) { SetList<LineRecord>(d.dimensionLines, {}); }},
        {"many points", 32767, [](CConstruction&) {}},
        {"many lines", 6,
         [](CConstruction& d) {
             // At 24 and 48 bytes a record these two sections take about 0.5 MB and 1.5 MB, far
             // more than the other sections of this case.
             SetList(d.lines, std::vector<LineRecord>(20000, SampleLine(9)));
             SetList(d.formats, std::vector<CObFormat>(30000, SampleFormat(2)));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CConstruction doc;
        FillSample(doc, c.points);
        c.change(doc);
        TempDir dir;
        const std::string path = dir.File("saved.kon");
        int result = 0;
        EXPECT_EQ(Save(doc, path, result), "");
        EXPECT_EQ(result, 1);
        EXPECT_EQ(ReadFileBytes(path), ComposedFile(doc));
    }
}

TEST(SaverTest, FacesThatNeedMoreIndexRecordsThanACountHoldsAreNotWritten)
{
    // 32762 single vertices take 32768 records with the six markers.
    CConstruction doc;
    SetFaces(doc, FaceList(32762, {0}));
    // The number of faces still fits a 16-bit count; it is the six markers on top that bring the
    // index records to 32768, one over the largest, 32767.
    ASSERT_EQ(doc.faces.count, 32762);
    TempDir dir;
    const std::string path = dir.File("faces.kon");
    const Bytes original = KonFile().Build();
    WriteFileBytes(path, original);
    int result = -1;
    const std::string output = Save(doc, path, result);
    EXPECT_EQ(result, 0);
    // Only the path and the closing prompt of the text are checked; the cause is read from
    // lastSaveFailure.
    EXPECT_NE(output.find(path), std::string::npos) << output;
    EXPECT_EQ(output.substr(output.size() - 8), "Return->");
    EXPECT_EQ(doc.lastSaveFailure.cause, SaveCause::TooManyFaces);
    // The count must be refused before the old file is touched, as a file cut short could not be
    // put back by a later error.
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"faces.kon"});

    // One face fewer fits exactly.
    CConstruction fits;
    SetFaces(fits, FaceList(32761, {0}));
    // 32761 vertices and six markers make 32767, the largest count a signed 16-bit field holds.
    EXPECT_EQ(fits.CountFaceIndexRecords(), 32767);
    EXPECT_EQ(Save(fits, path, result), "");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(fits.lastSaveFailure.cause, SaveCause::None);
}

#ifndef _WIN32  // links, the working folder and owners of POSIX
TEST(SaverTest, ASymbolicLinkStaysALinkAndItsTargetGetsTheContent)
{
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("links").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.File("files").c_str(), 0755), 0);
    const std::string target = dir.File("files/target.kon");
    const std::string link = dir.File("links/link.kon");
    WriteFileBytes(target, Bytes(100, 0x11));
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    // A relative target is resolved from the folder of the link, not from the working folder. A
    // saver that took the text as it stands would look in the wrong place.
    ASSERT_EQ(symlink("../files/target.kon", link.c_str()), 0);

    CConstruction doc;
    FillSample(doc, 4);
    int result = 0;
    EXPECT_EQ(Save(doc, link, result), "");
    EXPECT_EQ(result, 1);
    struct stat info {};
    // lstat describes the link itself; stat, used further down, follows it to the target.
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // readlink adds no terminating zero, so the buffer starts zeroed and its last byte is kept out
    // of the call.
    char linked[256] = {};
    ASSERT_GT(readlink(link.c_str(), linked, sizeof linked - 1), 0);
    EXPECT_STREQ(linked, "../files/target.kon");
    EXPECT_EQ(ReadFileBytes(target), ComposedFile(doc));
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Both folders are checked, since a temporary file could be left beside the link as well as
    // beside the target.
    EXPECT_EQ(FolderEntries(dir.File("links")), std::vector<std::string>{"link.kon"});
    EXPECT_EQ(FolderEntries(dir.File("files")), std::vector<std::string>{"target.kon"});
}

TEST(SaverTest, ARelativePathIsSavedBesideItself)
{
    TempDir dir;
    WriteFileBytes(dir.File("relative.kon"), Bytes(10, 0x01));
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The working folder belongs to the whole process. It is put back right after the save, before
    // the checks, so that a failed one does not leave later tests in a folder that is going away.
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    CConstruction doc;
    FillSample(doc, 2);
    int result = 0;
    // The name has no folder part, so the saver must take the working folder as the place for
    // whatever it writes beside the file.
    const std::string output = Save(doc, "relative.kon", result);
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(output, "");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadFileBytes(dir.File("relative.kon")), ComposedFile(doc));
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"relative.kon"});
}

TEST(SaverTest, TheOwnerOfTheFileIsKept)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file another owner to begin with";
    TempDir dir;
    const std::string path = dir.File("owned.kon");
    WriteFileBytes(path, KonFile().Build());
    // A file newly made by root belongs to root, so a save that replaces this one has to hand on
    // both user and group.
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    CConstruction doc;
    FillSample(doc, 2);
    int result = 0;
    EXPECT_EQ(Save(doc, path, result), "");
    EXPECT_EQ(result, 1);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(ReadFileBytes(path), ComposedFile(doc));
}

#endif

TEST(SaverTest, ANewFileIsCreated)
{
    TempDir dir;
    const std::string path = dir.File("new.kon");
    CConstruction doc;
    FillSample(doc, 2);
    int result = 0;
    EXPECT_EQ(Save(doc, path, result), "");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadFileBytes(path), ComposedFile(doc));
}

// A document saves back over the file it was read from only while that file
// is as it was read; to any other path it saves as any document does.
TEST(SaverTest, AFileChangedSinceItWasReadIsNotWrittenOver)
{
    TempDir dir;
    CConstruction sample;
    FillSample(sample, 6);
    const Bytes original = ComposedFile(sample);
    const Bytes theirs = {'t', 'h', 'e', 'i', 'r', 's'};
    struct Case {
        const char* name;
        // Applied between the load and the save, with the path and the bytes to put there.
        void (*change)(const std::string& path, const Bytes& theirs);
        bool saved;
    };
    const Case cases[] = {
        {"unchanged", [](const std::string&, const Bytes&) {}, true},
        {"rewritten", [](const std::string& path, const Bytes& bytes) { WriteFileBytes(path, bytes); }, false},
        {"replaced",
         [](const std::string& path, const Bytes& bytes) {
             WriteFileBytes(path + ".new", bytes);
             // The old file is removed first, because std::rename on Windows does not replace an
             // existing one. The name then stands for another file, where the case before only
             // rewrites the content.
             std::remove(path.c_str());
             std::rename((path + ".new").c_str(), path.c_str());
         },
         false},
        {"removed", [](const std::string& path, const Bytes&) { std::remove(path.c_str()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("part.kon");
        WriteFileBytes(path, original);
        CConstruction doc;
        ASSERT_EQ(LoadPath(doc, path), "");
        c.change(path, theirs);
        int result = -1;
        std::string last;
        // The returned text is not needed here; the last message is checked for the cases that
        // must fail.
        Save(doc, path, result, &last);
        EXPECT_EQ(result, c.saved ? 1 : 0);
        if (c.saved) {
            EXPECT_EQ(ReadFileBytes(path), original);
            // The file left behind is written over with the original at the start of the next
            // case.
            continue;
        }
        EXPECT_EQ(last, "Can't write " + path + "!\n");
        EXPECT_EQ(doc.lastSaveFailure.cause, SaveCause::CantWrite);
        // This value tells a changed file apart from an ordinary write error, which has the same
        // cause and message.
        EXPECT_EQ(doc.lastSaveFailure.error, kChangedSinceRead);
        // For the removed file no bytes are expected: the save must not bring it back under its
        // old name.
        EXPECT_EQ(ReadFileBytes(path), std::string(c.name) == "removed" ? Bytes{} : theirs);
        // Elsewhere it saves.
        const std::string other = dir.File("other.kon");
        // The refusal is tied to the path that was read, and the failed save has left the document
        // whole, so another path gets the original bytes.
        EXPECT_EQ(Save(doc, other, result), "");
        EXPECT_EQ(result, 1);
        EXPECT_EQ(ReadFileBytes(other), original);
        // Both files go, so that the next case starts from an empty folder.
        std::remove(other.c_str());
        std::remove(path.c_str());
    }
}

}  // namespace
