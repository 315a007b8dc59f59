#pragma once

#include "Afx.h"
#include "DataExchange.h"
#include "DialogTemplate.h"

/// A window: its handle, once it exists.
class CWnd {
public:
    virtual ~CWnd() = default;

    HWND m_hWnd = nullptr;
};

/// A modal dialog built from a template: DoModal makes the template table a
/// dialog template in memory and runs it with DialogBoxIndirectParamW, so
/// that Windows lays it out in the dialog units of its font. The OK and
/// Cancel buttons, Enter (the default button), Escape and the window's close
/// box come to OnOK and OnCancel; the clicks of other push buttons to
/// OnClicked.
class CDialog : public CWnd {
public:
    explicit CDialog(const DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
    ~CDialog() override;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    /// Creates the dialog, calls OnInitDialog and runs it modally. Returns
    /// the value given to EndDialog (IDOK, IDCANCEL), -1 when the dialog
    /// could not be created.
    int DoModal();
    /// TRUE copies the controls into the members (DoDataExchange), FALSE the
    /// members into the controls. Returns FALSE when a field was refused.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    /// Ends the modal loop; DoModal returns `result`.
    void EndDialog(int result);
    /// The control with this id while the dialog exists.
    HWND GetDlgItem(int id) const;

    /// The text of control `id`. Returns its length in bytes.
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemText(int id, const CString& text);
    /// Gives control `id` the focus, as Tab would: an edit field's text
    /// selected.
    void GotoDlgCtrl(int id);
    /// A message box over the dialog; the caption is the dialog's when empty.
    int MessageBox(const CString& text, const CString& caption = CString(), UINT type = MB_OK);
    /// WM_SETICON. Returns the icon set before.
    HICON SetIcon(HICON icon, BOOL bigIcon);
    LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL IsIconic() const;
    void GetClientRect(CRect* rect) const;

    const DialogTemplate& Template() const { return template_; }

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
    /// Leaves the message being handled to the dialog manager.
    void Default();

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    const DialogTemplate& template_;
    CWnd* parent_;
    bool leftToDefault_ = false;
    HFONT dpiFont_ = nullptr;  ///< the font of the last WM_DPICHANGED's layout
};

/// Makes the edit fields of `dialogTemplate` that take signed numbers
/// (SignedNumber) drop every other typed character.
void FilterSignedNumberFields(HWND dialog, const DialogTemplate& dialogTemplate);

/// A paint context on a window (BeginPaint), open for one WM_PAINT.
class CPaintDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC m_hDC;
};
