#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QDialog>

#include "Afx.h"
#include "DialogTemplate.h"

class QLineEdit;
class CDialog;

/// One run of a dialog's data exchange: the direction, and the control to
/// return to when a value is refused.
class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate);

    /// TRUE: controls to members; FALSE: members to controls.
    BOOL m_bSaveAndValidate;
    CDialog* m_pDlgWnd;

    /// The edit field `id`, remembered as the one a failure goes back to.
    QLineEdit* PrepareEditCtrl(int id);
    /// Ends the exchange: the remembered control gets the focus with its text
    /// selected, later fields are not exchanged, UpdateData returns FALSE.
    [[noreturn]] void Fail();

private:
    QWidget* lastControl_ = nullptr;
};

/// Exchanges the text of edit field `id` with `value`.
void DDX_Text(CDataExchange* pDX, int id, CString& value);
/// Exchanges edit field `id` with `value` as a decimal integer. A text that
/// is not one (ParseDialogInteger) is refused with a message; `value` then
/// keeps what it held.
void DDX_Text(CDataExchange* pDX, int id, int& value);

/// Reads a whole decimal int: blanks and tabs around it, an optional sign,
/// at least one digit, nothing else, within the range of int. Returns false
/// and leaves `value` alone otherwise.
bool ParseDialogInteger(const QString& text, int& value);

/// Tells the user why a data exchange refused a field. The one the program
/// starts with shows a warning box over the dialog; tests put their own in.
using DataExchangeMessage = std::function<void(CDialog& dialog, const QString& text)>;
/// Installs `show` (an empty one brings back the warning box) and returns
/// the one installed before.
DataExchangeMessage SetDataExchangeMessage(DataExchangeMessage show);

/// A modal dialog built from a template. DoModal creates its controls,
/// calls OnInitDialog and runs until EndDialog. The OK and Cancel buttons,
/// Enter (the default button), Escape and the window's close box come to
/// OnOK and OnCancel; the clicks of other push buttons are told by Clicked.
class CDialog : public QDialog {
    Q_OBJECT

public:
    explicit CDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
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
    QWidget* GetDlgItem(int id) const;

    /// The dialog units of this dialog's font.
    const DialogUnits& Units() const { return units_; }
    const DialogTemplate& Template() const { return template_; }

signals:
    /// A push button other than OK and Cancel was clicked.
    void Clicked(int id);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    /// Puts the members into the controls. Returns TRUE to give the focus to
    /// the first control with a tab stop.
    virtual BOOL OnInitDialog();
    /// Ends the dialog with IDOK.
    virtual void OnOK();
    /// Ends the dialog with IDCANCEL.
    virtual void OnCancel();

    void accept() override;
    void reject() override;

private:
    void CreateControls();
    QWidget* CreateControl(const DialogControl& control);

    const DialogTemplate& template_;
    DialogUnits units_;
    std::vector<std::pair<int, QWidget*>> controls_;
    bool created_ = false;
    bool ended_ = false;
    int result_ = -1;
};
