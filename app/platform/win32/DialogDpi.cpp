#include "DialogDpi.h"

#include "WideText.h"

namespace {

// The dialog units of `font`, measured as the dialog manager measures them.
DialogUnits UnitsOf(HWND dialog, HFONT font)
{
    const HDC dc = GetDC(dialog);
    const HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const std::wstring letters = WideText(kDialogUnitLetters);
    SIZE extent{};
    GetTextExtentPoint32W(dc, letters.c_str(), static_cast<int>(letters.size()), &extent);
    SelectObject(dc, previous);
    ReleaseDC(dialog, dc);
    return DialogUnits((extent.cx / 26 + 1) / 2, metrics.tmHeight);
}

// The window rectangle around a client area at `dpi`: Windows 10's call
// where there is one (the frame at that DPI), else the system DPI's.
RECT WindowAround(HWND dialog, RECT client, UINT dpi)
{
    using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    const auto adjust = reinterpret_cast<AdjustForDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE));
    if (adjust == nullptr || !adjust(&client, style, FALSE, exStyle, dpi))
        AdjustWindowRectEx(&client, style, FALSE, exStyle);
    return client;
}

}  // namespace

HFONT LayOutAtDpi(HWND dialog, const DialogTemplate& dialogTemplate, UINT dpi, const RECT& suggested)
{
    const HFONT font = CreateFontW(-MulDiv(dialogTemplate.pointSize, static_cast<int>(dpi), 72), 0, 0, 0, FW_NORMAL,
                                   FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                   DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                   WideText(dialogTemplate.fontName).c_str());
    if (font == nullptr)
        return nullptr;
    const DialogUnits units = UnitsOf(dialog, font);
    // The controls stand in the order of the template, which also gives
    // the texts without an id of their own their place.
    HWND item = GetWindow(dialog, GW_CHILD);
    for (const DialogControl& control : dialogTemplate.controls) {
        if (item == nullptr)
            break;
        const CRect r = units.Map(control.x, control.y, control.cx, control.cy);
        SetWindowPos(item, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        item = GetWindow(item, GW_HWNDNEXT);
    }
    const int width = units.MapX(dialogTemplate.cx), height = units.MapY(dialogTemplate.cy);
    const RECT window = WindowAround(dialog, RECT{0, 0, width, height}, dpi);
    SetWindowPos(dialog, nullptr, suggested.left, suggested.top, window.right - window.left,
                 window.bottom - window.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // A frame drawn at another DPI than the one asked for (a system that
    // scales only the client area) takes its own measure.
    RECT client{};
    GetClientRect(dialog, &client);
    if (client.right != width || client.bottom != height)
        SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left + width - client.right,
                     window.bottom - window.top + height - client.bottom, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    InvalidateRect(dialog, nullptr, TRUE);
    return font;
}
