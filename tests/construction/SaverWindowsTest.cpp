// Saving on Windows: what the file layer does there in place of what POSIX
// permission bits, owners and links do (run under Wine in the tests).

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include "CapturedDiagnostics.h"
#include "Construction.h"
#include "LoadHelpers.h"
#include "TestFiles.h"
#include "Utf16.h"

namespace {

// A failed conversion is only recorded, so the caller still gets the string and its test runs on,
// with the path shown in the failure.
std::wstring Wide(const std::string& path)
{
    std::wstring wide;
    EXPECT_TRUE(Utf8ToUtf16(path.c_str(), wide)) << path;
    return wide;
}

// Forty points and one triangle over points 0, 1 and 2: content the tests can compare byte for
// byte with `ComposedFile`.
void Fill(CConstruction& doc)
{
    std::vector<CObPunkt> points;
    for (int n = 0; n < 40; ++n)
        points.push_back(SamplePoint(n));
    SetList(doc.points, points);
    SetFaces(doc, {{0, 1, 2}});
}

// Returns what the save printed, so an empty string means it had nothing to report. The callers
// set `result` to -1 first, which is neither the 0 of a refused save nor the 1 of a finished one.
std::string Save(const CConstruction& doc, const std::string& path, int& result)
{
    CapturedDiagnostics captured;
    result = doc.SaveConstruction(path.c_str(), captured);
    return captured.Text();
}

TEST(SaverWindowsTest, TheReadOnlyAttributeMeansTheFileCannotBeOpened)
{
    TempDir dir;
    const std::string path = dir.File("readonly.kon");
    const Bytes original = KonFile().Build();
    WriteFileBytes(path, original);
    ASSERT_TRUE(::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
    CConstruction doc;
    Fill(doc);
    int result = -1;
    EXPECT_EQ(Save(doc, path, result), "Can't open " + path + "!\nReturn->");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileBytes(path), original);
    // The listing must hold this one name: a refused save may not leave its temporary file behind
    // either.
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"readonly.kon"});
    ::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(SaverWindowsTest, TheFileKeepsItsAttributes)
{
    TempDir dir;
    const std::string path = dir.File("hidden.kon");
    WriteFileBytes(path, KonFile().Build());
    const DWORD attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(::SetFileAttributesW(Wide(path).c_str(), attributes));
    CConstruction doc;
    Fill(doc);
    int result = -1;
    EXPECT_EQ(Save(doc, path, result), "");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadFileBytes(path), ComposedFile(doc));
    // The mask lets bits the test did not set, other than read-only, differ. Read-only is in it so
    // that a save which adds that bit fails. So does a missing file: its INVALID_FILE_ATTRIBUTES
    // has every bit set, and the masked value then includes read-only.
    EXPECT_EQ(::GetFileAttributesW(Wide(path).c_str()) & (attributes | FILE_ATTRIBUTE_READONLY), attributes);
}

// Each form a Windows path can take names the file, and its temporary file
// goes into the file's own folder: nothing is left anywhere else.
TEST(SaverWindowsTest, EveryFormOfPathIsSavedBesideItself)
{
    TempDir dir;
    std::filesystem::create_directory(dir.File("sub"));
    const std::filesystem::path previous = std::filesystem::current_path();
    // The relative, bare and drive-relative cases resolve against the current folder, which
    // belongs to the whole process. It is put back after the loop; the checks between are EXPECTs,
    // which do not leave the test early.
    std::filesystem::current_path(Wide(dir.Path()));
    std::string forward = dir.Path() + "/sub/forward.kon";
    std::replace(forward.begin(), forward.end(), '\\', '/');
    // With the drive alone in front, as in `C:driverel.kon`, Windows looks in that drive's current
    // folder, here `dir`, and not in its root.
    const std::string drive = dir.Path().substr(0, 2);  // "C:"
    const struct {
        const char* name;
        std::string path;
        std::string file;  // within dir
    } cases[] = {
        {"backslashes", dir.Path() + "\\sub\\back.kon", "sub\\back.kon"},
        {"forward slashes", forward, "sub\\forward.kon"},
        {"relative", "sub\\relative.kon", "sub\\relative.kon"},
        {"bare name", "bare.kon", "bare.kon"},
        {"drive-relative", drive + "driverel.kon", "driverel.kon"},
        {"long-path prefix", "\\\\?\\" + dir.Path() + "\\sub\\long.kon", "sub\\long.kon"},
        {"non-ANSI name", dir.Path() + "\\sub\\\xE6\x97\xA5\xE6\x9C\xAC.kon", "sub\\\xE6\x97\xA5\xE6\x9C\xAC.kon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File(c.file);
        // The target exists before the listings are taken, so a save that replaces it leaves both
        // unchanged, and a forgotten temporary file shows as an extra name.
        WriteFileBytes(file, Bytes(10, 0x01));
        const auto before = FolderEntries(dir.Path());
        const auto beforeSub = FolderEntries(dir.File("sub"));
        CConstruction doc;
        Fill(doc);
        int result = -1;
        EXPECT_EQ(Save(doc, c.path, result), "");
        EXPECT_EQ(result, 1);
        EXPECT_EQ(ReadFileBytes(file), ComposedFile(doc));
        EXPECT_EQ(FolderEntries(dir.Path()), before);
        EXPECT_EQ(FolderEntries(dir.File("sub")), beforeSub);
        CConstruction loaded;
        EXPECT_EQ(LoadPath(loaded, c.path), "");
    }
    std::filesystem::current_path(previous);
}

// A file another program holds open without leave to delete it cannot be
// replaced; it is written where it stands instead.
TEST(SaverWindowsTest, AFileHeldOpenElsewhereIsWrittenInPlace)
{
    TempDir dir;
    const std::string path = dir.File("held.kon");
    WriteFileBytes(path, Bytes(9000, 0x42));
    // Without FILE_SHARE_DELETE the open handle blocks a rename over the file or its deletion;
    // FILE_SHARE_WRITE still lets the save open it for writing. Both flags matter: sharing less
    // would block the in-place write too.
    const HANDLE held = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    CConstruction doc;
    Fill(doc);
    int result = -1;
    // The handle has to stay open until the save returns, or the file could be replaced in the
    // ordinary way.
    const std::string printed = Save(doc, path, result);
    ::CloseHandle(held);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadFileBytes(path), ComposedFile(doc));
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"held.kon"});
}

}  // namespace
