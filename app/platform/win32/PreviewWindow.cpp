#include "PreviewWindow.h"

#include <shellapi.h>

#include <cstdio>
#include <string>

#include "Dialog.h"
#include "PreviewPlacement.h"
#include "WideText.h"

namespace {

constexpr wchar_t kClassName[] = L"SorbeltPreview";

/// The text fills the window; closing it only hides it, so that the next
/// Show brings it back.
LRESULT CALLBACK PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        MoveWindow(GetWindow(window, GW_CHILD), 24, 24, LOWORD(lParam) - 48, HIWORD(lParam) - 48, TRUE);
        return 0;
    case WM_CLOSE:
        ShowWindow(window, SW_HIDE);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void RegisterPreviewClass()
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = PreviewProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

// The DPI of the monitor `window` stands on (Windows 10's call), else the
// system's.
int DpiOf(HWND window)
{
    using GetDpi = UINT(WINAPI*)(HWND);
    const auto getDpi = reinterpret_cast<GetDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpi != nullptr && window != nullptr)
        if (const UINT dpi = getDpi(window))
            return static_cast<int>(dpi);
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

}  // namespace

/// The window and its one static text. Windows has no SVG renderer of its
/// own: a picture is written to a file and opened with the program the
/// system has for SVG, and the window says where it is.
struct CPreviewWindow::Window {
    HWND window = nullptr;
    HWND text = nullptr;
    std::wstring picturePath;

    void Show(const std::wstring& shown)
    {
        SetWindowTextW(text, shown.c_str());
        ShowWindow(window, SW_SHOWNORMAL);
        SetForegroundWindow(window);
    }
};

CPreviewWindow::CPreviewWindow(CWnd* parent, const CString& title) : window_(std::make_unique<Window>())
{
    RegisterPreviewClass();
    // Owned by the dialog: kept above it, and destroyed with it. Beside it,
    // never over its buttons.
    HWND owner = parent != nullptr ? parent->m_hWnd : nullptr;
    // 980 x 620 at 96 dpi, as large to the eye at any other.
    const int dpi = DpiOf(owner);
    const int width = MulDiv(980, dpi, 96), height = MulDiv(620, dpi, 96);
    CRect place{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT + width, CW_USEDEFAULT + height};
    RECT frame{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (owner != nullptr && GetWindowRect(owner, &frame) &&
        GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& area = monitor.rcWork;
        place = PlaceBeside({frame.left, frame.top, frame.right, frame.bottom},
                            {area.left, area.top, area.right, area.bottom}, width, height);
    }
    window_->window = CreateWindowExW(0, kClassName, WideText(title).c_str(), WS_OVERLAPPEDWINDOW, place.left,
                                      place.top, place.Width(), place.Height(), owner, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    RECT client{};
    GetClientRect(window_->window, &client);
    window_->text = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_CENTER, 24, 24,
                                    client.right - 48, client.bottom - 48, window_->window, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
    HFONT font = parent != nullptr ? reinterpret_cast<HFONT>(SendMessageW(parent->m_hWnd, WM_GETFONT, 0, 0)) : nullptr;
    SendMessageW(window_->text, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    wchar_t folder[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, folder);
    window_->picturePath =
        std::wstring(folder) + L"sorbelt-vorschau-" + std::to_wstring(GetCurrentProcessId()) + L".svg";
}

CPreviewWindow::~CPreviewWindow()
{
    if (IsWindow(window_->window))
        DestroyWindow(window_->window);
    // The picture goes with its window (a viewer that still holds it open
    // keeps it; it is the same name the next time).
    DeleteFileW(window_->picturePath.c_str());
}

void CPreviewWindow::ShowPicture(const std::string& svg, const CString& note)
{
    FILE* file = _wfopen(window_->picturePath.c_str(), L"wb");
    bool written = file != nullptr && std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
    if (file != nullptr)
        written = std::fclose(file) == 0 && written;
    if (!written)
        return window_->Show(L"Die Vorschau konnte nicht geschrieben werden: " + window_->picturePath);
    // Above 32: a program took it.
    const bool opened = reinterpret_cast<INT_PTR>(ShellExecuteW(window_->window, L"open", window_->picturePath.c_str(),
                                                                nullptr, nullptr, SW_SHOWNORMAL)) > 32;
    window_->Show((note.IsEmpty() ? std::wstring() : WideText(note) + L"\n\n") +
                  (opened ? L"Die Vorschau ist im Programm für SVG-Bilder geöffnet:\n"
                          : L"Kein Programm für SVG-Bilder hat die Vorschau geöffnet. Sie liegt in:\n") +
                  window_->picturePath);
}

void CPreviewWindow::ShowText(const CString& text)
{
    window_->Show(WideText(text));
}
