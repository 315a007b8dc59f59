// The main dialog on its Win32 backend, run under Wine (or Windows) and worked
// with real key and mouse events: the behaviour the Qt dialog's tests pin
// down, on the native dialog.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <dlgs.h>

#include "DialogCommandLine.h"
#include "DialogConsole.h"
#include "DialogDriver.h"
#include "DialogFixtures.h"
#include "InjectedFileFaults.h"
#include "MainDlg.h"
#include "ProgramVersion.h"
#include "Resource.h"
#include "TestFiles.h"

namespace {

/// The eight coordinate and texture fields in the order of the form.
constexpr std::array<int, 8> kValueFields = {IDC_X1, IDC_Y1, IDC_TEXX1, IDC_TEXY1,
                                             IDC_X2, IDC_Y2, IDC_TEXX2, IDC_TEXY2};
using Values = std::array<std::wstring, 8>;

// Pairs values[i] with kValueFields[i]. Each TypeInto expects the field to show exactly what was
// typed, so coordinates given here must pass the typing filter. The focus ends in TexY2, and tests
// that press Return straight afterwards press it there.
void TypeValues(HWND dialog, const Values& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        TypeInto(dialog, kValueFields[i], values[i]);
}

// Takes the values in the same order as TypeValues. The coordinates have to be numbers within int,
// or std::stoi throws; the texture values stay text, so that "abc" or "2.5x" reaches the expected
// result just as it reaches the dialog.
ReferencePoints PointsOf(const Values& values)
{
    return {.x1 = std::stoi(values[0]),
            .y1 = std::stoi(values[1]),
            .texX1 = Utf8(values[2]),
            .texY1 = Utf8(values[3]),
            .x2 = std::stoi(values[4]),
            .y2 = std::stoi(values[5]),
            .texX2 = Utf8(values[6]),
            .texY2 = Utf8(values[7])};
}

// The dialog's own thread destroys the window some time after the key or click was sent, so its
// end is polled for, up to WaitUntil's default timeout.
bool Closed(HWND dialog)
{
    return WaitUntil([&] { return !IsWindow(dialog); });
}

/// What shows whether a file was written: its bytes and its last write.
struct FileStamp {
    Bytes bytes;
    // Notices a rewrite with the same bytes, which comparing the contents alone would miss.
    std::filesystem::file_time_type written;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path)
{
    // The overload that reports through an error code: a path without a file, as in the "missing"
    // case, must not throw here.
    std::error_code ignored;
    return {ReadFileBytes(path), std::filesystem::last_write_time(std::filesystem::u8path(path), ignored)};
}

/// The path with each run of separators made one, as the system's dialogs
/// give it.
std::string Normal(const std::string& path)
{
    // A backslash is dropped when the last character kept is one too, so a run of three also
    // shrinks to one.
    std::string normal;
    for (char c : path) {
        if (!(c == '\\' && !normal.empty() && normal.back() == '\\'))
            normal += c;
    }
    return normal;
}

// Counts the entries directly in the folder, files and subfolders alike, without descending.
size_t FilesIn(const std::string& folder)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

/// `bytes` written as `name` in `dir`; its path.
std::string WrittenFile(const TempDir& dir, const char* name, const Bytes& bytes)
{
    const std::string path = dir.File(name);
    WriteFileBytes(path, bytes);
    return path;
}

/// The sample construction as a file in a folder of its own, named on the
/// dialog's command line.
struct SampleOnCommandLine {
    explicit SampleOnCommandLine(const char* name = "part.kon")
        : path(WrittenFile(dir, name, input)), commandLine({"sorbelt", path})
    {
    }
    // The order of the members matters, because they are initialised as declared: the initialiser
    // of `path` writes `input` into `dir`, and `commandLine` then takes `path`. Moving one of them
    // up would use a member that is not built yet. Destruction runs the other way, so the command
    // line goes before the folder.
    TempDir dir;
    const Bytes input = SampleConstruction();
    const std::string path;
    ScopedCommandLine commandLine;
};

}  // namespace

struct CommandLineCase {
    // Becomes the last part of the test's name, so it has to be unique in its suite and made of
    // letters, digits or underscores.
    const char* name;
    std::vector<std::string> arguments;
    const char* path;  // UTF-8
};

class CommandLineFillsPath : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineFillsPath, AndTheFieldsStartEmptyOrZero)
{
    const CommandLineCase& c = GetParam();
    // Declared before the dialog object, so that the arguments are in place when it is built and
    // until after it is gone.
    ScopedCommandLine commandLine(c.arguments);
    TestMainDlg dlg;
    const int result = RunDialog(dlg, [&](HWND window) {
        EXPECT_EQ(ItemText(window, IDC_PATH), Wide(c.path));
        for (int id : {IDC_X1, IDC_Y1, IDC_X2, IDC_Y2})
            EXPECT_EQ(ItemText(window, id), L"0");
        for (int id : {IDC_TEXX1, IDC_TEXY1, IDC_TEXX2, IDC_TEXY2, IDC_STATUS})
            EXPECT_EQ(ItemText(window, id), L"");
        // Escape ends the dialog without saving; the member checked below must still hold the full
        // path afterwards.
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(Closed(window));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dlg.m_path.Utf8(), c.path);
}

// The first argument is the path, a later one is ignored, and an unknown word with dashes counts
// as a path. After "--" even "--help" is one, while "--" alone leaves the path empty. The literal
// of the last case is split before "cher" because c is a hex digit and would otherwise be read as
// part of the escape before it.
INSTANTIATE_TEST_SUITE_P(
    Win32Dialog, CommandLineFillsPath,
    testing::Values(CommandLineCase{"none", {"sorbelt"}, ""},
                    CommandLineCase{"one", {"sorbelt", "C:\\Bau\\a b.kon"}, "C:\\Bau\\a b.kon"},
                    CommandLineCase{"secondIgnored", {"sorbelt", "first.kon", "second.kon"}, "first.kon"},
                    CommandLineCase{"dashedName", {"sorbelt", "--x.kon"}, "--x.kon"},
                    CommandLineCase{"afterDoubleDash", {"sorbelt", "--", "--help"}, "--help"},
                    CommandLineCase{"doubleDashAlone", {"sorbelt", "--"}, ""},
                    CommandLineCase{"outsideTheCodePage",
                                    {"sorbelt", "\xE6\x97\xA5\xE6\x9C\xAC\\D\xC3\xA4" "cher.kon"},
                                    "\xE6\x97\xA5\xE6\x9C\xAC\\D\xC3\xA4" "cher.kon"}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

enum class Finish { ReturnIn, ClickOk };

struct OkCase {
    const char* name;
    // When false, the dialog starts without a path and the test types it into the field.
    bool pathOnCommandLine;
    Values values;
    Finish finish;
    int field;  // where Return is pressed
};

class OkMapsAndSaves : public testing::TestWithParam<OkCase> {};

TEST_P(OkMapsAndSaves, WithTheBytesOfTheCore)
{
    const OkCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("part.kon");
    const Bytes input = SampleConstruction();
    WriteFileBytes(path, input);
    // Worked out from the same texts that are typed below, so a value lost or altered on its way
    // through the dialog shows up as different bytes.
    const Bytes expected = ExpectedAfterJob(input, PointsOf(c.values));
    // Guards the comparison at the end: with an empty or unchanged expectation it could hold
    // although the dialog had saved nothing.
    ASSERT_FALSE(expected.empty());
    ASSERT_NE(expected, input);

    ScopedCommandLine commandLine(c.pathOnCommandLine ? std::vector<std::string>{"sorbelt", path}
                                                      : std::vector<std::string>{"sorbelt"});
    TestMainDlg dlg;
    const int result = RunDialog(dlg, [&](HWND window) {
        if (!c.pathOnCommandLine)
            TypeInto(window, IDC_PATH, Wide(path));
        TypeValues(window, c.values);
        if (c.finish == Finish::ClickOk) {
            Click(GetDlgItem(window, IDOK));
        } else {
            // The click gives the focus to the field the case names; Return then has to reach OK
            // from there, also from the path field.
            Click(GetDlgItem(window, c.field));
            PressKey(VK_RETURN);
        }
        EXPECT_TRUE(Closed(window));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.JobMembers().m_path, path);
    EXPECT_EQ(ReadFileBytes(path), expected);
}

// In all five cases the points differ in X and in Y, since equal coordinates would keep the dialog
// open. The values go to the limits of the fields: 2147483647 is the largest int, and the texture
// texts include ".5", "1e-3" and texts that are not wholly numbers.
INSTANTIATE_TEST_SUITE_P(
    Win32Dialog, OkMapsAndSaves,
    testing::Values(
        OkCase{"typedPathReturnInTexY2", false, {L"10", L"20", L"0.25", L"0.5", L"110", L"420", L"1.25", L"-0.5"},
               Finish::ReturnIn, IDC_TEXY2},
        OkCase{"argumentPathOkClicked", true, {L"0", L"0", L"0", L"0", L"1000", L"400", L"1", L"1"},
               Finish::ClickOk, IDOK},
        OkCase{"returnInThePathField", true, {L"7", L"3", L"1e-3", L".5", L"12", L"2000000000", L"abc", L"2.5x"},
               Finish::ReturnIn, IDC_PATH},
        // The bundled example's own reference point: a minus typed, not pasted.
        OkCase{"typedMinusOkClicked", true, {L"-2500", L"0", L"0", L"0", L"2500", L"3200", L"2", L"1.5"},
               Finish::ClickOk, IDOK},
        OkCase{"largeCoordinatesReturnInX1", false,
               {L"2147483647", L"5", L"3.75", L"0", L"3", L"2147483646", L"-1.5", L"12345.678"}, Finish::ReturnIn,
               IDC_X1}),
    [](const testing::TestParamInfo<OkCase>& info) { return std::string(info.param.name); });

enum class CancelBy { EscapeInAField, Abbrechen, CloseBox };

class CancelLeavesFileUntouched : public testing::TestWithParam<CancelBy> {};

TEST_P(CancelLeavesFileUntouched, AndEndsWithIdcancel)
{
    const SampleOnCommandLine file;
    const std::string& path = file.path;
    const FileStamp before = StampOf(path);
    TestMainDlg dlg;
    const int result = RunDialog(dlg, [&](HWND window) {
        // Values that OK would accept: if one of the ways out saved after all, the stamp would
        // differ.
        TypeValues(window, {L"1", L"2", L"0.5", L"0.5", L"3", L"4", L"1", L"1"});
        switch (GetParam()) {
        case CancelBy::EscapeInAField:
            Click(GetDlgItem(window, IDC_TEXX1));
            PressKey(VK_ESCAPE);
            break;
        case CancelBy::Abbrechen:
            Click(GetDlgItem(window, IDCANCEL));
            break;
        case CancelBy::CloseBox:
            // VK_MENU is the Alt key. Alt+F4 gives the window the same close command as the box in
            // its title bar.
            PressKey(VK_F4, {VK_MENU});
            break;
        }
        EXPECT_TRUE(Closed(window));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(StampOf(path), before);
    // The sample alone: no temporary or backup file may stay behind.
    EXPECT_EQ(FilesIn(file.dir.Path()), 1u);
}

INSTANTIATE_TEST_SUITE_P(Win32Dialog, CancelLeavesFileUntouched,
                         testing::Values(CancelBy::EscapeInAField, CancelBy::Abbrechen, CancelBy::CloseBox),
                         [](const testing::TestParamInfo<CancelBy>& info) -> std::string {
                             switch (info.param) {
                             case CancelBy::EscapeInAField: return "escapeInAField";
                             case CancelBy::Abbrechen: return "abbrechen";
                             case CancelBy::CloseBox: return "closeBox";
                             }
                             // Needed because the function must return a string on every path; the
                             // three values of the suite return above.
                             return "unknown";
                         });

struct StaysOpenCase {
    const char* name;
    const char* file;  // "" no path, "missing", "empty" (0 bytes), "good"
    Values values;
    const char* status;  // %s stands for the path
};

class StatusSaysWhyDialogStaysOpen : public testing::TestWithParam<StaysOpenCase> {};

TEST_P(StatusSaysWhyDialogStaysOpen, AndTheFileIsNotWritten)
{
    const StaysOpenCase& c = GetParam();
    TempDir dir;
    const std::string file = c.file;
    // "missing" gets a path in the folder as well, but no file is written for it below.
    const std::string path = file.empty() ? std::string() : dir.File(file + ".kon");
    if (file == "good")
        WriteFileBytes(path, SampleConstruction());
    else if (file == "empty")
        WriteFileBytes(path, {});
    const FileStamp before = path.empty() ? FileStamp{} : StampOf(path);
    std::string expected = c.status;
    // The first %s is replaced by the path; a status without one stays as it stands.
    if (const size_t at = expected.find("%s"); at != std::string::npos)
        expected.replace(at, 2, path);

    ScopedCommandLine commandLine(path.empty() ? std::vector<std::string>{"sorbelt"}
                                               : std::vector<std::string>{"sorbelt", path});
    TestMainDlg dlg;
    const int result = RunDialog(dlg, [&](HWND window) {
        TypeValues(window, c.values);
        // The focus is still in TexY2 from typing the values, so this is Return in an edit field.
        PressKey(VK_RETURN);
        // Polled, because the key is handled on the dialog's thread while this lambda runs on the
        // driver's.
        EXPECT_TRUE(WaitUntil([&] { return ItemText(window, IDC_STATUS) == Wide(expected); }))
            << Utf8(ItemText(window, IDC_STATUS));
        EXPECT_TRUE(IsWindowVisible(window));
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(Closed(window));
    });
    EXPECT_EQ(result, IDCANCEL);
    // Without a path, or with a file that was not there to begin with, there are no bytes to
    // compare.
    if (!path.empty() && file != "missing") {
        EXPECT_EQ(StampOf(path), before);
    }
}

TEST_P(StatusSaysWhyDialogStaysOpen, AndVorschauSaysItInItsWindow)
{
    const StaysOpenCase& c = GetParam();
    TempDir dir;
    const std::string file = c.file;
    const std::string path = file.empty() ? std::string() : dir.File(file + ".kon");
    if (file == "good")
        WriteFileBytes(path, SampleConstruction());
    else if (file == "empty")
        WriteFileBytes(path, {});
    std::string expected = c.status;
    if (const size_t at = expected.find("%s"); at != std::string::npos)
        expected.replace(at, 2, path);

    ScopedCommandLine commandLine(path.empty() ? std::vector<std::string>{"sorbelt"}
                                               : std::vector<std::string>{"sorbelt", path});
    TestMainDlg dlg;
    RunDialog(dlg, [&](HWND window) {
        TypeValues(window, c.values);
        HWND preview = ClickToOpen(window, GetDlgItem(window, IDC_PREVIEW));
        // Ends this lambda only. RunDialog then closes the dialog, and the check after it still
        // runs.
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(WindowText(preview), L"Vorschau");
        // The preview's first child is the text it shows in place of a picture; it must match the
        // status line's wording for the same case.
        EXPECT_EQ(WindowText(GetWindow(preview, GW_CHILD)), Wide(expected));
        // Its close box only hides it; the dialog ends it.
        PressKey(VK_F4, {VK_MENU});
        EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(preview); }));
        EXPECT_TRUE(ClickToClose(window, GetDlgItem(window, IDCANCEL)));
        EXPECT_FALSE(IsWindow(preview));
    });
    // Nothing on the console: the window says it.
    EXPECT_EQ(dlg.console.Text(), "");
}

// Both tests above run for each of these cases. In the last one the texture X goes from 0 to 1e308
// across one unit of X, a slope that a double holds but a float, which ends near 3.4e38, does not.
// The texts are read as UTF-8 by Wide, so their umlauts have to be stored that way.
INSTANTIATE_TEST_SUITE_P(
    Win32Dialog, StatusSaysWhyDialogStaysOpen,
    testing::Values(
        StaysOpenCase{"noPath", "", {L"0", L"0", L"0", L"0", L"100", L"100", L"1", L"1"}, "Keine Datei angegeben."},
        StaysOpenCase{"noSuchFile", "missing", {L"0", L"0", L"0", L"0", L"100", L"100", L"1", L"1"},
                      "Can't open %s!"},
        StaysOpenCase{"fileDoesNotLoad", "empty", {L"0", L"0", L"0", L"0", L"100", L"100", L"1", L"1"},
                      "Formatfehler 1 in %s!"},
        StaysOpenCase{"sameX", "good", {L"5", L"0", L"0", L"0", L"5", L"100", L"1", L"1"},
                      "Punkt1 und Punkt2 haben dasselbe X."},
        StaysOpenCase{"sameY", "good", {L"0", L"7", L"0", L"0", L"100", L"7", L"1", L"1"},
                      "Punkt1 und Punkt2 haben dasselbe Y."},
        StaysOpenCase{"sameXAndY", "good", {L"3", L"4", L"0", L"0", L"3", L"4", L"1", L"1"},
                      "Punkt1 und Punkt2 haben dasselbe X und dasselbe Y."},
        StaysOpenCase{"slopeBeyondAFloat", "good", {L"0", L"0", L"0", L"0", L"1", L"100", L"1e308", L"1"},
                      "Die Texturwerte für X sind zu groß für eine Abbildung."}),
    [](const testing::TestParamInfo<StaysOpenCase>& info) { return std::string(info.param.name); });

TEST(Win32Dialog, CorrectedValuesThenSave)
{
    const SampleOnCommandLine file;
    const std::string& path = file.path;
    // For the corrected X2 of 6. Had the first OK with 5 in both X fields written something, the
    // bytes at the end would not match.
    const Bytes expected = ExpectedAfterJob(file.input, PointsOf({L"5", L"0", L"0", L"0", L"6", L"9", L"1", L"1"}));
    TestMainDlg dlg;
    const int result = RunDialog(dlg, [&](HWND window) {
        TypeValues(window, {L"5", L"0", L"0", L"0", L"5", L"9", L"1", L"1"});
        Click(GetDlgItem(window, IDC_X2));
        PressKey(VK_RETURN);
        EXPECT_TRUE(WaitUntil([&] { return ItemText(window, IDC_STATUS) == L"Punkt1 und Punkt2 haben dasselbe X."; }));
        // X2 alone is typed again: the other seven values must have outlived the refused OK.
        TypeInto(window, IDC_X2, L"6");
        PressKey(VK_RETURN);
        EXPECT_TRUE(Closed(window));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST(Win32Dialog, CoordinateFieldsTakeDigitsOnly)
{
    ScopedCommandLine commandLine({"sorbelt"});
    TestMainDlg dlg;
    RunDialog(dlg, [&](HWND window) {
        for (int id : {IDC_X1, IDC_Y1, IDC_X2, IDC_Y2}) {
            // The letter, the point, the space, the comma and the plus are dropped, and so is the
            // minus, which does not stand at the start. The digits remain in order.
            TypeInto(window, id, L"1a2-3.4 5,6+", L"123456");
            EXPECT_EQ(ItemText(window, id), L"123456");
            // Backspace reaches an edit field as a character too, so the filter has to let it
            // pass.
            PressKey(VK_BACK);
            EXPECT_TRUE(WaitUntil([&] { return ItemText(window, id) == L"12345"; }));
            // One minus, at the start only; nothing typed before it.
            TypeInto(window, id, L"--25-0+0", L"-2500");
            // Back to the start: the 7 and the second minus must both be refused in front of the
            // minus. The 1 typed at the end is accepted, so -2500 becomes -25001.
            PressKey(VK_HOME);
            TypeText(L"7-");
            PressKey(VK_END);
            TypeText(L"1");
            EXPECT_TRUE(WaitUntil([&] { return ItemText(window, id) == L"-25001"; })) << Utf8(ItemText(window, id));
        }
        for (int id : {IDC_TEXX1, IDC_TEXY1, IDC_TEXX2, IDC_TEXY2, IDC_PATH}) {
            // The texture and path fields take the same kind of text unchanged.
            TypeInto(window, id, L"1a2-3.4 5");
            EXPECT_EQ(ItemText(window, id), L"1a2-3.4 5");
        }
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(Closed(window));
    });
}

TEST(Win32Dialog, DecimalCommaWarnsOnLeavingTheField)
{
    const SampleOnCommandLine file("Größe.kon");
    const std::string& path = file.path;
    const FileStamp before = StampOf(path);
    TestMainDlg dlg;
    RunDialog(dlg, [&](HWND window) {
        // Starts from values without a warning, so that the comma typed next is the one cause of
        // the text in the status line.
        TypeValues(window, {L"-2500", L"0", L"0", L"0", L"2500", L"3200", L"2", L"1.5"});
        TypeInto(window, IDC_TEXX1, L"1,5");
        // The focus is still in the field, and typing alone must not warn.
        EXPECT_EQ(ItemText(window, IDC_STATUS), L"");
        // Leaving the field, before any OK.
        PressKey(VK_TAB);
        // Quotes the text as typed and the number it yields: reading "1,5" stops at the comma and
        // gives 1.
        const std::wstring warning = L"Punkt1 TexX \"1,5\" ergibt 1: Dezimalzeichen ist der Punkt.";
        EXPECT_TRUE(WaitUntil([&] { return ItemText(window, IDC_STATUS) == warning; }))
            << Utf8(ItemText(window, IDC_STATUS));
        EXPECT_TRUE(IsWindowVisible(window));
        // For the README: the dialog with its warning, the Vorschau beside it.
        if (const char* shot = std::getenv("SORBELT_DIALOG_SCREENSHOT")) {
            HWND preview = ClickToOpen(window, GetDlgItem(window, IDC_PREVIEW));
            ASSERT_NE(preview, nullptr);
            // A fixed pause, because the picture is copied off the screen and there is no window
            // state that tells when drawing has finished.
            Sleep(500);  // drawn
            EXPECT_TRUE(SaveBitmap(ScreenPixels({window, preview}), shot)) << shot;
            PostMessageW(preview, WM_CLOSE, 0, 0);
        }
        // Corrected, the warning goes.
        TypeInto(window, IDC_TEXX1, L"1.5");
        PressKey(VK_TAB);
        EXPECT_TRUE(WaitUntil([&] { return ItemText(window, IDC_STATUS).empty(); }));
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(Closed(window));
    });
    // Tab, Vorschau and Escape are no OK, so the file must have kept its bytes and its time.
    EXPECT_EQ(StampOf(path), before);
}

namespace {

/// How many keys and clicks the dialog's thread has taken from its queue
/// (released: WM_KEYUP, WM_LBUTTONUP), counted by a message hook on it.
std::atomic<int> inputTaken{0};

// Runs on the dialog's thread for messages taken with GetMessage or PeekMessage, while the driver
// thread reads the counter, which is why that is atomic.
LRESULT CALLBACK CountInputTaken(int code, WPARAM removed, LPARAM lParam)
{
    const UINT message = reinterpret_cast<const MSG*>(lParam)->message;
    // PeekMessage can show a message without removing it and the hook then sees it again later;
    // counting removals alone takes it once.
    if (code == HC_ACTION && removed == PM_REMOVE && (message == WM_KEYUP || message == WM_LBUTTONUP))
        ++inputTaken;
    // The system ignores the first argument, so the hook's handle need not be kept where this
    // function can see it.
    return CallNextHookEx(nullptr, code, removed, lParam);
}

/// Whether `pixels` show more than one colour: something drawn on them.
bool ShowsSomething(const Pixels& pixels)
{
    // An empty picture runs through no pixel, so front() is not touched and the answer is false.
    for (uint32_t rgb : pixels.rgb)
        if (rgb != pixels.rgb.front())
            return true;
    return false;
}

}  // namespace

TEST(Win32Dialog, WaitingForReturnKeepsTheDialogPaintedAndDropsItsInput)
{
    // The dialog's console: the prompt on a file, the reply from a pipe that
    // is written only once the dialog has been seen waiting and has taken
    // (and dropped) the keys and clicks given to it meanwhile.
    TempDir dir;
    // Named but not created: opening it has to fail, which brings the message and the prompt.
    const std::string path = dir.File("fehlt.kon");
    int reply[2];
    // reply[0] is the end to read and reply[1] the end to write; binary mode passes the "\r\n" on
    // as it is.
    ASSERT_EQ(_pipe(reply, 4096, _O_BINARY), 0);
    // The stream takes over the descriptor, so fclose(in) closes it at the end and reply[1] alone
    // needs _close.
    std::FILE* in = _fdopen(reply[0], "rb");
    std::FILE* out = std::tmpfile();
    ASSERT_TRUE(in != nullptr && out != nullptr);
    ScopedCommandLine commandLine({"sorbelt", path});
    TestMainDlg dlg;
    // Built on the dialog and declared after it, so it is also destroyed first; the dialog uses it
    // for the whole of RunDialog.
    DialogConsole console(dlg, dlg.m_path, out, in);
    dlg.SetConsole(console);
    // Set before RunDialog blocks this thread, and for this thread, since the dialog's message
    // loop runs here and not on the driver.
    const HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, CountInputTaken, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    RunDialog(dlg, [&](HWND window) {
        PressKey(VK_RETURN);
        // From here on the dialog waits for the reply, which does not come before the test writes
        // it.
        EXPECT_TRUE(WaitUntil([&] { return ItemText(window, IDC_STATUS) == Wide(kWaitingForReturn); }))
            << Utf8(ItemText(window, IDC_STATUS));
        HWND status = GetDlgItem(window, IDC_STATUS);
        // Looks at the screen itself: the text may be set in the control and still not be painted
        // while the dialog waits.
        EXPECT_TRUE(WaitUntil([&] { return ShowsSomething(ScreenPixels({status})); }));
        if (const char* shot = std::getenv("SORBELT_WAITING_SCREENSHOT")) {
            EXPECT_TRUE(SaveBitmap(ScreenPixels({window}), shot)) << shot;
        }
        // Taken once the dialog is seen waiting, so that the difference below counts the input
        // that follows.
        const int before = inputTaken;
        Click(GetDlgItem(window, IDCANCEL));
        PressKey(VK_ESCAPE);
        Click(GetDlgItem(window, IDC_TEXX1));
        TypeText(L"9");
        // Two clicks and two keys with one release each make 4. The reply is held back until they
        // have been taken from the queue; otherwise they could still lie there when the wait ends
        // and act on the dialog after all.
        EXPECT_TRUE(WaitUntil([&] { return inputTaken >= before + 4; })) << inputTaken - before;
        // Ends the wait: the dialog's console reads this line as the answer to its prompt.
        EXPECT_EQ(_write(reply[1], "\r\n", 2), 2);

        const std::wstring failed = L"Can't open " + Wide(path) + L"!";
        EXPECT_TRUE(WaitUntil([&] { return ItemText(window, IDC_STATUS) == failed; }))
            << Utf8(ItemText(window, IDC_STATUS));
        // Nothing of it takes effect now; the dialog answers again.
        EXPECT_EQ(ItemText(window, IDC_TEXX1), L"");
        TypeInto(window, IDC_TEXY1, L"5");
        EXPECT_TRUE(IsWindow(window));
        // Asked again after a later input has arrived: a leftover 9 would have come before the 5
        // and would show by now.
        EXPECT_EQ(ItemText(window, IDC_TEXX1), L"");
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(Closed(window));
    });
    UnhookWindowsHookEx(hook);
    // A stream that was written has to be repositioned before it is read.
    std::rewind(out);
    char shown[512] = {};
    // One byte stays free for the terminator, which goes behind the number of bytes read.
    shown[std::fread(shown, 1, sizeof shown - 1, out)] = '\0';
    // The whole output: the message once and the prompt once, with no line end after it.
    EXPECT_EQ(std::string(shown), "Can't open " + path + "!\nReturn->");
    std::fclose(in);
    std::fclose(out);
    _close(reply[1]);
}

TEST(Win32Dialog, FailedSaveKeepsTheDialogOpenAndSaysWhy)
{
    const SampleOnCommandLine file("日本.kon");
    const std::string& path = file.path;
    const Bytes& input = file.input;
    // The result of the second try. The file must hold the old bytes until then and these
    // afterwards.
    const Bytes expected = ExpectedAfterJob(input, PointsOf({L"0", L"0", L"0", L"0", L"1000", L"400", L"1", L"1"}));
    TestMainDlg dlg;
    const int result = RunDialog(dlg, [&](HWND window) {
        TypeValues(window, {L"0", L"0", L"0", L"0", L"1000", L"400", L"1", L"1"});
        {
            // The save's first write fails, as on a full disk.
            const InjectedFileFault fault(FileStep::Write, 1);
            PressKey(VK_RETURN);
            // Waiting inside the block keeps the fault in place until the save has run into it;
            // leaving too early could let the first try succeed.
            EXPECT_TRUE(WaitUntil([&] {
                return ItemText(window, IDC_STATUS) == Wide("Can't write " + path + "! Die Datei ist unverändert.");
            })) << Utf8(ItemText(window, IDC_STATUS));
        }
        EXPECT_TRUE(IsWindowVisible(window));
        // The status line claims that the file is unchanged; this checks it on the bytes.
        EXPECT_EQ(ReadFileBytes(path), input);
        // The same OK again: written, and the dialog ends.
        PressKey(VK_RETURN);
        EXPECT_TRUE(Closed(window));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(ReadFileBytes(path), expected);
}

// A read the system refuses is named with the system's words, in the status
// line and in the Vorschau, not as the file's fault.
TEST(Win32Dialog, AReadErrorIsNamedInTheStatusAndTheVorschau)
{
    const SampleOnCommandLine file("Größe.kon");
    const std::string& path = file.path;
    // Built from the library's own text for EIO, because its wording is not the same everywhere.
    const std::wstring expected =
        Wide("Die Datei konnte nicht gelesen werden: " + std::generic_category().message(EIO) + ".");
    const FileStamp before = StampOf(path);
    TestMainDlg dlg;
    const int result = RunDialog(dlg, [&](HWND window) {
        TypeValues(window, {L"0", L"0", L"0", L"0", L"1000", L"400", L"1", L"1"});
        {
            // Lives to the end of this block, so the wait for the status has to stay inside.
            const InjectedFileFault fault(FileStep::Read, 1);
            PressKey(VK_RETURN);
            EXPECT_TRUE(WaitUntil([&] { return ItemText(window, IDC_STATUS) == expected; }))
                << Utf8(ItemText(window, IDC_STATUS));
        }
        EXPECT_TRUE(IsWindowVisible(window));
        HWND preview = nullptr;
        {
            // A fault of its own: the Vorschau reads the file anew, and the first one is gone with
            // its block. ClickToOpen returns only after the window is visible or its tries are
            // used up.
            const InjectedFileFault fault(FileStep::Read, 1);
            preview = ClickToOpen(window, GetDlgItem(window, IDC_PREVIEW));
        }
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(WindowText(GetWindow(preview, GW_CHILD)), expected);
        // Meant for the preview, which took the activation when it opened; the dialog itself stays
        // and is closed below by its button.
        PressKey(VK_F4, {VK_MENU});
        EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(preview); }));
        EXPECT_TRUE(ClickToClose(window, GetDlgItem(window, IDCANCEL)));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(StampOf(path), before);
}

TEST(Win32Dialog, VorschauOpensBesideTheDialogOwnedByItAndOkStillReachesOk)
{
    const SampleOnCommandLine file;
    const std::string& path = file.path;
    const Values values = {L"0", L"0", L"0", L"0", L"1000", L"400", L"1", L"1"};
    const Bytes expected = ExpectedAfterJob(file.input, PointsOf(values));
    TestMainDlg dlg;
    const int result = RunDialog(dlg, [&](HWND window) {
        TypeValues(window, values);
        HWND preview = ClickToOpen(window, GetDlgItem(window, IDC_PREVIEW));
        ASSERT_NE(preview, nullptr);
        // Being owned is what keeps the preview above the dialog, and it is also what ClickToOpen
        // searches by.
        EXPECT_EQ(GetWindow(preview, GW_OWNER), window);
        RECT dialogRect{}, previewRect{}, overlap{};
        GetWindowRect(window, &dialogRect);
        GetWindowRect(preview, &previewRect);
        // IntersectRect returns FALSE when the two share no area, so windows that merely touch
        // along an edge pass. Both rectangles are outer frames in screen coordinates.
        EXPECT_FALSE(IntersectRect(&overlap, &dialogRect, &previewRect))
            << previewRect.left << "," << previewRect.top << " " << previewRect.right << "," << previewRect.bottom;
        // A click at OK's place on the screen reaches OK.
        EXPECT_TRUE(ClickToClose(window, GetDlgItem(window, IDOK)));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(ReadFileBytes(path), expected);
}

struct RefusedCase {
    const char* name;
    Values values;
    bool vorschauFirst;  // a Vorschau of the values before the change
    int field;
    const wchar_t* text;
    bool pasted;  // put in whole, as a paste would, past the typing filter
    int pressed;  // IDOK: Enter; IDC_PREVIEW: Vorschau clicked
    // What the status line holds after the box: empty, or a warning that was there before it.
    const char* status;
};

class RefusedFieldEndsThere : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFieldEndsThere, AfterTheBoxNothingHappens)
{
    const RefusedCase& c = GetParam();
    const SampleOnCommandLine file;
    const FileStamp before = StampOf(file.path);
    TestMainDlg dlg;
    const int result = RunDialog(dlg, [&](HWND window) {
        TypeValues(window, c.values);
        HWND preview = nullptr;
        if (c.vorschauFirst) {
            // The preview stays open during the rest of the test, so the later search for the box
            // has to leave it out.
            preview = ClickToOpen(window, GetDlgItem(window, IDC_PREVIEW));
            ASSERT_NE(preview, nullptr);
        }
        HWND field = GetDlgItem(window, c.field);
        // Sending returns once the field has the text, so no wait is needed. The focus does not
        // move there either, so the focus check below shows that the dialog itself put it on the
        // field.
        if (c.pasted)
            SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.text));
        else
            TypeInto(window, c.field, c.text);

        HWND box = nullptr;
        if (c.pressed == IDOK) {
            PressKey(VK_RETURN);
            // The preview is visible and owned by the dialog as well; without leaving it out, the
            // search could return it instead of the box.
            box = WaitForOwnedWindow(window, preview);
        } else {
            box = ClickToOpen(window, GetDlgItem(window, c.pressed), preview);
        }
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(WindowText(box), L"Sorbelt");
        // 0xFFFF is the id under which a message box keeps its text.
        EXPECT_EQ(ItemText(box, 0xFFFF), L"Bitte eine ganze Zahl eingeben.");
        PressKey(VK_RETURN);
        // The dialog goes on only after the box has ended, so what follows has to wait for that.
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));

        // Nothing after the box: the dialog open, no word about the points
        // (read once the handler has returned), the focus and selection on
        // the field.
        ASSERT_TRUE(IsWindow(window));
        EXPECT_EQ(ItemText(window, IDC_STATUS), Wide(c.status));
        EXPECT_TRUE(WaitUntil([&] { return FocusOf(window) == field; })) << FocusOf(window);
        DWORD start = 0;
        DWORD end = 0;
        // The two addresses may be passed because the dialog runs in this process, though on
        // another thread.
        SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        // Selected from 0 to its full length, 1 for "-" and 11 for "99999999999", so that the next
        // typing replaces the refused text.
        EXPECT_EQ(end, std::wstring(c.text).size());
        if (preview != nullptr) {
            // OK leaves the picture; Vorschau says why there is none.
            HWND text = GetWindow(preview, GW_CHILD);
            EXPECT_EQ(IsWindowVisible(text) != FALSE, c.pressed == IDC_PREVIEW);
            if (c.pressed == IDC_PREVIEW) {
                EXPECT_EQ(WindowText(text), L"Bitte eine ganze Zahl eingeben.");
            }
        }
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(Closed(window));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(StampOf(file.path), before);
    // The box tells the user; nothing may appear on the console as well.
    EXPECT_EQ(dlg.console.Text(), "");
}

// Three ways not to be a whole number: 99999999999 lies beyond int, which ends at 2147483647; "-"
// passes the typing filter but has no digit; "12a" cannot be typed and is therefore set directly.
// Y2 is there because a refusal at the last integer field must stop OK just as one at the first
// does.
INSTANTIATE_TEST_SUITE_P(
    Win32Dialog, RefusedFieldEndsThere,
    testing::Values(
        RefusedCase{"x1AfterVorschauOk", {L"0", L"0", L"0", L"0", L"1000", L"400", L"1", L"1"}, true, IDC_X1,
                    L"99999999999", false, IDOK, ""},
        // Without the exchange's later fields the points would be equal.
        RefusedCase{"x1Ok", {L"0", L"0", L"0", L"0", L"1000", L"400", L"1", L"1"}, false, IDC_X1, L"99999999999",
                    false, IDOK, ""},
        RefusedCase{"y2TheLastIntegerReadOk", {L"0", L"0", L"0", L"0", L"1000", L"400", L"1", L"1"}, false, IDC_Y2,
                    L"-", false, IDOK, ""},
        RefusedCase{"x2PastedOk", {L"5", L"1", L"0", L"0", L"9", L"9", L"1", L"1"}, false, IDC_X2, L"12a", true, IDOK,
                    ""},
        RefusedCase{"x1AfterVorschauVorschau", {L"0", L"0", L"0", L"0", L"1000", L"400", L"1", L"1"}, true, IDC_X1,
                    L"99999999999", false, IDC_PREVIEW, ""},
        // The warning the Vorschau put in the status line stands.
        RefusedCase{"x1AfterVorschauWithATextureWarningOk",
                    {L"0", L"0", L"1,5", L"0", L"1000", L"400", L"1", L"1"},
                    true,
                    IDC_X1,
                    L"99999999999",
                    false,
                    IDOK,
                    "Punkt1 TexX \"1,5\" ergibt 1: Dezimalzeichen ist der Punkt."}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(Win32Dialog, TabOrderFollowsTemplate)
{
    ScopedCommandLine commandLine({"sorbelt"});
    TestMainDlg dlg;
    RunDialog(dlg, [&](HWND window) {
        // OK has the focus at the start, so the 13 stops below make one full round and end where
        // they began.
        EXPECT_TRUE(WaitUntil([&] { return FocusOf(window) == GetDlgItem(window, IDOK); }));
        const int order[] = {IDCANCEL, IDC_PREVIEW, IDC_PATH, IDC_BROWSE, IDC_X1, IDC_Y1, IDC_TEXX1, IDC_TEXY1,
                             IDC_X2, IDC_Y2, IDC_TEXX2, IDC_TEXY2, IDOK};
        for (int id : order) {
            PressKey(VK_TAB);
            // Waiting for each stop before the next Tab lets a failure name the control where the
            // order broke.
            EXPECT_TRUE(WaitUntil([&] { return FocusOf(window) == GetDlgItem(window, id); })) << "control " << id;
        }
        // Backwards from OK, so the stop before it in the round has to follow: TexY2.
        PressKey(VK_TAB, {VK_SHIFT});
        EXPECT_TRUE(WaitUntil([&] { return FocusOf(window) == GetDlgItem(window, IDC_TEXY2); }));
        // OK is the default button wherever the focus is in a field.
        EXPECT_EQ(LOWORD(SendMessageW(window, DM_GETDEFID, 0, 0)), IDOK);
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(Closed(window));
    });
}

// The dialog's font and its base units, measured here: the average width
// of the 52 letters, rounded, and the height.
struct DialogFont {
    std::wstring face;
    LONG height = 0;  ///< the font's own lfHeight
    int baseX = 0;
    int baseY = 0;
};

DialogFont MeasureDialogFont(HWND window)
{
    DialogFont measured;
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    // Describes the font as it was asked for, with lfHeight as the dialog set it; the face in use
    // is read from the device context further down.
    LOGFONTW logFont{};
    GetObjectW(font, sizeof logFont, &logFont);
    measured.height = logFont.lfHeight;
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    // The face the system really picked for the font, which can differ from the requested name
    // when that font is not installed.
    GetTextFaceW(dc, LF_FACESIZE, face);
    measured.face = face;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE letters{};
    GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    // The font belongs to the dialog: it is taken out of the device context but not deleted.
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    // Adding 26, half of 52, rounds to the nearest: a width of 312 gives 6, and 350 gives 376 / 52
    // = 7, where plain division would give 6.
    measured.baseX = (letters.cx + 26) / 52;
    measured.baseY = metrics.tmHeight;
    return measured;
}

// Every control where the template says in the units of `font`, with the
// template's text and styles and the font itself, and the client area the
// template's size.
void ExpectLaidOutFromTemplate(HWND window, const DialogFont& font)
{
    // Template units are a quarter of the base width across and an eighth of the base height down.
    // With base units of 6 and 13 the client area of 362 × 166 units is 543 × 270 pixels; MulDiv
    // rounds the 269.75.
    auto across = [&](int units) { return MulDiv(units, font.baseX, 4); };
    auto down = [&](int units) { return MulDiv(units, font.baseY, 8); };
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, across(362));
    EXPECT_EQ(client.bottom, down(166));

    const LRESULT dialogFont = SendMessageW(window, WM_GETFONT, 0, 0);
    // The children are walked in their z-order, which for a dialog is the order in which its
    // controls were made. The loop therefore checks the order of the template along with each
    // control.
    HWND child = GetWindow(window, GW_CHILD);
    for (const DialogControl& control : kMainDialogTemplate.controls) {
        ASSERT_NE(child, nullptr);
        // Controls with IDC_STATIC share that id, and GetDlgItem would return the first of them
        // each time.
        if (control.id != IDC_STATIC) {
            EXPECT_EQ(child, GetDlgItem(window, control.id));
        }
        // An edit field shows a value of the dialog, not the template's text.
        if (control.kind != ControlKind::Edit) {
            EXPECT_EQ(WindowText(child), Wide(control.text));
        }
        const RECT rect = ClientRectOf(child);
        EXPECT_EQ(rect.left, across(control.x)) << control.text;
        EXPECT_EQ(rect.top, down(control.y)) << control.text;
        EXPECT_EQ(rect.right - rect.left, across(control.cx)) << control.text;
        EXPECT_EQ(rect.bottom - rect.top, down(control.cy)) << control.text;
        EXPECT_EQ(SendMessageW(child, WM_GETFONT, 0, 0), dialogFont) << control.text;
        const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        EXPECT_EQ(style & ES_NUMBER, 0)  // it would take no minus
            << control.text;
        // The two flags need not be the same bit, so both are turned into yes or no before
        // comparing.
        EXPECT_EQ((style & WS_TABSTOP) != 0, (control.style & TabStop) != 0) << control.text;
        child = GetWindow(child, GW_HWNDNEXT);
    }
    // The window may have no control beyond those of the template.
    EXPECT_EQ(child, nullptr);
}

TEST(Win32Dialog, ControlsStandWhereTemplateSaysInTheUnitsOfItsFont)
{
    ScopedCommandLine commandLine({"sorbelt"});
    TestMainDlg dlg;
    RunDialog(dlg, [&](HWND window) {
        EXPECT_EQ(WindowText(window), L"Sorbelt");
        // Measured on the live window, so that the positions are checked against the font in use
        // rather than against fixed pixels.
        const DialogFont font = MeasureDialogFont(window);
        EXPECT_EQ(font.face, L"MS Sans Serif");
        // MS Sans Serif 8 at 96 dpi.
        EXPECT_EQ(font.baseX, 6);
        EXPECT_EQ(font.baseY, 13);
        ExpectLaidOutFromTemplate(window, font);
        // This style gives the window a button in the taskbar while it is visible.
        EXPECT_NE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(Closed(window));
    });
}

// Moved to a monitor of 150 %: the dialog is made again from its template
// there, its font 8 points at 144 dpi, where Windows suggests.
TEST(Win32Dialog, ADpiChangeLaysTheDialogOutAgainFromItsTemplate)
{
    ScopedCommandLine commandLine({"sorbelt"});
    TestMainDlg dlg;
    RunDialog(dlg, [&](HWND window) {
        const DialogFont before = MeasureDialogFont(window);
        // Left, top, right, bottom: 900 × 500 at (40, 30). Of this the test checks the position
        // alone, as the size follows from the template and the new font.
        RECT suggested{40, 30, 40 + 900, 30 + 500};
        // Sent, not posted: the call returns once the dialog has handled the change, so the font
        // can be measured right after it. The rectangle on this stack stays valid for as long.
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
        const DialogFont after = MeasureDialogFont(window);
        EXPECT_EQ(after.face, before.face);
        // 8 points at 144 dpi are 8 * 144 / 72 = 16 pixels. The minus is LOGFONT's way of giving
        // the height of the characters instead of the cell.
        EXPECT_EQ(after.height, -MulDiv(8, 144, 72));
        EXPECT_GT(after.baseX, before.baseX);
        EXPECT_GT(after.baseY, before.baseY);
        // Checked with the base units measured after the change: sizes kept from before it would
        // fail here.
        ExpectLaidOutFromTemplate(window, after);
        RECT frame{};
        GetWindowRect(window, &frame);
        EXPECT_EQ(frame.left, suggested.left);
        EXPECT_EQ(frame.top, suggested.top);
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(Closed(window));
    });
}

TEST(Win32Dialog, IconsAreTheResourceIconInBothSizes)
{
    ScopedCommandLine commandLine({"sorbelt"});
    TestMainDlg dlg;
    ASSERT_NE(dlg.m_hIcon, nullptr);
    RunDialog(dlg, [&](HWND window) {
        // The big, the small and the drag icon are asked for separately and must all be the handle
        // that the dialog object holds.
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0)), dlg.m_hIcon);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0)), dlg.m_hIcon);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window, WM_QUERYDRAGICON, 0, 0)), dlg.m_hIcon);
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(Closed(window));
    });
    // The resource holds both images.
    for (int size : {16, 32}) {
        HICON icon = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        // GetIconInfo makes copies of the colour and the mask bitmap, which the caller has to
        // delete along with the icon loaded here.
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

TEST(Win32Dialog, BrowseFillsPathWithTheDefaultSuffixAndCancelKeepsIt)
{
    TempDir dir;
    const std::string old = dir.File("old.kon");
    WriteFileBytes(old, SampleConstruction());
    // The system's open dialog adds the default suffix to a typed name when
    // a file of that name exists.
    WriteFileBytes(dir.File("neu.kon"), SampleConstruction());
    ScopedCommandLine commandLine({"sorbelt", old});
    TestMainDlg dlg;
    RunDialog(dlg, [&](HWND window) {
        TypeInto(window, IDC_TEXX1, L"0.75");
        HWND files = ClickToOpen(window, GetDlgItem(window, IDC_BROWSE));
        ASSERT_NE(files, nullptr);
        // Each file type shows its patterns; no read-only box, which the
        // dialog would not heed.
        HWND types = GetDlgItem(files, cmb1);
        std::vector<std::wstring> shown;
        // Reads the entries of the file type list by index; the count is fetched once before the
        // loop.
        for (LRESULT i = 0, n = SendMessageW(types, CB_GETCOUNT, 0, 0); i < n; ++i) {
            std::wstring item(static_cast<size_t>(SendMessageW(types, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
            // The message writes a terminator but does not count it, hence one unit more in the
            // buffer and the cut afterwards.
            item.resize(static_cast<size_t>(SendMessageW(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
            shown.push_back(item);
        }
        EXPECT_EQ(shown, (std::vector<std::wstring>{L"Konstruktion (*.kon)", L"Alle Dateien (*.*)"}));
        HWND readOnly = GetDlgItem(files, chx1);
        // Passes when the control does not exist and when it is hidden.
        EXPECT_TRUE(readOnly == nullptr || !IsWindowVisible(readOnly)) << Utf8(WindowText(readOnly));
        // The name field starts with the current path's name; a name typed
        // without a suffix gets "kon".
        PressKey(VK_END);
        PressKey(VK_HOME, {VK_SHIFT});
        TypeText(L"neu");
        PressKey(VK_RETURN);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(files); }));
        // Put in the form the file dialog returns, since the path of the test folder may contain
        // doubled separators.
        const std::wstring chosen = Wide(Normal(dir.File("neu.kon")));
        EXPECT_TRUE(WaitUntil([&] { return ItemText(window, IDC_PATH) == chosen; })) << Utf8(ItemText(window, IDC_PATH));
        // The browser took the typed values in first and put them back.
        EXPECT_EQ(ItemText(window, IDC_TEXX1), L"0.75");

        files = ClickToOpen(window, GetDlgItem(window, IDC_BROWSE));
        ASSERT_NE(files, nullptr);
        // The second visit is cancelled, and the path chosen in the first one must stay in the
        // field.
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(files); }));
        EXPECT_EQ(ItemText(window, IDC_PATH), chosen);
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(Closed(window));
    });
    // Leaving the main dialog with Escape does not bring the old path back.
    EXPECT_EQ(dlg.m_path.Utf8(), Normal(dir.File("neu.kon")));
}

namespace {

// The counterpart of the thread search for a program in another process: its process id is known
// from the start, so all top-level windows are gone through and compared by process.
struct ProcessWindowSearch {
    DWORD process;
    HWND found = nullptr;
};

BOOL CALLBACK MatchProcessDialog(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<ProcessWindowSearch*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    // The program may have other top-level windows; visibility and the system's dialog class
    // #32770 narrow them down to its dialog.
    if (process == search->process && IsWindowVisible(window) && std::wstring(name) == L"#32770") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

/// sorbelt.exe beside the tests, by the path Wine gives the Linux root.
std::wstring ProgramPath()
{
    std::wstring program = L"Z:" + Wide(SORBELT_EXE_PATH);
    // Slashes become backslashes after the drive is put in front: "/a/b.exe" turns into
    // "Z:\a\b.exe".
    for (wchar_t& c : program)
        c = c == L'/' ? L'\\' : c;
    return program;
}

/// The visible dialog of a started program.
HWND DialogOfProcess(DWORD processId)
{
    ProcessWindowSearch search{processId};
    // The result of EnumWindows is not used, because it is FALSE also when the callback stopped at
    // a match. `found` decides; it stays null when no dialog appears in time.
    WaitUntil([&] {
        EnumWindows(MatchProcessDialog, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    });
    return search.found;
}

/// Waits for a started program's end; its exit code, or -1.
long long ExitCodeOf(PROCESS_INFORMATION& process)
{
    DWORD exitCode = 1;
    const bool ended = WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    // Both handles are closed here, so this may be called once for a started process.
    // ProgramWithPipes keeps the result for that reason.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ended ? exitCode : -1;
}

TEST(Win32Program, TakesTheFirstArgumentOfTheWideCommandLineAsPassed)
{
    const std::wstring path = L"C:\\Bau \u00C4rger\\\u65E5\u672C.kon";
    // Program and path are quoted because both may contain spaces; the unquoted last word is a
    // second argument, which must not affect the path.
    std::wstring commandLine = L"\"" + ProgramPath() + L"\" \"" + path + L"\" zweite.kon";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command line, so it gets the string's own buffer and not a
    // literal.
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process))
        << GetLastError();
    HWND dialog = DialogOfProcess(process.dwProcessId);
    EXPECT_NE(dialog, nullptr);
    if (dialog != nullptr) {
        EXPECT_EQ(ItemText(dialog, IDC_PATH), path);
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
    // Also reached when no dialog was found, as this is what closes the process handles.
    EXPECT_EQ(ExitCodeOf(process), 0);
}

/// sorbelt.exe started with pipes for its standard handles, as a script's
/// redirection gives them: output and errors to one pipe, input from
/// another, which the test writes.
class ProgramWithPipes {
public:
    explicit ProgramWithPipes(const std::wstring& arguments)
    {
        // TRUE makes the handles of both pipes inheritable, which the program's ends must be.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE outWrite = nullptr, inRead = nullptr;
        if (!CreatePipe(&outRead_, &outWrite, &inherit, 0) || !CreatePipe(&inRead, &inWrite_, &inherit, 0))
            return;
        // The ends kept here are taken out of the inheritance again. If the program held a copy of
        // its own input's write end, it could not see that input end when this side closes.
        SetHandleInformation(outRead_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(inWrite_, HANDLE_FLAG_INHERIT, 0);
        std::wstring commandLine = L"\"" + ProgramPath() + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // Without this flag the three handles below would be ignored; the TRUE passed to
        // CreateProcessW is needed as well, for the program to inherit them.
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = inRead;
        startup.hStdOutput = outWrite;
        startup.hStdError = outWrite;
        started_ = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                  &process_);
        // These ends now belong to the program. If the write end stayed open here, Output would
        // wait for more after the program had ended.
        CloseHandle(outWrite);
        CloseHandle(inRead);
    }
    ~ProgramWithPipes()
    {
        // Reached when a test leaves early, for instance through an ASSERT: the program is ended,
        // and ExitCode then waits for it and closes its handles.
        if (started_ && exitCode_ == kRunning)
            TerminateProcess(process_.hProcess, 1), ExitCode();
        CloseHandle(outRead_);
        CloseHandle(inWrite_);
    }
    // A copy would close the same handles a second time.
    ProgramWithPipes(const ProgramWithPipes&) = delete;
    ProgramWithPipes& operator=(const ProgramWithPipes&) = delete;

    bool Started() const { return started_ != FALSE; }
    DWORD Id() const { return process_.dwProcessId; }
    /// Writes `text` to its standard input.
    void Type(const std::string& text)
    {
        DWORD written = 0;
        // The pipe keeps the bytes until the program reads them, so a reply can be written before
        // the prompt appears.
        WriteFile(inWrite_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    /// Waits for its end; its exit code, or -1 when it did not end.
    long long ExitCode()
    {
        // Asks the process once and remembers the answer, because ExitCodeOf closes the handles.
        if (exitCode_ == kRunning)
            exitCode_ = ExitCodeOf(process_);
        return exitCode_;
    }
    /// All it wrote, once it has ended.
    std::string Output()
    {
        std::string output;
        char buffer[512];
        DWORD got = 0;
        // Reads until the pipe is empty and its last write end is closed, when ReadFile fails.
        // While the program runs, this would block.
        while (ReadFile(outRead_, buffer, sizeof buffer, &got, nullptr) && got > 0)
            output.append(buffer, got);
        return output;
    }

private:
    // Negative, so that no exit code can equal it: those are unsigned 32-bit values widened to
    // long long.
    static constexpr long long kRunning = -2;
    HANDLE outRead_ = nullptr;
    HANDLE inWrite_ = nullptr;
    PROCESS_INFORMATION process_{};
    BOOL started_ = FALSE;
    long long exitCode_ = kRunning;
};

TEST(Win32Program, GivenStandardHandlesTakesDiagnosticsAndReplyThere)
{
    // A script's redirection: the message and the prompt on its output, the
    // reply from its input, and the status line says it too.
    const std::wstring path = L"C:\\nicht\\da.kon";
    ProgramWithPipes program(L"\"" + path + L"\"");
    ASSERT_TRUE(program.Started()) << GetLastError();
    // Written ahead of the prompt and left waiting in the pipe, so the dialog's wait for Return
    // ends without further help from the test.
    program.Type("\r\n");

    HWND dialog = DialogOfProcess(program.Id());
    EXPECT_NE(dialog, nullptr);
    if (dialog != nullptr) {
        // SendInput goes to whichever window is in front, and this one belongs to another process,
        // so Return has to wait for it.
        EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }));
        PressKey(VK_RETURN);
        EXPECT_TRUE(WaitUntil([&] { return ItemText(dialog, IDC_STATUS) == L"Can't open " + path + L"!"; }))
            << Utf8(ItemText(dialog, IDC_STATUS));
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(program.ExitCode(), 0);
    // Read after the exit code, since the end of the output comes only with the end of the
    // program.
    const std::string output = program.Output();
    // Searched for rather than compared as a whole, because errors and output share the one pipe.
    EXPECT_NE(output.find("Can't open C:\\nicht\\da.kon!"), std::string::npos) << output;
    EXPECT_NE(output.find("Return->"), std::string::npos) << output;
}

/// `text` with Windows line ends, as a text stream writes it.
std::string WithCrLf(const std::string& text)
{
    // "a\nb" becomes "a\r\nb". The pipe hands over raw bytes, so the expected text needs the line
    // ends that the program's text stream wrote.
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

TEST(Win32Program, AnswersHelpAndVersionOnItsOutputWithoutADialog)
{
    // The third case has a file name after --help, which must still give the usage text and no
    // dialog.
    const struct {
        const wchar_t* arguments;
        std::string expected;
    } cases[] = {{L"--help", DialogUsageText()},
                 {L"--version", ProgramVersionText("sorbelt")},
                 {L"--help teil.kon", DialogUsageText()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.arguments));
        // Made anew in each round, so that every case has its own process and pipes, released
        // before the next one starts.
        ProgramWithPipes program(c.arguments);
        ASSERT_TRUE(program.Started()) << GetLastError();
        // It ends by itself: no dialog waits for a click.
        EXPECT_EQ(program.ExitCode(), 0);
        EXPECT_EQ(program.Output(), WithCrLf(c.expected));
    }
}
