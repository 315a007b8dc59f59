#pragma once

#include <functional>

#include "Afx.h"

class CDialog;

/// One run of a dialog's data exchange: the direction, and the control to
/// return to when a value is refused.
class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate);

    /// TRUE: controls to members; FALSE: members to controls.
    BOOL m_bSaveAndValidate;
    CDialog* m_pDlgWnd;

    /// Remembers edit field `id` as the one a failure goes back to.
    void PrepareEditCtrl(int id);
    /// Ends the exchange: the remembered control gets the focus with its text
    /// selected, later fields are not exchanged, UpdateData returns FALSE.
    [[noreturn]] void Fail();

private:
    int lastControl_ = IDC_STATIC;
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
bool ParseDialogInteger(const CString& text, int& value);

/// The text a refused integer field is explained with.
inline constexpr const char* kIntegerRefusal = "Bitte eine ganze Zahl eingeben.";

/// Tells the user why a data exchange refused a field. The one the program
/// starts with shows a warning box over the dialog; tests put their own in.
using DataExchangeMessage = std::function<void(CDialog& dialog, const CString& text)>;
/// Installs `show` (an empty one brings back the warning box) and returns
/// the one installed before.
DataExchangeMessage SetDataExchangeMessage(DataExchangeMessage show);
