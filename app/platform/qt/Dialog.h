#pragma once

#include <utility>
#include <vector>

#include <QDialog>
#include <QPainter>

#include "Afx.h"
#include "DataExchange.h"
#include "DialogTemplate.h"

class QKeyEvent;
class QPaintEvent;

/// A modal dialog built from a template. DoModal creates its controls,
/// calls OnInitDialog and runs until EndDialog. The OK and Cancel buttons,
/// Enter (the default button), Escape and the window's close box come to
/// OnOK and OnCancel; the clicks of other push buttons to OnClicked.
class CDialog : public QDialog {
    Q_OBJECT

public:
    explicit CDialog(const DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
    ~CDialog() override;

    /// Creates the controls (once), calls OnInitDialog and shows the dialog
    /// modally. Returns the value given to EndDialog (IDOK, IDCANCEL), or
    /// the one given to QDialog::done when something else ended it.
    int DoModal();
    /// TRUE copies the controls into the members (DoDataExchange), FALSE the
    /// members into the controls. Returns FALSE when a field was refused.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    /// Ends the modal loop; DoModal returns `result`.
    void EndDialog(int result);
    /// The control with this id, once DoModal has created the controls.
    CWnd* GetDlgItem(int id) const;

    /// The whole text of control `id` (of a shortened static text, the
    /// whole one). Returns its length in bytes.
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemText(int id, const CString& text);
    /// Gives control `id` the focus, its text selected.
    void GotoDlgCtrl(int id);
    /// A message box over the dialog; the caption is the dialog's when empty.
    int MessageBox(const CString& text, const CString& caption = CString(), UINT type = MB_OK);
    /// WM_SETICON: the window's icon (Qt takes one icon with all its sizes
    /// for both). Returns the one set before.
    HICON SetIcon(HICON icon, BOOL bigIcon);
    /// The messages a dialog sends itself: WM_SETICON, and WM_ICONERASEBKGND
    /// with a paint context's device, which fills it with the background.
    LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL IsIconic() const;
    void GetClientRect(CRect* rect) const;

    /// The dialog units of this dialog's font.
    const DialogUnits& Units() const { return units_; }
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
    /// WM_PAINT; the default paints the dialog as usual (Default).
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

    void accept() override;
    void reject() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    QWidget* CreateControl(const DialogControl& control);

    const DialogTemplate& template_;
    DialogUnits units_;
    std::vector<std::pair<int, QWidget*>> controls_;
    bool created_ = false;
    bool ended_ = false;
    int result_ = -1;
    QPaintEvent* paintEvent_ = nullptr;
    HICON icon_ = nullptr;
};

/// A paint context on a window, open for one WM_PAINT.
class CPaintDC {
public:
    explicit CPaintDC(CWnd* window);
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    HDC GetSafeHdc() { return &painter_; }
    /// Draws the icon at its large size with its top left corner at x, y.
    BOOL DrawIcon(int x, int y, HICON icon);

private:
    QPainter painter_;
};
