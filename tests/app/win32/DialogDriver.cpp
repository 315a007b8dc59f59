/*
 * Works a modal dialog from a second thread with synthetic keys and mouse clicks, and captures
 * pixels for the tests to look at. RunDialog keeps the modal loop on the calling thread, while its
 * driver thread finds the window, waits until it is active and hands it to the test's callback.
 * SendInput returns before a window has reacted, so the helpers that need an effect poll for it
 * through WaitUntil, and those that click for an effect try up to three times. The capture
 * functions deliver Pixels with the top row first and the high byte of each pixel cleared.
 */
#include "DialogDriver.h"

#include <gdiplus.h>

#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

#include "Dialog.h"

namespace {

/// What a search among a thread's windows looks for: the visible window
/// `owner` owns other than `besides` (null: a visible dialog of its own).
struct WindowSearch {
    HWND owner = nullptr;
    HWND besides = nullptr;
    // Stays null when the enumeration ends without a match, which the callers poll on.
    HWND found = nullptr;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<WindowSearch*>(data);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    // #32770 is the system's window class for dialogs. It decides only when no owner is given,
    // where other unowned top-level windows of the thread would match as well.
    const bool dialogClass = std::wstring(name) == L"#32770";
    if (IsWindowVisible(window) && window != search->besides && GetWindow(window, GW_OWNER) == search->owner &&
        (search->owner != nullptr || dialogClass)) {
        // Returning FALSE stops the enumeration, so the first match is the one reported.
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindWindowOf(DWORD thread, HWND owner, HWND besides = nullptr)
{
    WindowSearch search{owner, besides};
    // The enumeration calls back before it returns, so the pointer to this local stays valid
    // throughout.
    EnumThreadWindows(thread, MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void SendKey(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

}  // namespace

int RunDialog(CDialog& dialog, const std::function<void(HWND)>& drive)
{
    // Taken before the driver starts: the windows to search belong to the thread that runs
    // DoModal, not to the driver.
    const DWORD guiThread = GetCurrentThreadId();
    std::thread driver([&] {
        HWND window = nullptr;
        if (!WaitUntil([&] { return (window = FindWindowOf(guiThread, nullptr)) != nullptr; }))
            return;
        // Keys go to the active window's focus, which Wine gives the new
        // dialog a moment after it shows it.
        if (!WaitUntil([&] { return GetForegroundWindow() == window; }, std::chrono::milliseconds(2000)))
            SetForegroundWindow(window);
        // Being in the foreground is not enough for typing: a direct child of the dialog must hold
        // the focus. A failure is recorded here and `drive` still runs.
        EXPECT_TRUE(WaitUntil([&] {
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            return GetGUIThreadInfo(guiThread, &info) && info.hwndActive == window && info.hwndFocus != nullptr &&
                   GetParent(info.hwndFocus) == window;
        })) << "the dialog did not become the active window";
        // A failed ASSERT inside `drive` returns from that callback alone, so the close below is
        // still reached.
        drive(window);
        if (IsWindow(window))
            PostMessageW(window, WM_CLOSE, 0, 0);
    });
    const int result = dialog.DoModal();
    // The driver uses this frame and the test's locals by reference, so it has to end before
    // either goes away.
    driver.join();
    return result;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the clock, so it runs at least once and one that already
    // holds succeeds with any timeout. A condition that blocks is not interrupted.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void TypeText(const std::wstring& text)
{
    for (wchar_t c : text) {
        INPUT inputs[2] = {};
        for (int i = 0; i < 2; ++i) {
            inputs[i].type = INPUT_KEYBOARD;
            // With KEYEVENTF_UNICODE the scan code carries a UTF-16 unit and wVk has to be 0, as
            // the zeroed array leaves it. A character outside the BMP goes out as its two
            // surrogates in turn.
            inputs[i].ki.wScan = c;
            inputs[i].ki.dwFlags = KEYEVENTF_UNICODE | (i == 1 ? KEYEVENTF_KEYUP : 0);
        }
        SendInput(2, inputs, sizeof inputs[0]);
    }
}

void PressKey(WORD key, const std::vector<WORD>& modifiers)
{
    for (WORD modifier : modifiers)
        SendKey(modifier, false);
    SendKey(key, false);
    SendKey(key, true);
    // Released in reverse order: VK_HOME with {VK_SHIFT} gives Shift down, Home down, Home up,
    // Shift up. A modifier left down would change the keys that follow.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        SendKey(*it, true);
}

void Click(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    // Moved there as a mouse moves, in the 0..65535 coordinates of the
    // screen, then pressed and released.
    const int x = (rect.left + rect.right) / 2;
    const int y = (rect.top + rect.bottom) / 2;
    INPUT inputs[3] = {};
    for (INPUT& input : inputs)
        input.type = INPUT_MOUSE;
    // Dividing by the size less one maps the last pixel to the end of the range: on a screen 1024
    // wide, x = 1023 gives 65535 and x = 0 gives 0.
    inputs[0].mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    inputs[0].mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // Sent in one call, so that no other input can come between the move, the press and the
    // release.
    SendInput(3, inputs, sizeof inputs[0]);
}

HWND FocusOf(HWND dialog)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // Asked by thread, because GetFocus answers only for the calling thread's own message queue.
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    return info.hwndFocus;
}

std::wstring WindowText(HWND window)
{
    // Messages rather than GetWindowText, which does not fetch the text of a control in another
    // process; the tests of the started program need that.
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    // One unit more for the terminator, which the returned count leaves out: "abc" has length 3,
    // needs a buffer of 4 and is cut back to 3.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(copied));
    return text;
}

std::wstring ItemText(HWND dialog, int id)
{
    return WindowText(GetDlgItem(dialog, id));
}

void TypeInto(HWND dialog, int id, const std::wstring& text)
{
    TypeInto(dialog, id, text, text);
}

void TypeInto(HWND dialog, int id, const std::wstring& text, const std::wstring& expected)
{
    HWND field = GetDlgItem(dialog, id);
    // An activation that comes late may take the focus back to where the
    // dialog had it, and the keys with it: then the field is typed into
    // again.
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        Click(field);
        if (!WaitUntil([&] { return FocusOf(dialog) == field; }, std::chrono::milliseconds(5000)))
            continue;
        // End, then Shift+Home, selects the whole line wherever the click put the caret.
        PressKey(VK_END);
        PressKey(VK_HOME, {VK_SHIFT});
        // Typing an empty text sends no keys and would leave the old text selected but present.
        if (text.empty())
            PressKey(VK_DELETE);
        else
            TypeText(text);
        // Compared with `expected`, since a field may filter what is typed: a coordinate field
        // makes 123456 of "1a2-3.4 5,6+".
        shown = WaitUntil([&] { return WindowText(field) == expected; }, std::chrono::milliseconds(5000));
    }
    EXPECT_TRUE(shown)
        << "field " << id << " shows \"" << Utf8(WindowText(field)) << "\" instead of \"" << Utf8(expected) << '"';
}

HWND WaitForOwnedWindow(HWND owner, HWND besides)
{
    HWND found = nullptr;
    const DWORD thread = GetWindowThreadProcessId(owner, nullptr);
    // The result of the wait is not needed: `found` is null exactly when it timed out.
    WaitUntil([&] { return (found = FindWindowOf(thread, owner, besides)) != nullptr; });
    return found;
}

HWND ClickToOpen(HWND dialog, HWND button, HWND besides)
{
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    HWND opened = nullptr;
    for (int attempt = 0; attempt < 3 && opened == nullptr; ++attempt) {
        Click(button);
        WaitUntil([&] { return (opened = FindWindowOf(thread, dialog, besides)) != nullptr; },
                  std::chrono::milliseconds(5000));
    }
    return opened;
}

bool ClickToClose(HWND dialog, HWND button)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        Click(button);
        if (WaitUntil([&] { return !IsWindow(dialog); }, std::chrono::milliseconds(5000)))
            return true;
    }
    return false;
}

RECT ClientRectOf(HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    // Two points: the rectangle is converted as its top left and bottom right corners, from screen
    // coordinates (null).
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::wstring Wide(const std::string& utf8)
{
    // UTF-16 takes no more units than UTF-8 takes bytes, so this is enough. For an empty string
    // the conversion returns 0 and the result is empty.
    std::wstring wide(utf8.size() + 1, L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                                           static_cast<int>(wide.size()));
    wide.resize(static_cast<size_t>(length));
    return wide;
}

std::string Utf8(const std::wstring& wide)
{
    // A single UTF-16 unit becomes at most 3 bytes, and a surrogate pair 4 for its two units.
    std::string utf8(wide.size() * 3 + 1, '\0');
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                                           static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8.resize(static_cast<size_t>(length));
    return utf8;
}

namespace {

/// The pixels of `bitmap`, drawn on `dc`'s device.
Pixels PixelsOf(HDC dc, HBITMAP bitmap, int width, int height)
{
    Pixels pixels{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height))};
    // Top row first: a negative height.
    BITMAPINFOHEADER info{sizeof info, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.rgb.data(), reinterpret_cast<BITMAPINFO*>(&info),
              DIB_RGB_COLORS);
    // The fourth byte of a 32-bit BI_RGB pixel carries no colour; cleared, equal colours compare
    // equal.
    for (uint32_t& p : pixels.rgb)
        p &= 0xFFFFFF;
    return pixels;
}

/// Draws with `paint` on a bitmap of `width` × `height` compatible with the screen.
template <typename Paint>
Pixels Drawn(int width, int height, Paint paint)
{
    if (width <= 0 || height <= 0)
        return {};
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    // Compatible with the screen, not with `memory`: a new memory DC holds a monochrome bitmap,
    // and one made to match it would lose the colours.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    paint(memory, screen);
    // GetDIBits needs the bitmap deselected, and so does DeleteObject.
    SelectObject(memory, old);
    Pixels pixels = PixelsOf(memory, bitmap, width, height);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

}  // namespace

Pixels ScreenPixels(std::initializer_list<HWND> windows)
{
    RECT all{}, one{};
    for (HWND w : windows) {
        GetWindowRect(w, &one);
        // UnionRect ignores an empty rectangle, so starting from zeros does not stretch the union
        // to the screen's origin.
        UnionRect(&all, &all, &one);
    }
    return Drawn(all.right - all.left, all.bottom - all.top, [&](HDC memory, HDC screen) {
        // Copies the whole bounding rectangle, with whatever else the screen shows inside it.
        BitBlt(memory, 0, 0, all.right - all.left, all.bottom - all.top, screen, all.left, all.top, SRCCOPY);
    });
}

Pixels ClientPixels(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return Drawn(client.right, client.bottom, [&](HDC memory, HDC) {
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    });
}

Pixels PictureFile(const std::wstring& path)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return {};
    Pixels pixels;
    {
        // The inner scope destroys the bitmap before GdiplusShutdown, which must not run while
        // GDI+ objects exist.
        Gdiplus::Bitmap picture(path.c_str());
        Gdiplus::BitmapData data{};
        const Gdiplus::Rect all(0, 0, static_cast<INT>(picture.GetWidth()), static_cast<INT>(picture.GetHeight()));
        if (picture.GetLastStatus() == Gdiplus::Ok &&
            picture.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppRGB, &data) == Gdiplus::Ok) {
            pixels.width = all.Width, pixels.height = all.Height;
            for (int y = 0; y < all.Height; ++y) {
                // Rows are reached through Stride, which may differ from width * 4.
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
                for (int x = 0; x < all.Width; ++x)
                    pixels.rgb.push_back(row[x] & 0xFFFFFF);
            }
            picture.UnlockBits(&data);
        }
    }
    Gdiplus::GdiplusShutdown(token);
    return pixels;
}

bool SaveBitmap(const Pixels& pixels, const char* path)
{
    const int width = pixels.width, height = pixels.height;
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3
    // makes 16.
    const DWORD row = static_cast<DWORD>((width * 3 + 3) & ~3);
    std::vector<unsigned char> bytes(static_cast<size_t>(row) * static_cast<size_t>(height));
    // Bottom row first, blue green red.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels.At(x, height - 1 - y);
            unsigned char* out = &bytes[static_cast<size_t>(y) * row + static_cast<size_t>(x) * 3];
            out[0] = static_cast<unsigned char>(p), out[1] = static_cast<unsigned char>(p >> 8);
            out[2] = static_cast<unsigned char>(p >> 16);
        }
    BITMAPINFOHEADER info{sizeof info, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // The pixels start after the two headers, 14 + 40 = 54 bytes in; a picture of 5 × 2 makes a
    // file of 54 + 2 * 16 = 86 bytes.
    BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof info + bytes.size()), 0, 0,
                          static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof info)};
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr)
        return false;
    bool written = std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&info, sizeof info, 1, out) == 1 &&
                   std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first so that the file is closed after a failed write too; its own result
    // counts because buffered bytes may only be written then.
    return std::fclose(out) == 0 && written;
}
