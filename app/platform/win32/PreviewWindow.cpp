#include "PreviewWindow.h"

#include <memory>

#include "Dialog.h"
#include "GdiplusCanvas.h"
#include "PreviewDrawing.h"
#include "PreviewPlacement.h"
#include "WideText.h"

namespace {

constexpr wchar_t kClassName[] = L"SorbeltPreview";
/// Room around the text, in pixels at 96 dpi.
constexpr int kTextMargin = 24;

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

LRESULT CALLBACK PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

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

}  // namespace

/// The window: the picture drawn with GDI+ below a note, or a text instead.
/// The picture is recorded once and drawn into a bitmap at the window's
/// size, which each paint copies: a new size, DPI or picture draws it anew.
struct CPreviewWindow::Window {
    HWND window = nullptr;
    HWND note = nullptr;
    HWND text = nullptr;
    HFONT font = nullptr;  ///< the owner's, or one made for a new DPI
    bool ownFont = false;
    int dpi = 96;
    std::unique_ptr<GdiplusCanvas> picture;
    HBITMAP drawn = nullptr;  ///< the picture at drawnSize
    SIZE drawnSize{};

    ~Window()
    {
        Forget();
        if (ownFont)
            DeleteObject(font);
    }

    void Forget()
    {
        if (drawn != nullptr)
            DeleteObject(drawn);
        drawn = nullptr;
    }

    int Scaled(int pixels) const { return MulDiv(pixels, dpi, 96); }

    /// Where the picture may stand: the client area below the note.
    RECT PictureArea() const
    {
        RECT client{};
        GetClientRect(window, &client);
        RECT area = client;
        InflateRect(&area, -Scaled(kPictureMargin), -Scaled(kPictureMargin));
        if (IsWindowVisible(note)) {
            RECT placed{};
            GetWindowRect(note, &placed);
            area.top += placed.bottom - placed.top + Scaled(kPictureMargin);
        }
        return area;
    }

    void LayOut()
    {
        RECT client{};
        GetClientRect(window, &client);
        const int margin = Scaled(kPictureMargin);
        // The note as high as its lines at the window's width.
        RECT lines{0, 0, client.right - 2 * margin, 0};
        const HDC dc = GetDC(note);
        const HGDIOBJ old = SelectObject(dc, font);
        const std::wstring noteText = [&] {
            std::wstring t(static_cast<size_t>(GetWindowTextLengthW(note)) + 1, L'\0');
            t.resize(static_cast<size_t>(GetWindowTextW(note, t.data(), static_cast<int>(t.size()))));
            return t;
        }();
        DrawTextW(dc, noteText.c_str(), -1, &lines, DT_CALCRECT | DT_WORDBREAK);
        SelectObject(dc, old);
        ReleaseDC(note, dc);
        MoveWindow(note, margin, margin, client.right - 2 * margin, lines.bottom, TRUE);
        const int textMargin = Scaled(kTextMargin);
        MoveWindow(text, textMargin, textMargin, client.right - 2 * textMargin, client.bottom - 2 * textMargin, TRUE);
        Forget();
        InvalidateRect(window, nullptr, TRUE);
    }

    void SetFont(HFONT newFont, bool own)
    {
        if (ownFont)
            DeleteObject(font);
        font = newFont, ownFont = own;
        SendMessageW(note, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }

    /// At a new DPI: the same font at that DPI, the place Windows suggests.
    void MoveToDpi(int newDpi, const RECT& suggested)
    {
        LOGFONTW face{};
        if (font != nullptr && GetObjectW(font, sizeof face, &face) == sizeof face) {
            face.lfHeight = MulDiv(face.lfHeight, newDpi, dpi);
            SetFont(CreateFontIndirectW(&face), true);
        }
        dpi = newDpi;
        SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        LayOut();
    }

    /// The window's client area as it is to be seen, on `dc`.
    void Paint(HDC dc)
    {
        RECT client{};
        GetClientRect(window, &client);
        if (!picture) {
            FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
            return;
        }
        const SIZE size{client.right, client.bottom};
        const HDC memory = CreateCompatibleDC(dc);
        if (drawn == nullptr || size.cx != drawnSize.cx || size.cy != drawnSize.cy) {
            Forget();
            drawn = CreateCompatibleBitmap(dc, std::max<LONG>(size.cx, 1), std::max<LONG>(size.cy, 1));
            drawnSize = size;
            const HGDIOBJ old = SelectObject(memory, drawn);
            FillRect(memory, &client, GetSysColorBrush(COLOR_BTNFACE));
            const RECT area = PictureArea();
            const PicturePlace place = FitPicture(area.left, area.top, area.right - area.left, area.bottom - area.top,
                                                  picture->Width(), picture->Height());
            Gdiplus::Graphics graphics(memory);
            graphics.TranslateTransform(static_cast<Gdiplus::REAL>(place.left), static_cast<Gdiplus::REAL>(place.top));
            graphics.ScaleTransform(static_cast<Gdiplus::REAL>(place.scale), static_cast<Gdiplus::REAL>(place.scale));
            graphics.SetClip(Gdiplus::RectF(0.0f, 0.0f, static_cast<Gdiplus::REAL>(picture->Width()),
                                            static_cast<Gdiplus::REAL>(picture->Height())));
            picture->Play(graphics);
            SelectObject(memory, old);
        }
        const HGDIOBJ old = SelectObject(memory, drawn);
        BitBlt(dc, 0, 0, size.cx, size.cy, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }

    void Show(bool activate = true)
    {
        LayOut();
        ShowWindow(window, activate ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE);
        if (activate)
            SetForegroundWindow(window);
    }
};

namespace {

/// The picture fills what the note leaves; closing the window only hides
/// it, so that the next Show brings it back.
LRESULT CALLBACK PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* shown = reinterpret_cast<CPreviewWindow::Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (shown == nullptr || shown->window != window)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_SIZE:
        shown->LayOut();
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the paint covers the whole client area, without flicker
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        shown->Paint(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        shown->Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_DPICHANGED:
        shown->MoveToDpi(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_CLOSE:
        ShowWindow(window, SW_HIDE);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

CPreviewWindow::CPreviewWindow(CWnd* parent, const CString& title) : window_(std::make_unique<Window>())
{
    RegisterPreviewClass();
    // Owned by the dialog: kept above it, and destroyed with it. Beside it,
    // never over its buttons.
    HWND owner = parent != nullptr ? parent->m_hWnd : nullptr;
    // 980 x 620 at 96 dpi, as large to the eye at any other.
    window_->dpi = DpiOf(owner);
    const int width = window_->Scaled(980), height = window_->Scaled(620);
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
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // The window's procedure finds its Window once it is made.
    window_->window = CreateWindowExW(0, kClassName, WideText(title).c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                      place.left, place.top, place.Width(), place.Height(), owner, nullptr, instance,
                                      window_.get());
    // The text first: the window's first child, as it has always been.
    window_->text = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_CENTER | SS_NOPREFIX, 0, 0, 0, 0,
                                    window_->window, nullptr, instance, nullptr);
    window_->note = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, window_->window,
                                    nullptr, instance, nullptr);
    window_->SetFont(owner != nullptr ? reinterpret_cast<HFONT>(SendMessageW(owner, WM_GETFONT, 0, 0)) : nullptr,
                     false);
}

CPreviewWindow::~CPreviewWindow()
{
    if (IsWindow(window_->window))
        DestroyWindow(window_->window);
}

void CPreviewWindow::ShowPicture(const CConstruction& construction, const PreviewRequest& request, const CString& note)
{
    auto picture = std::make_unique<GdiplusCanvas>();
    DrawPreview(construction, request, *picture);
    window_->picture = std::move(picture);
    SetWindowTextW(window_->note, WideText(note).c_str());
    ShowWindow(window_->note, note.IsEmpty() ? SW_HIDE : SW_SHOW);
    ShowWindow(window_->text, SW_HIDE);
    window_->Show();
}

void CPreviewWindow::ShowText(const CString& text, BOOL activate)
{
    window_->picture.reset();
    SetWindowTextW(window_->text, WideText(text).c_str());
    ShowWindow(window_->note, SW_HIDE);
    ShowWindow(window_->text, SW_SHOW);
    window_->Show(activate != FALSE);
}
