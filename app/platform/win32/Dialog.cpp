#include "Dialog.h"

#include <commctrl.h>

#include <string>
#include <thread>
#include <vector>

#include "DialogDpi.h"
#include "DialogResource.h"
#include "SignedNumberTyping.h"
#include "StartThread.h"
#include "WideText.h"
#include "WinApp.h"

namespace {

/// The keys typed into a field of signed numbers: a character that would
/// leave it other than digits with one leading minus is dropped with a beep,
/// as ES_NUMBER drops a letter (which takes no minus at all).
LRESULT CALLBACK SignedNumberProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_CHAR && wParam >= 0x20) {
        const int length = GetWindowTextLengthW(edit);
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), length + 1)));
        DWORD start = 0, end = 0;
        ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        const char16_t typed = static_cast<char16_t>(wParam);
        if (!KeepsSignedNumber(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()), start,
                               end, std::u16string_view(&typed, 1))) {
            MessageBeep(MB_OK);
            return 0;
        }
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

/// Makes the edit fields of `dialogTemplate` that take signed numbers
/// (SignedNumber) drop every other typed character.
void FilterSignedNumberFields(HWND dialog, const DialogTemplate& dialogTemplate)
{
    for (const DialogControl& control : dialogTemplate.controls)
        if (control.kind == ControlKind::Edit && (control.style & SignedNumber))
            SetWindowSubclass(::GetDlgItem(dialog, control.id), SignedNumberProc, 0, 0);
}

/// Whether `message` is the user's input (a key, a click, the mouse on the
/// frame or the close box) to `dialog` or one of its controls.
bool IsInputTo(HWND dialog, const MSG& message)
{
    const UINT m = message.message;
    const bool input = (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
                       (m >= WM_NCMOUSEMOVE && m <= WM_NCXBUTTONDBLCLK);
    return input && message.hwnd != nullptr && (message.hwnd == dialog || IsChild(dialog, message.hwnd));
}

}  // namespace

/// What the dialog manager's running of the dialog needs besides its handle.
struct CDialog::Backend {
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR HandleMessage(CDialog& dialog, UINT message, WPARAM wParam, LPARAM lParam);

    CWnd* parent;
    bool leftToDefault = false;
    bool waiting = false;  ///< while RunWhile waits: OK, Cancel and the close box do nothing
    HFONT dpiFont = nullptr;  ///< the font of the last WM_DPICHANGED's layout
};

CDialog::CDialog(const DialogTemplate& dialogTemplate, CWnd* parent)
    : template_(dialogTemplate), backend_(std::make_unique<Backend>(Backend{parent}))
{
}

CDialog::~CDialog() = default;

int CDialog::DoModal()
{
    // The manifest asks for version 6 of the common controls, whose classes
    // stand in for the system's buttons, edit fields and static texts: they
    // must be registered before the first dialog is made of them.
    static const BOOL registered = [] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
        return InitCommonControlsEx(&controls);
    }();
    (void)registered;
    const std::vector<std::uint32_t> resource = BuildDialogResource(template_);
    const INT_PTR result =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(resource.data()),
                                backend_->parent != nullptr ? backend_->parent->m_hWnd : nullptr, Backend::DialogProc,
                                reinterpret_cast<LPARAM>(this));
    m_hWnd = nullptr;
    if (backend_->dpiFont != nullptr)
        DeleteObject(backend_->dpiFont);
    backend_->dpiFont = nullptr;
    return static_cast<int>(result);
}

void CDialog::EndDialog(int result)
{
    ::EndDialog(m_hWnd, result);
}

HWND CDialog::GetDlgItem(int id) const
{
    return ::GetDlgItem(m_hWnd, id);
}

int CDialog::GetDlgItemText(int id, CString& text) const
{
    const int length = GetWindowTextLengthW(GetDlgItem(id));
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    const UINT copied = ::GetDlgItemTextW(m_hWnd, id, wide.data(), length + 1);
    wide.resize(copied);
    text = TextOf(wide.c_str());
    return text.GetLength();
}

void CDialog::SetDlgItemText(int id, const CString& text)
{
    ::SetDlgItemTextW(m_hWnd, id, WideText(text).c_str());
}

void CDialog::GotoDlgCtrl(int id)
{
    HWND control = GetDlgItem(id);
    if (control == nullptr)
        return;
    // The dialog manager moves the default button along and selects an
    // edit field's text, as Tab does.
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    ::SendMessageW(control, EM_SETSEL, 0, -1);
}

int CDialog::MessageBox(const CString& text, const CString& caption, UINT type)
{
    std::wstring title = WideText(caption);
    if (caption.IsEmpty()) {
        title.assign(static_cast<size_t>(GetWindowTextLengthW(m_hWnd)) + 1, L'\0');
        title.resize(static_cast<size_t>(GetWindowTextW(m_hWnd, title.data(), static_cast<int>(title.size()))));
    }
    return ::MessageBoxW(m_hWnd, WideText(text).c_str(), title.c_str(), type);
}

HICON CDialog::SetIcon(HICON icon, BOOL bigIcon)
{
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

LRESULT CDialog::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CDialog::IsIconic() const
{
    return ::IsIconic(m_hWnd);
}

void CDialog::RunWhile(const std::function<void()>& wait)
{
    const HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread worker;
    if (done == nullptr || !StartThread(worker, [&] {
            wait();
            SetEvent(done);
        })) {
        if (done != nullptr)
            CloseHandle(done);
        wait();
        return;
    }
    // The dialog's own loop meanwhile: its messages and those of its other
    // windows are dispatched, the user's input to it dropped. A WM_QUIT is
    // posted again once the wait is over.
    backend_->waiting = true;
    bool quit = false;
    WPARAM quitCode = 0;
    while (MsgWaitForMultipleObjectsEx(1, &done, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0 + 1) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = true;
                quitCode = message.wParam;
            } else if (!IsInputTo(m_hWnd, message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }
    worker.join();
    CloseHandle(done);
    backend_->waiting = false;
    if (quit)
        PostQuitMessage(static_cast<int>(quitCode));
}

void CDialog::GetClientRect(CRect* rect) const
{
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    *rect = CRect{client.left, client.top, client.right, client.bottom};
}

void CDialog::Default()
{
    backend_->leftToDefault = true;
}

INT_PTR CALLBACK CDialog::Backend::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialog* dialog = nullptr;
    if (message == WM_INITDIALOG) {
        dialog = reinterpret_cast<CDialog*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        dialog->m_hWnd = window;
    } else {
        dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    }
    // Messages before WM_INITDIALOG (WM_SETFONT) go to the dialog manager.
    return dialog != nullptr ? HandleMessage(*dialog, message, wParam, lParam) : FALSE;
}

INT_PTR CDialog::Backend::HandleMessage(CDialog& dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    Backend& backend = *dialog.backend_;
    const HWND window = dialog.m_hWnd;
    switch (message) {
    case WM_INITDIALOG:
        FilterSignedNumberFields(window, dialog.template_);
        return dialog.OnInitDialog();
    case WM_DPICHANGED:
        // Moved to a monitor of another scale: laid out anew there, not
        // stretched by Windows.
        if (const HFONT font = LayOutAtDpi(window, dialog.template_, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam))) {
            if (backend.dpiFont != nullptr)
                DeleteObject(backend.dpiFont);
            backend.dpiFont = font;
        }
        return TRUE;
    case WM_GETFONT:
        // The dialog manager keeps the template's font as the dialog's.
        if (backend.dpiFont == nullptr)
            return FALSE;
        SetWindowLongPtrW(window, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(backend.dpiFont));
        return TRUE;
    case WM_COMMAND: {
        if (HIWORD(wParam) == EN_KILLFOCUS) {
            dialog.OnEditKillFocus(LOWORD(wParam));
            return TRUE;
        }
        // Enter and Escape come as clicks of IDOK and IDCANCEL, the close box
        // as IDCANCEL.
        if (HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        if (backend.waiting)
            return TRUE;
        const int id = LOWORD(wParam);
        if (id == IDOK)
            dialog.OnOK();
        else if (id == IDCANCEL)
            dialog.OnCancel();
        else
            dialog.OnClicked(id);
        return TRUE;
    }
    case WM_HELP:
        // F1: the Help command, which the application's message map routes.
        if (CWinApp* app = AfxGetApp())
            app->OnCmdMsg(ID_HELP);
        return TRUE;
    case WM_PAINT:
        backend.leftToDefault = false;
        dialog.OnPaint();
        return backend.leftToDefault ? FALSE : TRUE;
    case WM_QUERYDRAGICON:
        // Returned as the message's own result, as this message wants.
        return reinterpret_cast<INT_PTR>(dialog.OnQueryDragIcon());
    default:
        return FALSE;
    }
}

struct CPaintDC::Backend {
    explicit Backend(HWND window) : window(window), dc(BeginPaint(window, &paint)) {}
    ~Backend() { EndPaint(window, &paint); }

    HWND window;
    PAINTSTRUCT paint{};
    HDC dc;
};

CPaintDC::CPaintDC(CWnd* window) : backend_(std::make_unique<Backend>(window->m_hWnd))
{
}

CPaintDC::~CPaintDC() = default;

HDC CPaintDC::GetSafeHdc() const
{
    return backend_->dc;
}

BOOL CPaintDC::DrawIcon(int x, int y, HICON icon)
{
    return ::DrawIcon(backend_->dc, x, y, icon);
}
