#pragma once

#include <functional>
#include <memory>

#include "Afx.h"
#include "DataExchange.h"
#include "DialogTemplate.h"

/// A window: its handle (on Qt its widget), once it exists.
class CWnd {
public:
    virtual ~CWnd() = default;

    HWND m_hWnd = nullptr;
};

/// A modal dialog built from a template, laid out in the dialog units of its
/// font. DoModal creates its controls, calls OnInitDialog and runs until
/// EndDialog. The OK and Cancel buttons, Enter (the default button), Escape
/// and the window's close box come to OnOK and OnCancel; the clicks of other
/// push buttons to OnClicked.
class CDialog : public CWnd {
public:
    explicit CDialog(const DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
    ~CDialog() override;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    /// Creates the controls, calls OnInitDialog and shows the dialog
    /// modally. Returns the value given to EndDialog (IDOK, IDCANCEL); -1
    /// when the dialog could not be created; on Qt the value of whatever
    /// else ended it.
    int DoModal();
    /// TRUE copies the controls into the members (DoDataExchange), FALSE the
    /// members into the controls. Returns FALSE when a field was refused.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    /// Ends the modal loop; DoModal returns `result`.
    void EndDialog(int result);
    /// The control with this id once DoModal has created the controls.
    HWND GetDlgItem(int id) const;

    /// The whole text of control `id` (of a shortened static text, the
    /// whole one). Returns its length in bytes.
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemText(int id, const CString& text);
    /// Gives control `id` the focus, as Tab would: an edit field's text
    /// selected.
    void GotoDlgCtrl(int id);
    /// A message box over the dialog; the caption is the dialog's when empty.
    int MessageBox(const CString& text, const CString& caption = CString(), UINT type = MB_OK);
    /// WM_SETICON: the window's icon (Qt takes one icon with all its sizes
    /// for both). Returns the one set before.
    HICON SetIcon(HICON icon, BOOL bigIcon);
    /// Keeps the dialog painted, and its other windows working, while `wait`
    /// runs on a thread of its own (a line read from a console): the
    /// dialog's events run meanwhile, its own clicks and keys dropped so
    /// that none takes effect later, OK, Cancel and the close box doing
    /// nothing. Where no thread can be started, `wait` runs on this one.
    void RunWhile(const std::function<void()>& wait);
    /// The messages a dialog sends itself, WM_SETICON and WM_ICONERASEBKGND
    /// with a paint context's device (which fills it with the background)
    /// among them.
    LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL IsIconic() const;
    void GetClientRect(CRect* rect) const;

    const DialogTemplate& Template() const { return template_; }

    /// The backend's window and state, defined with its CDialog functions.
    struct Backend;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    /// Puts the members into the controls. Returns TRUE to give the focus to
    /// the first control with a tab stop.
    virtual BOOL OnInitDialog();
    /// Ends the dialog with IDOK.
    virtual void OnOK();
    /// Ends the dialog with IDCANCEL.
    virtual void OnCancel();
    /// WM_PAINT; the default is the dialog's usual painting (Default).
    virtual void OnPaint();
    /// WM_QUERYDRAGICON: the icon shown while the minimized dialog is
    /// dragged; null for the window's own.
    virtual HICON OnQueryDragIcon();
    /// BN_CLICKED of a push button other than OK and Cancel.
    virtual void OnClicked(int id);
    /// EN_KILLFOCUS: the keyboard focus has left edit field `id`.
    virtual void OnEditKillFocus(int id);
    /// The usual handling of the message being handled.
    void Default();

private:
    const DialogTemplate& template_;
    std::unique_ptr<Backend> backend_;
};

/// A paint context on a window, open for one WM_PAINT.
class CPaintDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    HDC GetSafeHdc() const;
    /// Draws the icon at its large size with its top left corner at x, y.
    BOOL DrawIcon(int x, int y, HICON icon);

private:
    struct Backend;
    std::unique_ptr<Backend> backend_;
};
