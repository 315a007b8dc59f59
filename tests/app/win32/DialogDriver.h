#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class CDialog;

/// Runs dialog.DoModal() on this thread and `drive` on a second one, which
/// works the dialog as a user would: with key and mouse events from
/// SendInput, and reads the controls with window messages. A dialog that
/// `drive` leaves open is closed, so a failing test cannot hang.
int RunDialog(CDialog& dialog, const std::function<void(HWND dialog)>& drive);

/// Polls `condition` until it holds or `timeout` has passed.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(30000));

/// Key events: each character typed as itself, whatever the keyboard.
void TypeText(const std::wstring& text);
/// One key pressed and released, with modifier keys held around it.
void PressKey(WORD key, const std::vector<WORD>& modifiers = {});
/// A left click in the middle of `window`.
void Click(HWND window);

/// The control that has the keyboard focus on the dialog's thread.
HWND FocusOf(HWND dialog);
/// The text of a window, read with WM_GETTEXT.
std::wstring WindowText(HWND window);
std::wstring ItemText(HWND dialog, int id);

/// Replaces the text of edit field `id` by typing: a click into it, its text
/// selected from the keyboard, then `text` typed over it. Waits until the
/// field shows `expected` (by default `text`).
void TypeInto(HWND dialog, int id, const std::wstring& text);
void TypeInto(HWND dialog, int id, const std::wstring& text, const std::wstring& expected);

/// A window that `owner` owns (a message box, a file dialog) other than
/// `besides` (an open Vorschau), once it is visible; null when none came.
HWND WaitForOwnedWindow(HWND owner, HWND besides = nullptr);

/// Clicks `button` of `dialog` until it has opened a window that the dialog
/// owns other than `besides` (a click that comes while the dialog is being
/// activated again is lost); that window, or null.
HWND ClickToOpen(HWND dialog, HWND button, HWND besides = nullptr);

/// Clicks `button` of `dialog` until the dialog has ended, for the same
/// reason; whether it ended.
bool ClickToClose(HWND dialog, HWND button);

/// The rectangle of a control in its dialog's client coordinates.
RECT ClientRectOf(HWND control);

/// UTF-8 to UTF-16 and back, for comparing with what the controls show.
std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);

/// A picture of pixels, each 0xRRGGBB, the top row first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;

    uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

/// The screen under `windows`.
Pixels ScreenPixels(std::initializer_list<HWND> windows);
/// The client area of `window` as it paints it (WM_PRINTCLIENT).
Pixels ClientPixels(HWND window);
/// A picture file that GDI+ reads (PNG, BMP); empty when it cannot.
Pixels PictureFile(const std::wstring& path);
/// The pixels as a 24-bit BMP file; whether it was written.
bool SaveBitmap(const Pixels& pixels, const char* path);
