/*
 * Moves values between a dialog's controls and its members in either direction and refuses integer
 * text that does not parse. UpdateData builds a CDataExchange and calls the dialog's
 * DoDataExchange, whose DDX_Text calls record their control before touching it. A refused integer
 * shows a message, then Fail focuses the recorded control and throws, which UpdateData turns into
 * FALSE.
 */
#include "DataExchange.h"

#include <string>

#include "Dialog.h"
#include "Int32Text.h"
#include "TrimmedText.h"

namespace {

/// Thrown by CDataExchange::Fail, caught by UpdateData.
struct DataExchangeFailure {};

DataExchangeMessage& MessageSink()
{
    static DataExchangeMessage sink;
    return sink;
}

void ShowDataExchangeMessage(CDialog& dialog, const CString& text)
{
    if (MessageSink()) {
        MessageSink()(dialog, text);
        return;
    }
    dialog.MessageBox(text, CString(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

DataExchangeMessage SetDataExchangeMessage(DataExchangeMessage show)
{
    DataExchangeMessage previous = std::move(MessageSink());
    MessageSink() = std::move(show);
    return previous;
}

bool ParseDialogInteger(const CString& field, int& value)
{
    int32_t parsed = 0;
    if (!ParseInt32(TrimmedText(field.Utf8(), " \t"), parsed))
        return false;
    value = parsed;
    return true;
}

CDataExchange::CDataExchange(CDialog* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
{
}

void CDataExchange::PrepareEditCtrl(int id)
{
    lastControl_ = id;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && lastControl_ != IDC_STATIC)
        m_pDlgWnd->GotoDlgCtrl(lastControl_);
    throw DataExchangeFailure{};
}

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate)
        pDX->m_pDlgWnd->GetDlgItemText(id, value);
    else
        pDX->m_pDlgWnd->SetDlgItemText(id, value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value)
{
    pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        pDX->m_pDlgWnd->SetDlgItemText(id, CString(std::to_string(value)));
        return;
    }
    CString text;
    pDX->m_pDlgWnd->GetDlgItemText(id, text);
    if (!ParseDialogInteger(text, value)) {
        // Has to come before Fail, which throws and does not return here.
        ShowDataExchangeMessage(*pDX->m_pDlgWnd, CString(kIntegerRefusal));
        pDX->Fail();
    }
}

// Stops at the first refusal without undoing what went before: with X1 "12" and X2 "abc", CMainDlg
// has already taken the path and 12, while m_x2 and the members after it keep their old values.
BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    try {
        DoDataExchange(&exchange);
    } catch (const DataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}
