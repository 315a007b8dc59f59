// The Vorschau window of the Win32 dialog: the picture drawn in it, scaled
// to the window, drawn again at a new size or DPI, and its pixels beside
// what rsvg-convert draws of the same picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "DialogDriver.h"
#include "DialogFixtures.h"
#include "PreviewPlacement.h"
#include "Resource.h"
#include "TestFiles.h"

namespace {

/// The rectangle of the pixels that are pure white: the picture's
/// background, to a pixel where its edges are smoothed.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

Box WhiteBox(const Pixels& pixels)
{
    Box box{pixels.width, pixels.height, -1, -1};
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.At(x, y) == 0xFFFFFF) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            }
    return box;
}

void SetClientSize(HWND window, int width, int height)
{
    RECT frame{}, client{};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    SetWindowPos(window, nullptr, 0, 0, width + (frame.right - frame.left) - client.right,
                 height + (frame.bottom - frame.top) - client.bottom, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

/// The Vorschau opened with the eight values typed into the form; null
/// when it did not open.
HWND OpenVorschau(HWND dialog, const std::vector<std::wstring>& values)
{
    const int fields[] = {IDC_X1, IDC_Y1, IDC_TEXX1, IDC_TEXY1, IDC_X2, IDC_Y2, IDC_TEXX2, IDC_TEXY2};
    for (size_t i = 0; i < values.size() && i < std::size(fields); ++i)
        TypeInto(dialog, fields[i], values[i]);
    return ClickToOpen(dialog, GetDlgItem(dialog, IDC_PREVIEW));
}

/// The Vorschau of the sample, open beside its dialog.
template <typename Drive>
void WithVorschau(const std::vector<std::wstring>& values, Drive drive)
{
    TempDir dir;
    const std::string path = dir.File("日本.kon");
    WriteFileBytes(path, SampleConstruction());
    ScopedCommandLine commandLine({"sorbelt", path});
    TestMainDlg dlg;
    RunDialog(dlg, [&](HWND window) {
        HWND preview = OpenVorschau(window, values);
        ASSERT_NE(preview, nullptr);
        drive(window, preview);
        // Closed first, so that the click meets the dialog wherever it stood.
        SendMessageW(preview, WM_CLOSE, 0, 0);
        EXPECT_TRUE(ClickToClose(window, GetDlgItem(window, IDCANCEL)));
    });
}

/// The note above the picture, the window's visible child that is not
/// the reason text.
HWND NoteOf(HWND preview)
{
    for (HWND child = GetWindow(preview, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child))
            return child;
    return nullptr;
}

LONG FontHeight(HWND control)
{
    LOGFONTW face{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof face, &face);
    return face.lfHeight;
}

const std::vector<std::wstring> kValues = {L"0", L"0", L"0", L"0", L"5000", L"-2500", L"1", L"1"};

}  // namespace

// The picture fills what the note leaves, whole and in proportion, and
// follows the window's size; there is no file beside it.
TEST(Win32Vorschau, DrawsThePictureInProportionAndFollowsTheWindowsSize)
{
    std::vector<std::wstring> values = kValues;
    values[2] = L"0,5";  // read as 0: a note above the picture
    WithVorschau(values, [](HWND, HWND preview) {
        HWND note = NoteOf(preview);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(WindowText(note), L"Punkt1 TexX \"0,5\" ergibt 0: Dezimalzeichen ist der Punkt.");
        RECT noteRect{};
        GetWindowRect(note, &noteRect);
        MapWindowPoints(nullptr, preview, reinterpret_cast<POINT*>(&noteRect), 2);

        struct Size {
            int width, height;
        };
        std::optional<double> aspect;
        for (const Size size : {Size{900, 500}, Size{500, 700}, Size{1000, 300}}) {
            SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
            SetClientSize(preview, size.width, size.height);
            const Pixels client = ClientPixels(preview);
            ASSERT_EQ(client.width, size.width);
            const Box box = WhiteBox(client);
            ASSERT_GT(box.Width(), 100);
            // Below the note, inside the margins, as large as fits: touching
            // the area on one axis, centred on the other.
            const int top = noteRect.bottom + kPictureMargin, bottom = size.height - kPictureMargin;
            const int left = kPictureMargin, right = size.width - kPictureMargin;
            EXPECT_GE(box.top, top - 1);
            EXPECT_LE(box.bottom, bottom);
            EXPECT_GE(box.left, left - 1);
            EXPECT_LE(box.right, right);
            const bool fillsAcross = box.Width() >= right - left - 2;
            const bool fillsDown = box.Height() >= bottom - top - 2;
            EXPECT_TRUE(fillsAcross || fillsDown) << box.Width() << " x " << box.Height();
            if (fillsAcross) {
                EXPECT_NEAR(box.top - top, bottom - 1 - box.bottom, 2);
            } else {
                EXPECT_NEAR(box.left - left, right - 1 - box.right, 2);
            }
            const double boxAspect = static_cast<double>(box.Width()) / box.Height();
            if (aspect) {
                EXPECT_NEAR(boxAspect, *aspect, 0.02 * *aspect);
            }
            aspect = boxAspect;
        }
    });
}

// Moved to a monitor of 150 %: where Windows suggests, its texts in the
// same font at that DPI, the picture drawn again to fill the new size.
TEST(Win32Vorschau, ADpiChangeMovesItAndDrawsItAgain)
{
    WithVorschau(kValues, [](HWND window, HWND preview) {
        HWND text = GetWindow(preview, GW_CHILD);
        const LONG before = FontHeight(text);
        EXPECT_EQ(before, FontHeight(window));
        const Box small = WhiteBox(ClientPixels(preview));
        RECT suggested{60, 40, 60 + 900, 40 + 700};
        SendMessageW(preview, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
        RECT frame{};
        GetWindowRect(preview, &frame);
        EXPECT_EQ(frame.left, suggested.left);
        EXPECT_EQ(frame.top, suggested.top);
        EXPECT_EQ(frame.right, suggested.right);
        EXPECT_EQ(frame.bottom, suggested.bottom);
        EXPECT_EQ(FontHeight(text), MulDiv(before, 144, 96));
        const Pixels client = ClientPixels(preview);
        const Box large = WhiteBox(client);
        EXPECT_GT(large.Width(), small.Width());
        EXPECT_GE(large.left, MulDiv(kPictureMargin, 144, 96) - 1);
        EXPECT_TRUE(large.Width() >= client.width - 2 * MulDiv(kPictureMargin, 144, 96) - 2 ||
                    large.Height() >= client.height - 2 * MulDiv(kPictureMargin, 144, 96) - 2);
    });
}

namespace {

/// Colours the picture paints, and how far a smoothed or rendered pixel
/// may stray from one, per channel.
struct Ink {
    const char* name;
    uint32_t rgb;
    int tolerance;
};
constexpr Ink kLight{"light square", 0xEEEEEE, 8};  // white is 17 away
constexpr Ink kDark{"dark square", 0x6F7F99, 24};
constexpr Ink kMark{"reference mark", 0xB0003A, 48};

bool Near(uint32_t pixel, const Ink& ink)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((ink.rgb >> shift) & 0xFF)) >
            ink.tolerance)
            return false;
    return true;
}

/// Whether every pixel within `reach` of (x, y) is of the ink.
bool Inside(const Pixels& pixels, int x, int y, int reach, const Ink& ink)
{
    if (x < reach || y < reach || x + reach >= pixels.width || y + reach >= pixels.height)
        return false;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (!Near(pixels.At(x + dx, y + dy), ink))
                return false;
    return true;
}

/// The pixels whose every neighbour within `reach` is of the ink.
std::vector<POINT> InsideOf(const Pixels& pixels, const Ink& ink, int reach)
{
    std::vector<POINT> inside;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (Inside(pixels, x, y, reach, ink))
                inside.push_back({x, y});
    return inside;
}

/// The pixels of the ink in connected blots at least `least` pixels wide
/// and high: the reference marks, not the letters of their labels.
std::vector<POINT> Blots(const Pixels& pixels, const Ink& ink, int least)
{
    std::vector<POINT> kept;
    std::vector<bool> seen(pixels.rgb.size());
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            if (seen[y * pixels.width + x] || !Near(pixels.At(x, y), ink))
                continue;
            std::vector<POINT> blot, open = {{x, y}};
            seen[y * pixels.width + x] = true;
            RECT extent{x, y, x, y};
            while (!open.empty()) {
                const POINT p = open.back();
                open.pop_back();
                blot.push_back(p);
                extent = {std::min(extent.left, p.x), std::min(extent.top, p.y), std::max(extent.right, p.x),
                          std::max(extent.bottom, p.y)};
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x + dx, ny = p.y + dy;
                        if (nx >= 0 && ny >= 0 && nx < pixels.width && ny < pixels.height &&
                            !seen[ny * pixels.width + nx] && Near(pixels.At(nx, ny), ink)) {
                            seen[ny * pixels.width + nx] = true;
                            open.push_back({nx, ny});
                        }
                    }
            }
            if (extent.right - extent.left + 1 >= least && extent.bottom - extent.top + 1 >= least)
                kept.insert(kept.end(), blot.begin(), blot.end());
        }
    return kept;
}

/// Whether a pixel within `reach` of (x, y) is of the ink.
bool AnyNear(const Pixels& pixels, int x, int y, int reach, const Ink& ink)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (x + dx >= 0 && y + dy >= 0 && x + dx < pixels.width && y + dy < pixels.height &&
                Near(pixels.At(x + dx, y + dy), ink))
                return true;
    return false;
}

std::string Environment(const wchar_t* name)
{
    const wchar_t* value = _wgetenv(name);
    return value != nullptr ? Utf8(value) : "";
}

}  // namespace

// Run by vorschau-pixels.sh, which gives the construction, the picture
// rsvg-convert drew of sorbelt-cli's SVG of it at the scale of the DPI, and
// that DPI: the window drawn at the same size shows the same checker and
// the same reference marks.
TEST(Win32VorschauPixels, TheCheckerAndTheMarksStandWhereRsvgDrawsThem)
{
    const std::string file = Environment(L"SORBELT_VORSCHAU_FILE");
    const std::string rendered = Environment(L"SORBELT_VORSCHAU_RSVG");
    const int dpi = std::atoi(Environment(L"SORBELT_VORSCHAU_DPI").c_str());
    if (file.empty() || rendered.empty() || dpi <= 0)
        GTEST_SKIP() << "needs the picture of rsvg-convert: run by tests/app/win32/vorschau-pixels.sh";
    const Pixels rsvg = PictureFile(Wide(rendered));
    ASSERT_GT(rsvg.width, 0) << rendered;

    ScopedCommandLine commandLine({"sorbelt", file});
    TestMainDlg dlg;
    bool compared = false;
    RunDialog(dlg, [&](HWND window) {
        // The reference points vorschau-pixels.sh gives sorbelt-cli.
        HWND preview = OpenVorschau(window, {L"-2500", L"0", L"0", L"0", L"2500", L"3200", L"2", L"1.5"});
        ASSERT_NE(preview, nullptr);
        const HDC screen = GetDC(nullptr);
        EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), dpi);
        ReleaseDC(nullptr, screen);
        // The picture at the size rsvg drew it: the window as large as
        // that and its margins.
        const int margin = MulDiv(kPictureMargin, dpi, 96);
        SetClientSize(preview, rsvg.width + 2 * margin, rsvg.height + 2 * margin);
        const Pixels client = ClientPixels(preview);
        const Box box = WhiteBox(client);
        EXPECT_NEAR(box.Width(), rsvg.width, 2);
        EXPECT_NEAR(box.Height(), rsvg.height, 2);

        // Each pixel well inside a square, and each pixel of a reference
        // mark, in rsvg's picture is of the same colour in the window (the
        // mark's within a pixel): there anti-aliasing and fonts cannot
        // differ.
        const double zoom = dpi / 96.0;
        for (const auto& [ink, samples, look] :
             {std::tuple{kLight, InsideOf(rsvg, kLight, 3), 0}, std::tuple{kDark, InsideOf(rsvg, kDark, 3), 0},
              std::tuple{kMark, Blots(rsvg, kMark, static_cast<int>(18 * zoom)), 1}}) {
            SCOPED_TRACE(ink.name);
            const size_t agreeing = std::count_if(samples.begin(), samples.end(), [&](const POINT& p) {
                return AnyNear(client, box.left + p.x, box.top + p.y, look, ink);
            });
            EXPECT_GE(samples.size(), ink.rgb == kMark.rgb ? 100u : 20000u);
            EXPECT_GE(agreeing, samples.size() - samples.size() / 100) << agreeing << " of " << samples.size();
        }
        if (testing::Test::HasFailure() || !Environment(L"SORBELT_DIALOG_SCREENSHOT").empty()) {
            const std::string shot = Environment(L"SORBELT_DIALOG_SCREENSHOT");
            SaveBitmap(shot.empty() ? client : ScreenPixels({window, preview}),
                       (shot.empty() ? file + ".window.bmp" : shot).c_str());
        }
        compared = true;
        SendMessageW(preview, WM_CLOSE, 0, 0);
        EXPECT_TRUE(ClickToClose(window, GetDlgItem(window, IDCANCEL)));
    });
    EXPECT_TRUE(compared) << "the dialog did not come";
}
